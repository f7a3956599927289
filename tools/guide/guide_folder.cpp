// Reading an author's guide folder in manifest order, refusing what the manifest, the resource compiler or Windows
// cannot carry.
#include "tools/guide/guide_folder.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <system_error>

#include "tools/guide/ascii_text.h"
#include "tools/guide/file_name.h"
#include "tools/guide/leftovers.h"
#include "tools/guide/whole_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStartPage = "index.htm";
constexpr std::string_view kManifestFile = "files.txt";

IgnorePatterns ReadIgnorePatterns(const fs::path& folder)
{
    return IgnorePatterns(ReadWholeFile(folder / kIgnoreFile).value_or(""));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Negative, zero or positive as a sorts before, with or after b, ties of case and leading zeros left as zero.
int NaturalCompare(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < a.size() && IsDigit(a[i]))
                ++i;
            while (j < b.size() && IsDigit(b[j]))
                ++j;
            std::string_view numberA = a.substr(startA, i - startA);
            std::string_view numberB = b.substr(startB, j - startB);
            numberA.remove_prefix(std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.remove_prefix(std::min(numberB.find_first_not_of('0'), numberB.size()));
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int order = numberA.compare(numberB); order != 0)
                return order;
            continue;
        }
        const auto charA = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto charB = static_cast<unsigned char>(LowerAscii(b[j]));
        if (charA != charB)
            return charA < charB ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// The entries of a folder by name, in manifest order.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return NaturalLess(a.path().filename().string(), b.path().filename().string());
    });
    return entries;
}

bool IsFolder(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error);
}

bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// The links that reach path, or a file inside it when path is a folder, spelled exactly as path is.
std::vector<LinkSite> SitesLinking(const LinkedPaths& links, const std::string& path)
{
    std::vector<LinkSite> sites;
    for (auto it = links.lower_bound(path); it != links.end() && it->first.starts_with(path); ++it) {
        if (it->first.size() == path.size() || it->first[path.size()] == '/')
            sites.insert(sites.end(), it->second.begin(), it->second.end());
    }
    return sites;
}

std::string Site(const LinkSite& site)
{
    return site.page + ":" + std::to_string(site.lineNumber);
}

// Why a name is refused that Windows takes for kept's, and what to do: rename the one no page links to, or, when
// pages link both spellings, say which pages link which.
std::string CaseCollisionReason(const std::string& keptPath, const std::vector<LinkSite>& keptLinks,
                                const std::vector<LinkSite>& ownLinks, const std::string& offered)
{
    const std::string head = "Windows takes it for " + keptPath;
    if (keptLinks.empty())
        return head + ": it ignores case: rename it to a name of its own such as \"" + offered + "\"";
    if (ownLinks.empty())
        return head + " (it ignores case), which " + Site(keptLinks.front()) + " links: rename this one, which no " +
               "page links to, to a name of its own such as \"" + offered + "\"";
    return head + " (it ignores case), and pages link both spellings: " + Site(keptLinks.front()) + " links \"" +
           keptLinks.front().written + "\", " + Site(ownLinks.front()) + " links \"" + ownLinks.front().written +
           "\": rename one of the two to a name of its own (such as \"" + offered + "\" for this one) and change " +
           "the links that mean it";
}

// Walks one folder's entries (the top level or a subfolder): symbolic links, names Windows would take for the same
// one, names the manifest cannot hold and things that are neither file nor folder are refused, each refused name
// with one to use instead; the rest are handed on. taken gets every name of the folder in lower case, and each name
// offered.
// Another program's leftover or one the author named: said why, or empty.
std::string WhyLeftOut(const fs::directory_entry& entry, const std::string& path, const IgnorePatterns& ignore)
{
    const std::string name = entry.path().filename().string();
    std::error_code error;
    const bool isFolder = !entry.is_symlink(error) && IsFolder(entry);
    if (std::string why = LeftoverOf(name, isFolder); !why.empty())
        return why;
    if (ignore.Match(path, name, isFolder))
        return std::string("named in ") + kIgnoreFile;
    return "";
}

template <typename OnFile, typename OnFolder>
void WalkEntries(const fs::path& folder, const std::string& at, const LinkedPaths& links, const IgnorePatterns& ignore,
                 std::set<std::string>& taken, GuideFolder& guide, OnFile onFile, OnFolder onFolder)
{
    std::vector<Refusal>& refusals = guide.refusals;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_entry& entry : SortedEntries(folder)) {
        const std::string path = Joined(at, entry.path().filename().string());
        if (at.empty() && entry.path().filename() == kIgnoreFile)
            continue;
        if (std::string why = WhyLeftOut(entry, path, ignore); !why.empty()) {
            guide.leftOut.push_back({IsFolder(entry) ? path + "/" : path, std::move(why)});
            continue;
        }
        entries.push_back(std::move(entry));
    }
    for (const fs::directory_entry& entry : entries)
        taken.insert(LowerAscii(entry.path().filename().string()));
    // Of the names Windows takes for one, the first that a link spells exactly is kept, else the first.
    std::map<std::string, std::string> keptOfLowerName;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const auto [kept, inserted] = keptOfLowerName.emplace(LowerAscii(name), name);
        if (!inserted && SitesLinking(links, Joined(at, kept->second)).empty() &&
            !SitesLinking(links, Joined(at, name)).empty())
            kept->second = name;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string path = Joined(at, name);
        // A link is refused, never followed: what it leads to may lie outside the guide, and the build would embed it.
        std::error_code error;
        if (entry.is_symlink(error)) {
            refusals.push_back({path, "a symbolic link, which the guide does not follow: put the file or folder it "
                                      "leads to in its place", "", RefusalKind::SymbolicLink});
            continue;
        }
        const auto offer = [&] { return UnusedAsciiName(name, IsFolder(entry), taken); };
        if (std::string why = NameProblem(name); !why.empty()) {
            const bool outsideAscii = std::any_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) > 0x7E;
            });
            const std::string offered = offer();
            refusals.push_back({path, why + ": rename it to " + (outsideAscii ? "an ASCII name" : "a name") +
                                          " such as \"" + offered + "\"", Joined(at, offered), RefusalKind::Name});
            continue;
        }
        if (const std::string& kept = keptOfLowerName.at(LowerAscii(name)); kept != name) {
            const std::string offered = offer();
            refusals.push_back({path,
                                CaseCollisionReason(Joined(at, kept), SitesLinking(links, Joined(at, kept)),
                                                    SitesLinking(links, path), offered),
                                Joined(at, offered), RefusalKind::CaseCollision});
            continue;
        }
        if (IsFolder(entry))
            onFolder(entry, name, path);
        else if (IsRegularFile(entry))
            onFile(name, path);
        else
            refusals.push_back({path, "neither a file nor a folder: take it out of the guide's folder", "",
                                RefusalKind::NotFileOrFolder});
    }
}

std::string LevelsWord(std::size_t levels)
{
    static constexpr std::array<const char*, 9> kWords{"no",   "one", "two",   "three", "four",
                                                       "five", "six", "seven", "eight"};
    return levels < kWords.size() ? kWords[levels] : std::to_string(levels);
}

// A folder inside a subfolder (at its path, in firstLevel): every file in it is refused, each offered a name free in
// firstLevel (whose names are in taken), or the folder itself when it holds none.
void RefuseDeepFolder(const fs::path& folder, const std::string& path, const std::string& firstLevel,
                      const IgnorePatterns& ignore, std::set<std::string>& taken, GuideFolder& guide)
{
    std::vector<Refusal>& refusals = guide.refusals;
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = path + "/" + it->path().lexically_relative(folder).generic_string();
        if (std::string why = WhyLeftOut(*it, file, ignore); !why.empty()) {
            guide.leftOut.push_back({IsFolder(*it) ? file + "/" : file, std::move(why)});
            if (IsFolder(*it))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error))
            files.push_back(file);
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    // Nothing in it to carry: left out, so that a folder emptied by moving its files as advised asks nothing more.
    if (files.empty() && fs::is_empty(folder, error))
        guide.leftOut.push_back({path + "/", "an empty folder, which a setup would not make"});
    for (const std::string& file : files) {
        const std::string offered = UnusedAsciiName(file.substr(file.rfind('/') + 1), false, taken);
        refusals.push_back({file,
                            LevelsWord(std::count(file.begin(), file.end(), '/')) +
                                " folder levels deep: the manifest carries files at the top level and one subfolder "
                                "down: move it into " + firstLevel + "/ as \"" + offered +
                                "\" and change the links to it",
                            firstLevel + "/" + offered, RefusalKind::TooDeep});
    }
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int order = NaturalCompare(a, b);
    return order != 0 ? order < 0 : a < b;
}

GuideFolder ReadGuideFolder(const fs::path& folder, const LinkedPaths& links)
{
    GuideFolder guide;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        guide.refusals.push_back({"", "no such folder", "", RefusalKind::NoFolder});
        return guide;
    }
    const IgnorePatterns ignore = ReadIgnorePatterns(folder);
    std::vector<GuideFile> topFiles;
    std::vector<std::pair<fs::path, std::string>> subfolders;
    std::set<std::string> topTaken;
    WalkEntries(
        folder, "", links, ignore, topTaken, guide,
        [&](const std::string& name, const std::string&) {
            if (name != kManifestFile)
                topFiles.push_back({"", name});
        },
        [&](const fs::directory_entry& entry, const std::string& name, const std::string&) {
            subfolders.emplace_back(entry.path(), name);
        });

    const auto start = std::find_if(topFiles.begin(), topFiles.end(),
                                     [](const GuideFile& file) { return file.name == kStartPage; });
    // A start page saved under another name (index.html, Index.htm) is refused by that name, with the one rename
    // that mends both it and every link to index.htm; it is not carried meanwhile.
    const auto otherName = std::find_if(topFiles.begin(), topFiles.end(), [](const GuideFile& file) {
        return LowerAscii(file.name) == "index.html" || LowerAscii(file.name) == kStartPage;
    });
    if (start != topFiles.end()) {
        std::rotate(topFiles.begin(), start, start + 1);
    } else if (otherName != topFiles.end()) {
        guide.refusals.push_back({otherName->name,
                                  "the start page, which the program opens after a setup, is named index.htm: "
                                  "rename it to \"index.htm\"",
                                  std::string(kStartPage), RefusalKind::StartPageName});
        topFiles.erase(otherName);
    } else {
        guide.refusals.push_back({std::string(kStartPage),
                                  "missing: the start page, which the program opens after a setup: add it", "",
                                  RefusalKind::StartPageMissing});
    }
    guide.files = std::move(topFiles);

    for (const auto& [path, subfolder] : subfolders) {
        std::size_t entries = 0;
        std::set<std::string> taken;
        WalkEntries(
            path, subfolder, links, ignore, taken, guide,
            [&](const std::string& name, const std::string&) {
                ++entries;
                guide.files.push_back({subfolder, name});
            },
            [&](const fs::directory_entry& entry, const std::string&, const std::string& at) {
                ++entries;
                RefuseDeepFolder(entry.path(), at, subfolder, ignore, taken, guide);
            });
        if (entries == 0 && fs::is_empty(path, error))
            guide.refusals.push_back(
                {subfolder, "an empty folder: a setup makes only the folders of its files: take it out", "",
                 RefusalKind::EmptyFolder});
    }
    if (guide.files.empty())
        guide.refusals.push_back({"", "the folder holds no files", "", RefusalKind::NoFiles});
    return guide;
}

std::string DescribeLeftOut(const std::string& shownPath, const LeftOut& leftOut)
{
    return "left out: " + shownPath + ": " + leftOut.why + ", never embedded";
}
