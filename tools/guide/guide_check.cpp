// The guide's own rules as the build enforces them: links between installed files as a browser on Windows follows
// them, the kind of each file, and a page's bytes against its declared Shift_JIS.
#include "tools/guide/guide_check.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "installer/manifest.h"
#include "tools/guide/ascii_text.h"
#include "tools/guide/charset_declaration.h"
#include "tools/guide/css_urls.h"
#include "tools/guide/page_encoding.h"

namespace {

// Whether the name ends in one of the extensions, in any case: Windows, the browsers and the program ignore it.
bool HasExtension(const std::string& path, std::initializer_list<std::string_view> extensions)
{
    const std::string lower = LowerAscii(path);
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view extension) {
        return lower.ends_with(extension);
    });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%20" as " ": a browser turns a file: address back into a path so. A "%" not followed by two hex digits stays.
std::string DecodePercentEscapes(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the lower-case ASCII name stands at position at, in any case.
bool NameAt(std::string_view text, std::size_t at, std::string_view name)
{
    if (at + name.size() > text.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != name[i])
            return false;
    return true;
}

bool ContainsNoCase(std::string_view text, std::string_view needle)
{
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (NameAt(text, i, needle))
            return true;
    return false;
}

bool StartsWithBytes(const std::string& data, std::string_view magic)
{
    return data.compare(0, magic.size(), magic) == 0;
}

// The steps of a path, split at either separator: a browser on Windows takes a backslash for a slash.
std::vector<std::string> SplitAtSlashes(const std::string& s)
{
    std::vector<std::string> steps;
    std::size_t start = 0;
    for (std::size_t end; (end = s.find_first_of("/\\", start)) != std::string::npos; start = end + 1)
        steps.push_back(s.substr(start, end - start));
    steps.push_back(s.substr(start));
    return steps;
}

int LinesIn(std::string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Where the closing tag of an element starts, in any case; the end of the page when it has none.
std::size_t ClosingTag(std::string_view html, std::size_t from, std::string_view name)
{
    for (std::size_t at = from; (at = html.find("</", at)) != std::string_view::npos; ++at)
        if (NameAt(html, at + 2, name))
            return at;
    return html.size();
}

// The url()s of a style sheet, each with its line, the sheet starting on firstLine.
void AddCssUrls(std::string_view css, int firstLine, std::vector<PageLink>& links)
{
    for (const CssUrl& url : CssUrls(css))
        links.push_back({url.value, firstLine + LinesIn(css.substr(0, url.offset))});
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string GuidePathOf(const ManifestEntry& entry)
{
    return entry.Subfolder.empty() ? entry.FileName : entry.Subfolder + "/" + entry.FileName;
}

bool IsPage(const std::string& path)
{
    return HasExtension(path, {".htm", ".html"});
}

}  // namespace

std::vector<std::string> InstalledGuidePaths(std::string_view manifestText)
{
    std::vector<std::string> paths;
    std::string lastKey;
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const std::optional<ManifestEntry> entry = EntryToInstall(line, lastKey);
        if (entry)
            paths.push_back(GuidePathOf(*entry));
    }
    return paths;
}

std::vector<std::string> EmbeddedOnlyGuidePaths(std::string_view manifestText)
{
    std::vector<std::string> paths;
    std::string lastKey;
    for (const std::string& line : SplitManifestLines(manifestText)) {
        if (line.empty() || EntryToInstall(line, lastKey))
            continue;
        const ManifestEntry entry = ParseManifestLine(line);
        if (entry.ItemName != kManifestItem)
            paths.push_back(GuidePathOf(entry));
    }
    return paths;
}

std::string DescribeEmbeddedOnly(const std::string& shownPath)
{
    return "warning: " + shownPath + ": embedded in the program, readable by anyone who has it, not installed";
}

std::vector<PageLink> LinkValues(std::string_view html)
{
    std::vector<PageLink> links;
    int line = 1;
    bool afterSpace = false;  // whether the previous character (not byte) was white space
    std::size_t i = 0;
    const auto advanceTo = [&](std::size_t to) {
        for (; i < to && i < html.size(); ++i)
            line += html[i] == '\n';
    };
    while (i < html.size()) {
        if (html[i] == '<' && NameAt(html, i + 1, "style") && i + 6 < html.size() &&
            (IsSpace(html[i + 6]) || html[i + 6] == '>')) {
            const std::size_t open = html.find('>', i);
            if (open == std::string_view::npos)
                break;
            const std::size_t close = ClosingTag(html, open, "style");
            AddCssUrls(html.substr(open + 1, close - open - 1), line + LinesIn(html.substr(i, open + 1 - i)), links);
            advanceTo(close);
            afterSpace = false;
            continue;
        }
        if (IsShiftJisLeadByte(static_cast<unsigned char>(html[i]))) {
            i += 2;  // a trail byte is never '\n' (0x40 to 0xFC)
            afterSpace = false;
            continue;
        }
        if (afterSpace) {
            for (std::string_view name : {"href", "src", "background", "style"}) {
                if (!NameAt(html, i, name))
                    continue;
                std::size_t j = i + name.size();
                while (j < html.size() && IsSpace(html[j]))
                    ++j;
                if (j >= html.size() || html[j] != '=')
                    continue;
                ++j;
                while (j < html.size() && IsSpace(html[j]))
                    ++j;
                const std::string value =
                    ReadQuotedOrBare(html, j, [](char c) { return IsSpace(c) || c == '>'; });
                if (name == "style")
                    AddCssUrls(value, line, links);
                else
                    links.push_back({value, line});
                advanceTo(j);
                break;
            }
        }
        if (i >= html.size())
            break;
        afterSpace = IsSpace(html[i]);
        advanceTo(i + 1);
    }
    return links;
}

bool StaysInGuide(const std::string& link)
{
    if (link.empty() || link[0] == '#' || link.rfind("//", 0) == 0)
        return false;
    const auto colon = link.find(':');
    if (colon == std::string::npos || colon == 0)
        return true;
    if (!std::isalpha(static_cast<unsigned char>(link[0])))
        return true;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = link[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return true;
    }
    return false;
}

std::string AsBrowserReadsIt(std::string_view link)
{
    std::string kept;
    for (const char c : link) {
        if (c != '\t' && c != '\n' && c != '\r')
            kept += c;
    }
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto first = std::find_if_not(kept.begin(), kept.end(), isBlank);
    const auto last = std::find_if_not(kept.rbegin(), kept.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string LinkRefusal(const std::string& link)
{
    const std::string lower = LowerAscii(link);
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    const char* kind = nullptr;
    if (lower.starts_with("file:"))
        kind = "a file: address";
    else if (lower.size() >= 3 && std::isalpha(static_cast<unsigned char>(lower[0])) && lower[1] == ':' &&
             isSeparator(lower[2]))
        kind = "a drive path";
    else if (lower.size() >= 2 && isSeparator(lower[0]) && isSeparator(lower[1]))
        kind = "a network path (\\\\server\\...)";
    if (kind)
        return "is " + std::string(kind) + ", which points at the author's own disk, not into the guide the user "
               "installs: link to the file from this page's folder";
    if (!StaysInGuide(link))
        return "";
    const std::string path = lower.substr(0, lower.find_first_of("#?"));
    for (const char* escape : {"%2f", "%5c"}) {
        if (path.find(escape) != std::string::npos) {
            std::string named = escape;
            std::transform(named.begin(), named.end(), named.begin(), [](char c) {
                return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            });
            return "encodes a folder separator (" + named + "), which a browser on Windows does not take for one "
                   "in a file's address: write / instead";
        }
    }
    return "";
}

std::optional<std::string> ResolveLink(const std::string& folder, std::string link)
{
    link = link.substr(0, link.find_first_of("#?"));
    if (link.empty() || link[0] == '/' || link[0] == '\\')
        return std::nullopt;
    std::vector<std::string> steps = folder.empty() ? std::vector<std::string>() : SplitAtSlashes(folder);
    for (const auto& written : SplitAtSlashes(link)) {
        // Split first, then decoded: an escaped separator is part of a name, and no file's name holds one.
        const std::string step = DecodePercentEscapes(written);
        if (step.empty() || step.find_first_of("/\\") != std::string::npos)
            return std::nullopt;
        if (step == "..") {
            if (steps.empty())
                return std::nullopt;
            steps.pop_back();
        } else if (step != ".") {
            steps.push_back(step);
        }
    }
    std::string out;
    for (const auto& step : steps)
        out += (out.empty() ? "" : "/") + step;
    return out;
}

std::string KindProblem(const std::string& path, const std::string& data)
{
    if (data.empty())
        return "empty file";
    if (HasExtension(path, {".jpg", ".jpeg"}))
        return StartsWithBytes(data, "\xFF\xD8\xFF") ? "" : "not a JPEG picture";
    if (HasExtension(path, {".gif"}))
        return StartsWithBytes(data, "GIF89a") || StartsWithBytes(data, "GIF87a") ? "" : "not a GIF picture";
    if (IsPage(path)) {
        if (!ContainsNoCase(std::string_view(data).substr(0, 512), "<html"))
            return "not an HTML page";
        const std::optional<std::string> declared = DeclaredCharset(data);
        return declared && IsShiftJisLabel(*declared) ? "" : "page does not declare charset=Shift_JIS";
    }
    return "no known kind of file (.htm, .html, .jpg, .jpeg, .gif)";
}

std::vector<GuideProblem> CheckGuide(const std::vector<std::string>& installed, const GuideFileReader& read)
{
    std::vector<GuideProblem> problems;
    // Windows' file system ignores case, so a link reaches a file whatever the case of either.
    std::set<std::string> present;
    for (const std::string& path : installed)
        present.insert(LowerAscii(path));
    for (const std::string& path : installed) {
        const std::optional<std::string> data = read(path);
        if (!data) {
            problems.push_back({path, 0, "cannot be read"});
            continue;
        }
        if (std::string why = KindProblem(path, *data); !why.empty()) {
            problems.push_back({path, 0, why});
            continue;
        }
        if (!IsPage(path))
            continue;
        if (const std::optional<EncodingFault> fault = ShiftJisFault(*data))
            problems.push_back({path, fault->lineNumber, fault->message});
        for (const PageLink& link : LinkValues(*data)) {
            const std::string address = AsBrowserReadsIt(link.value);
            if (const std::string why = LinkRefusal(address); !why.empty()) {
                problems.push_back({path, link.lineNumber, "link \"" + link.value + "\" " + why});
                continue;
            }
            if (!StaysInGuide(address))
                continue;
            const auto target = ResolveLink(FolderOf(path), address);
            if (!target || present.count(LowerAscii(*target)) == 0)
                problems.push_back(
                    {path, link.lineNumber, "link \"" + link.value + "\" leads to no installed file"});
        }
    }
    return problems;
}

std::string DescribeGuideProblem(const GuideProblem& problem)
{
    if (problem.lineNumber == 0)
        return problem.path + ": " + problem.message;
    return problem.path + ":" + std::to_string(problem.lineNumber) + ": " + problem.message;
}
