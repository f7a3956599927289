// The guide's checksum table, made from the files the manifest names.
#include "tools/guide/guide_checksums.h"

#include <fstream>
#include <system_error>

#include "installer/manifest.h"
#include "platform/payload_checksums.h"

namespace fs = std::filesystem;

namespace {

// Buffer is scratch space that the caller lends for every file; it must not be empty, or the read
// loop would never reach the end of the file.
std::uint32_t FileChecksum(const fs::path& file, std::vector<char>& buffer)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw fs::filesystem_error("cannot read", file, std::make_error_code(std::errc::permission_denied));
    std::uint32_t checksum = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The running checksum goes back in with each piece. The last read usually comes up short,
        // so gcount, not the buffer's size, bounds the bytes: 2.5 MiB arrives as 1, 1 and 0.5 MiB.
        checksum = PayloadChecksum(checksum, std::as_bytes(std::span(buffer.data(), static_cast<std::size_t>(in.gcount()))));
    }
    // Reaching the end sets failbit as well as eofbit, so only badbit tells a read error from a
    // normal finish.
    if (in.bad())
        throw fs::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
    return checksum;
}

}  // namespace

ItemChecksumList GuideFileChecksums(const fs::path& payloadDir, std::string_view manifestText)
{
    std::vector<char> buffer(std::size_t{1} << 20);
    ItemChecksumList checksums;
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const ManifestEntry entry = ParseManifestLine(line);
        // An empty Subfolder adds no step, so a top-level file resolves directly under payloadDir.
        checksums.emplace_back(entry.ItemName, FileChecksum(payloadDir / entry.Subfolder / entry.FileName, buffer));
    }
    return checksums;
}

std::string GuideChecksumTable(const ItemChecksumList& checksums)
{
    return ChecksumTableText(checksums);
}

std::string ChecksumTableStatement(const ItemChecksumList& checksums)
{
    // Names are printable ASCII without quotes or backslashes (the manifest check), so nothing needs escaping.
    std::string statement = std::string(kChecksumItem) + " RCDATA\n{\n";
    for (const auto& line : checksums) {
        std::string text = ChecksumTableText({line});
        // Cuts the line's real CR LF, which the next line writes back as the escapes \r\n inside
        // the quotes.
        text.resize(text.size() - 2);
        statement += "  \"" + text + "\\r\\n\",\n";
    }
    // With no items the last two characters would be the opening "{\n", not ",\n".
    if (!checksums.empty())
        statement.resize(statement.size() - 2);  // no comma after the last string
    return statement + "\n}\n";
}
