// Support for the Windows layer's tests: a fresh folder per test, whole-file reads, Linux paths seen from Wine.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"
#include "tests/harness/whole_file.h"
#include "tests/harness/wine_path.h"

// A new, empty folder under the temporary folder, removed with everything in it when the object goes.
class TestFolder {
public:
    explicit TestFolder(const std::string& leaf)
    {
        static int made = 0;
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        path_ = Narrow(std::wstring_view(temp, length)) + "tavelor-layer-" + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(++made) + "-" + leaf;
        Remove();
        CreateDirectoryW(Widen(path_).c_str(), nullptr);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() { Remove(); }

    // Without a trailing backslash.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    void Remove()
    {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(Widen(path_)), ignored);
    }

    std::string path_;
};

// GetFileAttributesW, for checks that do not go through the code under test.
inline DWORD AttributesOf(const std::string& path)
{
    return GetFileAttributesW(Widen(path).c_str());
}
