// WinUserInterface: the seam of the program's logic, over the application object, the dialogs and the progress
// window the program makes.
#include "platform/win/user_interface_win.h"

#include "platform/win/application.h"
#include "platform/win/dialogs.h"

void WinUserInterface::ShowNotice(const std::string& text, NoticeIcon icon)
{
    ShowNoticeBox(text, icon == NoticeIcon::Error ? MB_ICONERROR : 0);
}

bool WinUserInterface::AskYesNo(const std::string& text)
{
    return AskConfirmation(text);
}

void WinUserInterface::ProcessMessages()
{
    Application.ProcessMessages();
}

std::unique_ptr<ProgressWindow> WinUserInterface::CreateProgressWindow()
{
    return progressWindows_();
}
