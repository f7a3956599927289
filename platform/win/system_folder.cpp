// The system folder, asked through the table of run-time functions so that a test build can make Windows fail to
// say it.
#include "platform/win/system_folder.h"

#include "platform/win/run_time_functions.h"

std::wstring SystemFolder()
{
    const auto getSystemDirectory = RunTime().GetSystemDirectoryW;
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = getSystemDirectory(folder.data(), static_cast<UINT>(folder.size()));
    if (length >= folder.size()) {
        // Too long for the first buffer: the answer was the size it needs.
        folder.resize(length);
        length = getSystemDirectory(folder.data(), static_cast<UINT>(folder.size()));
    }
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}
