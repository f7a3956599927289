// The advice looks, in order, for: a refused file the link reaches (the refusal's own fix, and the link to write
// after it), a file the setup never installs ("_" names, the manifest), a file of that name elsewhere in the guide, a
// file of that stem beside where the link leads; else the author corrects the link or adds the file.
#include "tools/guide/dead_link_advice.h"

#include "tools/guide/ascii_text.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/guide_path.h"

namespace {

// The refusal of target, or of the folder that holds it, and the path target takes once its advice is followed.
std::optional<std::pair<Refusal, std::string>> RefusalOf(const std::string& target, const std::vector<Refusal>& refused)
{
    const std::string lower = LowerAscii(target);
    for (const Refusal& refusal : refused) {
        const std::string path = LowerAscii(refusal.path);
        if (path == lower)
            return std::make_pair(refusal, refusal.becomes);
        if (lower.starts_with(path + "/"))
            return std::make_pair(refusal, refusal.becomes.empty() ? std::string()
                                                                   : refusal.becomes + target.substr(path.size()));
    }
    return std::nullopt;
}

}  // namespace

InstalledIndex::InstalledIndex(const std::vector<std::string>& installed) : paths_(installed)
{
    for (const std::string& path : installed)
        byLowerPath_.emplace(LowerAscii(path), path);
}

std::optional<std::string> InstalledIndex::Find(const std::string& path) const
{
    const auto found = byLowerPath_.find(LowerAscii(path));
    if (found == byLowerPath_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> InstalledIndex::Named(const std::string& name) const
{
    std::vector<std::string> named;
    const std::string lower = LowerAscii(name);
    for (const std::string& path : paths_)
        if (LowerAscii(NameOf(path)) == lower)
            named.push_back(path);
    return named;
}

std::vector<std::string> InstalledIndex::WithStem(const std::string& folder, const std::string& stem) const
{
    std::vector<std::string> found;
    const std::string lowerFolder = LowerAscii(folder);
    const std::string lowerStem = LowerAscii(stem);
    for (const std::string& path : paths_)
        if (LowerAscii(FolderOf(path)) == lowerFolder && LowerAscii(StemOf(NameOf(path))) == lowerStem)
            found.push_back(path);
    return found;
}

std::string RelativeLink(const std::string& pageFolder, const std::string& target)
{
    const std::string folder = FolderOf(target);
    if (folder == pageFolder)
        return LinkSpelling(NameOf(target));
    if (pageFolder.empty())
        return LinkSpelling(target);
    // Pages and files are at most one folder down.
    return "../" + LinkSpelling(target);
}

std::optional<std::string> FileNamedByWholeLink(const std::string& pageFolder, const std::string& address,
                                                const InstalledIndex& installed)
{
    // "scene#3.jpg": the "#" (and "?") a browser takes for the end of the path, kept; "100%41.jpg": the "%" a browser
    // takes for an escape, kept as written.
    for (const bool escapesKept : {false, true}) {
        std::string literal;
        for (const char c : address)
            literal += c == '#' ? "%23" : c == '?' ? "%3F" : (escapesKept && c == '%') ? "%25" : std::string(1, c);
        if (literal == address && !escapesKept)
            continue;
        if (const std::optional<std::string> path = ResolveLink(pageFolder, literal))
            if (const std::optional<std::string> found = installed.Find(*path))
                return found;
    }
    return std::nullopt;
}

std::string DeadLinkAdvice(const std::string& pageFolder, const std::optional<std::string>& target,
                           const InstalledIndex& installed, const std::vector<Refusal>& refused,
                           const std::string& address)
{
    if (const std::optional<std::string> whole = FileNamedByWholeLink(pageFolder, address, installed)) {
        const std::string name = NameOf(*whole);
        const char* what = name.find('#') != std::string::npos ? "holds \"#\", which a browser reads as the start of "
                                                                "a place in the page"
                           : name.find('?') != std::string::npos ? "holds \"?\", which a browser reads as a query"
                                                                 : "holds \"%\", which a browser reads as an escape";
        return "{in}" + *whole + " is in the guide, but its name " + what + ": write \"" +
               RelativeLink(pageFolder, *whole) + "\" here";
    }
    if (!target)
        return "it climbs above the guide's folder, starts at a root or names a folder: write the path of a file "
               "from this page's folder";
    if (const auto refusal = RefusalOf(*target, refused)) {
        const std::string head = "{in}" + refusal->first.path + " is refused (above)";
        if (refusal->second.empty())
            return head + ": once it is mended as told there, the link reaches it";
        return head + ": once it is " + (refusal->first.kind == RefusalKind::TooDeep ? "moved" : "renamed") +
               " as told there, write \"" + RelativeLink(pageFolder, refusal->second) + "\" here";
    }
    const std::string name = NameOf(*target);
    if (FolderOf(*target).empty() && LowerAscii(name) == "files.txt")
        return "the manifest is not installed: take the link out";
    if (name.starts_with("_"))
        return "files whose names begin with \"_\" are not installed: rename the file without the \"_\" and change "
               "the link, or take the link out";
    // Every folder has its index.htm: another folder's is no hint of the one meant.
    const bool startPageName = LowerAscii(name) == "index.htm" || LowerAscii(name) == "index.html";
    if (const std::vector<std::string> named = startPageName ? std::vector<std::string>() : installed.Named(name);
        !named.empty()) {
        const std::string others =
            named.size() == 1 ? "" : " (and " + std::to_string(named.size() - 1) + " more of that name)";
        return "the guide has {in}" + named.front() + others + ": write \"" + RelativeLink(pageFolder, named.front()) +
               "\" here if that is the one meant, or add {in}" + *target + " and run script/manifest";
    }
    if (const std::vector<std::string> stems = installed.WithStem(FolderOf(*target), StemOf(name)); !stems.empty())
        return "the guide has {in}" + stems.front() + ": write \"" + RelativeLink(pageFolder, stems.front()) +
               "\" here if that is the one meant, or add {in}" + *target + " and run script/manifest";
    return "correct the link, or add {in}" + *target + " and run script/manifest";
}
