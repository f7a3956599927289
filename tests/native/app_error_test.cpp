// The error texts' patterns: every "%s" filled in order, the rest of the pattern kept as it is.
#include "platform/app_error.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatText, FillsEachPlaceholderInOrder)
{
    EXPECT_EQ(FormatText("キー %s を作成できません", {"Software\\Quirrabel"}), "キー Software\\Quirrabel を作成できません");
    EXPECT_EQ(FormatText("%s リソースが見つかりません", {"ABOUT"}), "ABOUT リソースが見つかりません");
    EXPECT_EQ(FormatText("%s と %s", {"一", "二"}), "一 と 二");
    EXPECT_EQ(FormatText("%s%s", {"a", "b"}), "ab");
    // A detail that holds "%s" itself is not filled in again.
    EXPECT_EQ(FormatText("[%s] [%s]", {"%s", "x"}), "[%s] [x]");
}

TEST(FormatText, KeepsWhatHasNoCounterpart)
{
    EXPECT_EQ(FormatText("ウィンドウを作成できません", {}), "ウィンドウを作成できません");
    EXPECT_EQ(FormatText("%s のまま", {}), "%s のまま");
    EXPECT_EQ(FormatText("余り %s", {"a", "b"}), "余り a");
}

TEST(AppErrors, TheReportsOfTheWindowsLayerAreJapanese)
{
    EXPECT_STREQ(UnknownError().what(), "不明なエラーです。");
    EXPECT_STREQ(SystemFunctionError("shell32.dll", "ShellExecuteW").what(),
                 "プロシージャ エントリ ポイント ShellExecuteW がダイナミック リンク ライブラリ shell32.dll に見つかりません");
}

}  // namespace
