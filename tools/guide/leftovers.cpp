// The leftovers are known by name alone: a guide's author never means a file called Thumbs.db or a folder called
// __MACOSX, and their bytes vary (a thumbnail cache, a resource fork) with nothing to check.
#include "tools/guide/leftovers.h"

#include <map>

#include "tools/guide/ascii_text.h"

namespace {

// Whether text matches pattern: "*" any run of characters but "/", "?" one such character, anything else itself.
bool GlobMatch(std::string_view pattern, std::string_view text)
{
    // starP is the last "*" met and starT the end of the run it has taken so far. On a mismatch
    // that run grows by one character and matching resumes just after the star. For "*.jpg"
    // against "a.b.jpg" the run grows from "" to "a", "a." and "a.b", where the rest fits.
    std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        // Tested before the literal comparison, so that a "*" in the pattern stays a wildcard even
        // where the text holds a "*" too.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && ((pattern[p] == '?' && text[t] != '/') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos && text[starT] != '/') {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern may only be stars, each matching
    // nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

std::string LeftoverOf(std::string_view name, bool isFolder)
{
    const std::string lower = LowerAscii(name);
    if (isFolder) {
        static const std::map<std::string, std::string> kFolders{
            {"__macosx", "a Mac archiver's resource forks"},
            {".spotlight-v100", "a Mac's search index"},
            {".trashes", "a Mac's wastebasket"},
            {".fseventsd", "a Mac's file system log"},
            {".temporaryitems", "a Mac's temporary files"},
            {"_notes", "a web editor's notes"},
            {"_vti_cnf", "a web editor's notes"},
            {"_vti_pvt", "a web editor's notes"},
            {".git", "a version control's store"},
            {".svn", "a version control's store"},
            {"$recycle.bin", "Windows' recycle bin"},
            {"system volume information", "Windows' own records of a drive"},
        };
        const auto found = kFolders.find(lower);
        return found == kFolders.end() ? "" : found->second;
    }
    if (lower == "thumbs.db" || lower == "ehthumbs.db")
        return "Windows Explorer's thumbnails";
    if (lower == "desktop.ini")
        return "Windows Explorer's folder settings";
    if (lower == ".ds_store")
        return "the Mac Finder's folder settings";
    if (name.starts_with("._"))
        return "a Mac's resource fork";
    if (name.starts_with("~$"))
        return "an Office program's lock file";
    // A file called just "~" is kept.
    if (name.size() > 1 && name.ends_with("~"))
        return "an editor's backup";
    return "";
}

IgnorePatterns::IgnorePatterns(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        // Also takes the "\r" of Windows line ends, which would otherwise be part of the pattern
        // and keep it from matching. Leading blanks stay in the pattern.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty() && line.front() != '#')
            patterns_.push_back(std::move(line));
    }
}

bool IgnorePatterns::Match(const std::string& path, const std::string& name, bool isFolder) const
{
    // A copy, since the slashes that only steer the match are cut off it below. Unlike the
    // leftovers' names, patterns are matched with case.
    for (std::string pattern : patterns_) {
        if (pattern.ends_with("/")) {
            if (!isFolder)
                continue;
            pattern.pop_back();
        }
        // Asked after the trailing "/" is gone, so "maps/" matches a folder of that name at any
        // depth, while "/maps" matches only at the top.
        const bool anchored = pattern.find('/') != std::string::npos;
        if (anchored && pattern.starts_with("/"))
            pattern.erase(0, 1);
        if (GlobMatch(pattern, anchored ? path : name))
            return true;
    }
    return false;
}

bool IsLeftOut(const std::string& path, const IgnorePatterns& patterns)
{
    // The whole path is compared, so only the one at the guide's top is meant here.
    if (path == kIgnoreFile)
        return true;
    // Each step is tried from the top down: "maps/old/a.psd" is tested as folder "maps", folder
    // "maps/old", then file "maps/old/a.psd", and the first one left out decides for the file.
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        const bool isFolder = slash != std::string::npos;
        const std::string name = path.substr(start, isFolder ? slash - start : std::string::npos);
        const std::string upTo = path.substr(0, isFolder ? slash : std::string::npos);
        if (!LeftoverOf(name, isFolder).empty() || patterns.Match(upTo, name, isFolder))
            return true;
        if (!isFolder)
            return false;
        start = slash + 1;
    }
}
