// The Wine bench keeps its promises: the display language, the windows' font with its real widths, the shell "open"
// recorder (exact paths, Japanese folder names included) and a child started with an environment block of the
// test's choosing.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/gdi_objects.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"
#include "tests/harness/environment_block.h"
#include "tests/harness/running_program.h"
#include "tests/harness/shell_open_log.h"

namespace {

using namespace std::chrono_literals;

std::string BenchLanguage()
{
    const char* language = std::getenv("TAVELOR_BENCH_LANGUAGE");
    return language ? language : "";
}

std::string BenchFolder()
{
    const std::string log = ShellOpenLogPath();
    return log.substr(0, log.find_last_of('\\') + 1);
}

// A folder of its own under the profile's temp folder, so that no test sees another's files.
std::string ScratchFolder(const std::string& name)
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    return Narrow(std::wstring_view(temp, length)) + "wine-bench-test\\" + name + "\\";
}

// Makes every folder on the way to the file, then the file with a little content.
void MakeFile(const std::string& path)
{
    for (std::size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1))
        CreateDirectoryW(Widen(path.substr(0, slash)).c_str(), nullptr);
    const UniqueFile file(
        CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << path;
    const char page[] = "<html></html>\n";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), page, sizeof page - 1, &written, nullptr));
}

INT_PTR ShellOpen(const std::string& path)
{
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

// Runs a command line with the given environment block and waits for it; returns its exit code.
DWORD RunWithEnvironment(const std::string& commandLine, const std::string& block)
{
    try {
        const RunningProgram child(CommandLine{commandLine}, block, CREATE_NO_WINDOW);
        if (!child.WaitForExit(30s))
            return static_cast<DWORD>(-2);
        return child.ExitCode().value_or(static_cast<DWORD>(-3));
    } catch (const std::runtime_error&) {
        return static_cast<DWORD>(-1);
    }
}

TEST(WineBench, RunsInTheDisplayLanguageItWasRegisteredWith)
{
    struct Expected {
        const char* language;
        UINT ansiCodePage;
        LCID userLocale;
        LANGID uiLanguage;
    };
    const Expected table[] = {
        {"ja", 932, 0x0411, 0x0411},
        {"en", 1252, 0x0409, 0x0409},
    };
    const std::string language = BenchLanguage();
    bool known = false;
    for (const Expected& expected : table) {
        if (language != expected.language)
            continue;
        known = true;
        EXPECT_EQ(GetACP(), expected.ansiCodePage);
        EXPECT_EQ(GetUserDefaultLCID(), expected.userLocale);
        EXPECT_EQ(GetUserDefaultUILanguage(), expected.uiLanguage);
    }
    EXPECT_TRUE(known) << "TAVELOR_BENCH_LANGUAGE is \"" << language << "\"";
}

// The font the windows ask for, as the bench draws it: both names of "ＭＳ Ｐゴシック" answered by Monapo, the font
// with its advance widths, and not by the wider CJK font Wine picks for a Shift-JIS request it has no font for.
struct Drawn {
    std::wstring face;
    SIZE extent{};
};
Drawn DrawnIn(const wchar_t* face, const std::wstring& text)
{
    const UniqueFont font(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, face));
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    const Selection selected(dc.get(), font.get());
    Drawn drawn;
    wchar_t name[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc.get(), LF_FACESIZE, name);  // counts the terminating nul
    drawn.face.assign(name, static_cast<std::size_t>(std::max(0, length - 1)));
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &drawn.extent);
    return drawn;
}

TEST(WineBench, DrawsTheWindowsFontWithItsWidths)
{
    EXPECT_EQ(DrawnIn(L"Monapo", L"ver 1.00").face, L"Monapo") << "Monapo is not installed in the prefix";
    // "ver 1.00" is 40.5 pixels at 12 in Monapo, 43.5 in Noto Sans CJK JP; the label that shows it is 40 wide.
    const LONG version = DrawnIn(L"ＭＳ Ｐゴシック", L"ver 1.00").extent.cx;
    std::printf("\"ver 1.00\" at 12 pixels in the windows' font: %ld pixels\n", version);
    EXPECT_LE(version, 41);
    for (const wchar_t* name : {L"ＭＳ Ｐゴシック", L"MS PGothic"})
        for (const std::wstring text : {L"ver 1.00", L"正規版のセットアップ", L"Vorlakin　Tavelor"}) {
            SCOPED_TRACE(Narrow(std::wstring(name) + L": " + text));
            const SIZE asked = DrawnIn(name, text).extent;
            const SIZE monapo = DrawnIn(L"Monapo", text).extent;
            EXPECT_EQ(asked.cx, monapo.cx);
            EXPECT_EQ(asked.cy, monapo.cy);
        }
}

TEST(WineBench, DriveCOfThePrefixIsReachableFromItsLinuxPath)
{
    const char* driveC = std::getenv("TAVELOR_BENCH_DRIVE_C");
    ASSERT_NE(driveC, nullptr);
    std::string throughZ = std::string("Z:") + driveC;
    for (char& c : throughZ)
        if (c == '/')
            c = '\\';
    const std::string recorder = throughZ + "\\bench\\shell-open-recorder.exe";
    EXPECT_NE(GetFileAttributesW(Widen(recorder).c_str()), INVALID_FILE_ATTRIBUTES) << recorder;
    EXPECT_EQ(BenchFolder(), "C:\\bench\\");
}

class ShellOpenRecorder : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ClearShellOpenLog(); }
};

TEST_P(ShellOpenRecorder, RecordsTheExactPathOfTheOpenedPage)
{
    const std::string page = ScratchFolder("open") + GetParam();
    MakeFile(page);

    ASSERT_GT(ShellOpen(page), 32);

    EXPECT_EQ(WaitForShellOpens(1, 10s), std::vector<std::string>{page});
}

INSTANTIATE_TEST_SUITE_P(PagesAndFolders, ShellOpenRecorder,
                         testing::Values("index.htm",
                                         "Helptavelor2\\index.html",
                                         "VorlakinTavelor\\正規版\\index.htm",
                                         "ﾃｽﾄ フォルダ\\ページ.html",
                                         "with space\\a page.htm"));

TEST(ShellOpenRecorderLog, KeepsRequestsInTheOrderTheyCame)
{
    ClearShellOpenLog();
    const std::string first = ScratchFolder("order") + "first.htm";
    const std::string second = ScratchFolder("order") + "二番目\\second.html";
    MakeFile(first);
    MakeFile(second);

    ASSERT_GT(ShellOpen(first), 32);
    ASSERT_EQ(WaitForShellOpens(1, 10s).size(), 1u);
    ASSERT_GT(ShellOpen(second), 32);

    EXPECT_EQ(WaitForShellOpens(2, 10s), (std::vector<std::string>{first, second}));
}

// A wait follows the recorder rather than the clock: while a recorder runs, its line is still to come, however long a
// loaded machine takes to run it. Here one is started and held before its first instruction until after the wait's
// own time has passed; the wait must outlast that hold and return the line the recorder wrote once let go. (Whether
// the recorder's process has ended by then is not the wait's business: it returns as soon as the line is there.)
TEST(ShellOpenRecorderLog, AWaitLastsWhileARecorderRuns)
{
    ClearShellOpenLog();
    const std::string page = ScratchFolder("held") + "held.htm";
    std::wstring command = Widen("\"" + BenchFolder() + "shell-open-recorder.exe\" \"" + page + "\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &started));
    const UniqueKernelHandle process(started.hProcess);
    const UniqueKernelHandle thread(started.hThread);
    std::atomic<bool> letGo = false;
    std::thread release([&] {
        // Held past the wait's own 100 ms before it is let go.
        std::this_thread::sleep_for(1s);
        letGo = true;
        ResumeThread(thread.get());
    });
    const std::vector<std::string> recorded = WaitForShellOpens(1, 100ms);
    const bool wasLetGoBeforeTheWaitEnded = letGo;
    release.join();
    EXPECT_EQ(recorded, std::vector<std::string>{page});
    EXPECT_TRUE(wasLetGoBeforeTheWaitEnded) << "the wait ended while the recorder was still held";
    // The recorder ends by itself once it has written its line.
    EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
}

TEST(ShellOpenRecorderLog, AMissingPageReachesNoProgram)
{
    ClearShellOpenLog();
    const std::string missing = ScratchFolder("missing") + "正規版\\index.htm";

    EXPECT_EQ(ShellOpen(missing), SE_ERR_FNF);

    EXPECT_TRUE(WaitForShellOpens(1, 500ms).empty());
}

// The route the end-to-end driver takes to give the program an "APPDATA" of its own: cmd, started with the
// block, expands %APPDATA% from it and hands the result to the recorder.
TEST(EnvironmentBlock, AChildSeesTheAppDataItWasGiven)
{
    struct Case {
        std::optional<std::string> appData;
        std::string recorded;
    };
    const std::string folder = ScratchFolder("appdata") + "ユーザー\\Roaming";
    const Case table[] = {
        {folder, folder},
        {std::nullopt, "%APPDATA%"},
    };
    for (const Case& test : table) {
        ClearShellOpenLog();
        const std::string block = EnvironmentBlockWith({{"appdata", test.appData}});
        const std::string command = "C:\\windows\\system32\\cmd.exe /c " + BenchFolder() +
                                    "shell-open-recorder.exe \"%APPDATA%\"";

        EXPECT_EQ(RunWithEnvironment(command, block), 0u);

        EXPECT_EQ(WaitForShellOpens(1, 10s), std::vector<std::string>{test.recorded});
    }
}

TEST(EnvironmentBlock, KeepsTheRestSortedAndEndsWithTwoNuls)
{
    const std::string block = EnvironmentBlockWith({{"ZZ_BENCH_LAST", "z"}, {"AA_BENCH_FIRST", "a"}});

    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block.substr(block.size() - 2), std::string(2, '\0'));
    std::vector<std::string> names;
    for (std::size_t start = 0; start < block.size() - 1;) {
        const std::size_t end = block.find('\0', start);
        const std::string entry = block.substr(start, end - start);
        if (entry[0] != '=')
            names.push_back(entry.substr(0, entry.find('=')));
        start = end + 1;
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "AA_BENCH_FIRST"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ZZ_BENCH_LAST"), 1);
    // Windows orders names by their upper-case form ('_' after the letters).
    const auto upper = [](std::string name) {
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(upper(names[i - 1]), upper(names[i])) << names[i - 1] << " / " << names[i];
}

}  // namespace
