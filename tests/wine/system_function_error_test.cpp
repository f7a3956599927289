// A system function bound at its first call that cannot be found: the report the user reads, in Japanese.
#include "platform/win/system_function.h"

#include <gtest/gtest.h>

#include "platform/app_error.h"

namespace {

std::string ErrorOfBinding(const wchar_t* library, const char* name)
{
    try {
        SystemFunctionAddress(library, name);
    } catch (const AppError& error) {
        return error.what();
    }
    return "no error";
}

TEST(SystemFunction, AMissingFunctionIsReportedWithBothNames)
{
    EXPECT_EQ(ErrorOfBinding(L"shell32.dll", "NoSuchFunctionAnywhere"),
              "プロシージャ エントリ ポイント NoSuchFunctionAnywhere がダイナミック リンク ライブラリ shell32.dll に見つかりません");
}

TEST(SystemFunction, AMissingLibraryIsReportedTheSameWay)
{
    EXPECT_EQ(ErrorOfBinding(L"no-such-library.dll", "ShellExecuteW"),
              "プロシージャ エントリ ポイント ShellExecuteW がダイナミック リンク ライブラリ no-such-library.dll に見つかりません");
}

TEST(SystemFunction, AFunctionThatIsThereIsBound)
{
    EXPECT_NE(SystemFunctionAddress(L"shell32.dll", "ShellExecuteW"), nullptr);
}

}  // namespace
