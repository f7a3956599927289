// What script/run does on a machine without a display: the program's first run as a user makes it. It starts the
// program, clicks Setup, waits through the progress window, answers the completion notice with OK and the question
// with Yes, and ends the program with Exit, saving pictures of the main window, the progress window and the
// question on the way and saying what was installed where.
//   first_run --program=PATH --screenshots=DIR   (Linux paths; the pictures are BMP files named after the window)
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win/text.h"
#include "tests/e2e/installed_tree.h"
#include "tests/e2e/program.h"
#include "tests/e2e/screenshot.h"
#include "tests/harness/window_probe.h"
#include "tests/harness/wine_path.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPatience = 30s;
constexpr int kSetupButton = 1001;
constexpr int kExitButton = IDCANCEL;
constexpr std::string_view kCompletionNotice = "セットアップが完了しました。";

std::string EnvironmentValue(const wchar_t* name)
{
    std::wstring value(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size())
        return {};
    value.resize(length);
    return Narrow(value);
}

class FirstRun {
public:
    FirstRun(std::string program, std::string screenshots)
        : program_(std::move(program)), screenshots_(std::move(screenshots))
    {
    }

    void Go()
    {
        // The application-data folder of the prefix's user, as a program started by the user gets it.
        const std::string appData = EnvironmentValue(L"APPDATA");
        if (appData.empty())
            throw std::runtime_error("APPDATA is not set in this prefix");
        const std::string contentDir = appData + "\\VorlakinTavelor\\正規版";
        const std::string folder = program_.substr(0, program_.find_last_of('\\'));
        running_.emplace(program_, appData, folder);
        const DWORD id = running_->Id();

        if (!WaitUntil([&] { return VisibleWindowOf(id, "TForm1") != nullptr || !running_->Running(); },
                       kPatience) ||
            !running_->Running())
            throw std::runtime_error("no main window within 30 s; windows:" + DescribeWindowsOf(id));
        const HWND main = VisibleWindowOf(id, "TForm1");
        running_->WaitUntilIdle(5s);
        Shot(main, "main");

        Click(ButtonOf(main, kSetupButton));
        const Clock::time_point clicked = Clock::now();
        HWND progress = nullptr;
        if (WaitUntil([&] { return (progress = VisibleWindowOf(id, "TForm3")) != nullptr || !Boxes().empty(); },
                      kPatience, 1ms) &&
            progress != nullptr)
            ShotWhileShown(progress, "progress");
        else
            std::printf("run: the progress window was not seen (the run may have ended first)\n");

        const BoxView notice = AwaitBox();
        const double seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        if (notice.text != kCompletionNotice)
            throw std::runtime_error("the setup did not complete; the program says: \"" + notice.text + "\"");
        Answer(notice, IDOK);

        const BoxView question = AwaitBox();
        Shot(question.window, "question");
        std::printf("run: the program asks \"%s\": answering Yes\n", Trimmed(question.text).c_str());
        Answer(question, IDYES);

        const TreeListing installed = ListTree(contentDir);
        std::uintmax_t bytes = 0;
        for (const std::string& file : installed.files) {
            std::error_code error;
            bytes += std::filesystem::file_size(std::filesystem::path(Widen(contentDir + "\\" + file)), error);
        }
        std::printf("run: installed %zu files (%.1f MB) into %s in %.2f s\n", installed.files.size(),
                    static_cast<double>(bytes) / 1e6, contentDir.c_str(), seconds);

        running_->WaitUntilIdle(5s);
        Click(ButtonOf(main, kExitButton));
        if (!running_->WaitForExit(kPatience))
            throw std::runtime_error("the program did not end within 30 s of the Exit click");
        std::printf("run: the program ended with exit code %lu\n",
                    static_cast<unsigned long>(running_->ExitCode().value_or(0)));
    }

private:
    static HWND ButtonOf(HWND window, int id)
    {
        const HWND button = GetDlgItem(window, id);
        if (button == nullptr)
            throw std::runtime_error("the main window has no control " + std::to_string(id));
        return button;
    }

    static std::string Trimmed(std::string text)
    {
        while (!text.empty() && (text.front() == '\r' || text.front() == '\n'))
            text.erase(0, 1);
        return text;
    }

    std::vector<HWND> Boxes() const
    {
        std::vector<HWND> boxes;
        for (const HWND box : VisibleBoxesOf(running_->Id()))
            if (box != answered_ && !TextOf(GetDlgItem(box, 0xFFFF)).empty())
                boxes.push_back(box);
        return boxes;
    }

    // The next box of the program, once it has drawn its text.
    BoxView AwaitBox()
    {
        std::vector<HWND> boxes;
        if (!WaitUntil([&] { return !(boxes = Boxes()).empty() || !running_->Running(); }, kPatience) ||
            boxes.empty())
            throw std::runtime_error(running_->Running() ? "no message box within 30 s; windows:" +
                                                               DescribeWindowsOf(running_->Id())
                                                         : "the program ended unexpectedly");
        running_->WaitUntilIdle(2s);
        return ReadBox(boxes.front());
    }

    void Answer(const BoxView& box, int button)
    {
        const HWND control = GetDlgItem(box.window, button);
        if (control == nullptr)
            throw std::runtime_error("the box \"" + box.text + "\" has no button " + std::to_string(button));
        answered_ = box.window;
        Click(control);
        if (!WaitUntil([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }, kPatience))
            throw std::runtime_error("the box \"" + box.text + "\" is still there after 30 s");
    }

    void Shot(HWND window, const std::string& name) { Save(CaptureSettled(window, 2s), name); }

    // A run of a second may end at any moment.
    void ShotWhileShown(HWND window, const std::string& name) { Save(CaptureWhileShown(window, 300ms), name); }

    void Save(const ScreenPicture& picture, const std::string& name)
    {
        const std::string path = screenshots_ + "\\" + name + ".bmp";
        if (!SaveBitmap(picture, path))
            std::printf("run: the picture %s could not be written\n", path.c_str());
    }

    std::string program_;
    std::string screenshots_;
    std::optional<RunningProgram> running_;
    HWND answered_ = nullptr;
};

}  // namespace

// Wide arguments: the paths may hold characters outside the ANSI code page.
int wmain(int argc, wchar_t** argv)
{
    std::string program;
    std::string screenshots;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = Narrow(argv[i]);
        if (argument.starts_with("--program="))
            program = WinePathOf(std::string_view(argument).substr(10));
        else if (argument.starts_with("--screenshots="))
            screenshots = WinePathOf(std::string_view(argument).substr(14));
    }
    if (program.empty() || screenshots.empty()) {
        std::fprintf(stderr, "usage: first_run --program=PATH --screenshots=DIR (Linux paths)\n");
        return 2;
    }
    try {
        FirstRun(program, screenshots).Go();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "run: %s\n", error.what());
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
