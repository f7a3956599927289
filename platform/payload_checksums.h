// The build's checksum of every payload item, carried beside the items as an item of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The item that holds the table. Its "." keeps it apart from every item a manifest may name (A-Z, 0-9 and "_"), and
// the manifest "FILES" stays the author's text, byte for byte.
inline constexpr const char* kChecksumItem = "FILES.CRC32";

// CRC-32 as zip, PNG and installers use it (zlib's crc32). It is there to catch damage (a bad download, a bad copy
// from a disc or a stick), which it does for every burst of up to 32 bits and all but one in 4 billion others;
// tampering is the signature's to catch, since anyone who can change an item can change its checksum too, whatever
// the function. zlib's is a well-kept library that links statically into both Windows builds and runs at several
// hundred MB/s, a small part of what writing the bytes to disk costs.
std::uint32_t PayloadChecksum(std::span<const std::byte> bytes);
// The same over bytes handed in pieces: start from 0 and pass each piece with the result so far.
std::uint32_t PayloadChecksum(std::uint32_t sofar, std::span<const std::byte> bytes);

// The table's text: one line "NAME XXXXXXXX" ending in CR LF per item, its checksum in 8 upper-case hexadecimal
// digits, in the order given (the build gives the manifest's order, the manifest's own item "FILES" included, which
// ties the table to the manifest it was made for).
std::string ChecksumTableText(const std::vector<std::pair<std::string, std::uint32_t>>& checksums);

// The checksums by item name; nullopt when the text is not such a table, or names an item twice.
std::optional<std::map<std::string, std::uint32_t>> ReadChecksumTable(std::string_view text);
