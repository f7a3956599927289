// The program's user interface on Windows: notices, the question, message pumping and the progress window.
#pragma once

#include <functional>
#include <memory>

#include "platform/user_interface.h"

// Makes the progress window of a run; the program hands in its own (the layer knows no window of the program).
using ProgressWindowFactory = std::function<std::unique_ptr<ProgressWindow>()>;

class WinUserInterface : public UserInterface {
public:
    explicit WinUserInterface(ProgressWindowFactory progressWindows) : progressWindows_(std::move(progressWindows)) {}

    void ShowNotice(const std::string& text, NoticeIcon icon) override;
    bool AskYesNo(const std::string& text) override;
    void ProcessMessages() override;
    // What the factory makes; destroying it releases the window (later, if the window's own message is being
    // handled at that moment).
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override;

private:
    ProgressWindowFactory progressWindows_;
};
