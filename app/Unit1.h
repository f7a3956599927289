// The main window Form1: the title picture and the Setup, Launch, Help and Exit buttons.
#pragma once

#include "app/main_window_ids.h"
#include "platform/platform.h"
#include "platform/win/controls.h"
#include "platform/win/window.h"

class TForm1 : public Window {
public:
    // Control ids (app/main_window_ids.h, where the test drivers find them too).
    static constexpr int kImage1 = MainWindowIds::kImage1;
    static constexpr int kLabel1 = MainWindowIds::kLabel1;
    static constexpr int kLabel2 = MainWindowIds::kLabel2;
    static constexpr int kGroupBox1 = MainWindowIds::kGroupBox1;
    static constexpr int kGroupBox2 = MainWindowIds::kGroupBox2;
    static constexpr int kBitBtn1 = MainWindowIds::kSetupButton;
    static constexpr int kBitBtn3 = MainWindowIds::kLaunchButton;
    static constexpr int kBitBtn4 = MainWindowIds::kHelpButton;
    static constexpr int kBitBtn5 = MainWindowIds::kExitButton;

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
