// The setup run's progress window Form3: a bar and a Cancel button, kept on top of the other windows.
#pragma once

#include "platform/progress_range.h"
#include "platform/user_interface.h"
#include "platform/win/controls.h"
#include "platform/win/window.h"

class TForm3 : public Window, public ProgressWindow {
public:
    // Control ids, fixed so that a test driver can find the controls. The Cancel button is the window's
    // IDCANCEL, which is also what Esc sends.
    static constexpr int kProgressBar1 = 1101;
    static constexpr int kBitBtn1 = IDCANCEL;

    // Made hidden, owned by owner (the main window; none in a test).
    explicit TForm3(HWND owner);

    // The bar's range starts as the designer left it, 0 to 100; a maximum below the minimum is refused with
    // "プロパティ TProgressBar の範囲を超えています" and leaves the range as it was.
    void SetMin(int value) override;
    void SetMax(int value) override;
    // Held at the end of the range when outside it.
    void SetPosition(int value) override;
    int Position() const override;
    // Shown and activated, not modal: the main window stays usable.
    void Show() override;

    // The Cancel button: asks the running setup to stop after its current file, and does nothing else.
    void BitBtn1Click();

    ProgressBar ProgressBar1;
    Button BitBtn1;

protected:
    void OnCreate() override;
    void OnCommand(int id, int code, HWND control) override;
    // The close box only hides the window: the run goes on.
    void OnClose() override;

private:
    // Shows the whole range and position on the bar control.
    void DrawRange();

    static constexpr ULONGLONG kRedrawInterval = 100;  // milliseconds

    ProgressRange range_;
    ULONGLONG shownAt_ = 0;
};

// A run's progress window as the program makes it, owned by the application's main window.
std::unique_ptr<ProgressWindow> CreateForm3();
