// Launching the installed guide across program starts, and what Launch says when the start page has gone.
#include <gtest/gtest.h>

#include "platform/win/text.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/harness/settings_probe.h"
#include "tests/harness/shell_open_log.h"

namespace {

TEST_F(EndToEnd, AStartAfterACompletedSetupLaunchesUntilTheStartPageGoes)
{
    Start();
    CompleteSetup(IDNO);
    ExitWithButton();

    Start();
    Shot(MainWindow(), "main-window-installed");
    EXPECT_TRUE(IsEnabled(kLaunchButton));
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1");
    Click(Button(kLaunchButton));
    EXPECT_EQ(ShellOpens(1), std::vector<std::string>{ContentDir() + "\\index.htm"});

    // The page goes while the program runs: Launch is still enabled and says so.
    ClearShellOpenLog();
    ASSERT_TRUE(DeleteFileW(Widen(ContentDir() + "\\index.htm").c_str()));
    Click(Button(kLaunchButton));
    const BoxView notice = AwaitBox("not-set-up-notice");
    EXPECT_EQ(notice.caption, "Vorlakin Tavelor");
    EXPECT_EQ(notice.text, "Tavelorがセットアップされていません。");
    EXPECT_NE(notice.icon, nullptr);
    EXPECT_EQ(notice.buttons.size(), 1u);
    EXPECT_EQ(notice.buttons.count(IDOK), 1u);
    Answer(notice, IDOK);
    EXPECT_TRUE(IsEnabled(kLaunchButton));
    EXPECT_EQ(ShellOpens(0), std::vector<std::string>{});
    ExitWithButton();

    // The next start finds no start page: not launchable any more.
    Start();
    Shot(MainWindow(), "main-window-page-gone");
    EXPECT_FALSE(IsEnabled(kLaunchButton));
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "0");
    ExitWithButton();
}

}  // namespace
