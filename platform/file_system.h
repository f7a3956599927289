// Files and folders as the program needs them; paths are UTF-8 with backslashes.
#pragma once

#include <cstddef>
#include <span>
#include <string>

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // True only for an existing file, never for a folder.
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    // Creates one folder level; false when that fails (parent missing, name taken, access denied).
    virtual bool CreateDir(const std::string& path) = 0;
    // Creates the file or replaces an existing one and writes all bytes in one piece.
    // Throws AppError "ファイル %s を作成できません" (path) or "ストリームへの書き込みエラー".
    virtual void WriteNewFile(const std::string& path, std::span<const std::byte> bytes) = 0;
};
