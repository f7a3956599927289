// The start page and the help page, handed to the shell's "open".
#include "launcher/page_launcher.h"

#include "state/install_state.h"

void OpenStartPage(Platform& os, const std::string& folder)
{
    const std::string page = folder + kStartPageName;
    if (os.files.FileExists(page))
        os.shell.OpenDocument(page);
    else
        os.ui.ShowNotice("Tavelorがセットアップされていません。", NoticeIcon::Error);
}

void OpenHelpPage(Platform& os, const std::string& folder)
{
    os.shell.OpenDocument(folder + "Helptavelor2\\index.html");
}
