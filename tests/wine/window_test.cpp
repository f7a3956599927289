// The window-object base and the application object: the error report, deferred destruction, pumping, the loop and
// the keyboard interface of the windows.
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/app_error.h"
#include "platform/win/application.h"
#include "platform/win/controls.h"
#include "platform/win/text.h"
#include "tests/wine/box_watcher.h"

namespace {

// Both ids stay clear of the small numbers the tests send as bare commands (1, 2, 7) and of
// IDCANCEL, so an entry in commands shows whether a button or a key caused it.
constexpr int kFirstButton = 41;
constexpr int kSecondButton = 42;

class TestWindow : public Window {
public:
    // The style has no WS_VISIBLE, so a test that depends on visibility or activation has to show
    // the window first.
    TestWindow() { Create({"TavelorTestWindow", "test", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 200, 100, nullptr}); }

    std::function<void(int)> onCommand;
    std::vector<int> commands;
    // Points at a counter the test declares ahead of the window, so that it outlives it. Left
    // null, destruction goes uncounted.
    int* destroyed = nullptr;
    Button first;
    Button second;

    using Window::Release;

protected:
    void OnCreate() override
    {
        first.Create(*this, kFirstButton, "first", {10, 10, 80, 25});
        second.Create(*this, kSecondButton, "second", {100, 10, 80, 25});
    }
    void OnCommand(int id, int, HWND) override
    {
        // Recorded before the callback runs, so a command whose callback throws, or releases the
        // window, is still in the list.
        commands.push_back(id);
        if (onCommand)
            onCommand(id);
    }
    void OnDestroy() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Vorlakin Tavelor");
    }
    void TearDown() override
    {
        // Application is shared by the tests: the main window is forgotten and the messages still
        // pending are pumped out, so that neither reaches the next test.
        Application.SetMainWindow(nullptr);
        Application.ProcessMessages();
    }

    // Sent, not posted: the window procedure runs inside this call, so on return the handler is
    // over, and with it any error report and deferred destruction. The tests look at the window
    // right after it for that reason.
    static void Command(HWND window, int id) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(WindowTest, ErrorFromAHandlerIsReportedAndTheWindowGoesOn)
{
    TestWindow window;
    window.onCommand = [](int id) {
        if (id == 1)
            throw AppError("%s リソースが見つかりません");
    };
    // In place before the command, because the report is a modal box: Command does not return
    // until the box has been clicked away.
    BoxWatcher watcher({ClickOn(IDOK)});
    Command(window.Handle(), 1);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Vorlakin Tavelor");
    // The %s must come through untouched, which shows that the message is displayed as text and
    // not used as a format.
    EXPECT_EQ(seen[0].text, "%s リソースが見つかりません");

    Command(window.Handle(), 2);
    EXPECT_EQ(window.commands, (std::vector<int>{1, 2}));
    EXPECT_TRUE(IsWindow(window.Handle()));
}

TEST_F(WindowTest, ReleaseOutsideAnyHandlerDestroysAtOnce)
{
    int destroyed = 0;
    TestWindow window;
    window.destroyed = &destroyed;
    const HWND handle = window.Handle();
    window.Release();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowTest, ReleaseInsideAHandlerWaitsUntilTheHandlerIsOver)
{
    int destroyed = 0;
    TestWindow window;
    window.destroyed = &destroyed;
    const HWND handle = window.Handle();
    bool aliveAfterRelease = false;
    window.onCommand = [&](int) {
        window.Release();
        // Sampled between Release and the end of the handler, the only moment at which a deferred
        // destruction differs from an immediate one.
        aliveAfterRelease = IsWindow(handle) && destroyed == 0;
    };
    Command(handle, 1);
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowTest, ReleaseInANestedHandlerWaitsForTheOutermostOne)
{
    TestWindow window;
    const HWND handle = window.Handle();
    bool aliveAfterNested = false;
    window.onCommand = [&](int id) {
        if (id == 2) {
            window.Release();
            return;
        }
        // Command 1 sends command 2 from inside its own handler. When the inner handler returns
        // after Release, the outer one is still running, so the window must stand until that one
        // ends too.
        Command(handle, 2);
        aliveAfterNested = IsWindow(handle) != FALSE;
    };
    Command(handle, 1);
    EXPECT_TRUE(aliveAfterNested);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowTest, TheErrorReportComesBeforeADeferredDestruction)
{
    TestWindow window;
    const HWND handle = window.Handle();
    // The handler leaves by an exception with a release already pending. The watcher's callback
    // looks at the handle while the report is up, which shows the order of the two.
    window.onCommand = [&](int) {
        window.Release();
        throw AppError("ストリームへの書き込みエラー");
    };
    bool aliveDuringReport = false;
    BoxWatcher watcher({ClickOn(IDOK)}, [&](HWND) { aliveDuringReport = IsWindow(handle) != FALSE; });
    Command(handle, 1);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(aliveDuringReport);
    EXPECT_FALSE(IsWindow(handle));
}

// Deletes itself from inside its own handler, as an owner may when the handler's work ends the window's use.
class SelfDeletingWindow : public TestWindow {
public:
    explicit SelfDeletingWindow(bool& hiddenButAlive) : hiddenButAlive_(hiddenButAlive) {}

protected:
    void OnCommand(int, int, HWND) override
    {
        const HWND handle = Handle();
        // The reference is copied out of the object, as the handle is, because no member may be
        // touched after delete this. It refers to the test's own bool, which is still there.
        bool& hiddenButAlive = hiddenButAlive_;
        delete this;
        hiddenButAlive = IsWindow(handle) && !IsWindowVisible(handle);
    }

private:
    bool& hiddenButAlive_;
};

TEST_F(WindowTest, DestroyingTheObjectInsideItsOwnHandlerHidesAtOnceAndDestroysAfterwards)
{
    bool hiddenButAlive = false;
    auto* window = new SelfDeletingWindow(hiddenButAlive);
    const HWND handle = window->Handle();
    // Shown first, since a window that was never visible would pass the hidden check without
    // having been hidden.
    ShowWindow(handle, SW_SHOW);
    Command(handle, 1);
    EXPECT_TRUE(hiddenButAlive);
    EXPECT_FALSE(IsWindow(handle));
    // Whatever still reaches the window's handle finds no object behind it.
    SendMessageW(handle, WM_COMMAND, 1, 0);
}

TEST_F(WindowTest, DestroyingTheObjectOutsideAnyHandlerDestroysTheWindow)
{
    HWND handle = nullptr;
    {
        TestWindow window;
        handle = window.Handle();
        EXPECT_TRUE(IsWindow(handle));
    }
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowTest, CloseBoxDestroysAPlainWindow)
{
    TestWindow window;
    const HWND handle = window.Handle();
    SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowTest, ProcessMessagesDispatchesWhatIsPendingAndLeavesAQuitRequestForTheLoop)
{
    TestWindow window;
    PostMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    // Windows hands out WM_QUIT only after the posted messages, so command 7 is dispatched first.
    // The exit code 3 must then still be in the queue for the filtered peek.
    PostQuitMessage(3);
    Application.ProcessMessages();
    EXPECT_EQ(window.commands, std::vector<int>{7});
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(WindowTest, RunEndsWhenTheMainWindowIsDestroyed)
{
    TestWindow window;
    Application.SetMainWindow(window.Handle());
    // Posted so that the loop in Run picks it up; sent, it would destroy the window before the
    // loop began.
    PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
    Application.Run();
    EXPECT_FALSE(IsWindow(window.Handle()));
    EXPECT_EQ(Application.MainWindow(), nullptr);
}

TEST_F(WindowTest, RunWithoutAMainWindowReturnsAtOnce)
{
    Application.SetMainWindow(nullptr);
    Application.Run();
    SUCCEED();
}

// Keys as the user types them into the active window, dispatched by the application's pump.
class KeyboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ShowWindow(window.Handle(), SW_SHOW);
        SetForegroundWindow(window.Handle());
        SetActiveWindow(window.Handle());
        Application.ProcessMessages();
        ASSERT_EQ(GetActiveWindow(), window.Handle());
    }
    void Press(int key)
    {
        const HWND focus = GetFocus();
        // Posted to the focused control so that the keys pass through the pump; sent ones would
        // bypass it. Both are queued before pumping, so the key-up goes to the control that had
        // the focus at the key-down, even when Tab moves it.
        PostMessageW(focus, WM_KEYDOWN, key, 1);
        PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
        Application.ProcessMessages();
    }

    // A fixture member, so it is created before SetUp calls Application.Initialize and is still
    // alive during TearDown.
    TestWindow window;
};

TEST_F(KeyboardTest, TheFirstTabStopHasTheFocusAndTabMovesIt)
{
    EXPECT_EQ(GetFocus(), window.first.Handle());
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), window.second.Handle());
}

TEST_F(KeyboardTest, EnterClicksTheFocusedButton)
{
    SetFocus(window.second.Handle());
    Press(VK_RETURN);
    EXPECT_EQ(window.commands, std::vector<int>{kSecondButton});
}

TEST_F(KeyboardTest, EscSendsCancel)
{
    Press(VK_ESCAPE);
    EXPECT_EQ(window.commands, std::vector<int>{IDCANCEL});
}

TEST_F(KeyboardTest, TheFocusComesBackToTheSameButtonAfterAnotherWindowWasActive)
{
    // The second button, because the first has the focus by default and would not tell a restored
    // focus from a reset one.
    SetFocus(window.second.Handle());
    TestWindow other;
    ShowWindow(other.Handle(), SW_SHOW);
    SetActiveWindow(other.Handle());
    SetActiveWindow(window.Handle());
    EXPECT_EQ(GetFocus(), window.second.Handle());
}

}  // namespace

// The face and character set are the design's: the window base asks for what the design names, at the DPI's size.
TEST(FormFont, IsMadeAsTheDesignNamesIt)
{
    struct Case {
        FontDesign design;
        UINT dpi;
        const char* face;
        BYTE charSet;
        LONG height;
    };
    // The height is the design's size scaled from 96 DPI, rounded and negated: 19 at 144 DPI is
    // 28.5, hence -29, and 10 at 192 DPI is -20.
    const Case cases[] = {
        {{}, 96, "ＭＳ Ｐゴシック", SHIFTJIS_CHARSET, -12},
        {{19, true}, 144, "ＭＳ Ｐゴシック", SHIFTJIS_CHARSET, -29},
        {{10, false, "Tahoma", ANSI_CHARSET}, 192, "Tahoma", ANSI_CHARSET, -20},
    };
    for (const Case& c : cases) {
        const UniqueFont font = CreateFormFont(c.design, c.dpi);
        ASSERT_TRUE(font) << c.face;
        LOGFONTW asked{};
        // GetObjectW gives back the attributes the font was requested with, not those of the face
        // Windows picks for it, so the check holds where the face is not installed.
        ASSERT_NE(GetObjectW(font.get(), sizeof asked, &asked), 0);
        EXPECT_EQ(Narrow(asked.lfFaceName), c.face);
        EXPECT_EQ(asked.lfCharSet, c.charSet) << c.face;
        EXPECT_EQ(asked.lfHeight, c.height) << c.face;
        EXPECT_EQ(asked.lfItalic != 0, c.design.italic) << c.face;
    }
}
