// What the start-up routine learns about where it runs, through the wide-character API.
#include "platform/win/environment_win.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/win/system_function.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

void FreeTaskMemory(PWSTR memory)
{
    static const auto free = SystemFunction<decltype(CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
    free(memory);
}

using UniqueTaskMemory = UniqueHandle<PWSTR, FreeTaskMemory>;

constexpr DWORD kFirstPathSize = MAX_PATH;

}  // namespace

// GetModuleFileNameW fills the whole buffer when the path does not fit, so grow until it leaves room.
std::string WinEnvironment::ExeName()
{
    std::wstring path(kFirstPathSize, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

// The first call learns the size with its terminator, the second fills a buffer of exactly that size, so the
// text keeps the terminating NUL. Should the variable grow in between, the call is repeated with the new size.
std::string WinEnvironment::GetEnvString(const std::string& name)
{
    const std::wstring wideName = Widen(name);
    std::wstring text(GetEnvironmentVariableW(wideName.c_str(), nullptr, 0), L'\0');
    while (!text.empty()) {
        const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), text.data(), static_cast<DWORD>(text.size()));
        if (needed <= text.size())
            break;
        text.assign(needed, L'\0');
    }
    return Narrow(text);
}

// Empty when the shell does not know the folder.
std::string WinEnvironment::RoamingAppDataFolder()
{
    static const auto knownFolderPath =
        SystemFunction<decltype(SHGetKnownFolderPath)>(L"shell32.dll", "SHGetKnownFolderPath");
    UniqueTaskMemory path;
    if (FAILED(knownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, path.put())))
        return {};
    return Narrow(path.get());
}
