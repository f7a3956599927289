// File and folder probes, single-level folder creation and writing a memory block to a new file.
#include "platform/win/file_system_win.h"

#include <windows.h>

#include <algorithm>

#include "platform/app_error.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

// The largest piece one WriteFile call takes; only a block beyond 4 GB needs more than one call.
constexpr std::size_t kLargestWrite = MAXDWORD;

// False as soon as one WriteFile call fails or takes fewer bytes than it was given.
bool WriteAll(HANDLE file, std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr) || written != piece)
            return false;
        bytes = bytes.subspan(piece);
    }
    return true;
}

DWORD Attributes(const std::string& path)
{
    return GetFileAttributesW(Widen(path).c_str());
}

}  // namespace

bool WinFileSystem::FileExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WinFileSystem::DirectoryExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WinFileSystem::CreateDir(const std::string& path)
{
    return CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

// Writes straight from the caller's memory (for the payload: the executable's mapped resource), with no copy.
void WinFileSystem::WriteNewFile(const std::string& path, std::span<const std::byte> bytes)
{
    const std::wstring widePath = Widen(path);
    UniqueFile file(
        CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw FileCreationError(path);

    if (!WriteAll(file.get(), bytes)) {
        // A file cut short (a full disk) would pass for a whole one under its real name, and a guide with a
        // broken page or picture would be launched later; so it is removed before the error is reported.
        file.reset();
        DeleteFileW(widePath.c_str());
        throw StreamWriteError();
    }
}
