// The guide's own rules as the build enforces them: links between installed files as a browser on Windows follows
// them, the kind of each file, and a page's bytes against its declared Shift_JIS.
#include "tools/guide/guide_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "installer/manifest.h"
#include "tools/guide/ascii_text.h"
#include "tools/guide/character_references.h"
#include "tools/guide/charset_declaration.h"
#include "tools/guide/css_urls.h"
#include "tools/guide/dead_link_advice.h"
#include "tools/guide/file_kind.h"
#include "tools/guide/guide_path.h"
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

namespace {

struct TagAttribute {
    std::string name;  // lower case
    std::string value;  // as written, quotes taken off
    int lineNumber = 0;  // of the value's first byte
};

// The page as a browser's tokenizer meets it: each start tag with its name (lower case) and attributes, and the
// text of each <style> block; comments, end tags, declarations and the text of <script> blocks are passed over.
// A Shift-JIS trail byte is never '<', '>', '=' or a quote (they are below 0x40), so bytes are read one by one.
template <typename OnTag, typename OnStyle>
void WalkTags(std::string_view html, OnTag onTag, OnStyle onStyle)
{
    int line = 1;
    std::size_t i = 0;
    const auto advanceTo = [&](std::size_t to) {
        to = std::min(to, html.size());
        for (; i < to; ++i)
            line += html[i] == '\n';
    };
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (;;) {
        advanceTo(html.find('<', i));
        if (i >= html.size())
            break;
        if (html.substr(i, 4) == "<!--") {
            const std::size_t end = html.find("-->", i + 4);
            advanceTo(end == std::string_view::npos ? html.size() : end + 3);
            continue;
        }
        if (i + 1 >= html.size() || !isLetter(html[i + 1])) {
            // An end tag, a declaration or a processing instruction ends at its '>'; a lone '<' is text.
            const bool markup = i + 1 < html.size() && (html[i + 1] == '/' || html[i + 1] == '!' || html[i + 1] == '?');
            advanceTo(markup ? html.find('>', i) : i + 1);
            continue;
        }
        std::size_t at = i + 1;
        std::string tag;
        while (at < html.size() && !IsSpace(html[at]) && html[at] != '/' && html[at] != '>')
            tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
        std::vector<TagAttribute> attributes;
        for (;;) {
            while (at < html.size() && (IsSpace(html[at]) || html[at] == '/'))
                ++at;
            if (at >= html.size() || html[at] == '>')
                break;
            TagAttribute attribute;
            while (at < html.size() && !IsSpace(html[at]) && html[at] != '=' && html[at] != '>' &&
                   !(html[at] == '/' && !attribute.name.empty()))
                attribute.name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
            std::size_t next = at;
            while (next < html.size() && IsSpace(html[next]))
                ++next;
            if (next < html.size() && html[next] == '=') {
                at = next + 1;
                while (at < html.size() && IsSpace(html[at]))
                    ++at;
                advanceTo(at);
                attribute.lineNumber = line;
                attribute.value = ReadQuotedOrBare(html, at, [](char c) { return IsSpace(c) || c == '>'; });
                if (at < html.size() && (html[at] == '"' || html[at] == '\''))
                    ++at;
            }
            if (attribute.lineNumber == 0) {
                advanceTo(at);
                attribute.lineNumber = line;
            }
            attributes.push_back(std::move(attribute));
        }
        const int tagLine = line;
        advanceTo(at + 1);
        onTag(tag, attributes, tagLine);
        if (tag == "style" || tag == "script") {
            const std::size_t close = ClosingTag(html, i, tag);
            if (tag == "style")
                onStyle(html.substr(i, close - i), line);
            advanceTo(close);
        }
    }
}

// Whether the attribute of that tag holds an address a browser loads or follows.
bool IsLinkAttribute(const std::string& tag, const std::string& name)
{
    return name == "href" || name == "src" || name == "background" || (tag == "object" && name == "data") ||
           (tag == "video" && name == "poster");
}

}  // namespace

std::vector<PageLink> LinkValues(std::string_view html)
{
    std::vector<PageLink> links;
    WalkTags(
        html,
        [&](const std::string& tag, const std::vector<TagAttribute>& attributes, int) {
            for (const TagAttribute& attribute : attributes) {
                if (attribute.name == "style") {
                    const std::size_t first = links.size();
                    AddCssUrls(attribute.value, attribute.lineNumber, links);
                    for (std::size_t i = first; i < links.size(); ++i)
                        links[i].inAttribute = true;
                } else if (IsLinkAttribute(tag, attribute.name)) {
                    links.push_back({attribute.value, attribute.lineNumber, true});
                }
            }
        },
        [&](std::string_view css, int firstLine) { AddCssUrls(css, firstLine, links); });
    return links;
}

std::vector<std::string> PageAnchors(std::string_view html)
{
    std::vector<std::string> anchors;
    WalkTags(
        html,
        [&](const std::string& tag, const std::vector<TagAttribute>& attributes, int) {
            for (const TagAttribute& attribute : attributes)
                if (attribute.name == "id" || (tag == "a" && attribute.name == "name"))
                    anchors.push_back(attribute.value);
        },
        [](std::string_view, int) {});
    return anchors;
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
           kind == BytesKind::Ico || kind == BytesKind::Jpeg || kind == BytesKind::Gif;
}

// ImageMagick's name of a picture format, as "png:" tells it which format to read whatever the name says; empty for
// a format it is not asked to write here.
std::string FormatPrefix(BytesKind kind)
{
    switch (kind) {
    case BytesKind::Png: return "png";
    case BytesKind::Bmp: return "bmp";
    case BytesKind::WebP: return "webp";
    case BytesKind::Tiff: return "tiff";
    case BytesKind::Ico: return "ico";
    case BytesKind::Gif: return "gif";
    case BytesKind::Jpeg: return "jpg";
    default: return "";
    }
}

// "a PNG picture" for the kind a name's extension promises.
std::string KindWords(GuideKind kind)
{
    switch (kind) {
    case GuideKind::Page: return "an HTML page";
    case GuideKind::StyleSheet: return "a style sheet";
    case GuideKind::Script: return "a script";
    case GuideKind::Text: return "a text file";
    default: return DescribeBytes(BytesOf(kind), "");
    }
}

GuideProblem Problem(const std::string& path, std::string message,
                     GuideProblem::Remedy remedy = GuideProblem::Remedy::None)
{
    GuideProblem problem{path, 0, std::move(message)};
    problem.remedy = remedy;
    return problem;
}

// A file whose name promises wanted and whose bytes are another kind: renamed when the guide carries what they are,
// converted when they are a picture of another format, else replaced.
GuideProblem BinaryProblem(const std::string& path, BytesKind bytes, std::string_view data, GuideKind wanted)
{
    const std::string head = "not " + KindWords(wanted) + ": its bytes are " + DescribeBytes(bytes, data);
    if (const GuideKind carried = GuideKindOfBytes(bytes); carried != GuideKind::Unknown)
        return Problem(path, head + ": rename it \"" + WithExtension(NameOf(path), ExtensionOf(carried)) + "\"",
                       GuideProblem::Remedy::Rename);
    const std::string to = FormatPrefix(BytesOf(wanted));
    if (IsPictureBytes(bytes) && !to.empty())
        return Problem(path, head + ": convert it (ImageMagick): convert " + FormatPrefix(bytes) + ":{file} " + to +
                                 ":{file}");
    return Problem(path, head + ": put " + KindWords(wanted) + " itself in its place");
}

// A file whose extension names no kind the guide carries: renamed when its bytes are one, converted when they are a
// picture no browser shows (TIFF), else taken out: a browser offers to save such a file rather than show it.
GuideProblem UnknownKindProblem(const std::string& path, BytesKind bytes, std::string_view data)
{
    const std::string name = NameOf(path);
    const std::string head = "no kind of file a browser on Windows shows from the disk: its bytes are " +
                             DescribeBytes(bytes, data);
    if (const GuideKind carried = GuideKindOfBytes(bytes); carried != GuideKind::Unknown)
        return Problem(path, head + ": rename it \"" + WithExtension(name, ExtensionOf(carried)) + "\"",
                       GuideProblem::Remedy::Rename);
    if (bytes == BytesKind::AsciiText || bytes == BytesKind::ShiftJisText || bytes == BytesKind::Utf8Text)
        return Problem(path, head + ": rename it \"" + WithExtension(name, ".txt") + "\"",
                       GuideProblem::Remedy::Rename);
    if (IsPictureBytes(bytes))
        return Problem(path, head + ", which no browser shows: convert it to PNG (ImageMagick): convert " +
                                 FormatPrefix(bytes) + ":{file} {file.png}, then take " + name +
                                 " out and link \"" + WithExtension(name, ".png") + "\" instead");
    return Problem(path, head + ", which a browser offers to save rather than show: take it out of the guide's folder",
                   GuideProblem::Remedy::TakeOut);
}

GuideProblem PageProblem(const std::string& path, BytesKind bytes, const std::string& data)
{
    if (IsPictureBytes(bytes) || bytes == BytesKind::Jpeg || bytes == BytesKind::Gif || bytes == BytesKind::Pdf ||
        bytes == BytesKind::Zip || bytes == BytesKind::Other || bytes == BytesKind::Mp4 || bytes == BytesKind::WebM)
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
                                "\", not Shift_JIS: save it in Shift-JIS (code page 932) and replace that <meta> with " +
                                std::string(kShiftJisMeta)};
    }
    return {path, 0, ""};
}

// A style sheet, a script or plain text is read in the encoding of the page that loads it, unless a style sheet
// names one with @charset at its top.
GuideProblem TextProblem(const std::string& path, BytesKind bytes, const std::string& data, GuideKind kind)
{
    if (IsPictureBytes(bytes) || bytes == BytesKind::Pdf || bytes == BytesKind::Zip || bytes == BytesKind::Other ||
        bytes == BytesKind::Mp4 || bytes == BytesKind::WebM || (bytes == BytesKind::Html && kind != GuideKind::Text))
        return Problem(path, "not " + KindWords(kind) + ": its bytes are " + DescribeBytes(bytes, data) + ": put " +
                                 KindWords(kind) + " itself in its place");
    if (bytes == BytesKind::Utf16Text)
        return Problem(path, KindWords(kind) + " in UTF-16 text, which the Shift-JIS pages of the guide cannot read: "
                                               "save it in Shift-JIS (code page 932) or ASCII");
    const std::string charsetRule = "@charset \"";
    if (kind == GuideKind::StyleSheet && data.starts_with(charsetRule)) {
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
        return Problem(path, "empty file: put its contents back, or take it out of the guide's folder",
                       GuideProblem::Remedy::TakeOut);
    const GuideKind kind = KindOfName(path);
    switch (kind) {
    case GuideKind::Page: return PageProblem(path, bytes, data);
    case GuideKind::StyleSheet:
    case GuideKind::Script:
    case GuideKind::Text: return TextProblem(path, bytes, data, kind);
    case GuideKind::Unknown: return UnknownKindProblem(path, bytes, data);
    default: return bytes == BytesOf(kind) ? GuideProblem{path, 0, ""} : BinaryProblem(path, bytes, data, kind);
    }
}

bool IsReadAsText(const std::string& path)
{
    const GuideKind kind = KindOfName(path);
    return kind == GuideKind::Page || kind == GuideKind::StyleSheet || kind == GuideKind::Script ||
           kind == GuideKind::Text;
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
        // character (0x5C in "表") is never taken for a separator, then an attribute's character references.
        const std::string text = PageTextAsUtf8(value.value, utf8);
        link.address = AsBrowserReadsIt(value.inAttribute ? DecodeCharacterReferences(text) : text);
        link.refusal = LinkRefusal(link.address);
        link.staysInGuide = link.refusal.empty() && StaysInGuide(link.address);
        if (link.staysInGuide)
            link.target = ResolveLink(FolderOf(path), link.address);
        const std::size_t hash = link.address.find('#');
        if (hash != std::string::npos && link.refusal.empty() && (link.staysInGuide || hash == 0)) {
            link.fragment = DecodePercentEscapes(link.address.substr(hash + 1));
            if (hash == 0)
                link.target = path;
        }
        links.push_back(std::move(link));
    }
    return links;
}

std::vector<std::string> AnchorsOfPage(std::string_view data)
{
    const bool utf8 = ReadsAsUtf8(data);
    std::vector<std::string> anchors;
    for (const std::string& raw : PageAnchors(data))
        anchors.push_back(DecodeCharacterReferences(PageTextAsUtf8(raw, utf8)));
    return anchors;
}

namespace {

// "index.htm:5, story/a.htm:3", and "and 3 more" after the first few unless every one is asked for (each is to be
// changed).
std::string SitesNamed(const std::vector<LinkSite>& sites, bool every = false)
{
    const std::size_t kNamed = every ? sites.size() : 3;
    std::string named;
    for (std::size_t i = 0; i < sites.size() && i < kNamed; ++i)
        named += (i == 0 ? "" : ", ") + sites[i].page + ":" + std::to_string(sites[i].lineNumber);
    if (sites.size() > kNamed)
        named += " and " + std::to_string(sites.size() - kNamed) + " more";
    return named;
}

// The refusal whose advice, once followed, makes a link to target reach it as written: an index.htm to be added or
// one whose page is there under another name.
const Refusal* RefusalSettling(const std::string& target, const std::vector<Refusal>& refused)
{
    for (const Refusal& refusal : refused) {
        if (refusal.kind == RefusalKind::StartPageMissing && LowerAscii(refusal.path) == LowerAscii(target))
            return &refusal;
        if (refusal.kind == RefusalKind::StartPageName && LowerAscii(refusal.becomes) == LowerAscii(target))
            return &refusal;
    }
    return nullptr;
}

// Whether a page holds a place of that name for a fragment: an id= or <a name=>, or "top" and the empty fragment,
// which a browser takes for the page's top.
bool HasPlace(const std::vector<std::string>& anchors, const std::string& fragment)
{
    if (fragment.empty() || LowerAscii(fragment) == "top")
        return true;
    return std::find(anchors.begin(), anchors.end(), fragment) != anchors.end();
}

}  // namespace

GuideCheck CheckGuideWhole(const std::vector<std::string>& installedFiles, const GuideFileReader& readFile,
                           const std::vector<Refusal>& refused)
{
    // A start page there under another name is checked as it will be once renamed, so that its own faults come in
    // this run, not the next; the links to it are told with its refusal.
    std::vector<std::string> installed = installedFiles;
    GuideFileReader read = readFile;
    const auto startPage = std::find_if(refused.begin(), refused.end(), [](const Refusal& refusal) {
        return refusal.kind == RefusalKind::StartPageName;
    });
    if (startPage != refused.end() && InstalledIndex(installed).Find(startPage->becomes) == std::nullopt) {
        installed.insert(installed.begin(), startPage->becomes);
        read = [readFile, from = startPage->path, to = startPage->becomes](const std::string& path) {
            return readFile(path == to ? from : path);
        };
    }
    GuideCheck check;
    const InstalledIndex index(installed);
    // Every page's links first: a file to be taken out or renamed is told with the links that reach it.
    struct PageLinks {
        std::string path;
        std::string data;
        std::vector<FollowedLink> links;
    };
    // Each file is read once, and only pages and style sheets are kept: a guide's pictures may be 1.9 GB.
    std::vector<std::optional<PageLinks>> pages(installed.size());
    std::vector<GuideProblem> fileFaults(installed.size());   // unreadable, or of the wrong kind
    std::vector<std::optional<EncodingFault>> encodingFaults(installed.size());
    std::map<std::string, std::size_t> at;  // installed path -> its place in installed
    std::map<std::string, std::vector<LinkSite>> sitesByTarget;  // installed path (as listed) -> links reaching it
    for (std::size_t i = 0; i < installed.size(); ++i) {
        const std::string& path = installed[i];
        at.emplace(path, i);
        const std::optional<std::string> data = read(path);
        if (!data) {
            fileFaults[i] = {path, 0, "cannot be read: make it readable (chmod a+r {file})"};
            continue;
        }
        fileFaults[i] = KindProblem(path, *data);
        if (!fileFaults[i].message.empty())
            continue;
        // "a script" said as "the script".
        const std::string textKind = KindOfName(path) == GuideKind::Page ? "" : KindWords(KindOfName(path)).substr(2);
        if (IsReadAsText(path))
            encodingFaults[i] = ShiftJisFault(*data, std::string_view(textKind));
        if (!HasLinks(path))
            continue;
        pages[i] = PageLinks{path, *data, FollowLinks(path, *data)};
        for (const FollowedLink& link : pages[i]->links)
            if (link.target && link.address.find('#') != 0)
                if (const std::optional<std::string> found = index.Find(*link.target))
                    sitesByTarget[*found].push_back({path, link.lineNumber, link.written});
    }
    std::map<std::string, std::vector<std::string>> anchorsOf;  // read once each, when a fragment names the page
    for (std::size_t i = 0; i < installed.size(); ++i) {
        const std::string& path = installed[i];
        if (GuideProblem& kind = fileFaults[i]; !kind.message.empty()) {
            if (kind.remedy != GuideProblem::Remedy::None) {
                const auto sites = sitesByTarget.find(path);
                if (sites == sitesByTarget.end())
                    kind.message += kind.remedy == GuideProblem::Remedy::TakeOut ? " (no page links it)" : "";
                else
                    kind.message += kind.remedy == GuideProblem::Remedy::TakeOut
                                        ? ", and the element that links it at " + SitesNamed(sites->second, true)
                                        : " and change the links to it at " + SitesNamed(sites->second, true);
            }
            check.faults.push_back(std::move(kind));
            continue;
        }
        if (const std::optional<EncodingFault>& fault = encodingFaults[i])
            check.faults.push_back({path, fault->lineNumber, fault->message});
        if (!pages[i])
            continue;
        for (const FollowedLink& link : pages[i]->links) {
            if (!link.refusal.empty()) {
                check.faults.push_back({path, link.lineNumber, "link \"" + link.written + "\" " + link.refusal});
                continue;
            }
            if (!link.target)
                if (!link.staysInGuide)
                    continue;
            const std::optional<std::string> found = link.target ? index.Find(*link.target) : std::nullopt;
            if (found) {
                if (startPage != refused.end() && *found == startPage->becomes && link.address.find('#') != 0)
                    check.settledByRefusal[startPage->path].push_back({path, link.lineNumber, link.written});
                if (!link.fragment || KindOfName(*found) != GuideKind::Page)
                    continue;
                auto anchors = anchorsOf.find(*found);
                if (anchors == anchorsOf.end()) {
                    const std::optional<PageLinks>& page = pages[at.at(*found)];
                    anchors = anchorsOf.emplace(*found, page ? AnchorsOfPage(page->data) : std::vector<std::string>())
                                  .first;
                }
                if (!HasPlace(anchors->second, *link.fragment))
                    check.warnings.push_back(
                        {path, link.lineNumber, "link \"" + link.written + "\" names the place \"" + *link.fragment +
                                                    "\", which " + (*found == path ? "this page" : "{in}" + *found) +
                                                    " does not hold (no id=\"" + *link.fragment + "\"): a browser opens "
                                                    "the page at its top: add id=\"" + *link.fragment + "\" to the "
                                                    "element meant, or correct the link"});
                continue;
            }
            if (link.target)
                if (const Refusal* settling = RefusalSettling(*link.target, refused)) {
                    check.settledByRefusal[settling->path].push_back({path, link.lineNumber, link.written});
                    continue;
                }
            check.faults.push_back({path, link.lineNumber, "link \"" + link.written + "\" leads to no installed file: " +
                                                               DeadLinkAdvice(FolderOf(path), link.target, index,
                                                                              refused, link.address)});
        }
    }
    return check;
}

std::vector<GuideProblem> CheckGuide(const std::vector<std::string>& installed, const GuideFileReader& read,
                                     const std::vector<Refusal>& refused)
{
    return CheckGuideWhole(installed, read, refused).faults;
}

std::string DescribeRefusal(const Refusal& refusal, const std::vector<LinkSite>& settled, const std::string& folder)
{
    const std::string in = folder.empty() ? std::string() : folder + "/";
    std::string line = (refusal.path.empty() ? folder : in + refusal.path) + ": " + refusal.reason;
    if (!settled.empty())
        line += std::string(refusal.kind == RefusalKind::StartPageName ? "; the rename" : "; adding it") +
                " also mends the " + (settled.size() == 1 ? "link" : std::to_string(settled.size()) + " links") +
                " to " + (refusal.becomes.empty() ? refusal.path : refusal.becomes) + " (" + SitesNamed(settled) +
                ")";
    return line;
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
    ReplaceAll(message, "{file.png}", ShellWord(in + WithExtension(problem.path, ".png")));
    ReplaceAll(message, "{file}", ShellWord(in + problem.path));
    ReplaceAll(message, "{in}", in);
    if (problem.lineNumber == 0)
        return in + problem.path + ": " + message;
    return in + problem.path + ":" + std::to_string(problem.lineNumber) + ": " + message;
}
