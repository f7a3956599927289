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
#include "tools/guide/dead_link_advice.h"
#include "tools/guide/file_kind.h"
#include "tools/guide/page_encoding.h"
#include "tools/guide/shown_text.h"

namespace {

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

namespace {

bool IsPictureBytes(BytesKind kind)
{
    return kind == BytesKind::Png || kind == BytesKind::Bmp || kind == BytesKind::WebP || kind == BytesKind::Tiff ||
           kind == BytesKind::Ico;
}

// ImageMagick's name of a picture format, as "png:" tells it which format to read whatever the name says.
std::string FormatPrefix(BytesKind kind)
{
    switch (kind) {
    case BytesKind::Png: return "png";
    case BytesKind::Bmp: return "bmp";
    case BytesKind::WebP: return "webp";
    case BytesKind::Tiff: return "tiff";
    case BytesKind::Ico: return "ico";
    case BytesKind::Gif: return "gif";
    default: return "jpg";
    }
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

std::string WithExtension(const std::string& name, const std::string& extension)
{
    const auto dot = name.rfind('.');
    return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + extension;
}

// A picture whose name says JPEG or GIF (wanted) and whose bytes are another.
std::string PictureProblem(const std::string& path, BytesKind bytes, std::string_view data, BytesKind wanted)
{
    const std::string wantedName = wanted == BytesKind::Jpeg ? "JPEG" : "GIF";
    const std::string head = "not a " + wantedName + " picture: its bytes are " + DescribeBytes(bytes, data);
    if (bytes == BytesKind::Jpeg || bytes == BytesKind::Gif) {
        const std::string name = WithExtension(NameOf(path), bytes == BytesKind::Jpeg ? ".jpg" : ".gif");
        return head + ": rename it \"" + name + "\" and change the links to it";
    }
    if (IsPictureBytes(bytes)) {
        const std::string to = wanted == BytesKind::Jpeg ? "jpg" : "gif";
        return head + ": convert it to " + wantedName + " (ImageMagick): convert " + FormatPrefix(bytes) +
               ":{file} " + to + ":{file}";
    }
    return head + ": put the " + wantedName + " picture itself in its place";
}

constexpr std::string_view kCarried = "the guide carries pages (.htm, .html), style sheets (.css) and pictures "
                                      "(.jpg, .jpeg, .gif)";

// A file whose extension names no kind the guide carries: what its bytes are, and how it becomes one that it does.
std::string UnknownKindProblem(const std::string& path, BytesKind bytes, std::string_view data)
{
    const std::string name = NameOf(path);
    const std::string head = "no kind of file the guide carries: its bytes are " + DescribeBytes(bytes, data);
    const auto renamed = [&](const std::string& extension) {
        return head + ": rename it \"" + WithExtension(name, extension) + "\" and change the links to it";
    };
    switch (bytes) {
    case BytesKind::Jpeg: return renamed(".jpg");
    case BytesKind::Gif: return renamed(".gif");
    case BytesKind::Html: return renamed(".htm");
    case BytesKind::Png:
    case BytesKind::Bmp:
    case BytesKind::WebP:
    case BytesKind::Tiff:
    case BytesKind::Ico:
        return head + ", and " + std::string(kCarried) + ": convert it to JPEG (ImageMagick): convert {file} "
               "{file.jpg}, then take " + name + " out and link \"" + WithExtension(name, ".jpg") + "\" instead";
    default:
        return head + ", and " + std::string(kCarried) + ": take it out of the guide's folder";
    }
}

GuideProblem PageProblem(const std::string& path, BytesKind bytes, const std::string& data)
{
    if (IsPictureBytes(bytes) || bytes == BytesKind::Jpeg || bytes == BytesKind::Gif || bytes == BytesKind::Pdf ||
        bytes == BytesKind::Zip || bytes == BytesKind::Other)
        return {path, 0, "not an HTML page: its bytes are " + DescribeBytes(bytes, data) +
                             ": put the page itself in its place"};
    if (bytes == BytesKind::Utf16Text)
        return {path, 0, "not a page a browser reads as Shift-JIS: its bytes are UTF-16 text: save it in Shift-JIS "
                         "(code page 932)"};
    if (!ContainsNoCase(std::string_view(data).substr(0, 512), "<html"))
        return {path, 0, "not an HTML page: no <html> tag in its first 512 bytes (its bytes are " +
                             DescribeBytes(bytes, data) + "): begin it with <html>"};
    const std::optional<CharsetDeclaration> declared = FindCharsetDeclaration(data);
    if (!declared) {
        const DeclarationPlace place = WhereDeclarationBelongs(data);
        return {path, place.lineNumber, "the page declares no encoding, so a browser would guess one: " +
                                            place.advice};
    }
    if (!IsShiftJisLabel(declared->label)) {
        const int line = 1 + static_cast<int>(std::count(data.begin(),
                                                          data.begin() + static_cast<std::ptrdiff_t>(declared->offset),
                                                          '\n'));
        return {path, line, "the page declares the encoding \"" + ShiftJisShown(declared->label) +
                                "\", not Shift_JIS: save it in Shift-JIS (code page 932) and make that <meta> " +
                                std::string(kShiftJisMeta)};
    }
    return {path, 0, ""};
}

// A style sheet is read in the encoding of the page that loads it, unless it names one with @charset at its top.
GuideProblem StyleSheetProblem(const std::string& path, BytesKind bytes, const std::string& data)
{
    if (IsPictureBytes(bytes) || bytes == BytesKind::Jpeg || bytes == BytesKind::Gif || bytes == BytesKind::Pdf ||
        bytes == BytesKind::Zip || bytes == BytesKind::Other || bytes == BytesKind::Html)
        return {path, 0, "not a style sheet: its bytes are " + DescribeBytes(bytes, data) +
                             ": put the style sheet itself in its place"};
    if (bytes == BytesKind::Utf16Text)
        return {path, 0, "a style sheet in UTF-16 text, which the Shift-JIS pages that load it cannot read: save it "
                         "in Shift-JIS (code page 932) or ASCII"};
    const std::string charsetRule = "@charset \"";
    if (data.starts_with(charsetRule)) {
        const std::size_t end = data.find('"', charsetRule.size());
        const std::string label = data.substr(charsetRule.size(), end - std::min(end, charsetRule.size()));
        if (end != std::string::npos && !IsShiftJisLabel(label))
            return {path, 1, "the style sheet declares @charset \"" + ShiftJisShown(label) + "\", not Shift_JIS: "
                             "save it in Shift-JIS (code page 932) and make its first line @charset \"Shift_JIS\";"};
    }
    return {path, 0, ""};
}

}  // namespace

GuideProblem KindProblem(const std::string& path, const std::string& data)
{
    const BytesKind bytes = KindOfBytes(data);
    if (bytes == BytesKind::Empty)
        return {path, 0, "empty file: put its contents back, or take it out of the guide's folder"};
    switch (KindOfName(path)) {
    case GuideKind::Jpeg:
        return {path, 0, bytes == BytesKind::Jpeg ? "" : PictureProblem(path, bytes, data, BytesKind::Jpeg)};
    case GuideKind::Gif:
        return {path, 0, bytes == BytesKind::Gif ? "" : PictureProblem(path, bytes, data, BytesKind::Gif)};
    case GuideKind::Page: return PageProblem(path, bytes, data);
    case GuideKind::StyleSheet: return StyleSheetProblem(path, bytes, data);
    case GuideKind::Unknown: break;
    }
    return {path, 0, UnknownKindProblem(path, bytes, data)};
}

bool HasLinks(const std::string& path)
{
    const GuideKind kind = KindOfName(path);
    return kind == GuideKind::Page || kind == GuideKind::StyleSheet;
}

std::vector<FollowedLink> FollowLinks(const std::string& path, std::string_view data)
{
    const bool utf8 = ReadsAsUtf8(data);
    std::vector<PageLink> values;
    if (KindOfName(path) == GuideKind::StyleSheet)
        AddCssUrls(data, 1, values);
    else
        values = LinkValues(data);
    std::vector<FollowedLink> links;
    for (const PageLink& value : values) {
        FollowedLink link;
        link.lineNumber = value.lineNumber;
        link.written = PageTextShown(value.value, utf8);
        // Followed as a browser follows it: the page's text decoded first, so that the second byte of a Japanese
        // character (0x5C in "表") is never taken for a separator.
        const std::string address = AsBrowserReadsIt(PageTextAsUtf8(value.value, utf8));
        link.refusal = LinkRefusal(address);
        link.staysInGuide = link.refusal.empty() && StaysInGuide(address);
        if (link.staysInGuide)
            link.target = ResolveLink(FolderOf(path), address);
        links.push_back(std::move(link));
    }
    return links;
}

std::vector<GuideProblem> CheckGuide(const std::vector<std::string>& installed, const GuideFileReader& read,
                                     const std::vector<Refusal>& refused)
{
    std::vector<GuideProblem> problems;
    const InstalledIndex index(installed);
    for (const std::string& path : installed) {
        const std::optional<std::string> data = read(path);
        if (!data) {
            problems.push_back({path, 0, "cannot be read: make it readable (chmod a+r {file})"});
            continue;
        }
        if (GuideProblem kind = KindProblem(path, *data); !kind.message.empty()) {
            problems.push_back(std::move(kind));
            continue;
        }
        if (!HasLinks(path))
            continue;
        if (const std::optional<EncodingFault> fault =
                ShiftJisFault(*data, KindOfName(path) == GuideKind::StyleSheet))
            problems.push_back({path, fault->lineNumber, fault->message});
        for (const FollowedLink& link : FollowLinks(path, *data)) {
            if (!link.refusal.empty()) {
                problems.push_back({path, link.lineNumber, "link \"" + link.written + "\" " + link.refusal});
                continue;
            }
            if (!link.staysInGuide || (link.target && index.Find(*link.target)))
                continue;
            problems.push_back({path, link.lineNumber, "link \"" + link.written + "\" leads to no installed file: " +
                                                           DeadLinkAdvice(FolderOf(path), link.target, index, refused)});
        }
    }
    return problems;
}

namespace {

// A path as a shell command takes it: quoted when it holds anything but letters, digits and "/._-".
std::string ShellWord(const std::string& path)
{
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("/._-+").find(c) != std::string_view::npos;
    });
    if (plain)
        return path;
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void ReplaceAll(std::string& text, std::string_view mark, const std::string& with)
{
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += with.size())
        text.replace(at, mark.size(), with);
}

}  // namespace

std::string DescribeGuideProblem(const GuideProblem& problem, const std::string& folder)
{
    const std::string in = folder.empty() ? std::string() : folder + "/";
    std::string message = problem.message;
    ReplaceAll(message, "{file.jpg}", ShellWord(in + WithExtension(problem.path, ".jpg")));
    ReplaceAll(message, "{file}", ShellWord(in + problem.path));
    ReplaceAll(message, "{in}", in);
    if (problem.lineNumber == 0)
        return in + problem.path + ": " + message;
    return in + problem.path + ":" + std::to_string(problem.lineNumber) + ": " + message;
}
