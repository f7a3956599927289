// The checksum table the build writes beside the guide's items (platform/payload_checksums.h), made from the files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ItemChecksumList = std::vector<std::pair<std::string, std::uint32_t>>;

// Each manifest line's item name with the checksum of the file it names in payloadDir, read in pieces of 1 MiB, in
// the manifest's order ("FILES" the manifest itself). Throws std::filesystem::filesystem_error naming a file that
// cannot be read.
ItemChecksumList GuideFileChecksums(const std::filesystem::path& payloadDir, std::string_view manifestText);

// The table's item for the resource object: its bytes as the program reads them.
std::string GuideChecksumTable(const ItemChecksumList& checksums);

// The table as a resource script's statement, the text written inline ({ "NAME XXXXXXXX\r\n", ... }), so that a
// resource compiler makes of it the same bytes as the object's item.
std::string ChecksumTableStatement(const ItemChecksumList& checksums);
