// Files and folders through the wide-character API, so that any Unicode path works.
#pragma once

#include "platform/file_system.h"

class WinFileSystem final : public FileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    bool CreateDir(const std::string& path) override;
    void WriteNewFile(const std::string& path, std::span<const std::byte> bytes) override;
};
