// Writing and reading the table of the payload items' checksums, and the checksum itself (zlib's crc32).
#include "platform/payload_checksums.h"

#include <zlib.h>

namespace {

// Computes item checksums and converts the table of them to text and back. Both directions share
// kHexDigits: ChecksumTableText indexes it by four-bit value, and FromHex looks a character's
// place up in it, so lower-case digits are refused. Reading is all or nothing, as the first bad
// line discards the whole table.
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kDigits = 8;

std::optional<std::uint32_t> FromHex(std::string_view digits)
{
    if (digits.size() != kDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const char* at = std::char_traits<char>::find(kHexDigits, 16, c);
        if (!at)
            return std::nullopt;
        // "0000001F" reaches 1, then 1 * 16 + 15 = 31; eight digits fill the 32 bits exactly, so
        // nothing is shifted out.
        value = value << 4 | static_cast<std::uint32_t>(at - kHexDigits);
    }
    return value;
}

}  // namespace

std::uint32_t PayloadChecksum(std::span<const std::byte> bytes)
{
    return PayloadChecksum(0, bytes);
}

std::uint32_t PayloadChecksum(std::uint32_t sofar, std::span<const std::byte> bytes)
{
    // crc32_z takes the whole length at once, beyond the 4 GB of crc32's uInt.
    return static_cast<std::uint32_t>(
        crc32_z(sofar, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

std::string ChecksumTableText(const std::vector<std::pair<std::string, std::uint32_t>>& checksums)
{
    std::string text;
    for (const auto& [name, checksum] : checksums) {
        text += name;
        text += ' ';
        // Highest four bits first, leading zeros kept, which gives the fixed width FromHex insists
        // on.
        for (int shift = 28; shift >= 0; shift -= 4)
            text += kHexDigits[(checksum >> shift) & 0xF];
        text += "\r\n";
    }
    return text;
}

std::optional<std::map<std::string, std::uint32_t>> ReadChecksumTable(std::string_view text)
{
    std::map<std::string, std::uint32_t> table;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        // The last line needs its CR LF too; wholly empty text skips the loop and gives an empty
        // table.
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        const std::size_t space = line.find(' ');
        if (space == 0 || space == std::string_view::npos)
            return std::nullopt;
        const std::optional<std::uint32_t> checksum = FromHex(line.substr(space + 1));
        // emplace reports false for a name already present, which is how duplicates are caught.
        if (!checksum || !table.emplace(std::string(line.substr(0, space)), *checksum).second)
            return std::nullopt;
    }
    return table;
}
