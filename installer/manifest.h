// The embedded manifest "FILES": its lines, how one line reads, and which lines a setup run writes where.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/payload.h"

// The payload item that holds the manifest itself; embedded, never installed.
inline constexpr const char* kManifestItem = "FILES";

struct ManifestEntry {
    std::string ItemName;
    std::string Subfolder;  // may be empty
    std::string FileName;
};

// Splits text into lines: CR LF, a lone CR or a lone LF ends a line, a NUL ends the text,
// a break at the very end adds no empty line; empty lines inside stay.
std::vector<std::string> SplitManifestLines(std::string_view text);

// The lines of the payload item "FILES".
std::vector<std::string> LoadManifest(Payload& payload);

ManifestEntry ParseManifestLine(std::string_view line);

// The rule of what a setup installs, for the program and the build's checks alike: the line's entry, or nullopt for
// an empty line, the manifest's own line, a file whose name begins with "_", and a line naming the same item and
// file as the line before it. lastKey carries that comparison from line to line; start it empty.
std::optional<ManifestEntry> EntryToInstall(std::string_view line, std::string& lastKey);

struct PlannedCopy {
    ManifestEntry entry;
    std::string targetFolder;  // ends in a backslash
    std::string targetPath;
};

// Where a setup writes the line, by EntryToInstall's rule; nullopt: skip the line.
std::optional<PlannedCopy> PlanEntry(std::string_view line, const std::string& contentDir, std::string& lastKey);
