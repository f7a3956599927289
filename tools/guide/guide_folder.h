// An author's guide folder as the manifest can carry it: its files in manifest order, and what it cannot carry.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct GuideFile {
    std::string subfolder;  // empty at the top level
    std::string name;

    // As the manifest writes it: "subfolder\name" or "name".
    std::string ManifestPath() const { return subfolder.empty() ? name : subfolder + "\\" + name; }
    // As the guide's pages and the build's messages write it: "subfolder/name" or "name".
    std::string GuidePath() const { return subfolder.empty() ? name : subfolder + "/" + name; }
};

// A file or folder the manifest cannot carry; path is relative to the guide folder, steps joined by '/'.
struct Refusal {
    std::string path;
    std::string reason;
    std::string becomes;  // the guide path it takes once the reason's advice is followed; empty when none is offered
};

// A link of a page, where it stands and as its author wrote it (Shift-JIS shown as UTF-8).
struct LinkSite {
    std::string page;  // guide path
    int lineNumber = 0;
    std::string written;
};
// The pages' links by the guide path each reaches, spelled exactly as the link spells it ("pics/a.jpg" and
// "pics/A.jpg" are two keys, though Windows finds the same file for both).
using LinkedPaths = std::map<std::string, std::vector<LinkSite>>;

struct GuideFolder {
    std::vector<GuideFile> files;  // in manifest order; the manifest files.txt itself is not among them
    std::vector<Refusal> refusals;  // in the order of the folder's walk, which is the manifest order
};

// Walks the folder: the start page index.htm first, the other top-level files, then each subfolder's files,
// subfolders and files in NaturalLess order. A file that cannot be carried is refused and left out. Of names that
// Windows takes for one (they differ only in case) the one that links reaches, spelled as linked, is kept and the
// others refused, so that renaming a refused one as advised leaves every link reaching what it meant.
GuideFolder ReadGuideFolder(const std::filesystem::path& folder, const LinkedPaths& links = {});

// The order of names in the manifest: ASCII letters compared without case, runs of digits compared as numbers
// ("mag9.jpg" before "mag10.jpg"), every other byte by its value; names that tie are ordered by their bytes, so the
// order never depends on the machine.
bool NaturalLess(std::string_view a, std::string_view b);
