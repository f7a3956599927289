// Starting the program: the main window as it first shows, the Launch button against what is installed, Help and
// Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/win/text.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/installed_tree.h"
#include "tests/e2e/settings_probe.h"

namespace {

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(Widen(path)), std::ios::binary) << text;
}

struct ControlCase {
    int id;
    const char* text;
    bool enabled;
};

// The direct children of the main window a user reads, on a machine where nothing is installed.
const ControlCase kFirstStartControls[] = {
    {kSetupButton, "正規版のセットアップ", true},
    {kLaunchButton, "正規版起動", false},
    {kHelpButton, "ヘルプ", true},
    {kExitButton, "終了", true},
    {1201, "セットアップ（ご使用前の準備です）", true},
    {1202, "Tavelor起動", true},
    {1101, "Vorlakin　Tavelor", true},
    {1102, "ver 1.00", true},
};

TEST_F(EndToEnd, FirstStartWithNothingInstalledOffersSetupButNotLaunch)
{
    Start();
    Shot(MainWindow(), "main-window");

    EXPECT_EQ(ClassOf(MainWindow()), "TForm1");
    EXPECT_EQ(TextOf(MainWindow()), "Vorlakin Tavelor");
    EXPECT_TRUE(IsWindowVisible(MainWindow()));
    RECT client{};
    GetClientRect(MainWindow(), &client);
    EXPECT_EQ(client.right - client.left, 402);
    EXPECT_EQ(client.bottom - client.top, 405);
    for (const ControlCase& control : kFirstStartControls) {
        SCOPED_TRACE(control.text);
        const HWND window = Button(control.id);
        EXPECT_EQ(GetAncestor(window, GA_PARENT), MainWindow());
        EXPECT_EQ(TextOf(window), control.text);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(IsWindowEnabled(window) != FALSE, control.enabled);
    }

    EXPECT_TRUE(SettingsSectionExists());
    EXPECT_EQ(ReadSetting("AppData"), std::nullopt);
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "0");
    EXPECT_TRUE(IsFolder(ContentRoot()));
    EXPECT_FALSE(Exists(ContentDir())) << "the content folder is made by a setup run, not at start";
    ExitWithButton();
}

enum class StartPage { Missing, File, Folder };

struct StartCase {
    const char* name;
    std::optional<std::string> flagBefore;
    StartPage page;
    bool launchable;
    std::optional<std::string> flagAfter;
};

// For the test's name in a failure report.
void PrintTo(const StartCase& state, std::ostream* out)
{
    *out << state.name;
}

class StartState : public EndToEnd, public testing::WithParamInterface<StartCase> {};

TEST_P(StartState, LaunchIsEnabledOnlyForACompletedSetupWhoseStartPageIsThere)
{
    const StartCase& state = GetParam();
    if (state.flagBefore)
        WriteSetting("SetCompleteRegular", *state.flagBefore);
    if (state.page == StartPage::File) {
        std::filesystem::create_directories(std::filesystem::path(Widen(ContentDir())));
        WriteTextFile(ContentDir() + "\\index.htm", "<html></html>");
    } else if (state.page == StartPage::Folder) {
        std::filesystem::create_directories(std::filesystem::path(Widen(ContentDir() + "\\index.htm")));
    }

    Start();
    EXPECT_EQ(IsEnabled(kLaunchButton), state.launchable);
    EXPECT_TRUE(IsEnabled(kSetupButton));
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), state.flagAfter);
    EXPECT_EQ(ReadSetting("AppData"), std::nullopt);
    ExitWithButton();
}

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

    ASSERT_TRUE(PressEscape(MainWindow()));
    ExpectProgramEnds();
}

TEST_F(EndToEnd, HelpWithoutAHelpPageSaysNothing)
{
    std::filesystem::remove_all(std::filesystem::path(Widen(ProgramFolder() + "\\Helptavelor2")));
    Start();
    Click(Button(kHelpButton));
    EXPECT_TRUE(ShellOpens(0).empty());
    EXPECT_TRUE(VisibleBoxesOf(Program().Id()).empty());
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    ExitWithButton();
}

}  // namespace
