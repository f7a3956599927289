// The main window: its controls as the window designer placed them, and the wiring of its four buttons.
#include "app/Unit1.h"

#include "installer/setup_run.h"
#include "launcher/page_launcher.h"
#include "platform/win/pictures.h"
#include "platform/win/start_clock.h"
#include "state/install_state.h"

namespace {

// The window designer's places and sizes, in pixels at 96 DPI. The buttons inside a group box are placed by the
// group box's position and follow it.
namespace design {
constexpr Bounds Image1{1, 0, 400, 170};
constexpr Bounds Label1{7, 178, 226, 17};
// Sized to its text: 40 x 12 is the text's size in the designer's font at 96 DPI; only the left and top hold.
constexpr Bounds Label2{360, 184, 40, 12};
constexpr Bounds GroupBox1{5, 200, 396, 81};
constexpr Bounds BitBtn1{GroupBox1.left + 8, GroupBox1.top + 16, 380, 25};
constexpr Bounds GroupBox2{5, 288, 396, 81};
constexpr Bounds BitBtn3{GroupBox2.left + 8, GroupBox2.top + 16, 380, 25};
constexpr Bounds BitBtn4{224, 376, 85, 25};
constexpr Bounds BitBtn5{314, 376, 85, 25};
constexpr FontDesign Label1Font{19, true};
constexpr int HelpGlyph = 16;
}  // namespace design

}  // namespace

TForm1::TForm1(Platform& platform) : platform_(platform)
{
    Create({"TForm1", "Vorlakin Tavelor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 402, 405,
            nullptr});
}

TForm1::~TForm1()
{
    // Before the fonts and pictures go, so that no control is left showing one of them.
    Release();
}

void TForm1::OnCreate()
{
    // In tab order.
    Image1.Create(*this, kImage1, design::Image1, "Vorlakin Tavelor");
    Label1.Create(*this, kLabel1, "Vorlakin　Tavelor", design::Label1);
    Label1.SetFont(design::Label1Font);
    Label2.Create(*this, kLabel2, "ver 1.00", design::Label2, Label::Size::FitsText);
    GroupBox1.Create(*this, kGroupBox1, "セットアップ（ご使用前の準備です）", design::GroupBox1);
    BitBtn1.Create(*this, kBitBtn1, "正規版のセットアップ", design::BitBtn1);
    GroupBox2.Create(*this, kGroupBox2, "Tavelor起動", design::GroupBox2);
    BitBtn3.Create(*this, kBitBtn3, "正規版起動", design::BitBtn3);
    // Disabled from the start, so that a start-up routine that fails leaves nothing to launch.
    BitBtn3.SetEnabled(false);
    BitBtn4.Create(*this, kBitBtn4, "ヘルプ", design::BitBtn4);
    BitBtn5.Create(*this, kBitBtn5, "終了", design::BitBtn5);
    OnScaled();
    FormCreate();
}

void TForm1::OnScaled()
{
    const StartStopwatch stopwatch(StartStep::Pictures);
    // The control takes the picture's size, which is the designer's scaled like every other place.
    const Bounds title = ScaleToDpi(design::Image1, Dpi());
    // A picture that cannot be made at the new DPI leaves the old one showing, and alive, until a new one is set.
    if (UniqueBitmap picture = PictureAtSize({"TITLE", "TITLE2X"}, title.width, title.height)) {
        Image1.SetPicture(picture.get());
        title_ = std::move(picture);
    }
    if (UniqueBitmap glyph = GlyphAtSize({"HELPGLYPH", "HELPGLYPH2X"}, ScaleToDpi(design::HelpGlyph, Dpi()))) {
        BitBtn4.SetGlyph(glyph.get());
        helpGlyph_ = std::move(glyph);
    }
}

void TForm1::FormCreate()
{
    const StartStopwatch stopwatch(StartStep::Settings);
    BitBtn3.SetEnabled(InitInstallState(platform_));
}

void TForm1::Show()
{
    Reveal(SW_SHOWNORMAL);
}

void TForm1::OnCommand(int id, int code, HWND)
{
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case kBitBtn1:
        BitBtn1Click();
        break;
    case kBitBtn3:
        BitBtn3Click();
        break;
    case kBitBtn4:
        BitBtn4Click();
        break;
    case kBitBtn5:
        BitBtn5Click();
        break;
    }
}

void TForm1::BitBtn1Click()
{
    // A click dispatched while a run pumps messages does nothing (RunSetup returns at once).
    RunSetup(platform_, [this] { BitBtn3.SetEnabled(true); });
}

void TForm1::BitBtn3Click()
{
    OpenStartPage(platform_, ContentDir());
}

void TForm1::BitBtn4Click()
{
    OpenHelpPage(platform_, ProgramDir);
}

void TForm1::BitBtn5Click()
{
    Close();
}

void TForm1::OnClose()
{
    Close();
}

void TForm1::Close()
{
    if (SetupRunning()) {
        // The run still uses the windows and the disk: it stops after its current file, without a word. The
        // Setup click that runs it is a message of this window still being handled, so Release destroys the
        // window once that handling is over, after the run has returned (and its error report, if any).
        SetupCancelled = 1;
        SetupAbandoned = true;
    }
    Release();
}
