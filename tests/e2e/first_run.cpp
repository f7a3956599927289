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
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "app/main_window_ids.h"
#include "platform/win/text.h"
#include "tests/e2e/installed_tree.h"
#include "tests/harness/program_driver.h"
#include "tests/harness/wine_path.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);
using MainWindowIds::kExitButton;
using MainWindowIds::kSetupButton;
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

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n'))
        text.erase(0, 1);
    return text;
}

// The first run, with pictures of the main window, the progress window and the question in screenshots.
void FirstRun(const std::string& program, const std::string& screenshots)
{
    // The application-data folder of the prefix's user, as a program started by the user gets it.
    const std::string appData = EnvironmentValue(L"APPDATA");
    if (appData.empty())
        throw std::runtime_error("APPDATA is not set in this prefix");
    const std::string contentDir = appData + "\\VorlakinTavelor\\正規版";
    ProgramDriver user(kPatience, Screenshots(screenshots, ""));
    const HWND main = user.Start(program, appData, program.substr(0, program.find_last_of('\\')));
    user.Shots().Settled(main, "main");

    Click(user.Button(kSetupButton));
    const Clock::time_point clicked = Clock::now();
    if (const HWND progress = user.AwaitProgressWindow())
        user.Shots().WhileShown(progress, "progress");
    else
        std::printf("run: the progress window was not seen (the run may have ended first)\n");

    const BoxView notice = user.AwaitBox("notice");
    const double seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
    if (notice.text != kCompletionNotice)
        throw std::runtime_error("the setup did not complete; the program says: \"" + notice.text + "\"");
    user.Answer(notice, ClickOn(IDOK));

    const BoxView question = user.AwaitBox("question");
    std::printf("run: the program asks \"%s\": answering Yes\n", Trimmed(question.text).c_str());
    user.Answer(question, ClickOn(IDYES));

    const TreeListing installed = ListTree(contentDir);
    std::uintmax_t bytes = 0;
    for (const std::string& file : installed.files) {
        std::error_code error;
        bytes += std::filesystem::file_size(std::filesystem::path(Widen(contentDir + "\\" + file)), error);
    }
    std::printf("run: installed %zu files (%.1f MB) into %s in %.2f s\n", installed.files.size(),
                static_cast<double>(bytes) / 1e6, contentDir.c_str(), seconds);

    user.Program().WaitUntilIdle(std::chrono::seconds(5));
    Click(user.Button(kExitButton));
    std::printf("run: the program ended with exit code %lu\n", static_cast<unsigned long>(user.AwaitEnd()));
}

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
        FirstRun(program, screenshots);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "run: %s\n", error.what());
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
