// A move of the program's windows to a screen of another DPI as Windows makes it: first the window is asked for its
// frame at the new DPI (WM_GETDPISCALEDSIZE), then told of the change with the frame that answer gives
// (WM_DPICHANGED); and what the window drew with at the old DPI is released afterwards. Wine sends neither message,
// so the tests send them as Windows would. tests/harness/at_dpi.sh runs these at 96, 120, 144 and 192 DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "installer/Unit3.h"
#include "platform/fake/fake_platform.h"
#include "platform/win/application.h"
#include "platform/win/dialogs.h"
#include "platform/win/dpi.h"
#include "platform/win/run_time_functions.h"
#include "state/process_state.h"
#include "tests/harness/dpi_of_this_run.h"
#include "tests/harness/window_probe.h"
#include "tests/harness/wine_version.h"
#include "tests/wine/box_watcher.h"
#include "tests/wine/program_in_this_process.h"

// Sizes compared and printed by the checks; found by argument-dependent lookup, so in SIZE's own (global) namespace.
static bool operator==(const SIZE& a, const SIZE& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

static void PrintTo(const SIZE& size, std::ostream* out)
{
    *out << size.cx << " x " << size.cy;
}

namespace {

constexpr UINT kNewDpis[] = {120, 144, 192};

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kQuestionStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The frames of the program's windows, worked out by hand, not by the program's rule nor by Windows' function for it.
// A window with a caption and a fixed border (none of them is sizable or has a menu) is, by Windows' documented
// metrics, its client area with SM_CXFIXEDFRAME added on the left and right, and SM_CYCAPTION and SM_CYFIXEDFRAME at
// the top and SM_CYFIXEDFRAME at the bottom. What Wine 8 answers for them (GetSystemMetricsForDpi, the same under
// every LogPixels of the bench): SM_CXFIXEDFRAME and SM_CYFIXEDFRAME 3 at every DPI; SM_CYCAPTION 19, 24, 28 and 37
// at 96, 120, 144 and 192 DPI (NONCLIENTMETRICS' iCaptionHeight, 18 at 96 DPI scaled with rounding to 23, 27 and 36,
// and the one-pixel line under it). So 6 more across at every DPI, and 25, 30, 34 and 43 more down. The client areas
// are the designer's 402 x 405 (main window) and 288 x 79 (progress window) scaled by DPI / 96 with MulDiv's rounding,
// half away from zero; the question's is its layout's, so its row gives the frame of an empty client area.
// Wine 10 draws a taller title bar: iCaptionHeight 25 at 96 DPI, scaled with rounding to 31, 38 and 50, so
// SM_CYCAPTION 26, 32, 39 and 51 (the same frame widths of 3): 32, 38, 45 and 57 more down (column frameWine10).
struct FrameCase {
    const char* window;
    DWORD style;
    DWORD exStyle;
    UINT dpi;
    SIZE client;
    SIZE frame;
    SIZE frameWine10;
};
constexpr FrameCase kFrames[] = {
    {"main window", kFormStyle, 0, 96, {402, 405}, {408, 430}, {408, 437}},    // 402 + 6, 405 + 19 + 6
    {"main window", kFormStyle, 0, 120, {503, 506}, {509, 536}, {509, 544}},   // 502.5 and 506.25 rounded; 506 + 24 + 6
    {"main window", kFormStyle, 0, 144, {603, 608}, {609, 642}, {609, 653}},   // 603, 607.5 rounded; 608 + 28 + 6
    {"main window", kFormStyle, 0, 192, {804, 810}, {810, 853}, {810, 867}},   // 810 + 37 + 6
    {"progress window", kFormStyle, WS_EX_TOPMOST, 96, {288, 79}, {294, 104}, {294, 111}},     // 79 + 19 + 6
    {"progress window", kFormStyle, WS_EX_TOPMOST, 120, {360, 99}, {366, 129}, {366, 137}},    // 98.75 rounded; 99 + 24 + 6
    {"progress window", kFormStyle, WS_EX_TOPMOST, 144, {432, 119}, {438, 153}, {438, 164}},   // 118.5 rounded; 119 + 28 + 6
    {"progress window", kFormStyle, WS_EX_TOPMOST, 192, {576, 158}, {582, 201}, {582, 215}},   // 158 + 37 + 6
    // The dialog manager adds WS_EX_DLGMODALFRAME for DS_MODALFRAME: the same fixed frame, SM_CXDLGFRAME being
    // SM_CXFIXEDFRAME.
    {"question", kQuestionStyle, WS_EX_DLGMODALFRAME, 96, {0, 0}, {6, 25}, {6, 32}},
    {"question", kQuestionStyle, WS_EX_DLGMODALFRAME, 120, {0, 0}, {6, 30}, {6, 38}},
    {"question", kQuestionStyle, WS_EX_DLGMODALFRAME, 144, {0, 0}, {6, 34}, {6, 45}},
    {"question", kQuestionStyle, WS_EX_DLGMODALFRAME, 192, {0, 0}, {6, 43}, {6, 57}},
};

const FrameCase& FrameOf(const std::string& window, UINT dpi)
{
    for (const FrameCase& c : kFrames)
        if (c.window == window && c.dpi == dpi)
            return c;
    throw std::invalid_argument("no frame of the " + window + " at " + std::to_string(dpi) + " DPI");
}

// The DPI whose title bar and borders a frame at `dpi` has: that one where Windows has the per-window functions;
// before Windows 10 1607 the system's, which is also the only one whose title bar and borders Wine draws.
UINT MetricsDpiOfAFrameAt(UINT dpi)
{
    return RunTime().AdjustWindowRectExForDpi != nullptr ? dpi : SystemDpiOfThisRun();
}

// The title bar and borders of the window at a DPI, from the table.
SIZE BordersOf(const std::string& window, UINT dpi)
{
    const FrameCase& c = FrameOf(window, MetricsDpiOfAFrameAt(dpi));
    const SIZE frame = bench::WineMajorVersion() >= 10 ? c.frameWine10 : c.frame;
    return {frame.cx - c.client.cx, frame.cy - c.client.cy};
}

// The frame of the table's client area at its DPI, on the Windows this run stands for.
SIZE ExpectedFrame(const FrameCase& c)
{
    const SIZE borders = BordersOf(c.window, c.dpi);
    return {c.client.cx + borders.cx, c.client.cy + borders.cy};
}

// The bits of a window's style that its frame depends on.
constexpr DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kFrameExStyle = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_TOOLWINDOW;

struct Style {
    DWORD style;
    DWORD exStyle;
};
Style StyleOf(HWND window)
{
    return {static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
            static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE))};
}

// The window has the style of its row in the table, as far as its frame is concerned.
void ExpectTheTablesStyle(Style style, const FrameCase& c)
{
    EXPECT_EQ(style.style & kFrameStyle, c.style & kFrameStyle);
    EXPECT_EQ(style.exStyle & kFrameExStyle, c.exStyle & kFrameExStyle);
}

// What the window answers Windows' question; fails the test when it does not answer.
SIZE AskedForItsSize(HWND window, UINT dpi)
{
    SIZE size{};
    EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size)))
        << "unanswered at " << dpi << " DPI: Windows would scale the frame linearly";
    return size;
}

RECT FrameOfSize(SIZE size, int left = 30, int top = 20)
{
    return {left, top, left + size.cx, top + size.cy};
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// The move of a window to each new DPI as Windows makes it: asked, then moved into the frame it asked for. The answer
// is the table's frame of the designer's client area at that DPI; where that frame's title bar and borders are the
// ones Wine draws, the client area in it is exactly the designer's at that DPI.
void ExpectEachMoveGivesTheDesign(HWND window, const std::string& name)
{
    ExpectTheTablesStyle(StyleOf(window), FrameOf(name, WindowDpiOfThisRun()));
    for (const UINT dpi : kNewDpis) {
        SCOPED_TRACE(testing::Message() << "to " << dpi << " DPI");
        const FrameCase& there = FrameOf(name, dpi);
        const SIZE asked = AskedForItsSize(window, dpi);
        EXPECT_EQ(asked, ExpectedFrame(there));
        const RECT suggested = FrameOfSize(asked);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT frame{};
        GetWindowRect(window, &frame);
        EXPECT_TRUE(EqualRect(&frame, &suggested)) << "the suggested frame was not taken";
        if (MetricsDpiOfAFrameAt(dpi) == SystemDpiOfThisRun()) {
            EXPECT_EQ(ClientSize(window), there.client);
        }
    }
}

class DpiChange : public testing::Test {
protected:
    DpiChange()
    {
        Application.Initialize();
        ResetProcessState();
        system.environment.variables["APPDATA"] = "C:\\Users\\yuki\\AppData\\Roaming";
    }
    ~DpiChange() override { Application.ProcessMessages(); }

    FakeSystem system;
};

// The program's rule for a frame, against the table.
TEST_F(DpiChange, TheFrameRuleGivesTheFramesWorkedOutByHand)
{
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(testing::Message() << c.window << " at " << c.dpi << " DPI");
        EXPECT_EQ(FrameSize(c.client, c.style, c.exStyle, c.dpi), ExpectedFrame(c));
    }
}

// The program's own main window, made as the program makes it, from its first line.
TEST_F(DpiChange, TheMainWindowAsksForTheFrameOfItsDesignAndTakesIt)
{
    bool shown = false;
    const int exitCode = RunTheProgramHere([&](HWND main) {
        shown = true;
        EXPECT_EQ(ClassOf(main), "TForm1");
        ExpectEachMoveGivesTheDesign(main, "main window");
        PostMessageW(main, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(DpiChange, TheProgressWindowAsksForTheFrameOfItsDesignAndTakesIt)
{
    TForm3 form(nullptr);
    form.Show();
    ExpectEachMoveGivesTheDesign(form.Handle(), "progress window");
}

// A control's place in its parent's client area.
RECT PlaceIn(HWND parent, int id)
{
    RECT place{};
    GetWindowRect(GetDlgItem(parent, id), &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The question's layout has no designer's size: it is its controls with the margins it keeps around them (the icon's
// offset from the corner on every side, the pair of buttons centred). Its answer less the table's title bar and
// borders is the client area those need.
TEST_F(DpiChange, TheQuestionAsksForTheFrameOfItsLayoutAndTakesIt)
{
    struct Move {
        UINT dpi;
        SIZE asked;
        RECT frame;
        RECT suggested;
        SIZE client;
        SIZE heldByTheControls;
    };
    std::vector<Move> moves;
    SIZE firstClient{};
    Style style{};
    BoxWatcher watcher({ClickOn(IDNO)}, [&](HWND box) {
        firstClient = ClientSize(box);
        style = StyleOf(box);
        for (const UINT dpi : kNewDpis) {
            Move move{};
            move.dpi = dpi;
            move.asked = AskedForItsSize(box, dpi);
            move.suggested = FrameOfSize(move.asked);
            SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&move.suggested));
            GetWindowRect(box, &move.frame);
            move.client = ClientSize(box);
            const RECT icon = PlaceIn(box, kConfirmationIconId);
            const RECT text = PlaceIn(box, kConfirmationTextId);
            const RECT yes = PlaceIn(box, IDYES);
            const RECT no = PlaceIn(box, IDNO);
            move.heldByTheControls = {std::max(text.right + icon.left, no.right + yes.left), no.bottom + icon.top};
            moves.push_back(move);
        }
    });
    AskConfirmation("\r今すぐTavelorを起動しますか？");
    ASSERT_EQ(watcher.Seen().size(), 1u);
    ASSERT_EQ(moves.size(), std::size(kNewDpis));
    ExpectTheTablesStyle(style, FrameOf("question", WindowDpiOfThisRun()));
    for (const Move& move : moves) {
        SCOPED_TRACE(testing::Message() << "to " << move.dpi << " DPI");
        const SIZE borders = BordersOf("question", move.dpi);
        const SIZE clientOfTheAnswer{move.asked.cx - borders.cx, move.asked.cy - borders.cy};
        EXPECT_NEAR(clientOfTheAnswer.cx, move.heldByTheControls.cx, 1);
        EXPECT_EQ(clientOfTheAnswer.cy, move.heldByTheControls.cy);
        EXPECT_TRUE(EqualRect(&move.frame, &move.suggested)) << "the suggested frame was not taken";
        if (MetricsDpiOfAFrameAt(move.dpi) == SystemDpiOfThisRun()) {
            EXPECT_EQ(move.client, clientOfTheAnswer);
            if (move.dpi == WindowDpiOfThisRun()) {
                EXPECT_EQ(move.client, firstClient) << "not the layout the question first showed at this DPI";
            }
        }
    }
}

// Whether the handle still names an icon: a destroyed one has no icon information.
bool IsIcon(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// What the main window draws with at its DPI: its fonts (the window's and the title's), its title picture and its
// icons. (The Help glyph is not among them: Wine's button does not reliably hand back the bitmap it shows.)
struct Drawn {
    std::vector<HGDIOBJ> objects;
    std::vector<HICON> icons;
};
Drawn DrawnWith(TForm1& form)
{
    Drawn drawn;
    drawn.objects = {
        reinterpret_cast<HGDIOBJ>(SendMessageW(form.BitBtn1.Handle(), WM_GETFONT, 0, 0)),
        reinterpret_cast<HGDIOBJ>(SendMessageW(form.Label1.Handle(), WM_GETFONT, 0, 0)),
        reinterpret_cast<HGDIOBJ>(SendMessageW(form.Image1.Handle(), STM_GETIMAGE, IMAGE_BITMAP, 0)),
    };
    drawn.icons = {reinterpret_cast<HICON>(SendMessageW(form.Handle(), WM_GETICON, ICON_BIG, 0)),
                   reinterpret_cast<HICON>(SendMessageW(form.Handle(), WM_GETICON, ICON_SMALL, 0))};
    return drawn;
}

void MoveTo(HWND window, UINT dpi)
{
    const int scale = static_cast<int>(dpi);
    const RECT suggested = FrameOfSize({MulDiv(420, scale, 96), MulDiv(450, scale, 96)});
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

UINT OtherDpi()
{
    return WindowDpiOfThisRun() == 192 ? 120 : 192;
}

TEST_F(DpiChange, WhatTheMainWindowDrewWithAtTheOldDpiIsReleased)
{
    TForm1 form(system.os);
    form.Show();
    const Drawn before = DrawnWith(form);
    const char* const names[] = {"the window's font", "the title's font", "the title picture"};
    for (std::size_t i = 0; i < before.objects.size(); ++i)
        ASSERT_NE(GetObjectType(before.objects[i]), 0u) << names[i] << ": not in the test program";
    for (const HICON icon : before.icons)
        ASSERT_TRUE(IsIcon(icon)) << "the test program lacks the program's icon";

    MoveTo(form.Handle(), OtherDpi());
    for (std::size_t i = 0; i < before.objects.size(); ++i)
        EXPECT_EQ(GetObjectType(before.objects[i]), 0u) << names[i] << ": still an object after the change";
    for (const HICON icon : before.icons)
        EXPECT_FALSE(IsIcon(icon)) << "still an icon after the change";
    const Drawn after = DrawnWith(form);
    for (std::size_t i = 0; i < after.objects.size(); ++i)
        EXPECT_NE(GetObjectType(after.objects[i]), 0u) << names[i] << ": a new one is not in place";
    for (const HICON icon : after.icons)
        EXPECT_TRUE(IsIcon(icon)) << "a new one is not in place";
}

TEST_F(DpiChange, WhatTheProgressWindowDrewWithAtTheOldDpiIsReleased)
{
    TForm3 form(nullptr);
    form.Show();
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(form.BitBtn1.Handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(GetObjectType(font), 0u);
    MoveTo(form.Handle(), OtherDpi());
    EXPECT_EQ(GetObjectType(font), 0u);
}

// The question's font goes with each change; its icon is the system's shared one where that has the size asked for
// (never freed) and a copy of its own otherwise, which goes on the way back.
TEST_F(DpiChange, WhatTheQuestionDrewWithAtTheOldDpiIsReleased)
{
    HGDIOBJ firstFont = nullptr;
    HGDIOBJ otherFont = nullptr;
    HICON otherIcon = nullptr;
    DWORD firstFontAfter = 1;
    DWORD otherFontAfter = 1;
    bool otherIconAfter = true;
    BoxWatcher watcher({ClickOn(IDNO)}, [&](HWND box) {
        const HWND text = GetDlgItem(box, kConfirmationTextId);
        const HWND icon = GetDlgItem(box, kConfirmationIconId);
        firstFont = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
        MoveTo(box, OtherDpi());
        firstFontAfter = GetObjectType(firstFont);
        otherFont = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
        otherIcon = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
        MoveTo(box, WindowDpiOfThisRun());
        otherFontAfter = GetObjectType(otherFont);
        otherIconAfter = IsIcon(otherIcon);
    });
    AskConfirmation("\r今すぐTavelorを起動しますか？");
    ASSERT_EQ(watcher.Seen().size(), 1u);
    ASSERT_NE(firstFont, nullptr);
    EXPECT_EQ(firstFontAfter, 0u);
    EXPECT_EQ(otherFontAfter, 0u);
    EXPECT_FALSE(otherIconAfter) << "the icon made for " << OtherDpi() << " DPI was kept";
}

// The process's count of GDI objects, where this Windows says it (Wine 8 answers 0 for every process).
DWORD GdiObjects()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

// Twenty changes back and forth: of everything the window drew with along the way, only what it draws with now is
// alive, and the process holds as many GDI objects as after the first change and back (where this Windows counts
// them).
TEST_F(DpiChange, TwentyChangesBackAndForthLeaveNothingOfTheEarlierDpisBehind)
{
    TForm1 form(system.os);
    form.Show();
    MoveTo(form.Handle(), OtherDpi());
    MoveTo(form.Handle(), WindowDpiOfThisRun());
    const DWORD counted = GdiObjects();
    std::vector<HGDIOBJ> earlier;
    std::vector<HICON> earlierIcons;
    for (int i = 0; i < 10; ++i) {
        for (const UINT dpi : {OtherDpi(), WindowDpiOfThisRun()}) {
            const Drawn drawn = DrawnWith(form);
            earlier.insert(earlier.end(), drawn.objects.begin(), drawn.objects.end());
            earlierIcons.insert(earlierIcons.end(), drawn.icons.begin(), drawn.icons.end());
            MoveTo(form.Handle(), dpi);
        }
    }
    for (const HGDIOBJ object : earlier)
        EXPECT_EQ(GetObjectType(object), 0u);
    for (const HICON icon : earlierIcons)
        EXPECT_FALSE(IsIcon(icon));
    if (counted != 0)
        EXPECT_EQ(GdiObjects(), counted);
    else
        std::printf("this Windows does not count a process's GDI objects\n");
}

// A bitmap with an alpha channel: the common controls' static control shows a copy of such a one and hands that copy
// back when the next picture is set.
TEST_F(DpiChange, APictureTheControlCopiedIsFreedWhenTheNextIsSetAndOursIsLeftToUs)
{
    TForm1 form(system.os);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const UniqueBitmap ours(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(ours);
    std::fill_n(static_cast<DWORD*>(bits), 64, 0x80402010u);
    form.Image1.SetPicture(ours.get());
    const auto shown = reinterpret_cast<HBITMAP>(SendMessageW(form.Image1.Handle(), STM_GETIMAGE, IMAGE_BITMAP, 0));
    const UniqueBitmap next(CreateBitmap(8, 8, 1, 32, nullptr));
    form.Image1.SetPicture(next.get());
    EXPECT_NE(GetObjectType(ours.get()), 0u) << "our own picture was freed under us";
    if (shown != ours.get())
        EXPECT_EQ(GetObjectType(shown), 0u) << "the control's copy was left behind";
    else
        std::printf("this Windows' static control showed our picture itself, without a copy\n");
    form.Image1.SetPicture(nullptr);
}

}  // namespace
