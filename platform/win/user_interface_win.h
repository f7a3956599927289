// The program's user interface on Windows: notices, the question, message pumping and the progress window.
#pragma once

#include "platform/user_interface.h"

class WinUserInterface : public UserInterface {
public:
    void ShowNotice(const std::string& text, NoticeIcon icon) override;
    bool AskYesNo(const std::string& text) override;
    void ProcessMessages() override;
    // A TForm3 owned by the main window; destroying it releases the window (later, if the window's own message
    // is being handled at that moment).
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
};
