// The main window Form1: the title picture and the Setup, Launch, Help and Exit buttons.
#pragma once

#include "platform/platform.h"
#include "platform/win/controls.h"
#include "platform/win/window.h"

class TForm1 : public Window {
public:
    // Control ids, fixed so that a test driver can find the controls. Exit is the window's IDCANCEL, which is also
    // what Esc sends.
    static constexpr int kImage1 = 1100;
    static constexpr int kLabel1 = 1101;
    static constexpr int kLabel2 = 1102;
    static constexpr int kGroupBox1 = 1201;
    static constexpr int kGroupBox2 = 1202;
    static constexpr int kBitBtn1 = 1001;
    static constexpr int kBitBtn3 = 1003;
    static constexpr int kBitBtn4 = 1004;
    static constexpr int kBitBtn5 = IDCANCEL;

    // Made hidden; FormCreate runs on the way, and an error there is reported without stopping the window.
    explicit TForm1(Platform& platform);
    ~TForm1() override;

    void Show();

    void FormCreate();
    // Setup: one run at a time; the Launch button is enabled when a run completes.
    void BitBtn1Click();
    // Launch: the installed start page.
    void BitBtn3Click();
    // Help: the help page beside the executable.
    void BitBtn4Click();
    // Exit: closes the window, and with it the program.
    void BitBtn5Click();

    Image Image1;
    Label Label1;
    Label Label2;
    GroupBox GroupBox1;
    Button BitBtn1;
    GroupBox GroupBox2;
    Button BitBtn3;
    Button BitBtn4;
    Button BitBtn5;

protected:
    void OnCreate() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnClose() override;
    // The title picture and the help glyph drawn for the window's DPI.
    void OnScaled() override;

private:
    void Close();

    Platform& platform_;
    UniqueBitmap title_;
    UniqueBitmap helpGlyph_;
};
