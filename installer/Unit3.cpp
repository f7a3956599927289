// The progress window of a setup run.
#include "installer/Unit3.h"

#include "installer/setup_run.h"
#include "platform/win/application.h"

TForm3::TForm3(HWND owner)
{
    Create({"TForm3", "セットアップ中", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_TOPMOST, 288, 79,
            owner});
}

void TForm3::OnCreate()
{
    // The window designer's places and sizes, in pixels at 96 DPI.
    // Named for screen readers by what it shows, which they read with how far it has come.
    ProgressBar1.Create(*this, kProgressBar1, {8, 19, 273, 16}, "セットアップの進行状況");
    BitBtn1.Create(*this, kBitBtn1, "キャンセル", {107, 47, 75, 25});
    DrawRange();
}

void TForm3::OnCommand(int id, int code, HWND)
{
    if (id == kBitBtn1 && code == BN_CLICKED)
        BitBtn1Click();
}

void TForm3::OnClose()
{
    ShowWindow(Handle(), SW_HIDE);
}

void TForm3::BitBtn1Click()
{
    SetupCancelled = 1;
}

void TForm3::DrawRange()
{
    ProgressBar1.SetRange(range_.Min(), range_.Max());
    ProgressBar1.SetPosition(range_.Position());
}

void TForm3::SetMin(int value)
{
    range_.SetMin(value);
    DrawRange();
}

void TForm3::SetMax(int value)
{
    range_.SetMax(value);
    DrawRange();
}

// The run moves the bar once per file, hundreds of times a second; the control repaints at once on every move, which
// cost several times the writing itself. So the bar is drawn at most every kRedrawInterval and at either end of the
// range, while Position() always answers the position that was set.
void TForm3::SetPosition(int value)
{
    range_.SetPosition(value);
    const ULONGLONG now = GetTickCount64();
    if (range_.AtEnd() || now - shownAt_ >= kRedrawInterval) {
        ProgressBar1.SetPosition(range_.Position());
        shownAt_ = now;
    }
}

int TForm3::Position() const
{
    return range_.Position();
}

void TForm3::Show()
{
    Reveal(SW_SHOW);
}

std::unique_ptr<ProgressWindow> CreateForm3()
{
    return std::make_unique<TForm3>(Application.MainWindow());
}
