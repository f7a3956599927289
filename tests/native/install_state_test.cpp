// The start-up routine: the program's folders, the "AppData" round trip and the completion flag's moves.
#include "state/install_state.h"

#include <gtest/gtest.h>

#include "platform/app_error.h"
#include "platform/fake/fake_platform.h"
#include "state/settings_store.h"

namespace {

const std::string kSection = SettingsSectionPath(kSettingsSection);
const std::string kRoaming = "C:\\Users\\yuki\\AppData\\Roaming";
// Built on the "APPDATA" folder, not the shell's, so the flag cases find the page only if
// InitInstallState prefers the variable.
const std::string kStartPage = kRoaming + "\\VorlakinTavelor\\正規版\\index.htm";
// Where the shell says the roaming folder is: elsewhere than "APPDATA", so that each result shows its source.
const std::string kShellRoaming = "D:\\Profiles\\yuki\\Roaming";

// A fake system in which "APPDATA" names an existing folder but nothing of the program's lies
// below it yet, so a content folder found after the call was made by InitInstallState. ProgramDir
// and ContentRoot are globals and outlive each fixture.
struct StartFixture : FakeSystem {
    StartFixture()
    {
        environment.variables["APPDATA"] = kRoaming;
        environment.roamingAppData = kShellRoaming;
        // c_str() keeps every element a const char*; a std::string among the literals would leave
        // the list without one deducible type.
        for (const std::string dir : {"C:\\Users", "C:\\Users\\yuki", "C:\\Users\\yuki\\AppData", kRoaming.c_str()})
            files.dirs.insert(dir);
    }
    void SetFlag(const std::string& text)
    {
        // Stored with its terminating NUL, the size counted at two bytes a character: "1" gives (1
        // + 1) * 2 = 4. The count holds for ASCII text only.
        registry.Put(kSection, "SetCompleteRegular", {ValueKind::String, text + '\0', (text.size() + 1) * 2});
    }
    // The text comes back with its NUL, and nullopt means there is no value at all, which the
    // cases tell apart from "0".
    std::optional<std::string> Flag()
    {
        const auto value = registry.QueryValue(kSection, "SetCompleteRegular");
        if (!value)
            return std::nullopt;
        return value->text;
    }
};

TEST(InitInstallState, WorksOutTheFolders)
{
    StartFixture start;
    InitInstallState(start.os);
    EXPECT_EQ(ProgramDir, "C:\\Games\\Guide\\");
    EXPECT_EQ(ContentRoot, kRoaming + "\\VorlakinTavelor\\");
    EXPECT_EQ(ContentDir(), kRoaming + "\\VorlakinTavelor\\正規版\\");
    EXPECT_TRUE(start.files.DirectoryExists(ContentRoot));
    // Start-up makes the root only; the folder below it is still absent afterwards.
    EXPECT_FALSE(start.files.DirectoryExists(ContentDir()));
}

TEST(InitInstallState, ProgramInADriveRootKeepsItsBackslash)
{
    StartFixture start;
    start.environment.exeName = "C:\\setup.exe";
    InitInstallState(start.os);
    // Without the backslash, "C:" would mean the drive's current folder rather than its root.
    EXPECT_EQ(ProgramDir, "C:\\");
}

TEST(InitInstallState, LeavesNoAppDataValueButTheSection)
{
    StartFixture start;
    InitInstallState(start.os);
    EXPECT_TRUE(start.registry.KeyExists(kSettingsKey));
    EXPECT_TRUE(start.registry.KeyExists(kSection));
    EXPECT_FALSE(start.registry.QueryValue(kSection, "AppData"));
}

TEST(InitInstallState, WithoutAppDataUsesTheShellsRoamingFolder)
{
    for (const std::optional<std::string>& appData : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(appData ? "APPDATA empty" : "APPDATA missing");
        // The global keeps its value from earlier runs, so a wrong one is planted to show that
        // this call really assigns it.
        ContentRoot = "stale\\";
        StartFixture start;
        start.environment.variables.erase("APPDATA");
        if (appData)
            start.environment.variables["APPDATA"] = *appData;
        InitInstallState(start.os);
        EXPECT_EQ(ContentRoot, kShellRoaming + "\\VorlakinTavelor\\");
        EXPECT_FALSE(start.registry.QueryValue(kSection, "AppData"));
    }
}

TEST(InitInstallState, MissingParentLeavesContentRootUncreated)
{
    StartFixture start;
    // Not even the parent folder exists here. That is no exception: the call returns false, with
    // ContentRoot already worked out.
    start.environment.variables["APPDATA"] = "C:\\Nowhere\\Roaming";
    EXPECT_FALSE(InitInstallState(start.os));
    EXPECT_EQ(ContentRoot, "C:\\Nowhere\\Roaming\\VorlakinTavelor\\");
    EXPECT_FALSE(start.files.DirectoryExists(ContentRoot));
}

TEST(InitInstallState, RefusedRegistryEndsTheRoutine)
{
    StartFixture start;
    start.registry.refused.insert(kSection);
    EXPECT_THROW(InitInstallState(start.os), AppError);
}

enum class StartPage { Missing, File, Folder };

struct FlagCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    // Given without the NUL, which SetFlag adds; nullopt leaves the value unwritten.
    std::optional<std::string> flagBefore;
    StartPage startPage;
    bool launchable;
    std::optional<std::string> flagAfter;  // as stored, with its NUL
};

class FlagTest : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagTest, MovesTheFlagAndDecides)
{
    const FlagCase& c = GetParam();
    StartFixture start;
    if (c.flagBefore)
        start.SetFlag(*c.flagBefore);
    if (c.startPage != StartPage::Missing) {
        start.files.dirs.insert(kRoaming + "\\VorlakinTavelor");
        start.files.dirs.insert(kRoaming + "\\VorlakinTavelor\\正規版");
    }
    if (c.startPage == StartPage::File)
        start.files.files[kStartPage] = "<html>";
    // A folder under the page's own name: the path exists, yet must not count as the page.
    if (c.startPage == StartPage::Folder)
        start.files.dirs.insert(kStartPage);

    EXPECT_EQ(InitInstallState(start.os), c.launchable);
    EXPECT_EQ(start.Flag(), c.flagAfter);
}

// The length is given because a plain C string would end at the NUL and lose it.
const std::string One = std::string("1\0", 2);
const std::string Zero = std::string("0\0", 2);

// Only "1" together with a page that is a file allows a launch. With no such file, an absent flag
// or "1" ends as "0"; with the file there, the flag stays as it was, be it absent, "0", "2" or
// "yes".
INSTANTIATE_TEST_SUITE_P(Starts, FlagTest,
    testing::Values(
        FlagCase{"FirstStart", std::nullopt, StartPage::Missing, false, Zero},
        FlagCase{"CompletedAndPresent", "1", StartPage::File, true, One},
        FlagCase{"CompletedButPageGone", "1", StartPage::Missing, false, Zero},
        FlagCase{"CompletedButPageIsAFolder", "1", StartPage::Folder, false, Zero},
        FlagCase{"CancelledRunLeftThePage", std::nullopt, StartPage::File, false, std::nullopt},
        FlagCase{"ZeroWithPage", "0", StartPage::File, false, Zero},
        FlagCase{"NoNumber", "yes", StartPage::File, false, std::string("yes\0", 4)},
        FlagCase{"OtherNumber", "2", StartPage::File, false, std::string("2\0", 2)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
