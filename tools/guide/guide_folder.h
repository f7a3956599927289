// An author's guide folder as the manifest can carry it: its files in manifest order, and what it cannot carry.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/guide/leftovers.h"

struct GuideFile {
    std::string subfolder;  // empty at the top level
    std::string name;

    // As the manifest writes it: "subfolder\name" or "name".
    std::string ManifestPath() const { return subfolder.empty() ? name : subfolder + "\\" + name; }
    // As the guide's pages and the build's messages write it: "subfolder/name" or "name".
    std::string GuidePath() const { return subfolder.empty() ? name : subfolder + "/" + name; }
};

// What a refusal is about, so that what follows from it (the advice to a link that reaches the file, a second
// reading of the folder) goes by its kind rather than by its words.
enum class RefusalKind {
    NoFolder,        // the guide's folder itself is missing
    NoFiles,         // the folder holds no files
    StartPageMissing,  // no index.htm at the top level: it is to be added
    StartPageName,   // the start page is there under another name (index.html): it is to be renamed
    SymbolicLink,
    Name,            // a name the manifest, the resource compiler or Windows cannot take: to be renamed
    CaseCollision,   // a name Windows takes for another's: to be renamed
    TooDeep,         // a file two or more folder levels deep: to be moved
    EmptyFolder,
    NotFileOrFolder,
};

// A file or folder the manifest cannot carry; path is relative to the guide folder, steps joined by '/'.
struct Refusal {
    std::string path;
    std::string reason;
    std::string becomes;  // the guide path it takes once the reason's advice is followed; empty when none is offered
    RefusalKind kind = RefusalKind::Name;
};

// A file or folder of another program (a file manager's, an archiver's, an editor's) or one the author named in the
// folder's .guideignore: never embedded, never refused, named once by each tool.
struct LeftOut {
    std::string path;  // a folder's path ends in "/"
    std::string why;   // "Windows Explorer's thumbnails", "named in .guideignore"...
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
    std::vector<LeftOut> leftOut;  // in the order of the folder's walk
};

// "left out: payload/Thumbs.db: Windows Explorer's thumbnails, never embedded", shownPath as each tool names files.
std::string DescribeLeftOut(const std::string& shownPath, const LeftOut& leftOut);

// Walks the folder: the start page index.htm first, the other top-level files, then each subfolder's files,
// subfolders and files in NaturalLess order. A file that cannot be carried is refused and left out. Of names that
// Windows takes for one (they differ only in case) the one that links reaches, spelled as linked, is kept and the
// others refused, so that renaming a refused one as advised leaves every link reaching what it meant.
GuideFolder ReadGuideFolder(const std::filesystem::path& folder, const LinkedPaths& links = {});

// The order of names in the manifest: ASCII letters compared without case, runs of digits compared as numbers
// ("mag9.jpg" before "mag10.jpg"), every other byte by its value; names that tie are ordered by their bytes, so the
// order never depends on the machine.
bool NaturalLess(std::string_view a, std::string_view b);
