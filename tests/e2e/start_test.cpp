// Starting the program: the main window as it first shows, the Launch button against what is installed, Help and
// Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/win/text.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/installed_tree.h"
#include "tests/harness/settings_probe.h"

namespace {

// Binary mode keeps the text byte for byte, with no line-end translation. The folder must exist
// already, because opening the stream makes the file but not the folders on the way to it.
void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(Widen(path)), std::ios::binary) << text;
}

TEST_F(EndToEnd, FirstStartWithNothingInstalledOffersSetupButNotLaunch)
{
    Start();
    ExpectFirstStartWindow();
    ExitWithButton();
}

// What stands at index.htm in the content folder before the program starts: nothing, a file, or a
// folder of that name.
enum class StartPage { Missing, File, Folder };

// One row of the table below: the flag and the page as the program finds them, then the Launch
// button and the flag as its start leaves them.
struct StartCase {
    const char* name;
    // With nullopt the test writes no flag at all, which is a different case from "0": a page
    // without a flag leaves the flag absent, a page with "0" leaves it "0".
    std::optional<std::string> flagBefore;
    StartPage page;
    bool launchable;
    // Here nullopt means that the setting must still be absent once the program is up.
    std::optional<std::string> flagAfter;
};

// For the test's name in a failure report.
void PrintTo(const StartCase& state, std::ostream* out)
{
    *out << state.name;
}

// The fixture of EndToEnd with a StartCase for each test, so that each row gets a start of its
// own.
class StartState : public EndToEnd, public testing::WithParamInterface<StartCase> {};

TEST_P(StartState, LaunchIsEnabledOnlyForACompletedSetupWhoseStartPageIsThere)
{
    const StartCase& state = GetParam();
    if (state.flagBefore)
        WriteSetting("SetCompleteRegular", *state.flagBefore);
    // Missing takes neither branch, so not even the content folder is made for it.
    if (state.page == StartPage::File) {
        std::filesystem::create_directories(std::filesystem::path(Widen(ContentDir())));
        WriteTextFile(ContentDir() + "\\index.htm", "<html></html>");
    } else if (state.page == StartPage::Folder) {
        // The last part of the path becomes a folder too, so index.htm exists but is no file: a
        // bare check for existence would take it for the page.
        std::filesystem::create_directories(std::filesystem::path(Widen(ContentDir() + "\\index.htm")));
    }

    Start();
    EXPECT_EQ(IsEnabled(kLaunchButton), state.launchable);
    EXPECT_TRUE(IsEnabled(kSetupButton));
    // Read while the program still runs, so a change seen here was made by the start and not by
    // the exit.
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), state.flagAfter);
    EXPECT_EQ(ReadSetting("AppData"), std::nullopt);
    ExitWithButton();
}

// Launch needs both the flag "1" and a page that is a file. A "1" without such a page is set back
// to "0", and "0" is also written when there is neither flag nor page. With the page there, an
// absent flag, "2" and "yes" stay as they were and do not enable Launch.
INSTANTIATE_TEST_SUITE_P(
    Flags, StartState,
    testing::Values(StartCase{"CompletedWithPage", "1", StartPage::File, true, "1"},
                    StartCase{"CompletedPageGone", "1", StartPage::Missing, false, "0"},
                    StartCase{"CompletedPageIsAFolder", "1", StartPage::Folder, false, "0"},
                    StartCase{"CancelledRunLeftThePage", std::nullopt, StartPage::File, false, std::nullopt},
                    StartCase{"ZeroWithPage", "0", StartPage::File, false, "0"},
                    StartCase{"TwoWithPage", "2", StartPage::File, false, "2"},
                    StartCase{"NotANumberWithPage", "yes", StartPage::File, false, "yes"},
                    StartCase{"NothingAtAll", std::nullopt, StartPage::Missing, false, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, HelpOpensThePageBesideTheProgramAndEscEnds)
{
    // A program folder whose name no ANSI code page holds whole.
    PlaceProgramIn("プログラム Ωμέγα😀");
    Start();
    Click(Button(kHelpButton));
    EXPECT_EQ(ShellOpens(1), std::vector<std::string>{ProgramFolder() + "\\Helptavelor2\\index.html"});
    EXPECT_TRUE(VisibleBoxesOf(Program().Id()).empty()) << "Help says nothing of its own";

    // Esc takes the place of the Exit button here, so the test waits for the end itself and does
    // not call ExitWithButton.
    ASSERT_TRUE(PressEscape(MainWindow()));
    ExpectProgramEnds();
}

TEST_F(EndToEnd, HelpWithoutAHelpPageSaysNothing)
{
    // Removed before the start, so the program never sees the page during its run.
    std::filesystem::remove_all(std::filesystem::path(Widen(ProgramFolder() + "\\Helptavelor2")));
    Start();
    Click(Button(kHelpButton));
    EXPECT_TRUE(ShellOpens(0).empty());
    EXPECT_TRUE(VisibleBoxesOf(Program().Id()).empty());
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    ExitWithButton();
}

}  // namespace
