// Checking the guide's items against the checksums the build wrote beside them.
#include "installer/item_checksums.h"

#include <optional>
#include <string_view>

#include "platform/app_error.h"
#include "platform/payload_checksums.h"

namespace {

std::string_view AsText(std::span<const std::byte> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The table's text; a program built without it is refused like a damaged one, naming the table.
std::span<const std::byte> TableBytes(Payload& payload)
{
    const std::optional<std::span<const std::byte>> table = payload.FindPayloadItem(kChecksumItem);
    if (!table)
        throw DamagedProgramError(kChecksumItem);
    return *table;
}

}  // namespace

std::string GuidePathOf(const ManifestEntry& entry)
{
    return entry.Subfolder.empty() ? entry.FileName : entry.Subfolder + "\\" + entry.FileName;
}

ItemChecksums::ItemChecksums(Payload& payload, const std::vector<std::string>& manifestLines)
{
    std::optional<std::map<std::string, std::uint32_t>> table = ReadChecksumTable(AsText(TableBytes(payload)));
    if (!table)
        throw DamagedProgramError(kChecksumItem);
    checksums_ = std::move(*table);
    const auto manifest = checksums_.find(kManifestItem);
    if (manifest == checksums_.end() || manifest->second != PayloadChecksum(payload.OpenPayloadItem(kManifestItem)))
        throw DamagedProgramError(kManifestPath);
    // Every item a run would write, known before the first is written: a table that lacks one is refused whole.
    std::string lastKey;
    for (const std::string& line : manifestLines) {
        const std::optional<ManifestEntry> entry = EntryToInstall(line, lastKey);
        if (entry && checksums_.count(entry->ItemName) == 0)
            throw DamagedProgramError(kManifestPath);
    }
}

void ItemChecksums::Check(const ManifestEntry& entry, std::span<const std::byte> bytes) const
{
    const auto checksum = checksums_.find(entry.ItemName);
    if (checksum == checksums_.end() || checksum->second != PayloadChecksum(bytes))
        throw DamagedProgramError(GuidePathOf(entry));
}
