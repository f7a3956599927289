// WinShell's "open" requests as the bench's stand-in browser receives them.
#include "platform/win/shell_win.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "app/main_window_ids.h"
#include "platform/win/file_system_win.h"
#include "tests/harness/shell_open_log.h"
#include "tests/harness/test_folder.h"
#include "tests/wine/apartment_probe.h"
#include "tests/wine/program_in_this_process.h"

namespace {

using namespace std::chrono_literals;

struct PageCase {
    const char* name;
    std::string folder;
};

// Failures name the case, not its bytes.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every test starts and ends with an empty shell-open log, in a folder of its own.
class RecordedShell : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ShellOpenLogPath().empty()) << "needs the Wine bench's shell-open recorder";
        ClearShellOpenLog();
    }
    void TearDown() override { ClearShellOpenLog(); }

    // An empty page in the test's folder, there to be opened.
    std::string EmptyPage() const
    {
        const std::string page = base / "index.htm";
        WinFileSystem().WriteNewFile(page, {});
        return page;
    }

    TestFolder base{"shell"};
};

class ShellOpenTest : public RecordedShell, public testing::WithParamInterface<PageCase> {};
class ShellOwnerTest : public RecordedShell {};
class ShellComTest : public RecordedShell {};
class ShellMissingPageTest : public RecordedShell {};

TEST_P(ShellOpenTest, ShellGetsThePageExactly)
{
    WinFileSystem files;
    const std::string folder = base / GetParam().folder;
    ASSERT_TRUE(files.CreateDir(folder));
    const std::string page = folder + "\\index.htm";
    files.WriteNewFile(page, {});

    WinShell().OpenDocument(page);
    EXPECT_EQ(WaitForShellOpens(1, 10s), std::vector<std::string>{page});
}

INSTANTIATE_TEST_SUITE_P(Folders, ShellOpenTest,
    testing::Values(PageCase{"Plain", "guide"}, PageCase{"Japanese", "正規版"},
        PageCase{"OutsideCodePage932", "Ωμέγα😀"}, PageCase{"WithSpaces", "my guide"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShellOwnerTest, OwnerIsAskedForEveryRequest)
{
    const std::string page = EmptyPage();

    int asked = 0;
    WinShell shell([&] {
        ++asked;
        return static_cast<HWND>(nullptr);
    });
    shell.OpenDocument(page);
    shell.OpenDocument(page);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(WaitForShellOpens(2, 10s), (std::vector<std::string>{page, page}));
}

// The calling thread's apartment before a shell request from it, while its shell lives (after whileTheShellLives, if
// given), and once the shell has gone.
struct AroundAShell {
    Apartment before;
    Apartment during;
    Apartment after;
};
AroundAShell RequestFromThisThread(const std::string& page, const std::function<void()>& whileTheShellLives = {})
{
    AroundAShell around{};
    around.before = ThisThreadsApartment();
    {
        WinShell shell;
        shell.OpenDocument(page);
        if (whileTheShellLives)
            whileTheShellLives();
        around.during = ThisThreadsApartment();
    }
    around.after = ThisThreadsApartment();
    return around;
}

// Windows asks for COM, in a single-threaded apartment, on the thread that makes shell requests: after one, the
// thread is in one while the shell lives, and in none once it is gone. On a thread of its own, which starts in none.
TEST_F(ShellComTest, TheThreadIsInAnApartmentWhileItsShellLivesAndInNoneAfterwards)
{
    const std::string page = EmptyPage();
    AroundAShell around{};
    std::thread([&] { around = RequestFromThisThread(page); }).join();
    EXPECT_EQ(WaitForShellOpens(1, 10s), std::vector<std::string>{page});
    EXPECT_EQ(around.before.entering, S_OK);
    EXPECT_EQ(around.during.entering, S_FALSE) << "the request left the thread in no apartment";
    EXPECT_TRUE(around.during.singleThreaded);
    EXPECT_EQ(around.after.entering, S_OK) << "the apartment was not left with the shell";
}

// An apartment is a thread's: a second thread's shell enters its own, whatever the first thread's did, and leaving it
// leaves the first thread's alone.
TEST_F(ShellComTest, EachThreadsShellEntersAndLeavesItsOwnApartment)
{
    const std::string page = EmptyPage();
    std::promise<void> firstEntered;
    std::promise<void> secondDone;
    AroundAShell first{};
    std::thread firstThread([&] {
        first = RequestFromThisThread(page, [&] {
            firstEntered.set_value();
            secondDone.get_future().wait();
        });
    });
    firstEntered.get_future().wait();
    AroundAShell second{};
    std::thread([&] { second = RequestFromThisThread(page); }).join();
    secondDone.set_value();
    firstThread.join();
    EXPECT_EQ(WaitForShellOpens(2, 10s), (std::vector<std::string>{page, page}));
    EXPECT_EQ(second.before.entering, S_OK) << "the first thread's apartment is not the second's";
    EXPECT_EQ(second.during.entering, S_FALSE) << "the second thread's request entered no apartment of its own";
    EXPECT_EQ(second.after.entering, S_OK);
    EXPECT_EQ(first.during.entering, S_FALSE) << "the second thread's shell left the first thread's apartment";
    EXPECT_EQ(first.after.entering, S_OK);
}

// The program as its entry runs it: a shell request from its main window (Help) enters the thread's apartment, and
// the program leaves it before it ends. On a thread of its own, which starts in none.
TEST_F(ShellComTest, TheProgramLeavesTheApartmentOfItsShellRequestsBeforeItEnds)
{
    Apartment afterTheRequest{}, afterTheProgram{};
    int exitCode = -1;
    std::thread([&] {
        exitCode = RunTheProgramHere([&](HWND main) {
            SendMessageW(GetDlgItem(main, MainWindowIds::kHelpButton), BM_CLICK, 0, 0);
            afterTheRequest = ThisThreadsApartment();
            PostMessageW(main, WM_CLOSE, 0, 0);
        });
        afterTheProgram = ThisThreadsApartment();
    }).join();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(afterTheRequest.entering, S_FALSE) << "Help entered no apartment";
    EXPECT_TRUE(afterTheRequest.singleThreaded);
    EXPECT_EQ(afterTheProgram.entering, S_OK) << "the program ended without leaving its apartment";
}

// The shell finds nothing to open and says so only through its result, which the program does not look at.
TEST_F(ShellMissingPageTest, MissingPageReturnsQuietly)
{
    EXPECT_NO_THROW(WinShell().OpenDocument(base / "Helptavelor2\\index.html"));
    EXPECT_TRUE(WaitForShellOpens(1, 1s).empty());
}

}  // namespace
