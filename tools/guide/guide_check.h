// Checking that a guide holds together before the build embeds it: every relative link of every installed page
// reaches an installed file, every installed file is what its extension says, and every page is the Shift-JIS it
// declares.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/guide/guide_folder.h"

// A message names guide files through marks that DescribeGuideProblem fills in as the tool shows paths: "{in}" before
// a guide path ("payload/" for script/manifest, nothing for the build), "{file}" and "{file.jpg}" the file at fault
// (and with its extension made ".jpg") as a shell command takes it, quoted when it holds a space.
struct GuideProblem {
    std::string path;    // the file inside the guide, folder and file joined by '/'
    int lineNumber = 0;  // from 1 for a link; 0 for a fault of the file as a whole
    std::string message;
    // What the advice does to the file, so that the links that reach it are told in the same message: taken out
    // (with the elements that link it), or renamed (the links changed with it).
    enum class Remedy { None, TakeOut, Rename };
    Remedy remedy = Remedy::None;
};

// The guide paths ("attack/att01.jpg") that a full setup installs, in manifest order, by the program's own rule
// (EntryToInstall). The text is a checked manifest.
std::vector<std::string> InstalledGuidePaths(std::string_view manifestText);

// The guide paths of the lines a setup skips although the program carries their files: the "_" files. The
// manifest's own line is not among them.
std::vector<std::string> EmbeddedOnlyGuidePaths(std::string_view manifestText);
// "warning: _index.htm: embedded in the program, readable by anyone who has it, not installed", the line the
// build and script/manifest print for such a file, shownPath as each names files.
std::string DescribeEmbeddedOnly(const std::string& shownPath);

// The bytes of a guide file by its guide path; nullopt when it cannot be read.
using GuideFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Every problem of the installed files, file by file in the order given, links in page order. A link reaches a file
// as a browser on Windows follows it: AsBrowserReadsIt, then ResolveLink, then the file whatever its case. A link
// that reaches none ends with what to do: refused names the files the folder's walk refused, whose advice a link to
// one of them follows.
std::vector<GuideProblem> CheckGuide(const std::vector<std::string>& installed, const GuideFileReader& read,
                                     const std::vector<Refusal>& refused = {});

// The same check whole: the faults as above; the warnings (a link's fragment that names no place in the page it
// opens, which opens all the same); and, by a refusal's path, the links the refusal's advice mends as they are
// written (the links to index.htm when it is to be added, or renamed from index.html), which are then told with the
// refusal (DescribeRefusal) rather than as faults of their own.
struct GuideCheck {
    std::vector<GuideProblem> faults;
    std::vector<GuideProblem> warnings;
    std::map<std::string, std::vector<LinkSite>> settledByRefusal;
};
GuideCheck CheckGuideWhole(const std::vector<std::string>& installed, const GuideFileReader& read,
                           const std::vector<Refusal>& refused = {});

// "payload/index.html: the start page ... rename it to "index.htm"; the rename also mends the 19 links to
// index.htm (story/ch1.htm:3, ...)", the guide's path led by folder and "/" when folder is not empty.
std::string DescribeRefusal(const Refusal& refusal, const std::vector<LinkSite>& settled, const std::string& folder);

// "story05/index.htm:12: link "map02.gif" leads to no installed file: ...", the form the build prints, the guide's
// paths led by folder and "/" when folder is not empty (script/manifest's "payload").
std::string DescribeGuideProblem(const GuideProblem& problem, const std::string& folder = "");

// A link of an installed page or style sheet, followed.
struct FollowedLink {
    int lineNumber = 0;
    std::string written;  // as the author wrote it, shown in UTF-8 (PageTextShown)
    std::string address;  // as a browser reads it: UTF-8, character references decoded, blanks trimmed
    std::string refusal;  // LinkRefusal's reason, or empty
    bool staysInGuide = false;
    std::optional<std::string> target;  // the guide path it reaches, in the link's case, in UTF-8 (the page itself
                                        // for "#place")
    std::optional<std::string> fragment;  // after "#", percent escapes decoded, when the link has one
};
// The links of a page (LinkValues) or a style sheet (".css": its url()s, which reach files from the sheet's own
// folder), read as a browser reads its bytes: Shift-JIS, or UTF-8 when it was saved so (ReadsAsUtf8).
std::vector<FollowedLink> FollowLinks(const std::string& path, std::string_view data);
// The places of a page (PageAnchors) as a fragment names them: UTF-8, character references decoded.
std::vector<std::string> AnchorsOfPage(std::string_view data);
// Whether the guide path names a page, a style sheet, a script or plain text, which a browser reads in the pages'
// encoding.
bool IsReadAsText(const std::string& path);
// Whether the guide path names a page or a style sheet, whose links a browser follows.
bool HasLinks(const std::string& path);

// The pieces of the check, each a rule of its own.

// An address a page links to or loads and the line it stands on.
struct PageLink {
    std::string value;
    int lineNumber = 0;
    bool inAttribute = false;  // an attribute's value, whose character references a browser decodes
};
// The href=, src= and background= values of a page's tags (and <object data=>, <video poster=>), the url()s of its
// style="..." attributes and <style> blocks, read as a browser's tokenizer reads the page: comments, end tags and
// <script> blocks passed over, each value's line the one it starts on.
std::vector<PageLink> LinkValues(std::string_view html);
// The places a link's fragment can name in a page: every id= value, and the name= of each <a>, as written.
std::vector<std::string> PageAnchors(std::string_view html);
// False for links that leave the guide (a scheme such as http: or mailto:, or //host) or only move within a page.
bool StaysInGuide(const std::string& link);
// Why a link cannot be in a guide, said after the link ("is a drive path, which ..."), or empty: a file: address, a
// drive path (C:\... or C:/...) or a network path (\\server\... or //server/...) points at the author's own disk;
// a link into the guide that encodes a folder separator (%2F, %5C, in any case) names no file a browser on Windows
// finds.
std::string LinkRefusal(const std::string& link);
// The link as a browser takes it from the attribute: tabs and line breaks dropped, spaces and control characters
// trimmed from both ends.
std::string AsBrowserReadsIt(std::string_view link);
// The guide path a relative link reaches from a page in folder ("" at the top): fragment and query dropped, split
// into steps at slashes and backslashes, then each step's percent escapes decoded ("old%20castle.jpg" is
// "old castle.jpg"), "../" and "./" resolved; the case is the link's. Nothing when the link climbs above the guide,
// starts at a root, has an empty step ("a//b"), names a folder ("sub/") or has a step whose escapes decode to a
// separator ("a%2Fb.htm"): none of these reach a file of the installed tree.
std::optional<std::string> ResolveLink(const std::string& folder, std::string link);
// Why a file is not what its name says, or empty when it is; the extension counts in any case (".JPG", ".Gif"). Says
// what the bytes are and what to do, and for a page that declares no encoding, the line where one belongs (the
// problem's lineNumber). Marks as GuideProblem's message.
GuideProblem KindProblem(const std::string& path, const std::string& data);
