// The notices and the confirmation dialog as the user meets them: texts, buttons, icons, answers and modality.
#include "platform/win/dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "installer/Unit3.h"
#include "platform/win/application.h"
#include "platform/win/controls.h"
#include "platform/win/user_interface_win.h"
#include "tests/wine/box_watcher.h"

namespace {

const std::string kQuestion = "\r今すぐTavelorを起動しますか？";

class DialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Vorlakin Tavelor");
    }
};

HICON SystemIcon(int id)
{
    return LoadIconW(nullptr, MAKEINTRESOURCEW(id));
}

TEST_F(DialogsTest, ErrorNoticeIsTheApplicationsBoxWithOneOkButtonAndTheErrorIcon)
{
    BoxWatcher watcher({ClickOn(IDOK)});
    ShowNoticeBox("セットアップが中断されました。", MB_ICONERROR);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);  // a window of the dialog class "#32770": the watcher sees no other
    EXPECT_EQ(seen[0].caption, "Vorlakin Tavelor");
    EXPECT_EQ(seen[0].text, "セットアップが中断されました。");
    ASSERT_EQ(seen[0].buttons.size(), 1u);
    EXPECT_EQ(seen[0].buttons.count(IDOK), 1u);
    EXPECT_EQ(seen[0].icon, SystemIcon(32513));  // IDI_ERROR
}

TEST_F(DialogsTest, PlainNoticeHasNoIcon)
{
    BoxWatcher watcher({ClickOn(IDOK)});
    ShowNoticeBox("セットアップが完了しました。", 0);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Vorlakin Tavelor");
    EXPECT_EQ(seen[0].text, "セットアップが完了しました。");
    EXPECT_EQ(seen[0].icon, nullptr);
    ASSERT_EQ(seen[0].buttons.size(), 1u);
}

TEST_F(DialogsTest, ErrorReportShowsTheErrorsTextUnderTheApplicationTitle)
{
    BoxWatcher watcher({ClickOn(IDOK)});
    Application.HandleException(std::runtime_error("ファイル C:\\x\\index.htm を作成できません"));
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Vorlakin Tavelor");
    EXPECT_EQ(seen[0].text, "ファイル C:\\x\\index.htm を作成できません");
    EXPECT_EQ(seen[0].icon, SystemIcon(32513));
}

// The handle of a window that no longer exists: no window can be owned by it.
HWND DeadWindow()
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(window);
    return window;
}

struct ExecuteCase {
    const char* name;
    std::function<void()> program;
    int exitCode;
    const char* reported;  // the error report's text; null when there is none
};

class ExecuteTest : public DialogsTest, public testing::WithParamInterface<ExecuteCase> {};

// The program entry runs everything through Execute: an error raised before the message loop (the main window
// cannot be made) is reported like every other one and ends the process with a failure code.
TEST_P(ExecuteTest, ReportsAnEscapedErrorAndFails)
{
    BoxWatcher watcher({ClickOn(IDOK)});
    EXPECT_EQ(Application.Execute(GetParam().program), GetParam().exitCode);
    const auto seen = watcher.Seen();
    if (GetParam().reported == nullptr) {
        EXPECT_TRUE(seen.empty());
        return;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Vorlakin Tavelor");
    EXPECT_EQ(seen[0].text, GetParam().reported);
    EXPECT_EQ(seen[0].icon, SystemIcon(32513));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExecuteTest,
    testing::Values(ExecuteCase{"Completes", [] {}, 0, nullptr},
                    ExecuteCase{"WindowNotCreated", [] { TForm3 form(DeadWindow()); }, 1, "ウィンドウを作成できません"},
                    ExecuteCase{"ErrorWithoutText", [] { throw 42; }, 1, "不明なエラーです。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, ConfirmationDialogHasItsOwnJapaneseWordsOnEveryDisplayLanguage)
{
    BoxWatcher watcher({ClickOn(IDNO)});
    AskConfirmation(kQuestion);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);  // a window of the dialog class "#32770": the watcher sees no other
    EXPECT_EQ(seen[0].caption, "確認");
    EXPECT_EQ(seen[0].text, kQuestion);
    const std::map<int, std::string> buttons{{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};
    EXPECT_EQ(seen[0].buttons, buttons);
    EXPECT_EQ(seen[0].icon, SystemIcon(32514));  // IDI_QUESTION
}

struct AnswerCase {
    const char* name;
    BoxAnswer answer;
    bool yes;
};

class ConfirmationAnswers : public DialogsTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmationAnswers, EachWayOfAnsweringGivesItsAnswer)
{
    BoxWatcher watcher({GetParam().answer});
    const bool yes = AskConfirmation(kQuestion);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(yes, GetParam().yes);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmationAnswers,
                         testing::Values(AnswerCase{"Yes", ClickOn(IDYES), true},
                                         AnswerCase{"No", ClickOn(IDNO), false},
                                         AnswerCase{"EnterTakesTheDefaultYes", PressKey(VK_RETURN), true},
                                         AnswerCase{"EscIsNo", PressKey(VK_ESCAPE), false},
                                         AnswerCase{"CloseBoxIsNo", CloseBox(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, ConfirmationDialogLaysTheButtonsOutSideBySideBelowTheTextAndCentresItself)
{
    RECT text{}, yes{}, no{}, icon{}, client{}, frame{};
    BoxWatcher watcher({ClickOn(IDNO)}, [&](HWND box) {
        const auto place = [box](int id, RECT& rect) {
            GetWindowRect(GetDlgItem(box, id), &rect);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
        };
        place(kConfirmationTextId, text);
        place(IDYES, yes);
        place(IDNO, no);
        place(kConfirmationIconId, icon);
        GetClientRect(box, &client);
        GetWindowRect(box, &frame);
    });
    AskConfirmation(kQuestion);
    ASSERT_EQ(watcher.Seen().size(), 1u);

    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_LT(icon.right, text.left);
    // The leading CR makes an empty first line: the text is two lines high.
    RECT oneLine{};
    {
        const WindowDc screen(nullptr);
        const UniqueFont formFont = CreateFormFont({}, kDesignDpi);
        const Selection font(screen.get(), formFont.get());
        DrawTextW(screen.get(), L"今", 1, &oneLine, DT_CALCRECT | DT_SINGLELINE);
    }
    EXPECT_EQ(text.bottom - text.top, 2 * (oneLine.bottom - oneLine.top));

    EXPECT_EQ(yes.top, no.top);
    EXPECT_EQ(yes.right - yes.left, no.right - no.left);
    EXPECT_LT(yes.right, no.left);
    EXPECT_GT(yes.top, text.bottom);
    EXPECT_LE(no.bottom, client.bottom);
    EXPECT_NEAR(yes.left, client.right - no.right, 1);  // the pair is centred
    EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
    EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
}

// The dialog manager as it fails to make a dialog: the real DialogBoxIndirectParamW, given an owner that no longer
// exists, which no window can have. Windows documents 0 for that, and Wine answers -1, its value for every other
// failure. What it returned is kept for the test to see that it did fail.
INT_PTR failedDialogResult = 1;
INT_PTR WINAPI DialogBoxWithADeadOwner(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND, DLGPROC procedure,
                                       LPARAM parameter)
{
    failedDialogResult = DialogBoxIndirectParamW(instance, dialog, DeadWindow(), procedure, parameter);
    return failedDialogResult;
}
// Each documented failure value, forced through the program's seam, since Wine produces only one of them: 0 for an
// owner that is not a valid window, -1 for any other failure (no memory for the dialog, a desktop that refuses it).
template <INT_PTR kFailure>
INT_PTR WINAPI DialogThatFails(HINSTANCE, LPCDLGTEMPLATEW, HWND, DLGPROC, LPARAM)
{
    failedDialogResult = kFailure;
    return kFailure;
}

struct FailureCase {
    const char* name;
    DialogBoxFunction showDialog;
    AnswerCase answer;
};

class ConfirmationWithoutItsDialog : public DialogsTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ConfirmationWithoutItsDialog, TheSystemsBoxAsksTheSameQuestion)
{
    failedDialogResult = 1;
    BoxWatcher watcher({GetParam().answer.answer});
    const bool yes = AskConfirmation(kQuestion, GetParam().showDialog);
    const auto seen = watcher.Seen();
    ASSERT_TRUE(failedDialogResult == 0 || failedDialogResult == -1)
        << "the dialog was made after all (" << failedDialogResult << ")";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "確認");
    EXPECT_EQ(seen[0].text, kQuestion);
    std::vector<int> buttons;
    for (const auto& [id, text] : seen[0].buttons)
        buttons.push_back(id);
    EXPECT_EQ(buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(seen[0].icon, SystemIcon(32514));  // IDI_QUESTION
    EXPECT_EQ(yes, GetParam().answer.yes);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConfirmationWithoutItsDialog,
    testing::Values(FailureCase{"DeadOwnerYes", &DialogBoxWithADeadOwner, AnswerCase{"Yes", ClickOn(IDYES), true}},
                    FailureCase{"DeadOwnerNo", &DialogBoxWithADeadOwner, AnswerCase{"No", ClickOn(IDNO), false}},
                    FailureCase{"ZeroYes", &DialogThatFails<0>, AnswerCase{"Yes", ClickOn(IDYES), true}},
                    FailureCase{"ZeroNo", &DialogThatFails<0>, AnswerCase{"No", ClickOn(IDNO), false}},
                    FailureCase{"MinusOneYes", &DialogThatFails<-1>, AnswerCase{"Yes", ClickOn(IDYES), true}},
                    FailureCase{"MinusOneNo", &DialogThatFails<-1>, AnswerCase{"No", ClickOn(IDNO), false}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain top-level window of the thread, visible, standing for the program's other windows.
class OtherWindow {
public:
    OtherWindow()
    {
        window_ = CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~OtherWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

TEST_F(DialogsTest, BoxesAreModalToEveryWindowOfTheProgram)
{
    OtherWindow other;
    bool enabledDuringNotice = true;
    bool enabledDuringQuestion = true;
    {
        BoxWatcher watcher({ClickOn(IDOK)}, [&](HWND) { enabledDuringNotice = IsWindowEnabled(other.Handle()); });
        ShowNoticeBox("text", 0);
        ASSERT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
    {
        BoxWatcher watcher({ClickOn(IDYES)}, [&](HWND) { enabledDuringQuestion = IsWindowEnabled(other.Handle()); });
        AskConfirmation(kQuestion);
        ASSERT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_FALSE(enabledDuringNotice);
    EXPECT_FALSE(enabledDuringQuestion);
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
}

TEST_F(DialogsTest, UserInterfaceMapsNoticesAndAnswers)
{
    WinUserInterface ui(&CreateForm3);
    BoxWatcher watcher({ClickOn(IDOK), ClickOn(IDOK), ClickOn(IDYES), ClickOn(IDNO)});
    ui.ShowNotice("Tavelorがセットアップされていません。", NoticeIcon::Error);
    ui.ShowNotice("セットアップが完了しました。", NoticeIcon::None);
    const bool first = ui.AskYesNo(kQuestion);
    const bool second = ui.AskYesNo(kQuestion);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].text, "Tavelorがセットアップされていません。");
    EXPECT_EQ(seen[0].icon, SystemIcon(32513));
    EXPECT_EQ(seen[1].text, "セットアップが完了しました。");
    EXPECT_EQ(seen[1].icon, nullptr);
    EXPECT_EQ(seen[2].caption, "確認");
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

}  // namespace
