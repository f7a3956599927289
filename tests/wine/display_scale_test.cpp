// The program's windows at the DPI this process runs at: the window designer's layout multiplied by DPI / 96,
// fonts and frames included, centred, every caption's ink inside its control, and a window that moves to a screen of
// another DPI following it. tests/harness/at_dpi.sh runs these at 96, 120, 144 and 192 DPI
// (TAVELOR_BENCH_DPI names the one it set); at the bench's own 96 they also run with the other Wine tests. The windows
// are at that DPI, the system's, unless the test build stands in for a Windows that puts them on a screen of another
// scale (tests/older_windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "installer/Unit3.h"
#include "installer/setup_run.h"
#include "platform/fake/fake_platform.h"
#include "platform/win/application.h"
#include "platform/win/dialogs.h"
#include "platform/win/dpi.h"
#include "platform/win/text.h"
#include "state/process_state.h"
#include "tests/harness/dpi_of_this_run.h"
#include "tests/harness/window_probe.h"
#include "tests/wine/box_watcher.h"
#include "tests/wine/caption_ink.h"
#include "tests/wine/designers_frame.h"
#include "tests/wine/forms_over_fakes.h"

namespace {

// The sizes at each scale, worked out by hand from the designer's (402 x 405, 288 x 79, fonts of 12 and 19
// pixels) with MulDiv's rounding, half away from zero.
struct Scale {
    UINT dpi;
    SIZE mainClient;
    SIZE progressClient;
    LONG font;
    LONG titleFont;
};
constexpr Scale kScales[] = {
    {96, {402, 405}, {288, 79}, 12, 19},
    {120, {503, 506}, {360, 99}, 15, 24},
    {144, {603, 608}, {432, 119}, 18, 29},
    {192, {804, 810}, {576, 158}, 24, 38},
};

const Scale& ScaleOfThisRun()
{
    const UINT dpi = WindowDpiOfThisRun();
    for (const Scale& scale : kScales)
        if (scale.dpi == dpi)
            return scale;
    ADD_FAILURE() << "no row for " << dpi << " DPI";
    return kScales[0];
}

// The designer's places of the main window's controls, at 96 DPI. A label that sizes itself keeps only its left and
// top; its size is its text's in its font.
struct Designed {
    int id;
    RECT place;  // left, top, width, height
    bool fitsText = false;
};
constexpr Designed kMainWindow[] = {
    {TForm1::kImage1, {1, 0, 400, 170}},      {TForm1::kLabel1, {7, 178, 226, 17}},
    {TForm1::kLabel2, {360, 184, 40, 12}, true}, {TForm1::kGroupBox1, {5, 200, 396, 81}},
    {TForm1::kBitBtn1, {13, 216, 380, 25}},   {TForm1::kGroupBox2, {5, 288, 396, 81}},
    {TForm1::kBitBtn3, {13, 304, 380, 25}},   {TForm1::kBitBtn4, {224, 376, 85, 25}},
    {TForm1::kBitBtn5, {314, 376, 85, 25}},
};
constexpr Designed kProgressWindow[] = {
    {TForm3::kProgressBar1, {8, 19, 273, 16}},
    {TForm3::kBitBtn1, {107, 47, 75, 25}},
};

std::array<LONG, 4> Scaled(const RECT& place, UINT dpi)
{
    const auto scale = [dpi](LONG value) { return static_cast<LONG>(MulDiv(value, static_cast<int>(dpi), 96)); };
    return {scale(place.left), scale(place.top), scale(place.right), scale(place.bottom)};
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

void ExpectCentred(HWND window)
{
    ExpectCentredOnTheScreen(window);
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_GE(frame.left, 0) << "the desktop is too small for the window at this scale";
    EXPECT_GE(frame.top, 0) << "the desktop is too small for the window at this scale";
}

// How much room a caption takes in its control's own font.
struct Room {
    SIZE text;             // the widest of its lines, and all its lines
    LONG characterHeight;  // the font's height without its internal leading, what the designer's pixels mean
};
Room RoomFor(HWND control)
{
    const std::wstring caption = Widen(TextOf(control));
    const WindowDc dc(control);
    const Selection font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    Room room{};
    std::size_t start = 0;
    while (start <= caption.size()) {
        const std::size_t end = std::min(caption.find_first_of(L"\r\n", start), caption.size());
        SIZE line{};
        GetTextExtentPoint32W(dc.get(), caption.c_str() + start, static_cast<int>(end - start), &line);
        room.text.cx = std::max(room.text.cx, line.cx);
        room.text.cy += line.cy;
        start = end + 1;
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    room.characterHeight = metrics.tmHeight - metrics.tmInternalLeading;
    return room;
}

void ExpectLaidOutAt(HWND window, const std::vector<Designed>& controls, UINT dpi)
{
    for (const Designed& control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.id << " at " << dpi << " DPI");
        const HWND child = GetDlgItem(window, control.id);
        ASSERT_NE(child, nullptr);
        std::array<LONG, 4> expected = Scaled(control.place, dpi);
        if (control.fitsText) {
            const Room room = RoomFor(child);
            expected[2] = room.text.cx;
            expected[3] = room.text.cy;
        }
        EXPECT_EQ(PlaceOf(child), expected);
    }
}

// The caption's ink inside its area; the figures are printed.
void ExpectInkInside(const std::string& caption, const CaptionInk& ink, UINT dpi)
{
    SCOPED_TRACE(testing::Message() << "\"" << caption << "\" at " << dpi << " DPI");
    ASSERT_LT(ink.ink.left, ink.ink.right) << "nothing of the caption was inked";
    std::printf("at %u DPI, \"%s\": ink %ld..%ld x %ld..%ld in an area of %ld x %ld, out by %ld across and %ld down\n",
                dpi, caption.c_str(), ink.ink.left - ink.area.left, ink.ink.right - ink.area.left,
                ink.ink.top - ink.area.top, ink.ink.bottom - ink.area.top, ink.area.right - ink.area.left,
                ink.area.bottom - ink.area.top, ink.across, ink.down);
    EXPECT_EQ(ink.across, 0) << "the ink runs out of the control across";
    EXPECT_EQ(ink.down, 0) << "the ink runs out of the control down";
}

class DisplayScale : public FormsOverFakes {
protected:
    const Scale& scale = ScaleOfThisRun();
};

TEST_F(DisplayScale, ThisRunIsAtTheDpiTheBenchSet)
{
    EXPECT_EQ(DpiOfWindow(nullptr), SystemDpiOfThisRun());
    TForm1 form(system.os);
    EXPECT_EQ(DpiOfWindow(form.Handle()), scale.dpi);
    EXPECT_EQ(form.Dpi(), scale.dpi);
}

TEST_F(DisplayScale, MainWindowIsTheDesignersLayoutAtTheDpi)
{
    TForm1 form(system.os);
    const HWND window = form.Handle();
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, scale.mainClient.cx);
    EXPECT_EQ(client.cy, scale.mainClient.cy);
    ExpectLaidOutAt(window, {std::begin(kMainWindow), std::end(kMainWindow)}, scale.dpi);
    for (const Designed& control : kMainWindow) {
        if (control.id == TForm1::kImage1)
            continue;  // a picture, no text
        const LOGFONTW font = FontOf(GetDlgItem(window, control.id));
        const bool title = control.id == TForm1::kLabel1;
        EXPECT_EQ(font.lfHeight, -(title ? scale.titleFont : scale.font)) << "control " << control.id;
        EXPECT_EQ(font.lfItalic != 0, title);
    }
    form.Show();
    ExpectCentred(window);
}

// "ver 1.00" is measured, not taken from the designer: in a font that another machine might stand in, a larger one
// here, it keeps its left and top and grows with its text, ink and all.
TEST_F(DisplayScale, ALabelThatSizesItselfTakesItsTextsSizeInAnyFont)
{
    TForm1 form(system.os);
    const HWND label = form.Label2.Handle();
    const std::array<LONG, 4> before = PlaceOf(label);
    form.Label2.SetFont({19, false});
    const std::array<LONG, 4> after = PlaceOf(label);
    const Room room = RoomFor(label);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], room.text.cx);
    EXPECT_EQ(after[3], room.text.cy);
    EXPECT_GT(after[2], before[2]);
    EXPECT_GT(after[3], before[3]);
    ExpectInkInside(TextOf(label), InkOf(label, scale.dpi), scale.dpi);
}

TEST_F(DisplayScale, ProgressWindowIsTheDesignersLayoutAtTheDpi)
{
    TForm3 form(nullptr);
    const SIZE client = ClientSize(form.Handle());
    EXPECT_EQ(client.cx, scale.progressClient.cx);
    EXPECT_EQ(client.cy, scale.progressClient.cy);
    ExpectLaidOutAt(form.Handle(), {std::begin(kProgressWindow), std::end(kProgressWindow)}, scale.dpi);
    EXPECT_EQ(FontOf(form.BitBtn1.Handle()).lfHeight, -scale.font);
    form.Show();
    ExpectCentred(form.Handle());
}

TEST_F(DisplayScale, EveryCaptionsInkStaysInsideItsControl)
{
    TForm1 main(system.os);
    TForm3 progress(nullptr);
    const HWND captioned[] = {
        main.Label1.Handle(),    main.Label2.Handle(),  main.GroupBox1.Handle(),
        main.BitBtn1.Handle(),   main.GroupBox2.Handle(), main.BitBtn3.Handle(),
        main.BitBtn4.Handle(),   main.BitBtn5.Handle(),   progress.BitBtn1.Handle(),
    };
    for (const HWND control : captioned)
        ExpectInkInside(TextOf(control), InkOf(control, scale.dpi), scale.dpi);
}

TEST_F(DisplayScale, TheQuestionsCaptionsInkStaysInside)
{
    std::vector<std::pair<std::string, CaptionInk>> inks;
    BoxWatcher watcher({ClickOn(IDNO)}, [&](HWND box) {
        for (const int id : {kConfirmationTextId, IDYES, IDNO}) {
            const HWND control = GetDlgItem(box, id);
            inks.emplace_back(TextOf(control), InkOf(control, scale.dpi));
        }
    });
    AskConfirmation("\r今すぐTavelorを起動しますか？");
    ASSERT_EQ(watcher.Seen().size(), 1u);
    ASSERT_EQ(inks.size(), 3u);
    for (const auto& [caption, ink] : inks)
        ExpectInkInside(caption, ink, scale.dpi);
}

// The measure itself: a caption in controls made too narrow for it runs out by what it is wider than their caption
// area (give or take the glyphs' side bearings), on both sides when centred; in wide ones it stays inside.
TEST_F(DisplayScale, InkOfACaptionTooWideForItsControlRunsOut)
{
    const UniqueFont font = CreateFormFont({}, scale.dpi);
    const std::wstring caption = L"正規版のセットアップ";
    SIZE extent{};
    {
        const MemoryDc dc(CreateCompatibleDC(nullptr));
        const Selection selected(dc.get(), font.get());
        GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
    }
    const int height = MulDiv(25, static_cast<int>(scale.dpi), 96);
    const int frame = 2 * MulDiv(3, static_cast<int>(scale.dpi), 96);
    struct Case {
        const wchar_t* className;
        DWORD style;
        int width;
        int area;  // the caption area's width
    };
    const Case cases[] = {
        {L"Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, extent.cx / 2, extent.cx / 2},
        {L"Button", BS_PUSHBUTTON, extent.cx / 2, extent.cx / 2 - frame},
        {L"Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, extent.cx + 8, extent.cx + 8},
        {L"Button", BS_PUSHBUTTON, extent.cx + frame + 8, extent.cx + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.className) << " " << c.width << " wide");
        const HWND control = CreateWindowExW(0, c.className, caption.c_str(), WS_POPUP | c.style, 0, 0, c.width, height,
                                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(control, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        const CaptionInk ink = InkOf(control, scale.dpi);
        DestroyWindow(control);
        ASSERT_LT(ink.ink.left, ink.ink.right);
        EXPECT_EQ(ink.area.right - ink.area.left, c.area);
        EXPECT_NEAR(ink.across, std::max(0, static_cast<int>(extent.cx) - c.area), 3);
        EXPECT_EQ(ink.down, 0);
        if (c.area < extent.cx && c.style == BS_PUSHBUTTON) {
            EXPECT_LT(ink.ink.left, ink.area.left) << "centred: out on the left too";
            EXPECT_GT(ink.ink.right, ink.area.right) << "centred: out on the right too";
        }
    }
}

TEST_F(DisplayScale, QuestionIsLaidOutInItsFontAtTheDpi)
{
    LOGFONTW font{};
    RECT icon{};
    RECT frame{};
    SIZE client{};
    std::vector<std::pair<Room, SIZE>> captions;
    BoxWatcher watcher({ClickOn(IDNO)}, [&](HWND box) {
        font = FontOf(GetDlgItem(box, kConfirmationTextId));
        GetWindowRect(GetDlgItem(box, kConfirmationIconId), &icon);
        GetWindowRect(box, &frame);
        client = ClientSize(box);
        for (const int id : {kConfirmationTextId, IDYES, IDNO}) {
            const HWND control = GetDlgItem(box, id);
            captions.push_back({RoomFor(control), ClientSize(control)});
        }
    });
    AskConfirmation("\r今すぐTavelorを起動しますか？");
    ASSERT_EQ(watcher.Seen().size(), 1u);

    EXPECT_EQ(font.lfHeight, -scale.font);
    EXPECT_EQ(icon.right - icon.left, MulDiv(32, static_cast<int>(scale.dpi), 96));
    for (const auto& [room, size] : captions) {
        EXPECT_LE(room.text.cx, size.cx);
        EXPECT_LE(room.text.cy, size.cy);
    }
    // Grown with the font: at least the scaled size of the smallest the dialog ever is at 96 DPI (an icon, two
    // buttons of 50 dialog units, margins).
    EXPECT_GE(client.cx, MulDiv(200, static_cast<int>(scale.dpi), 96));
    EXPECT_GE(client.cy, MulDiv(70, static_cast<int>(scale.dpi), 96));
    EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
    EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
}

// Windows sends WM_DPICHANGED when the window moves to a screen of another scale, or the scale changes, with the
// frame it suggests. Wine never sends it, so the test does, as Windows would.
TEST_F(DisplayScale, MovedToAScreenOfAnotherDpiTheQuestionFollows)
{
    const UINT other = scale.dpi == 192 ? 120 : 192;
    const RECT suggested{30, 40, 30 + MulDiv(300, static_cast<int>(other), 96),
                         40 + MulDiv(120, static_cast<int>(other), 96)};
    LOGFONTW font{};
    RECT icon{};
    RECT frame{};
    Room text{};
    SIZE textSize{};
    BoxWatcher watcher({ClickOn(IDNO)}, [&](HWND box) {
        SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        font = FontOf(GetDlgItem(box, kConfirmationTextId));
        GetWindowRect(GetDlgItem(box, kConfirmationIconId), &icon);
        GetWindowRect(box, &frame);
        text = RoomFor(GetDlgItem(box, kConfirmationTextId));
        textSize = ClientSize(GetDlgItem(box, kConfirmationTextId));
    });
    AskConfirmation("\r今すぐTavelorを起動しますか？");
    ASSERT_EQ(watcher.Seen().size(), 1u);

    EXPECT_EQ(font.lfHeight, -MulDiv(12, static_cast<int>(other), 96));
    EXPECT_EQ(icon.right - icon.left, MulDiv(32, static_cast<int>(other), 96));
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_LE(text.text.cx, textSize.cx);
    EXPECT_LE(text.text.cy, textSize.cy);
}

TEST_F(DisplayScale, MovedToAScreenOfAnotherDpiTheMainWindowFollows)
{
    TForm1 form(system.os);
    form.Show();
    const UINT other = scale.dpi == 192 ? 120 : 192;
    const RECT suggested{40, 30, 40 + MulDiv(410, static_cast<int>(other), 96),
                         30 + MulDiv(440, static_cast<int>(other), 96)};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));

    EXPECT_EQ(form.Dpi(), other);
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_TRUE(EqualRect(&frame, &suggested));
    ExpectLaidOutAt(form.Handle(), {std::begin(kMainWindow), std::end(kMainWindow)}, other);
    EXPECT_EQ(FontOf(form.BitBtn1.Handle()).lfHeight, -MulDiv(12, static_cast<int>(other), 96));
    EXPECT_EQ(FontOf(form.Label1.Handle()).lfHeight, -MulDiv(19, static_cast<int>(other), 96));

    // And back: the fonts made for the other DPI are let go of, the layout is the designer's at this one again.
    const RECT back{10, 10, 10 + MulDiv(410, static_cast<int>(scale.dpi), 96),
                    10 + MulDiv(440, static_cast<int>(scale.dpi), 96)};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(scale.dpi, scale.dpi), reinterpret_cast<LPARAM>(&back));
    ExpectLaidOutAt(form.Handle(), {std::begin(kMainWindow), std::end(kMainWindow)}, scale.dpi);
    EXPECT_EQ(FontOf(form.BitBtn1.Handle()).lfHeight, -scale.font);
}

TEST_F(DisplayScale, MovedToAScreenOfAnotherDpiTheProgressWindowFollows)
{
    TForm3 form(nullptr);
    form.Show();
    const UINT other = scale.dpi == 144 ? 96 : 144;
    const RECT suggested{20, 20, 20 + MulDiv(300, static_cast<int>(other), 96),
                         20 + MulDiv(110, static_cast<int>(other), 96)};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    ExpectLaidOutAt(form.Handle(), {std::begin(kProgressWindow), std::end(kProgressWindow)}, other);
    EXPECT_EQ(FontOf(form.BitBtn1.Handle()).lfHeight, -MulDiv(12, static_cast<int>(other), 96));
}

}  // namespace
