// The manifest's rules as the build enforces them; lines are read with the program's own parser.
#include "tools/guide/manifest_check.h"

#include <algorithm>
#include <map>

#include "installer/manifest.h"

namespace {

// Judges the manifest's text line by line and writes a resource script from it. CheckManifest
// walks the raw text beside the lines the parser split from it, since only the raw text still
// shows how each line ends. A line then passes through form, item name, repetition, path,
// agreement with the parser and presence of the file, and leaves at the first of these it fails.
// The helpers answer with an empty string when nothing is wrong. PayloadResourceScript judges
// nothing, so its text must have come through CheckManifest without a problem.
constexpr std::string_view kRcdata = " RCDATA \"";

bool IsItemNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The path between the quotes, when the line has exactly the form NAME RCDATA "path".
bool SplitStatement(const std::string& line, const std::string& itemName, std::string& path)
{
    // The head takes in the opening quote, so only the path and the closing quote may follow it.
    const std::string head = itemName + std::string(kRcdata);
    // The extra 1 asks for a closing quote besides the opening one: A RCDATA " has 10 characters
    // and ends in a quote, but needs 11.
    if (line.size() < head.size() + 1 || line.compare(0, head.size(), head) != 0 || line.back() != '"')
        return false;
    path = line.substr(head.size(), line.size() - head.size() - 1);
    return true;
}

// Empty when the path is one file name, or one folder name, a backslash and a file name.
std::string PathProblem(const std::string& path)
{
    // Must come first: front() below is undefined on an empty string.
    if (path.empty())
        return "empty path";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // A character outside ASCII has only bytes from 0x80 up in UTF-8, so its first byte is
        // refused here; DEL (0x7F) and tabs are too, while a space passes.
        if (byte < 0x20 || byte > 0x7E)
            return "path is not plain printable ASCII";
        if (c == '/')
            return "path uses a forward slash";
        if (c == ':')
            return "path names a drive";
        if (c == '"')
            return "path holds a double quote";
    }
    if (path.front() == '\\')
        return "path begins with a backslash";
    if (path.find('\\') != path.rfind('\\'))
        return "path has more than one folder level";
    const auto slash = path.find('\\');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (folder == "." || folder == ".." || file == "." || file == "..")
        return "path steps to a relative folder (\".\" or \"..\")";
    // Reached by a path such as news\, whose only backslash is its last character.
    if (file.empty())
        return "path has no file name";
    return {};
}

}  // namespace

// MakeManifest applies this same rule to the names it would keep, so a change here also changes
// which old names survive.
std::string ItemNameProblem(std::string_view name)
{
    if (name.empty())
        return "empty item name";
    for (const char c : name) {
        if (!IsItemNameChar(c))
            return "item name is not upper-case ASCII (A-Z, 0-9, _)";
    }
    if (name.front() >= '0' && name.front() <= '9')
        return "item name begins with a digit (the resource compiler would take it for a number)";
    return {};
}

std::vector<ManifestProblem> CheckManifest(std::string_view text, const PayloadFileProbe& fileExists)
{
    std::vector<ManifestProblem> problems;
    const std::vector<std::string> lines = SplitManifestLines(text);
    std::map<std::string, int> firstLineOfItem;
    bool listsItself = false;
    std::size_t at = 0;  // where the current line starts in text

    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        const int number = static_cast<int>(index) + 1;
        const auto problem = [&](std::string message) { problems.push_back({number, line, std::move(message)}); };

        at += line.size();
        // Returns at once: later lines go unread, and a missing FILES line is not reported either.
        if (at < text.size() && text[at] == '\0') {
            problem("NUL byte in the text");
            return problems;
        }
        if (text.compare(at, 2, "\r\n") == 0) {
            at += 2;
        } else {
            problem("line does not end in CR LF");
            // Keeps the offset in step with the next line. At the end of the text it stays at
            // text.size(), as compare() throws for a position beyond that.
            at = std::min(at + 1, text.size());  // past the lone CR or LF
        }

        const ManifestEntry entry = ParseManifestLine(line);
        std::string path;
        // The empty name is tested first, because with it SplitStatement would accept a line that
        // begins at the blank before RCDATA.
        if (entry.ItemName.empty() || !SplitStatement(line, entry.ItemName, path)) {
            problem("not of the form NAME RCDATA \"path\"");
            continue;
        }
        if (std::string why = ItemNameProblem(entry.ItemName); !why.empty()) {
            problem(why);
            continue;
        }
        if (const auto [first, inserted] = firstLineOfItem.emplace(entry.ItemName, number); !inserted) {
            problem("item name " + entry.ItemName + " repeats line " + std::to_string(first->second));
            continue;
        }
        if (std::string why = PathProblem(path); !why.empty()) {
            problem(why);
            continue;
        }
        // The program must read the line as the build embeds it.
        const std::string parsedPath = entry.Subfolder.empty() ? entry.FileName : entry.Subfolder + "\\" + entry.FileName;
        if (parsedPath != path) {
            problem("the program's parser reads the path as \"" + parsedPath + "\"");
            continue;
        }
        if (entry.ItemName == kManifestItem) {
            if (path != "files.txt") {
                problem("FILES must carry the manifest itself, \"files.txt\"");
                continue;
            }
            // Set only by a FILES line that passed every test above; a faulty one is reported for
            // its own fault and again as missing at the end.
            listsItself = true;
        }
        if (!fileExists(entry.Subfolder, entry.FileName))
            problem("no such file in the payload folder");
    }
    if (!listsItself)
        problems.push_back({0, "", "no line FILES RCDATA \"files.txt\": the program would find no manifest"});
    return problems;
}

std::string DescribeProblem(const ManifestProblem& problem)
{
    if (problem.lineNumber == 0)
        return "files.txt: " + problem.message;
    return "files.txt:" + std::to_string(problem.lineNumber) + ": " + problem.message + ": " + problem.line;
}

std::string PayloadResourceScript(std::string_view text, const std::string& payloadDir)
{
    std::string script = "LANGUAGE 0x11, 0x1\n";
    for (const std::string& line : SplitManifestLines(text)) {
        const ManifestEntry entry = ParseManifestLine(line);
        std::string path = payloadDir + "/";
        if (!entry.Subfolder.empty())
            path += entry.Subfolder + "/";
        path += entry.FileName;
        script += entry.ItemName + " RCDATA \"" + path + "\"\n";
    }
    return script;
}
