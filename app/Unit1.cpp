// The main window: its controls as the window designer placed them, and the wiring of its four buttons.
#include "app/Unit1.h"

#include "installer/setup_run.h"
#include "launcher/page_launcher.h"
#include "state/install_state.h"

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
    // In tab order: the buttons inside a group box are placed by the group box's position and follow it.
    Image1.Create(Handle(), kImage1, {1, 0, 400, 170});
    title_ = LoadBitmapResource("TITLE");
    if (title_)
        Image1.SetPicture(title_.get());
    Label1.Create(Handle(), kLabel1, "Vorlakin　Tavelor", {7, 178, 226, 17});
    label1Font_ = CreateFormFont(19, true);
    Label1.SetFont(label1Font_.get());
    Label2.Create(Handle(), kLabel2, "ver 1.00", {360, 184, 40, 12});
    GroupBox1.Create(Handle(), kGroupBox1, "セットアップ（ご使用前の準備です）", {5, 200, 396, 81});
    BitBtn1.Create(Handle(), kBitBtn1, "正規版のセットアップ", {5 + 8, 200 + 16, 380, 25});
    GroupBox2.Create(Handle(), kGroupBox2, "Tavelor起動", {5, 288, 396, 81});
    BitBtn3.Create(Handle(), kBitBtn3, "正規版起動", {5 + 8, 288 + 16, 380, 25});
    // Disabled from the start, so that a start-up routine that fails leaves nothing to launch.
    BitBtn3.SetEnabled(false);
    BitBtn4.Create(Handle(), kBitBtn4, "ヘルプ", {224, 376, 85, 25});
    helpGlyph_ = LoadGlyph("HELPGLYPH");
    if (helpGlyph_)
        BitBtn4.SetGlyph(helpGlyph_.get());
    BitBtn5.Create(Handle(), kBitBtn5, "終了", {314, 376, 85, 25});
    FormCreate();
}

void TForm1::FormCreate()
{
    const bool launchable = InitInstallState(platform_);
    BitBtn3.SetEnabled(false);
    if (launchable)
        BitBtn3.SetEnabled(true);
}

void TForm1::Show()
{
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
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
    // A click dispatched while a run pumps messages must not start a second one.
    if (SetupRunning())
        return;
    // However the run ends, a close asked for during it is carried out now (after its error report, if any).
    struct CloseAfterRun {
        TForm1& form;
        ~CloseAfterRun()
        {
            if (form.closeAfterRun_)
                form.Release();
        }
    } closeAfterRun{*this};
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
        // The run still uses the windows and the disk: it stops after its current file, without a word, and the
        // window goes once the run has returned.
        SetupCancelled = 1;
        SetupAbandoned = true;
        closeAfterRun_ = true;
        return;
    }
    Release();
}
