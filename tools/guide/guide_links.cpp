// A breadth-first walk from the start page: files are read only when they are pages or style sheets that a link
// reaches, so a guide of many pictures costs little more than its pages.
#include "tools/guide/guide_links.h"

#include <algorithm>
#include <deque>
#include <set>

#include "tools/guide/ascii_text.h"
#include "tools/guide/dead_link_advice.h"
#include "tools/guide/guide_path.h"
#include "tools/guide/whole_file.h"

// Paths enter reached as the index returns them, not as the link spells them, because the last
// loop compares them with installed byte for byte.
std::vector<std::string> UnreachedFiles(const std::vector<std::string>& installed, const GuideFileReader& read)
{
    const InstalledIndex index(installed);
    const std::optional<std::string> start = index.Find("index.htm");
    if (!start)
        return {};
    std::set<std::string> reached{*start};
    std::deque<std::string> waiting{*start};
    while (!waiting.empty()) {
        const std::string path = waiting.front();
        waiting.pop_front();
        // A picture or other file without links still counts as reached; it is just not read.
        if (!HasLinks(path))
            continue;
        const std::optional<std::string> data = read(path);
        // A page that cannot be read stays reached itself, but files that only it links end up in
        // the result.
        if (!data)
            continue;
        for (const FollowedLink& link : FollowLinks(path, *data)) {
            if (!link.target)
                continue;
            std::optional<std::string> found = index.Find(*link.target);
            // A file its link misses for a "#" in its name is told by that link's fault, not again as unreached.
            if (!found && link.staysInGuide)
                found = FileNamedByWholeLink(FolderOf(path), link.address, index);
            // The insert succeeds only the first time a path is seen, so two pages that link each
            // other are queued once each and the walk ends.
            if (found && reached.insert(*found).second)
                waiting.push_back(*found);
        }
    }
    std::vector<std::string> unreached;
    for (const std::string& path : installed)
        if (reached.count(path) == 0)
            unreached.push_back(path);
    return unreached;
}

std::string DescribeUnreached(const std::string& shownPath)
{
    return "warning: " + shownPath + ": installed, but no page reaches it from index.htm";
}

std::string DescribeUnreachedCount(std::size_t count)
{
    return "warning: " + std::to_string(count) + (count == 1 ? " file" : " files") +
           " installed that no page reaches from index.htm (named above): link " + (count == 1 ? "it" : "each") +
           " from a page, or take " + (count == 1 ? "it" : "those") + " out of the guide if not meant to be there";
}

// Keys are the targets as the links spell them, with no look at whether such a file exists, so a
// dead link has its entry too.
LinkedPaths LinksOfFiles(const std::vector<GuideFile>& files, const GuideFileReader& read)
{
    LinkedPaths links;
    for (const GuideFile& file : files) {
        const std::string path = file.GuidePath();
        if (file.name.starts_with("_") || !HasLinks(path))
            continue;
        const std::optional<std::string> data = read(path);
        if (!data)
            continue;
        // The link is not const so that its written text can be moved out; the target is copied as
        // the key.
        for (FollowedLink& link : FollowLinks(path, *data))
            if (link.target)
                links[*link.target].push_back({path, link.lineNumber, std::move(link.written)});
    }
    return links;
}

// The links matter only for choosing among names that differ in case, so without such a collision
// the first reading is returned and no page is opened for its links. Otherwise the links come from
// the files the first reading kept.
GuideFolder ReadGuideFolderSeeingLinks(const std::filesystem::path& folder)
{
    GuideFolder first = ReadGuideFolder(folder);
    const bool anyCaseCollision = std::any_of(first.refusals.begin(), first.refusals.end(), [](const Refusal& r) {
        return r.kind == RefusalKind::CaseCollision;
    });
    if (!anyCaseCollision)
        return first;
    return ReadGuideFolder(folder, LinksOfFiles(first.files, [&](const std::string& path) {
        return ReadWholeFile(folder / path);
    }));
}
