// Reading files.txt with a reader of its own (the program's parser is what is being tested) and walking folders.
#include "tests/e2e/installed_tree.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/win/text.h"

namespace {

// ITEM RCDATA "path": the path between the quotes.
std::string QuotedPathOf(const std::string& line)
{
    // When there is no quote at all, open is npos and open + 1 wraps to 0, so the second search is
    // harmless and the test below catches both cases.
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos)
        throw std::runtime_error("files.txt: no quoted path in \"" + line + "\"");
    return line.substr(open + 1, close - open - 1);
}

}  // namespace

// Keeps the manifest's order and any path listed twice, unlike the sorted result of ListTree, so
// sort it before comparing the two.
std::vector<std::string> PathsASetupWrites(const std::string& payloadFolder)
{
    std::vector<std::string> paths;
    for (SetupWrite& write : WritesOfASetup(payloadFolder))
        paths.push_back(std::move(write.path));
    return paths;
}

std::vector<SetupWrite> WritesOfASetup(const std::string& payloadFolder)
{
    const std::optional<std::string> list = ReadWholeFile(payloadFolder + "\\files.txt");
    if (!list)
        throw std::runtime_error("cannot read " + payloadFolder + "\\files.txt");
    std::vector<SetupWrite> writes;
    std::size_t start = 0;
    while (start < list->size()) {
        // A last line without a line feed still counts: end becomes the list's size, and start =
        // end + 1 then ends the loop.
        std::size_t end = list->find('\n', start);
        if (end == std::string::npos)
            end = list->size();
        std::string line = list->substr(start, end - start);
        start = end + 1;
        // Drops the carriage return of a CRLF line end, so that a blank CRLF line is skipped below
        // instead of failing in QuotedPathOf.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // The item is the line's first word. The underscore test looks at the last path component
        // only: "a\_b.txt" is left out, "_a\b.txt" is kept.
        const std::string item = line.substr(0, line.find(' '));
        const std::string path = QuotedPathOf(line);
        const std::size_t slash = path.rfind('\\');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (item == "FILES" || name.starts_with("_"))
            continue;
        writes.push_back({item, path});
    }
    return writes;
}

TreeListing ListTree(const std::string& folder)
{
    namespace fs = std::filesystem;
    TreeListing listing;
    const fs::path root(Widen(folder));
    std::error_code error;
    // The error code overloads keep the walk from throwing on these steps: a folder that does not
    // exist gives an empty listing, and a failure halfway ends the walk with what was gathered so
    // far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = Narrow(it->path().lexically_relative(root).wstring());
        if (it->is_directory())
            listing.folders.push_back(relative);
        else
            listing.files.push_back(relative);
    }
    // The walk's order is unspecified; sorting lets callers compare two listings element by
    // element.
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

std::vector<std::string> DifferingFiles(const std::vector<std::string>& paths, const std::string& source,
                                        const std::string& installed)
{
    std::vector<std::string> differing;
    for (const std::string& path : paths) {
        const std::optional<std::string> expected = ReadWholeFile(source + "\\" + path);
        const std::optional<std::string> actual = ReadWholeFile(installed + "\\" + path);
        // A file that cannot be read on either side counts as differing, even when it is missing
        // from both.
        if (!expected || !actual || *expected != *actual)
            differing.push_back(path);
    }
    return differing;
}
