// The program: the platform objects, the application object and the main window, then the message loop.
#include "app/program.h"

#include "app/Unit1.h"
#include "installer/Unit3.h"
#include "platform/platform.h"
#include "platform/win/application.h"
#include "platform/win/dll_search.h"
#include "platform/win/environment_win.h"
#include "platform/win/file_system_win.h"
#include "platform/win/payload_win.h"
#include "platform/win/registry_win.h"
#include "platform/win/shell_win.h"
#include "platform/win/start_clock.h"
#include "platform/win/user_interface_win.h"

// The command line is not read. The DLL search is restricted before anything else, so that no DLL the program brings
// in comes from its folder; its question for SetDefaultDllDirectories is the program's first, which fills the table of
// run-time functions (a test build for an older Windows gave its own before). The title comes next, so that even an
// error before the main window exists is reported in a box captioned with it. The shell, made on this thread, enters
// this thread's COM apartment at its first request and leaves it when it goes, after the message loop has ended; so
// does the apartment the windows' screen-reader annotations enter, which is made before the windows and goes after
// them.
int RunProgram(const std::function<void(HWND)>& shown)
{
    {
        const StartStopwatch stopwatch(StartStep::DllSearch);
        RestrictDllSearch();
    }
    Application.SetTitle("Vorlakin Tavelor");
    return Application.Execute([&] {
        const UiThreadApartment apartment;
        WinEnvironment environment;
        WinRegistry registry;
        WinFileSystem files;
        WinPayload payload;
        WinUserInterface ui(&CreateForm3);
        WinShell shell([] { return Application.MainWindow(); });
        Platform platform{environment, registry, files, payload, ui, shell};

        {
            const StartStopwatch stopwatch(StartStep::CommonControls);
            Application.Initialize();
        }
        TForm1 Form1(platform);
        Application.SetMainWindow(Form1.Handle());
        Form1.Show();
        if (shown)
            shown(Form1.Handle());
        Application.Run();
    });
}
