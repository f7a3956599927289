// Where the system's libraries are: alone in this file, so that a test build can answer it differently (see
// run_time_lookup.h).
#include "platform/win/run_time_lookup.h"

std::wstring SystemFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length >= folder.size()) {
        // Too long for the first buffer: the answer was the size it needs.
        folder.resize(length);
        length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}
