// A guide's pages read as a browser reads them: character references in attribute values, comments and scripts
// passed over, fragments against the places of the page they open; and the kinds of file a browser shows from the
// disk, known by their first bytes.
#include "tools/guide/guide_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/native/guide_fixture.h"
#include "tools/guide/character_references.h"
#include "tools/guide/dead_link_advice.h"
#include "tools/guide/file_kind.h"
#include "tools/guide/file_name.h"

namespace {

// Runs the whole check on a guide held in memory, path to contents, with no disk involved. The map
// is ordered, so the installed paths are handed over sorted, whatever order a test lists them in.
GuideCheck CheckWhole(const std::map<std::string, std::string>& files, const std::vector<Refusal>& refused = {})
{
    std::vector<std::string> installed;
    for (const auto& [path, data] : files)
        installed.push_back(path);
    return CheckGuideWhole(
        installed,
        [&](const std::string& path) -> std::optional<std::string> {
            // A path that is not in the map gives nullopt, which keeps a missing file apart from
            // one that is there but empty.
            const auto found = files.find(path);
            return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
        },
        refused);
}

// Turns the problems into the sentences an author reads, so the tests compare wording, place and
// order at once.
std::vector<std::string> Described(const std::vector<GuideProblem>& problems)
{
    std::vector<std::string> lines;
    for (const auto& problem : problems)
        lines.push_back(DescribeGuideProblem(problem));
    return lines;
}

// Each row gives an attribute's value as written and as a browser reads it. The decimal 38 and the
// hexadecimal 26 are both "&". Zero, a surrogate and a number past the last code point each become
// U+FFFD, and a name that is not recognised stays as it is.
TEST(CharacterReferences, AreDecodedAsABrowserDecodesAnAttributesValue)
{
    const struct {
        std::string written;
        std::string read;
    } cases[] = {
        {"salt &amp; pepper.jpg", "salt & pepper.jpg"},
        {"salt &#38; pepper.jpg", "salt & pepper.jpg"},
        {"salt &#x26; pepper.jpg", "salt & pepper.jpg"},
        {"salt &#X26 pepper.jpg", "salt & pepper.jpg"},  // a numeric reference needs no ";"
        {"caf&eacute;.htm", "caf\xC3\xA9.htm"},
        {"&#x5730;&#22259;.jpg", "\xE5\x9C\xB0\xE5\x9B\xB3.jpg"},  // 地図
        {"a&amp b.jpg", "a& b.jpg"},                                 // a legacy name without its ";"
        {"page.htm?a=1&copy=2", "page.htm?a=1&copy=2"},               // ... but not before "="
        {"a&ampb.jpg", "a&ampb.jpg"},                                 // ... nor before a letter
        {"a&apos.jpg", "a&apos.jpg"},                                 // a name taken only with its ";"
        {"a&apos;.jpg", "a'.jpg"},
        {"a&nosuch;.jpg", "a&nosuch;.jpg"},
        {"&#0;&#xD800;&#x110000;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&#128;", "\xE2\x82\xAC"},  // windows-1252's euro sign
        {"a&#.jpg", "a&#.jpg"},
        {"scene&num;3.jpg", "scene#3.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCharacterReferences(c.written), c.read) << c.written;
}

TEST(BrowserReading, AReferenceInALinkReachesTheFileItNamesAndOneInAStyleBlockDoesNot)
{
    const GuideCheck check = CheckWhole({
        {"index.htm", ShiftJisPage("<img src=\"salt &amp; pepper.jpg\"> <img src='salt &#38; pepper.jpg'>\n"
                                   "<div style=\"background: url(salt&#x20;&amp;&#x20;pepper.jpg)\"></div>\n"
                                   "<style>p { background: url(a&amp;b.jpg) }</style>")},
        {"salt & pepper.jpg", kJpegBytes},
        {"a&b.jpg", kJpegBytes},
    });
    // CSS has no character references: url(a&amp;b.jpg) names a file "a&amp;b.jpg".
    EXPECT_EQ(Described(check.faults), std::vector<std::string>{
        "index.htm:4: link \"a&amp;b.jpg\" leads to no installed file: correct the link, or add a&amp;b.jpg and run "
        "script/manifest"});
}

TEST(BrowserReading, CommentsScriptsAndEndTagsHoldNoLinks)
{
    const std::string page = ShiftJisPage(
        "<!-- <img src=\"gone.jpg\">\n<a href=\"gone.htm\"> -->\n"
        "<script>document.write('<img src=\"made.jpg\">');</script>\n"
        "</p src=\"not.jpg\"> <img\nsrc=\"a.jpg\"> <object data=\"manual.pdf\"></object> <video poster=\"p.png\">");
    std::vector<std::string> values;
    std::vector<int> lines;
    for (const PageLink& link : LinkValues(page)) {
        values.push_back(link.value);
        lines.push_back(link.lineNumber);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"a.jpg", "manual.pdf", "p.png"}));
    EXPECT_EQ(lines, (std::vector<int>{6, 6, 6}));
    // A file linked only inside a comment is not reached.
    const GuideCheck check = CheckWhole({{"index.htm", page}, {"a.jpg", kJpegBytes}});
    // The links that do count are still checked: a.jpg is in the guide, the other two are not.
    // gone.jpg, gone.htm, made.jpg and not.jpg must not be named.
    EXPECT_EQ(Described(check.faults), (std::vector<std::string>{
        "index.htm:6: link \"manual.pdf\" leads to no installed file: correct the link, or add manual.pdf and run "
        "script/manifest",
        "index.htm:6: link \"p.png\" leads to no installed file: correct the link, or add p.png and run "
        "script/manifest"}));
}

TEST(BrowserReading, AFragmentThatNamesNoPlaceOfItsPageIsWarnedOf)
{
    // Of the nine links, four are good: "#sec1", "#top", the empty "#", and "caf%C3%A9", which
    // meets "caf&eacute;" once each is decoded its own way. The rest fail because the id is inside
    // a comment, the name is on a <p> and not an <a>, the case differs, or there is no such place.
    const GuideCheck check = CheckWhole({
        {"index.htm", ShiftJisPage("<a href=\"story/ch1.htm#sec2\">2</a> <a href=\"story/ch1.htm#sec1\">1</a>\n"
                                   "<a href=\"about.htm#credits\">c</a> <a href=\"#top\">top</a> <a href=\"#here\">h</a>"
                                   " <a href=\"#nowhere\">n</a> <a href=\"about.htm#caf%C3%A9\">c</a>"
                                   " <a href=\"about.htm#\">a</a> <a href=\"story/ch1.htm#Sec1\">case</a>")},
        {"story/ch1.htm", ShiftJisPage("<h2 id=\"sec1\">1</h2> <!-- <a name=\"sec2\"> -->")},
        {"about.htm", ShiftJisPage("<a name=\"caf&eacute;\">x</a> <p name=\"credits\">names only an a</p>")},
    });
    // A missing place is a warning and no fault, since the page still opens.
    EXPECT_TRUE(check.faults.empty());
    EXPECT_EQ(Described(check.warnings), (std::vector<std::string>{
        "index.htm:2: link \"story/ch1.htm#sec2\" names the place \"sec2\", which story/ch1.htm does not hold (no "
        "id=\"sec2\"): a browser opens the page at its top: add id=\"sec2\" to the element meant, or correct the link",
        "index.htm:3: link \"about.htm#credits\" names the place \"credits\", which about.htm does not hold (no "
        "id=\"credits\"): a browser opens the page at its top: add id=\"credits\" to the element meant, or correct "
        "the link",
        "index.htm:3: link \"#here\" names the place \"here\", which this page does not hold (no id=\"here\"): a "
        "browser opens the page at its top: add id=\"here\" to the element meant, or correct the link",
        "index.htm:3: link \"#nowhere\" names the place \"nowhere\", which this page does not hold (no "
        "id=\"nowhere\"): a browser opens the page at its top: add id=\"nowhere\" to the element meant, or correct "
        "the link",
        "index.htm:3: link \"story/ch1.htm#Sec1\" names the place \"Sec1\", which story/ch1.htm does not hold (no "
        "id=\"Sec1\"): a browser opens the page at its top: add id=\"Sec1\" to the element meant, or correct the link",
    }));
}

TEST(BrowserReading, ANameHoldingHashOrPercentIsReachedByItsEscapedLink)
{
    // The link "100%41.jpg" is read as "100A.jpg", because %41 is an escape for "A". To reach a
    // file whose name really holds "%41", the percent sign itself must be escaped: %25, then 41.
    const GuideCheck check = CheckWhole({
        {"story/index.htm", ShiftJisPage("<img src=\"scene#3.jpg\"> <img src=\"scene%233.jpg\">\n"
                                         "<img src=\"100%41.jpg\"> <img src=\"100%2541.jpg\"> <img src=\"../top#1.gif\">")},
        {"story/scene#3.jpg", kJpegBytes},
        {"story/100%41.jpg", kJpegBytes},
        {"top#1.gif", kGifBytes},
    });
    EXPECT_EQ(Described(check.faults), (std::vector<std::string>{
        "story/index.htm:2: link \"scene#3.jpg\" leads to no installed file: story/scene#3.jpg is in the guide, but "
        "its name holds \"#\", which a browser reads as the start of a place in the page: write \"scene%233.jpg\" here",
        "story/index.htm:3: link \"100%41.jpg\" leads to no installed file: story/100%41.jpg is in the guide, but its "
        "name holds \"%\", which a browser reads as an escape: write \"100%2541.jpg\" here",
        "story/index.htm:3: link \"../top#1.gif\" leads to no installed file: top#1.gif is in the guide, but its name "
        "holds \"#\", which a browser reads as the start of a place in the page: write \"../top%231.gif\" here",
    }));
    // The first argument is the folder of the page that links, the second the file's path in the
    // guide. The result is ready to paste into a page, with "#" and "%" already escaped.
    EXPECT_EQ(RelativeLink("story", "story/scene#3.jpg"), "scene%233.jpg");
    EXPECT_EQ(RelativeLink("", "story/100%.jpg"), "story/100%25.jpg");
    // An offered name needs no escape.
    EXPECT_EQ(AsciiNameFor("\xE5\x9C\xB0\xE5\x9B\xB3#2.gif", false), "picture2.gif");
    // The accented letter keeps its base letter and the "%" is dropped, while the space stays.
    EXPECT_EQ(AsciiNameFor("caf\xC3\xA9 100%.htm", false), "cafe 100.htm");
}

// First each kind is tried under its proper extension, then one file at a time whose bytes and
// name disagree.
TEST(FileKinds, EveryKindABrowserShowsIsCarriedWhenItsFirstBytesAgree)
{
    // The binary samples are given their lengths because they hold NUL bytes, at which a string
    // made from the bare literal would stop.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    const std::string webp("RIFF\x10\0\0\0WEBPVP8 ", 16);
    const std::string ico("\0\0\1\0\1\0\x10\x10", 8);
    const std::string bmp = [] {
        std::string b("BM\x1E\0\0\0\0\0\0\0\x1A\0\0\0", 14);
        b.resize(30, '\0');
        return b;
    }();
    // The literal is split after \x20 because the "f" of "ftyp" is a hexadecimal digit and would
    // be taken into the escape.
    const std::string mp4("\0\0\0\x20" "ftypisom\0\0\2\0", 16);
    const std::string webm("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8);
    // The <svg> tag comes after an XML declaration and a comment, so the kind cannot be told from
    // the very first bytes alone.
    const std::string svg = "<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const std::string pdf = "%PDF-1.7\n";
    // The script and the text file hold Shift-JIS, the encoding of the pages that load them.
    // "p/a.MP4" shows that the extension's case does not matter. No page links the files in p/,
    // which is no fault, and just the faults are compared.
    std::map<std::string, std::string> files{
        {"index.htm", ShiftJisPage("<script src=\"menu.js\"></script> <a href=\"read.txt\">r</a>")},
        {"menu.js", "document.title = '\x92\x6E\x90\x7D';\n"},
        {"read.txt", "\x92\x6E\x90\x7D\r\n"},
        {"p/a.png", png}, {"p/a.webp", webp}, {"p/a.ico", ico}, {"p/a.bmp", bmp}, {"p/a.MP4", mp4},
        {"p/a.webm", webm}, {"p/a.svg", svg}, {"p/a.pdf", pdf},
    };
    EXPECT_EQ(Described(CheckWhole(files).faults), std::vector<std::string>{});
    // The advice depends on what the bytes turn out to be. A kind that browsers show gets a new
    // extension, a TIFF gets a convert command, an unknown kind is to be taken out, and text in
    // the wrong encoding is to be saved again.
    const struct {
        std::string path;
        std::string bytes;
        std::string said;
    } wrong[] = {
        {"p/b.png", kJpegBytes, "p/b.png: not a PNG picture: its bytes are a JPEG picture: rename it \"b.jpg\""},
        {"p/b.pdf", png, "p/b.pdf: not a PDF document: its bytes are a PNG picture: rename it \"b.png\""},
        {"p/b.mp4", webm, "p/b.mp4: not an MP4 video: its bytes are a WebM video: rename it \"b.webm\""},
        {"p/b.svg", "<html><body></body></html>",
         "p/b.svg: not an SVG picture: its bytes are an HTML page: rename it \"b.htm\""},
        {"p/b.webp", std::string("II*\0\x08\0\0\0", 8),
         "p/b.webp: not a WebP picture: its bytes are a TIFF picture: convert it (ImageMagick): convert "
         "tiff:p/b.webp webp:p/b.webp"},
        {"p/b.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
         "p/b.doc: no kind of file a browser on Windows shows from the disk: its bytes are bytes of no kind the check "
         "knows (0xD0 0xCF 0x11 0xE0), which a browser offers to save rather than show: take it out of the guide's "
         "folder (no page links it)"},
        {"p/b.dat", pdf, "p/b.dat: no kind of file a browser on Windows shows from the disk: its bytes are a PDF "
                         "document: rename it \"b.pdf\""},
        {"p/b.js", std::string("\xFF\xFEv\0a\0r\0", 8),
         "p/b.js: a script in UTF-16 text, which the Shift-JIS pages of the guide cannot read: save it in Shift-JIS "
         "(code page 932) or ASCII"},
        {"p/b.txt", "\xE5\x9C\xB0\xE5\x9B\xB3\n",
         "p/b.txt:1: the text file reads as UTF-8, not as the Shift-JIS of the pages that load it: save it in "
         "Shift-JIS (code page 932)"},
    };
    for (const auto& w : wrong) {
        // Each file stands alone beside an empty start page, so the one fault expected must be its
        // own. The page has no links, which is why the advice for p/b.doc says that no page links
        // it.
        std::map<std::string, std::string> one{{"index.htm", ShiftJisPage("")}, {w.path, w.bytes}};
        EXPECT_EQ(Described(CheckWhole(one).faults), std::vector<std::string>{w.said}) << w.path;
    }
}

}  // namespace
