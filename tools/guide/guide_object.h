// The guide's resource object written from the guide's files themselves, a piece at a time, so that the build's step
// holds neither the guide nor the object in memory, whatever their size (up to the 1.9 GB the build lets through).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tools/guide/resource_object.h"

// Japanese (Japan), the language of every item, as the resource script's "LANGUAGE 0x11, 0x1" gives it.
inline constexpr std::uint16_t kGuideLanguage = 0x0411;

// Writes output: one RCDATA item per line of manifestText, each the bytes of the file the line names in payloadDir,
// and the table of their checksums (tools/guide/guide_checksums.h), checked against the bytes the object received,
// laid out from the files' sizes as they are now and copied in pieces of 1 MiB (tools/guide/resource_object.h). It
// is written beside output first and put in its place only whole, so that output is either the new object or what
// it was. Throws std::filesystem::filesystem_error when a file cannot be read or the object written,
// std::invalid_argument for what a resource object cannot carry, std::runtime_error when a file changed (in size or
// bytes) while the object was written.
void WriteGuideObject(const std::filesystem::path& payloadDir, std::string_view manifestText, CoffMachine machine,
                      const std::filesystem::path& output);
