// The bench's stand-in for a web browser: the shell runs it for every page opened with "open", and it appends
// the path it was given (UTF-8, one line each) to shell-open.log beside itself.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

using UniqueArgv = UniqueHandle<LPWSTR*, LocalFree>;

std::wstring LogPathBesideThisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.erase(path.find_last_of(L'\\') + 1);
    return path + L"shell-open.log";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const UniqueArgv arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count < 2)
        return 2;
    // The whole line goes out in one append, so lines of recorders started close together never interleave.
    const std::string line = Narrow(arguments.get()[1]) + "\n";

    const std::wstring logPath = LogPathBesideThisProgram();
    const UniqueFile log(CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log)
        return 3;
    DWORD written = 0;
    if (!WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size())
        return 4;
    return 0;
}
