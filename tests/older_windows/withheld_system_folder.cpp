// Linked into the older Windows' test build in place of platform/win/system_folder.cpp: the system folder as Windows
// gives it, until a test makes Windows unable to say (SystemFolderWithheld).
#include "platform/win/run_time_lookup.h"

#include "tests/older_windows/withheld_system_folder.h"

bool SystemFolderWithheld = false;

std::wstring SystemFolder()
{
    if (SystemFolderWithheld)
        return {};
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size())));
    return folder;
}
