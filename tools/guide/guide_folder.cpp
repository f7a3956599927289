// Reading an author's guide folder in manifest order, refusing what the manifest, the resource compiler or Windows
// cannot carry.
#include "tools/guide/guide_folder.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "tools/guide/ascii_text.h"
#include "tools/guide/file_name.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStartPage = "index.htm";
constexpr std::string_view kManifestFile = "files.txt";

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

// Walks one folder's entries (the top level or a subfolder): symbolic links, names Windows would take for the same
// one, names the manifest cannot hold and things that are neither file nor folder are refused, each refused name
// with one to use instead; the rest are handed on.
template <typename OnFile, typename OnFolder>
void WalkEntries(const fs::path& folder, const std::string& at, std::vector<Refusal>& refusals, OnFile onFile,
                 OnFolder onFolder)
{
    const std::vector<fs::directory_entry> entries = SortedEntries(folder);
    std::set<std::string> taken;  // every name of the folder in lower case, and each name offered
    for (const fs::directory_entry& entry : entries)
        taken.insert(LowerAscii(entry.path().filename().string()));
    std::map<std::string, std::string> firstOfLowerName;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string path = Joined(at, name);
        // A link is refused, never followed: what it leads to may lie outside the guide, and the build would embed it.
        std::error_code error;
        if (entry.is_symlink(error)) {
            refusals.push_back({path, "a symbolic link, which the guide does not follow: put the file or folder it "
                                      "leads to in its place"});
            continue;
        }
        const auto offer = [&] { return UnusedAsciiName(name, IsFolder(entry), taken); };
        if (std::string why = NameProblem(name); !why.empty()) {
            const bool outsideAscii = std::any_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) > 0x7E;
            });
            refusals.push_back({path, why + ": rename it to " + (outsideAscii ? "an ASCII name" : "a name") +
                                          " such as \"" + offer() + "\""});
            continue;
        }
        if (const auto [first, inserted] = firstOfLowerName.emplace(LowerAscii(name), name); !inserted) {
            refusals.push_back({path, "Windows takes it for " + Joined(at, first->second) +
                                          ": it ignores case: rename it to a name of its own such as \"" + offer() +
                                          "\""});
            continue;
        }
        if (IsFolder(entry))
            onFolder(entry, name, path);
        else if (IsRegularFile(entry))
            onFile(name, path);
        else
            refusals.push_back({path, "neither a file nor a folder"});
    }
}

// A folder inside a subfolder: every file in it is refused, or the folder itself when it holds none.
void RefuseDeepFolder(const fs::path& folder, const std::string& path, std::vector<Refusal>& refusals)
{
    static const std::string kWhy =
        "two folder levels deep: the manifest carries files at the top level and one subfolder down";
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(path + "/" + it->path().lexically_relative(folder).generic_string());
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    if (files.empty())
        refusals.push_back({path, "a folder two levels deep, and empty: a setup makes only folders of files"});
    for (const std::string& file : files)
        refusals.push_back({file, kWhy});
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int order = NaturalCompare(a, b);
    return order != 0 ? order < 0 : a < b;
}

GuideFolder ReadGuideFolder(const fs::path& folder)
{
    GuideFolder guide;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        guide.refusals.push_back({"", "no such folder"});
        return guide;
    }
    std::vector<GuideFile> topFiles;
    std::vector<std::pair<fs::path, std::string>> subfolders;
    WalkEntries(
        folder, "", guide.refusals,
        [&](const std::string& name, const std::string&) {
            if (name != kManifestFile)
                topFiles.push_back({"", name});
        },
        [&](const fs::directory_entry& entry, const std::string& name, const std::string&) {
            subfolders.emplace_back(entry.path(), name);
        });

    const auto start = std::find_if(topFiles.begin(), topFiles.end(),
                                     [](const GuideFile& file) { return file.name == kStartPage; });
    if (start != topFiles.end())
        std::rotate(topFiles.begin(), start, start + 1);
    else
        guide.refusals.push_back({std::string(kStartPage), "missing: the start page, which the program opens after a setup"});
    guide.files = std::move(topFiles);

    for (const auto& [path, subfolder] : subfolders) {
        std::size_t entries = 0;
        WalkEntries(
            path, subfolder, guide.refusals,
            [&](const std::string& name, const std::string&) {
                ++entries;
                guide.files.push_back({subfolder, name});
            },
            [&](const fs::directory_entry& entry, const std::string&, const std::string& at) {
                ++entries;
                RefuseDeepFolder(entry.path(), at, guide.refusals);
            });
        if (entries == 0 && fs::is_empty(path, error))
            guide.refusals.push_back({subfolder, "an empty folder: a setup makes only the folders of its files"});
    }
    if (guide.files.empty())
        guide.refusals.push_back({"", "the folder holds no files"});
    return guide;
}
