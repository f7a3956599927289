// The end-to-end fixture: stage folders, program start and end, boxes, the shell log and screenshots.
#include "tests/e2e/e2e_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/win/text.h"
#include "tests/e2e/options.h"
#include "tests/e2e/settings_probe.h"
#include "tests/harness/shell_open_log.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

void MakeFolders(const std::string& path)
{
    std::error_code error;
    fs::create_directories(fs::path(Widen(path)), error);
    if (!fs::is_directory(fs::path(Widen(path))))
        throw std::runtime_error("cannot make the folder " + path);
}

void CopyInto(const std::string& from, const std::string& to)
{
    if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + from + " to " + to);
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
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

// Parameterised tests have slashes in their names.
std::string FileNameOf(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace

std::chrono::milliseconds Patience()
{
    return Options.patience;
}

std::string WithinPatience()
{
    return "within " + std::to_string(Options.patience.count() / 1000) + " s";
}

void EndToEnd::SetUp()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    testName_ = FileNameOf(std::string(test->test_suite_name()) + "." + test->name());
    // A run at another scale works in a corner of its own, so that it never touches what the bench's own run left
    // for the checks that follow it (the browser's look at the installed guide).
    const std::string scale = Options.dpi == 96 ? "" : "-" + std::to_string(Options.dpi) + "dpi";
    stage_ = "C:\\e2e\\" + Options.language + scale + "\\" + testName_;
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
    if (program_ && program_->Running()) {
        if (HasFailure())
            Shot(nullptr, "failure");
        else
            ADD_FAILURE() << "the test left the program running";
        program_->Kill();
    }
    program_.reset();
}

void EndToEnd::PlaceProgramIn(const std::string& leaf)
{
    programFolder_ = stage_ + "\\" + leaf;
    MakeFolders(programFolder_ + "\\Helptavelor2");
    CopyInto(Options.program, programFolder_ + "\\Tavelor2.exe");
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
    appData_ = folder;
    MakeFolders(appData_);
}

void EndToEnd::Start()
{
    if (program_ && program_->Running())
        throw std::logic_error("the program is still running from an earlier start");
    program_.emplace(programFolder_ + "\\Tavelor2.exe", appData_, stage_);
    answered_.clear();
    const DWORD id = program_->Id();
    const auto shown = [&] { return VisibleWindowOf(id, "TForm1") != nullptr || !program_->Running(); };
    if (!WaitUntil(shown, Patience()) ||
        !program_->Running())
        throw std::runtime_error("no main window " + WithinPatience() + "; windows:" + DescribeWindowsOf(id));
    main_ = VisibleWindowOf(id, "TForm1");
    program_->WaitUntilIdle(5s);
}

HWND EndToEnd::Button(int id) const
{
    const HWND button = GetDlgItem(main_, id);
    if (button == nullptr)
        throw std::runtime_error("the main window has no control " + std::to_string(id));
    return button;
}

BoxView EndToEnd::AwaitBox(const std::string& what)
{
    const DWORD id = program_->Id();
    HWND box = nullptr;
    // A box whose text is still empty has not finished its WM_INITDIALOG.
    const auto ready = [&] {
        for (const HWND candidate : VisibleBoxesOf(id)) {
            if (std::find(answered_.begin(), answered_.end(), candidate) != answered_.end())
                continue;
            if (!TextOf(GetDlgItem(candidate, 0xFFFF)).empty()) {
                box = candidate;
                return true;
            }
        }
        return !program_->Running();
    };
    if (!WaitUntil(ready, Patience()) || box == nullptr)
        throw std::runtime_error("no box for \"" + what + "\" " + WithinPatience() +
                                 (program_->Running() ? "; windows:" + DescribeWindowsOf(id)
                                                      : std::string("; the program has ended")));
    program_->WaitUntilIdle(2s);
    Shot(box, what);
    return ReadBox(box);
}

void EndToEnd::Answer(const BoxView& box, int button)
{
    const HWND control = GetDlgItem(box.window, button);
    if (control == nullptr)
        throw std::runtime_error("the box \"" + box.text + "\" has no button " + std::to_string(button));
    answered_.push_back(box.window);
    Click(control);
    AwaitGone(box.window, "the box \"" + box.text + "\"");
}

HWND EndToEnd::AwaitProgressWindow()
{
    const DWORD id = program_->Id();
    HWND progress = nullptr;
    const auto shown = [&] {
        progress = VisibleWindowOf(id, "TForm3");
        return progress != nullptr || !program_->Running();
    };
    if (!WaitUntil(shown, Patience(), 1ms) || progress == nullptr)
        throw std::runtime_error("no progress window " + WithinPatience() + "; windows:" + DescribeWindowsOf(id));
    return progress;
}

void EndToEnd::AwaitGone(HWND window, const std::string& what)
{
    if (!WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, Patience()))
        throw std::runtime_error(what + " is still there after " + std::to_string(Patience().count() / 1000) +
                                 " s");
}

void EndToEnd::CompleteSetup(int answer)
{
    Click(Button(kSetupButton));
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
    if (!program_->WaitForExit(Patience()))
        throw std::runtime_error("the program has not ended " + WithinPatience() + "; windows:" +
                                 DescribeWindowsOf(program_->Id()));
    EXPECT_EQ(program_->ExitCode(), 0u);
}

std::vector<std::string> EndToEnd::ShellOpens(std::size_t count)
{
    WaitForShellOpens(count, Patience());
    // A request beyond those expected would come from a recorder started at about the same time.
    return WaitForShellOpens(count + 1, 300ms);
}

void EndToEnd::Shot(HWND window, const std::string& what)
{
    Save(CaptureSettled(window, 1s), what);
}

void EndToEnd::ShotWhileShown(HWND window, const std::string& what)
{
    Save(CaptureWhileShown(window, 500ms), what);
}

void EndToEnd::Save(const ScreenPicture& picture, const std::string& what)
{
    if (Options.screenshots.empty())
        return;
    const std::string folder = Options.screenshots + "\\" + Options.language;
    MakeFolders(folder);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    const std::string path = folder + "\\" + testName_ + "-" + number + "-" + what + ".bmp";
    if (!SaveBitmap(picture, path))
        std::fprintf(stderr, "screenshot %s not written\n", path.c_str());
}

void EndToEnd::ExpectFirstStartWindow()
{
    Shot(MainWindow(), "main-window");
    EXPECT_EQ(ClassOf(MainWindow()), "TForm1");
    EXPECT_EQ(TextOf(MainWindow()), "Vorlakin Tavelor");
    EXPECT_TRUE(IsWindowVisible(MainWindow()));
    RECT client{};
    GetClientRect(MainWindow(), &client);
    EXPECT_EQ(client.right - client.left, Options.AtRunDpi(402));
    EXPECT_EQ(client.bottom - client.top, Options.AtRunDpi(405));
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
}
