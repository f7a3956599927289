// The start-up routine: the program's folders, the completion flag against the disk, and the Launch decision.
#include "state/install_state.h"

#include "state/settings_store.h"

namespace {

constexpr const char* kAppDataValue = "AppData";

std::string FolderOf(std::string path)
{
    while (!path.empty() && path.back() != '\\')
        path.pop_back();
    return path;
}

}  // namespace

std::string ContentDir()
{
    return ContentRoot + "正規版\\";
}

bool InitInstallState(Platform& os)
{
    ProgramDir = FolderOf(os.environment.ExeName());
    const std::string appData = os.environment.GetEnvString("APPDATA");
    {
        SettingsStore settings(os.registry);
        // The folder travels through the store, whose read stops at the NUL that GetEnvString leaves at its end.
        settings.WriteString(kSettingsSection, kAppDataValue, appData);
        std::string folder = settings.ReadString(kSettingsSection, kAppDataValue, "");
        // Without "APPDATA" the folder would become the root of the current drive; the shell knows the right one.
        if (folder.empty())
            folder = os.environment.RoamingAppDataFolder();
        ContentRoot = folder + "\\VorlakinTavelor\\";
        settings.DeleteKey(kSettingsSection, kAppDataValue);
        if (!os.files.FileExists(ContentDir() + kStartPageName))
            settings.WriteInteger(kSettingsSection, kSetCompleteRegular, 0);
    }
    // A missing parent makes this fail; the setup run then reports the first file it cannot create.
    if (!os.files.DirectoryExists(ContentRoot))
        os.files.CreateDir(ContentRoot);

    SettingsStore settings(os.registry);
    return settings.KeyExists(kSettingsSection) && settings.ReadInteger(kSettingsSection, kSetCompleteRegular, 0) == 1;
}
