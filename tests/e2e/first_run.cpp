// What script/run does on a machine without a display: the program's first run as a user makes it. It starts the
// program, clicks Setup, waits through the progress window, answers the completion notice with OK and the question
// with Yes, and ends the program with Exit, saving pictures of the main window, the progress window and the
// question on the way and saying what was installed where.
//   first_run --program=PATH --screenshots=DIR [--patience=SECONDS]
//   (Linux paths; the pictures are BMP files named after the window; the patience is 30 s unless given, longer where a
//   process start takes a minute, as under emulation)
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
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

// How long the program may keep the user waiting with nothing happening: for a start, a box, a window to go, and
// between two moves of the progress bar. A whole setup may take as long as it needs while its bar moves.
constexpr std::chrono::milliseconds kDefaultPatience = std::chrono::seconds(30);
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

struct TreeSize {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
};

TreeSize SizeOfTree(const std::string& folder)
{
    const TreeListing listing = ListTree(folder);
    TreeSize size{listing.files.size(), 0};
    for (const std::string& file : listing.files) {
        std::error_code error;
        size.bytes += std::filesystem::file_size(std::filesystem::path(Widen(folder + "\\" + file)), error);
    }
    return size;
}

std::string Describe(const TreeSize& size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%zu files (%.1f MB)", size.files, static_cast<double>(size.bytes) / 1e6);
    return text;
}

void FirstRunIn(const std::string& program, const std::string& screenshots, std::chrono::milliseconds patience,
                const std::string& appData, const std::string& contentDir);

// The first run, with pictures of the main window, the progress window and the question in screenshots. When it
// does not go as a user's would, the error also says how much of the guide was installed by then.
void FirstRun(const std::string& program, const std::string& screenshots, std::chrono::milliseconds patience)
{
    // The application-data folder of the prefix's user, as a program started by the user gets it.
    const std::string appData = EnvironmentValue(L"APPDATA");
    if (appData.empty())
        throw std::runtime_error("APPDATA is not set in this prefix");
    const std::string contentDir = appData + "\\VorlakinTavelor\\正規版";
    try {
        FirstRunIn(program, screenshots, patience, appData, contentDir);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(error.what()) + "\nby then " + Describe(SizeOfTree(contentDir)) +
                                 " were in " + contentDir);
    }
}

void FirstRunIn(const std::string& program, const std::string& screenshots, std::chrono::milliseconds patience,
                const std::string& appData, const std::string& contentDir)
{
    ProgramDriver user(patience, Screenshots(screenshots, ""));
    const HWND main = user.Start(program, appData, program.substr(0, program.find_last_of('\\')));
    user.Shots().Settled(main, "main");

    Click(user.Button(kSetupButton));
    const Clock::time_point clicked = Clock::now();
    if (const HWND progress = user.AwaitProgressWindow()) {
        user.Shots().WhileShown(progress, "progress");
        user.AwaitSetupThrough(progress);
    } else {
        std::printf("run: the progress window was not seen (the run may have ended first)\n");
    }

    const BoxView notice = user.AwaitBox("notice");
    const double seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
    if (notice.text != kCompletionNotice)
        throw std::runtime_error("the setup did not complete; the program says: \"" + notice.text + "\"");
    user.Answer(notice, ClickOn(IDOK));

    const BoxView question = user.AwaitBox("question");
    std::printf("run: the program asks \"%s\": answering Yes\n", Trimmed(question.text).c_str());
    user.Answer(question, ClickOn(IDYES));

    std::printf("run: installed %s into %s in %.2f s\n", Describe(SizeOfTree(contentDir)).c_str(),
                contentDir.c_str(), seconds);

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
    std::chrono::milliseconds patience = kDefaultPatience;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = Narrow(argv[i]);
        if (argument.starts_with("--program="))
            program = WinePathOf(std::string_view(argument).substr(10));
        else if (argument.starts_with("--screenshots="))
            screenshots = WinePathOf(std::string_view(argument).substr(14));
        else if (argument.starts_with("--patience="))
            patience = std::chrono::seconds(std::atoi(argument.c_str() + 11));
    }
    if (program.empty() || screenshots.empty() || patience <= std::chrono::milliseconds::zero()) {
        std::fprintf(stderr, "usage: first_run --program=PATH --screenshots=DIR [--patience=SECONDS] (Linux paths)\n");
        return 2;
    }
    try {
        FirstRun(program, screenshots, patience);
    } catch (const std::exception& error) {
        // On standard output with the rest of the run's account: Wine's own messages go to standard error.
        std::printf("run: the first run stopped: %s\n", error.what());
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
