// Reading the embedded manifest and deciding, line by line, what a setup run writes.
#include "installer/manifest.h"

namespace {

// "RCDATA", its space and the opening quote follow the name's space; the parser steps over them unread.
constexpr std::size_t kSkippedAfterName = 8;

}  // namespace

std::vector<std::string> SplitManifestLines(std::string_view text)
{
    // Without a NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != '\r' && c != '\n') {
            ++at;
            continue;
        }
        // Each break closes a line even when nothing precedes it: "a\r\n\r\nb" gives "a", "" and
        // "b".
        lines.emplace_back(text.substr(start, at - start));
        ++at;
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line after each
        // line.
        if (c == '\r' && at < text.size() && text[at] == '\n')
            ++at;
        start = at;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> LoadManifest(Payload& payload)
{
    // The lines are copied out of these bytes as strings, so the result does not depend on the
    // span.
    const auto bytes = payload.OpenPayloadItem(kManifestItem);
    return SplitManifestLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A line such as A RCDATA "story10\story02.jpg" gives item A, subfolder story10 and file
// story02.jpg.
ManifestEntry ParseManifestLine(std::string_view line)
{
    enum class State { Name, Path, File };
    ManifestEntry entry;
    std::string gathered;
    State state = State::Name;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        switch (state) {
        case State::Name:
            if (c == ' ') {
                // Together with the increment below the switch this moves nine places, from the
                // name's space to the first character after the quote. A line that ends sooner
                // leaves the loop with an empty path.
                at += kSkippedAfterName;
                state = State::Path;
            } else {
                entry.ItemName += c;
            }
            break;
        case State::Path:
            if (c == '"') {
                entry.FileName = std::move(gathered);
                return entry;
            }
            // Only the first backslash splits: a\b\c.jpg gives subfolder a and file name b\c.jpg.
            if (c == '\\') {
                entry.Subfolder = std::move(gathered);
                gathered.clear();
                state = State::File;
            } else {
                gathered += c;
            }
            break;
        case State::File:
            if (c == '"')
                return entry;
            entry.FileName += c;
            break;
        }
        ++at;
    }
    // The line ended without a closing quote: what was gathered is the file name.
    if (state == State::Path)
        entry.FileName = std::move(gathered);
    return entry;
}

std::optional<ManifestEntry> EntryToInstall(std::string_view line, std::string& lastKey)
{
    if (line.empty())
        return std::nullopt;
    ManifestEntry entry = ParseManifestLine(line);
    if (!entry.FileName.empty() && entry.FileName.front() == '_')
        return std::nullopt;
    if (entry.ItemName == kManifestItem)
        return std::nullopt;
    std::string key = entry.ItemName + entry.Subfolder + entry.FileName;
    if (key == lastKey)
        return std::nullopt;
    // Updated only for accepted lines, so a repeat is still dropped when just skipped lines stand
    // between it and its twin. For items A, B, A the second A is kept.
    lastKey = std::move(key);
    return entry;
}

std::optional<PlannedCopy> PlanEntry(std::string_view line, const std::string& contentDir, std::string& lastKey)
{
    std::optional<ManifestEntry> entry = EntryToInstall(line, lastKey);
    if (!entry)
        return std::nullopt;
    PlannedCopy plan;
    // contentDir is joined as it stands, so it must already end in a backslash.
    plan.targetFolder = entry->Subfolder.empty() ? contentDir : contentDir + entry->Subfolder + "\\";
    plan.targetPath = plan.targetFolder + entry->FileName;
    // Moved last, because the paths above still read the entry.
    plan.entry = std::move(*entry);
    return plan;
}
