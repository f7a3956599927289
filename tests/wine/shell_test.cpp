// WinShell's "open" requests as the bench's stand-in browser receives them.
#include "platform/win/shell_win.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "platform/win/file_system_win.h"
#include "tests/harness/shell_open_log.h"
#include "tests/wine/test_folder.h"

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

// Windows asks for COM, in a single-threaded apartment, on the thread that makes shell requests: after one, the
// thread is in one (asked of combase at run time, as the program binds ole32 only at its first shell request).
TEST_F(ShellComTest, AfterARequestTheThreadIsInASingleThreadedApartment)
{
    const std::string page = EmptyPage();
    WinShell().OpenDocument(page);
    EXPECT_EQ(WaitForShellOpens(1, 10s), std::vector<std::string>{page});

    const HMODULE ole32 = GetModuleHandleW(L"ole32.dll");
    ASSERT_NE(ole32, nullptr) << "no shell request loaded ole32";
    using GetApartmentType = HRESULT(WINAPI*)(APTTYPE*, APTTYPEQUALIFIER*);
    const auto getApartmentType =
        reinterpret_cast<GetApartmentType>(reinterpret_cast<void*>(GetProcAddress(ole32, "CoGetApartmentType")));
    ASSERT_NE(getApartmentType, nullptr);
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    ASSERT_EQ(getApartmentType(&type, &qualifier), S_OK) << "COM is not initialised on this thread";
    EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA) << "apartment type " << type;
}

// The shell finds nothing to open and says so only through its result, which the program does not look at.
TEST_F(ShellMissingPageTest, MissingPageReturnsQuietly)
{
    EXPECT_NO_THROW(WinShell().OpenDocument(base / "Helptavelor2\\index.html"));
    EXPECT_TRUE(WaitForShellOpens(1, 1s).empty());
}

}  // namespace
