// A stand-in for a system DLL that a web page could drop beside the program in a Downloads folder. It does nothing
// but note that it was loaded: one line, its own path, appended to planted-dll-loaded.txt in its own folder.
#include <windows.h>

#include <string>

#include "platform/win/unique_handle.h"

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size())));
    const std::wstring log = path.substr(0, path.find_last_of(L'\\') + 1) + L"planted-dll-loaded.txt";
    const UniqueFile file(CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        const std::wstring line = path + L"\r\n";
        DWORD written = 0;
        WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
    }
    return TRUE;
}
