// The build's checksum of every guide item, checked by a setup run before it writes the item.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "installer/manifest.h"
#include "platform/payload.h"

// The manifest's name for itself in the messages: the path its own line gives it.
inline constexpr const char* kManifestPath = "files.txt";

class ItemChecksums {
public:
    // The payload's table (platform/payload_checksums.h), checked against the manifest's lines before a run writes
    // anything: the table must be there and readable, its "FILES" checksum must be the manifest's own, and every item
    // a run installs must have a checksum. Throws DamagedProgramError naming the table, or the manifest when the table
    // was made for another manifest (or either is damaged).
    ItemChecksums(Payload& payload, const std::vector<std::string>& manifestLines);

    // Throws DamagedProgramError naming the entry's guide path ("story10\story02.jpg") unless bytes are the item as
    // the build embedded it.
    void Check(const ManifestEntry& entry, std::span<const std::byte> bytes) const;

private:
    std::map<std::string, std::uint32_t> checksums_;
};

// "story10\story02.jpg", or "index.htm" at the top level: how the messages name an item.
std::string GuidePathOf(const ManifestEntry& entry);
