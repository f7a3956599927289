// The start page and the help page: what reaches the shell, and the notice when nothing is set up.
#include "launcher/page_launcher.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace {

// Both openers run on a FakeSystem and the whole journal is compared, so an extra step fails a
// test just as a missing one does. The start page is opened only if index.htm exists as a file.
const std::string kDir = "C:\\Roaming\\VorlakinTavelor\\正規版\\";

struct LaunchCase {
    const char* name;
    bool pageIsFile;
    bool pageIsFolder;
    Journal journal;
};

class OpenStartPageTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(OpenStartPageTest, OpensOrSaysNothingIsSetUp)
{
    FakeSystem system;
    if (GetParam().pageIsFile)
        system.files.files[kDir + "index.htm"] = "<html>";
    // A folder bearing the page's name must count as no page at all.
    if (GetParam().pageIsFolder)
        system.files.dirs.insert(kDir + "index.htm");
    OpenStartPage(system.os, kDir);
    EXPECT_EQ(system.journal, GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(Pages, OpenStartPageTest,
    testing::Values(
        LaunchCase{"Present", true, false, {"open " + kDir + "index.htm"}},
        LaunchCase{"Missing", false, false, {"error Tavelorがセットアップされていません。"}},
        LaunchCase{"Folder", false, true, {"error Tavelorがセットアップされていません。"}}),
    [](const auto& info) { return info.param.name; });

TEST(OpenHelpPage, OpensThePageBesideTheProgramWithoutLooking)
{
    // The fake system is given no help page, and the open is still expected: whether the page
    // exists is not asked.
    FakeSystem system;
    OpenHelpPage(system.os, "C:\\Games\\Guide\\");
    EXPECT_EQ(system.journal, Journal{"open C:\\Games\\Guide\\Helptavelor2\\index.html"});
}

}  // namespace
