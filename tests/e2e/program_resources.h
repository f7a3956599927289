// Where a program file keeps a named RCDATA resource, found through the file's own resource directory as the loader
// finds it (Microsoft's PE format, "The .rsrc Section"), so that a test can damage a copy exactly there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A run of bytes in the file: its offset from the file's start and its length.
struct FileBytes {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The resource's data (type 10, that name, its first language), or nullopt when the file has no such resource or is
// not a PE file laid out as the loader reads one. 32-bit and 64-bit programs alike.
std::optional<FileBytes> RcdataDataInFile(const std::string& program, const std::string& name);
// The resource's name in the directory: its UTF-16 characters, two bytes each, after their length.
std::optional<FileBytes> RcdataNameInFile(const std::string& program, const std::string& name);
