// The end-to-end fixture: stage folders, program start and end, boxes, the shell log and screenshots.
#include "tests/e2e/e2e_fixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/win/text.h"
#include "tests/e2e/options.h"
#include "tests/harness/settings_probe.h"
#include "tests/harness/shell_open_log.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The error code from create_directories is ignored, and what counts is whether a folder is there
// afterwards. An existing folder is therefore accepted, while a file standing in its place throws.
void MakeFolders(const std::string& path)
{
    std::error_code error;
    fs::create_directories(fs::path(Widen(path)), error);
    if (!fs::is_directory(fs::path(Widen(path))))
        throw std::runtime_error("cannot make the folder " + path);
}

void CopyInto(const std::string& from, const std::string& to)
{
    // FALSE lets the copy replace a file already at the destination.
    if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + from + " to " + to);
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    // The comparison must come first: INVALID_FILE_ATTRIBUTES has all bits set, so the directory
    // bit alone would make a missing path look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct ControlCase {
    int id;
    const char* text;
    bool enabled;
    std::array<LONG, 4> place;  // the window designer's: left, top, width and height at 96 DPI
    bool fitsText = false;      // only the left and top hold: the label takes its text's size in its font
};

// The direct children of the main window a user reads, on a machine where nothing is installed.
const ControlCase kFirstStartControls[] = {
    {kSetupButton, "正規版のセットアップ", true, {13, 216, 380, 25}},
    {kLaunchButton, "正規版起動", false, {13, 304, 380, 25}},
    {kHelpButton, "ヘルプ", true, {224, 376, 85, 25}},
    {kExitButton, "終了", true, {314, 376, 85, 25}},
    {1201, "セットアップ（ご使用前の準備です）", true, {5, 200, 396, 81}},
    {1202, "Tavelor起動", true, {5, 288, 396, 81}},
    {1101, "Vorlakin　Tavelor", true, {7, 178, 226, 17}},
    {1102, "ver 1.00", true, {360, 184, 40, 12}, true},
};

// Parameterised tests have slashes in their names.
std::string FileNameOf(std::string name)
{
    // The name becomes a folder under the stage root, where a slash would split it into levels:
    // "Copies/RefusedProgram" turns into "Copies_RefusedProgram".
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace

std::chrono::milliseconds Patience()
{
    return Options.patience;
}

// Prepares a fresh first start but doesn't start the program, so a test can still alter the placed
// copy or choose other folders before it calls Start. The stage path has to be set before
// PlaceProgramIn and UseAppData, which build on it.
void EndToEnd::SetUp()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string testName = FileNameOf(std::string(test->test_suite_name()) + "." + test->name());
    const Screenshots shots = Options.screenshots.empty()
                                  ? Screenshots()
                                  : Screenshots(Options.screenshots + "\\" + Options.RunFolder(), testName);
    driver_.emplace(Patience(), shots);
    stage_ = "C:\\e2e\\" + Options.RunFolder() + "\\" + testName;
    // A failed removal doesn't end the test here: MakeFolders accepts a stage that still exists,
    // and CopyInto overwrites the files in it.
    std::error_code ignored;
    fs::remove_all(fs::path(Widen(stage_)), ignored);
    MakeFolders(stage_);
    PlaceProgramIn("program");
    UseAppData("Roaming");
    ClearSettings();
    ClearShellOpenLog();
}

void EndToEnd::TearDown()
{
    // The driver is empty when SetUp failed before making it. A program still running is pictured
    // if the test has already failed; otherwise leaving it running is itself the failure. Either
    // way it is killed before the driver goes.
    if (driver_ && driver_->Running()) {
        if (HasFailure())
            Shot(nullptr, "failure");
        else
            ADD_FAILURE() << "the test left the program running";
        driver_->Program().Kill();
    }
    driver_.reset();
}

void EndToEnd::PlaceProgramIn(const std::string& leaf)
{
    // Start uses the folder set last, so a second call with another leaf makes another copy and
    // directs later starts to it.
    programFolder_ = stage_ + "\\" + leaf;
    MakeFolders(programFolder_ + "\\Helptavelor2");
    CopyInto(Options.program, programFolder_ + "\\Tavelor2.exe");
    // Only plain files directly in the help folder can be copied; a subfolder would make CopyInto
    // throw.
    for (const auto& entry : fs::directory_iterator(fs::path(Widen(Options.helpFolder))))
        CopyInto(Narrow(entry.path().wstring()),
                 programFolder_ + "\\Helptavelor2\\" + Narrow(entry.path().filename().wstring()));
}

void EndToEnd::UseAppData(const std::string& leaf)
{
    UseAppDataFolder(stage_ + "\\" + leaf);
}

void EndToEnd::UseAppDataFolder(const std::string& folder)
{
    // Takes effect at the next Start, which passes this folder on.
    appData_ = folder;
    MakeFolders(appData_);
}

void EndToEnd::Start()
{
    driver_->Start(programFolder_ + "\\Tavelor2.exe", appData_, stage_);
}

HWND EndToEnd::AwaitProgressWindow()
{
    const HWND progress = driver_->AwaitProgressWindow();
    if (progress == nullptr)
        throw std::runtime_error("no progress window: a box came first");
    return progress;
}

void EndToEnd::CompleteSetup(int answer)
{
    Click(Button(kSetupButton));
    // Unlike AwaitProgressWindow, this accepts a null window: a box that came first is then taken
    // as the completion notice below.
    if (const HWND progress = driver_->AwaitProgressWindow())
        AwaitSetupThrough(progress);
    const BoxView notice = AwaitBox("completion-notice");
    EXPECT_EQ(notice.text, "セットアップが完了しました。");
    Answer(notice, IDOK);
    const BoxView question = AwaitBox("question");
    EXPECT_EQ(question.caption, "確認");
    Answer(question, answer);
}

void EndToEnd::ExitWithButton()
{
    Click(Button(kExitButton));
    ExpectProgramEnds();
}

void EndToEnd::ExpectProgramEnds()
{
    EXPECT_EQ(driver_->AwaitEnd(), 0u);
}

std::vector<std::string> EndToEnd::ShellOpens(std::size_t count)
{
    // The first wait returns early once count requests are there. The second allows 300 ms for one
    // more, so ShellOpens(1) after two requests can return both and the caller's comparison fails.
    // With a count of 0, it is this second wait that gives an unwanted request time to appear.
    WaitForShellOpens(count, Patience());
    // A request beyond those expected would come from a recorder started at about the same time.
    return WaitForShellOpens(count + 1, 300ms);
}

void EndToEnd::ExpectFirstStartWindow()
{
    // Taken before the checks, so the picture exists even when one of them fails.
    Shot(MainWindow(), "main-window");
    EXPECT_EQ(ClassOf(MainWindow()), "TForm1");
    EXPECT_EQ(TextOf(MainWindow()), "Vorlakin Tavelor");
    EXPECT_TRUE(IsWindowVisible(MainWindow()));
    RECT client{};
    GetClientRect(MainWindow(), &client);
    // At 144 DPI the designed width of 402 becomes 603.
    EXPECT_EQ(client.right - client.left, Options.AtRunDpi(402));
    EXPECT_EQ(client.bottom - client.top, Options.AtRunDpi(405));
    for (const ControlCase& control : kFirstStartControls) {
        SCOPED_TRACE(control.text);
        const HWND window = Button(control.id);
        // The controls are siblings even where one lies inside another's area: the Launch button
        // at top 304 is within control 1202, which spans 288 to 369.
        EXPECT_EQ(GetAncestor(window, GA_PARENT), MainWindow());
        EXPECT_EQ(TextOf(window), control.text);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(IsWindowEnabled(window) != FALSE, control.enabled);
        std::array<LONG, 4> atRunDpi{};
        // Width and height are scaled on their own, not derived from scaled right and bottom
        // edges, which could round differently.
        for (std::size_t i = 0; i < atRunDpi.size(); ++i)
            atRunDpi[i] = Options.AtRunDpi(control.place[i]);
        if (control.fitsText) {
            const SIZE text = LineExtentInFormFont(control.text, Options.AtRunDpi(12));
            atRunDpi[2] = text.cx;
            atRunDpi[3] = text.cy;
        }
        EXPECT_EQ(PlaceOf(window), atRunDpi);
    }

    EXPECT_TRUE(SettingsSectionExists());
    // The start-up routine writes this value only to read the folder back, then deletes it.
    EXPECT_EQ(ReadSetting("AppData"), std::nullopt);
    // The start page is missing on a fresh stage, so start-up itself writes the 0.
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "0");
    EXPECT_TRUE(IsFolder(ContentRoot()));
    EXPECT_FALSE(Exists(ContentDir())) << "the content folder is made by a setup run, not at start";
}
