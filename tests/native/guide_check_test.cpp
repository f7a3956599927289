// The build's check of the guide: links between installed pages and files as a browser on Windows follows them,
// each file's kind, and each page's bytes, for any guide.
#include "tools/guide/guide_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "installer/setup_run.h"
#include "platform/fake/fake_platform.h"
#include "state/install_state.h"
#include "tests/native/guide_fixture.h"
#include "tools/guide/page_encoding.h"

namespace {

// A guide in memory: guide path -> bytes.
struct Guide {
    // Keys sort in byte order and Check() lists the files in that order, so the expected problems
    // below are written in it too. Capitals sort before small letters: "a/Text.HTM" comes ahead of
    // "a/dead.HTM".
    std::map<std::string, std::string> files;

    std::vector<GuideProblem> Check() const
    {
        std::vector<std::string> installed;
        for (const auto& [path, data] : files)
            installed.push_back(path);
        // CheckGuide gets the list of installed paths and a reader for their bytes, so no test
        // here touches a disk. The reader answers nullopt for a path outside the map, which
        // CheckGuide treats as a file that cannot be read, not as an empty one.
        return CheckGuide(installed, [&](const std::string& path) -> std::optional<std::string> {
            const auto found = files.find(path);
            if (found == files.end())
                return std::nullopt;
            return found->second;
        });
    }
};

// Comparing the finished messages pins down path, line number, cause and advice together, so a
// change of wording in DescribeGuideProblem has to be carried into the expected strings here.
std::vector<std::string> Described(const std::vector<GuideProblem>& problems)
{
    std::vector<std::string> lines;
    for (const auto& problem : problems)
        lines.push_back(DescribeGuideProblem(problem));
    return lines;
}

TEST(GuideCheck, AGuideThatHoldsTogetherHasNoProblems)
{
    // One link of each harmless sort: down into a folder, out to the web, up with a fragment
    // ("../index.htm#top" from story05 is index.htm) and within the page. story01.jpg is linked by
    // no page, which is not a problem in itself.
    Guide guide{{
        {"index.htm", ShiftJisPage("<a href=\"story05/index.htm\">5</a> <a href=\"http://example.com/\">out</a>")},
        {"story05/index.htm",
         ShiftJisPage("<img src=\"map01.gif\"> <a href=\"../index.htm#top\">up</a> <a href=\"#a\">a</a>")},
        {"story05/map01.gif", kGifBytes},
        {"story05/story01.jpg", kJpegBytes},
    }};
    EXPECT_EQ(Described(guide.Check()), std::vector<std::string>{});
}

TEST(GuideCheck, NamesThePageTheLineAndTheLinkOfEveryDeadLink)
{
    Guide guide{{
        {"index.htm", ShiftJisPage("<a href=\"story05/index.htm\">5</a>\n<a href=\"story06/index.htm\">6</a>")},
        {"story05/index.htm",
         ShiftJisPage("<p>\n<img src=\"map01.gif\">\n<img src=\"map02.gif\">\n<a href=\"../../x.htm\">")},
        {"story05/map01.gif", kGifBytes},
    }};
    EXPECT_EQ(Described(guide.Check()), (std::vector<std::string>{
        "index.htm:3: link \"story06/index.htm\" leads to no installed file: correct the link, or add "
        "story06/index.htm and run script/manifest",
        "story05/index.htm:4: link \"map02.gif\" leads to no installed file: correct the link, or add "
        "story05/map02.gif and run script/manifest",
        "story05/index.htm:5: link \"../../x.htm\" leads to no installed file: it climbs above the guide's folder, "
        "starts at a root or names a folder: write the path of a file from this page's folder",
    }));
}

TEST(GuideCheck, AFileThatIsNotInstalledIsNoTarget)
{
    // The "_" pages and the manifest are embedded but never written, so a link to one is dead on the user's disk.
    const std::string manifest = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n"
                                 "_INDEX RCDATA \"_index.htm\"\r\nMAGIC_MAG1 RCDATA \"magic\\mag1.gif\"\r\n";
    // The manifest separates folders with a backslash and guide paths use a slash, so
    // "magic\mag1.gif" comes back as "magic/mag1.gif". The lines for files.txt and _index.htm are
    // dropped.
    const std::vector<std::string> installed = InstalledGuidePaths(manifest);
    EXPECT_EQ(installed, (std::vector<std::string>{"index.htm", "magic/mag1.gif"}));
    // _index.htm has bytes here although it is not in the installed list, so the expected problem
    // shows that the list decides what a link can reach, not whether the bytes exist.
    const std::map<std::string, std::string> files{
        {"index.htm",
         ShiftJisPage("<a href=\"_index.htm\">x</a><a href=\"files.txt\">y</a><img src=\"magic/mag1.gif\">")},
        {"magic/mag1.gif", kGifBytes},
        {"_index.htm", ShiftJisPage("")},
    };
    // The reader uses at(), which throws for a path that is not in the map. Should the check ever
    // try to read files.txt, the test fails with an exception instead of passing unnoticed.
    const auto problems = CheckGuide(installed, [&](const std::string& path) -> std::optional<std::string> {
        return files.at(path);
    });
    // Neither message offers the usual advice to add the file and run script/manifest, since both
    // files are in the manifest already and would still not be installed.
    EXPECT_EQ(Described(problems), (std::vector<std::string>{
        "index.htm:2: link \"_index.htm\" leads to no installed file: files whose names begin with \"_\" are not "
        "installed: rename the file without the \"_\" and change the link, or take the link out",
        "index.htm:2: link \"files.txt\" leads to no installed file: the manifest is not installed: take the link "
        "out",
    }));
}

TEST(GuideCheck, TheFilesEmbeddedButNotInstalledAreThoseWhoseNamesBeginWithAnUnderscore)
{
    // The underscore counts in the file's own name, not in a folder's: "sub\_draft.htm" is
    // embedded only, while "_dir\x.htm" is installed. files.txt belongs to neither list, and the
    // blank line at the end yields no entry.
    const std::string manifest = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n"
                                 "_INDEX RCDATA \"_index.htm\"\r\nSUB_DRAFT RCDATA \"sub\\_draft.htm\"\r\n"
                                 "_DIR_X RCDATA \"_dir\\x.htm\"\r\n\r\n";
    EXPECT_EQ(EmbeddedOnlyGuidePaths(manifest), (std::vector<std::string>{"_index.htm", "sub/_draft.htm"}));
    EXPECT_EQ(InstalledGuidePaths(manifest), (std::vector<std::string>{"index.htm", "_dir/x.htm"}));
    EXPECT_EQ(DescribeEmbeddedOnly("payload/_index.htm"),
              "warning: payload/_index.htm: embedded in the program, readable by anyone who has it, not installed");
}

// The guide paths a setup run wrote, in the order it wrote them, read from the fakes' journal.
std::vector<std::string> WrittenGuidePaths(const Journal& journal, const std::string& contentDir)
{
    std::vector<std::string> paths;
    for (const std::string& step : journal) {
        // What follows the prefix is taken as the guide path, so contentDir has to end with its
        // separator. Without it each path would keep a leading slash and match nothing in the
        // manifest's list.
        const std::string prefix = "write " + contentDir;
        // rfind with position 0 can match at the very start and nowhere else, which makes it a
        // test for "begins with". Other journal steps, and writes outside the content folder, are
        // passed over.
        if (step.rfind(prefix, 0) != 0)
            continue;
        std::string path = step.substr(prefix.size());
        std::replace(path.begin(), path.end(), '\\', '/');
        // Repeats are kept, so a run that wrote index.htm twice would show up as an extra entry in
        // the comparison.
        paths.push_back(path);
    }
    return paths;
}

TEST(GuideCheck, ChecksWhatASetupRunInstalls)
{
    // The manifest's own line, an "_" page, and a line repeating the one before it: a run writes none of them.
    const std::string manifest = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n"
                                 "INDEX RCDATA \"index.htm\"\r\n_INDEX RCDATA \"_index.htm\"\r\n"
                                 "MAGIC_MAG1 RCDATA \"magic\\mag1.gif\"\r\n";
    FakeSystem system;
    system.files.dirs.insert("C:\\Roaming");
    ContentRoot = "C:\\Roaming\\";
    // The contents are as short as they can be because this test compares paths, not bytes. The
    // manifest itself is the FILES item, so the run and InstalledGuidePaths work from the same
    // text.
    system.payload.items = {
        {"FILES", manifest}, {"INDEX", "<html>"}, {"_INDEX", "<html>"}, {"MAGIC_MAG1", "GIF89a"}};
    system.payload.AddChecksumTable();
    RunSetup(system.os, [] {});

    const std::vector<std::string> installed = InstalledGuidePaths(manifest);
    EXPECT_EQ(installed, (std::vector<std::string>{"index.htm", "magic/mag1.gif"}));
    // This ties the check to the program: the paths the run wrote must equal the list the check
    // works from, in the same order and without the repeated line. If setup's rule for what it
    // writes changes, InstalledGuidePaths has to change with it, or the check would vouch for
    // files no user gets.
    EXPECT_EQ(WrittenGuidePaths(system.journal, ContentDir()), installed);
}

TEST(GuideCheck, NamesEveryFileThatIsNotWhatItsExtensionSays)
{
    // The bytes of setup.exe are given with their length, 8, because a string built from the bare
    // literal would end at the first zero byte, after three bytes, and the message quotes four.
    // notes.txt and ok.jpeg are the files that pass.
    Guide guide{{
        {"a/gif-as-jpeg.jpg", kGifBytes},
        {"a/jpeg-as-gif.gif", kJpegBytes},
        {"a/empty.gif", ""},
        {"a/text.htm", "plain text"},
        {"a/utf8.htm", "<html><meta charset=\"utf-8\">"},
        {"a/notes.txt", "text"},
        {"a/setup.exe", std::string("MZ\x90\0\3\0\0\0", 8)},
        {"a/ok.jpeg", kJpegBytes},
    }};
    // Each faulty file gets one problem. text.htm fails as no HTML page and is not blamed for its
    // missing encoding as well, while utf8.htm has its <html> tag and so gets as far as the check
    // of its declaration.
    EXPECT_EQ(Described(guide.Check()), (std::vector<std::string>{
        "a/empty.gif: empty file: put its contents back, or take it out of the guide's folder (no page links it)",
        "a/gif-as-jpeg.jpg: not a JPEG picture: its bytes are a GIF picture: rename it \"gif-as-jpeg.gif\"",
        "a/jpeg-as-gif.gif: not a GIF picture: its bytes are a JPEG picture: rename it \"jpeg-as-gif.jpg\"",
        "a/setup.exe: no kind of file a browser on Windows shows from the disk: its bytes are bytes of no kind the "
        "check knows (0x4D 0x5A 0x90 0x00), which a browser offers to save rather than show: take it out of the "
        "guide's folder (no page links it)",
        "a/text.htm: not an HTML page: no <html> tag in its first 512 bytes (its bytes are plain ASCII text): begin "
        "it with <html>",
        "a/utf8.htm:1: the page declares the encoding \"utf-8\", not Shift_JIS: save it in Shift-JIS (code page 932) "
        "and replace that <meta> with <meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
    }));
}

// Windows, its browsers and the program ignore the case of an extension; the first bytes still have to agree.
TEST(GuideCheck, KnowsEachKindByItsExtensionInAnyCaseAndByItsFirstBytes)
{
    // The three links of index.htm match their files' case exactly, so this is about extensions
    // alone. dead.HTM shows that a page with a capital extension is also searched for links, not
    // just accepted as a page.
    Guide guide{{
        {"index.htm", ShiftJisPage("<img src=\"a/UPPER.JPG\"> <img src=\"a/Mixed.Gif\"> <a href=\"a/PAGE.HTM\">p</a>")},
        {"a/UPPER.JPG", kJpegBytes},
        {"a/Mixed.Gif", kGifBytes},
        {"a/PAGE.HTM", ShiftJisPage("<a href=\"../index.htm\">up</a>")},
        {"a/Long.JPEG", kJpegBytes},
        {"a/Other.Html", ShiftJisPage("")},
        {"a/GifAsJpeg.JPG", kGifBytes},
        {"a/JpegAsGif.GIF", kJpegBytes},
        {"a/Text.HTM", "plain text"},
        {"a/dead.HTM", ShiftJisPage("<img src=\"gone.jpg\">")},
    }};
    // The suggested name keeps the stem as it is written and takes a small-letter extension for
    // the kind the bytes show: "GifAsJpeg.JPG" becomes "GifAsJpeg.gif".
    EXPECT_EQ(Described(guide.Check()), (std::vector<std::string>{
        "a/GifAsJpeg.JPG: not a JPEG picture: its bytes are a GIF picture: rename it \"GifAsJpeg.gif\"",
        "a/JpegAsGif.GIF: not a GIF picture: its bytes are a JPEG picture: rename it \"JpegAsGif.jpg\"",
        "a/Text.HTM: not an HTML page: no <html> tag in its first 512 bytes (its bytes are plain ASCII text): begin "
        "it with <html>",
        "a/dead.HTM:2: link \"gone.jpg\" leads to no installed file: correct the link, or add a/gone.jpg and run "
        "script/manifest",
    }));
}

// "地図を見る" in UTF-8: every byte of it is Shift-JIS too, so only reading it as UTF-8 tells the mistake.
const std::string kUtf8AlsoShiftJis = "\xE5\x9C\xB0\xE5\x9B\xB3\xE3\x82\x92\xE8\xA6\x8B\xE3\x82\x8B";

TEST(GuideCheck, APageIsTheShiftJisItDeclaresFromFirstByteToLast)
{
    const std::string saveAsShiftJis = ": the page reads as UTF-8, not as the Shift_JIS it declares: save it in "
                                       "Shift-JIS (code page 932)";
    // Each case puts the place and the bytes in front of this, with "is" for one byte and "are"
    // for a pair. Text standing before the fault on the same line is quoted in UTF-8: 0x82 0xA0
    // ahead of 0xFD appears as the three bytes E3 81 82. With a line break between them, as in the
    // case of 0x85 0x40, nothing is quoted.
    const std::string notShiftJis = " not Shift-JIS (code page 932), which the page declares: save it in Shift-JIS";
    struct Case {
        const char* what;
        std::string page;
        std::string fault;  // empty for none
    };
    // ShiftJisPage() puts the body on line 2.
    const std::vector<Case> cases{
        {"Shift-JIS text", ShiftJisPage("\x92\x6E\x90\x7D\x82\xF0\x8C\xA9\x82\xE9"), ""},
        {"half-width katakana", ShiftJisPage("\xB1\xB2\xB3"), ""},
        {"only ASCII", ShiftJisPage("map"), ""},
        {"a user-defined character", ShiftJisPage("\xF0\x40"), ""},
        {"UTF-8 whose bytes are Shift-JIS too", ShiftJisPage("line\n" + kUtf8AlsoShiftJis), "p.htm:3" + saveAsShiftJis},
        {"UTF-8 that is no Shift-JIS", ShiftJisPage("\xE6\x97\xA5\xE6\x9C\xAC"), "p.htm:2" + saveAsShiftJis},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + ShiftJisPage(""), "p.htm:1" + saveAsShiftJis},
        {"a byte no character starts with", ShiftJisPage("a\nb\x80"), "p.htm:3: byte 0x80 after \"b\" is" + notShiftJis},
        {"0xA0", ShiftJisPage("\xA0"), "p.htm:2: byte 0xA0 is" + notShiftJis},
        {"0xFD", ShiftJisPage("\x82\xA0\xFD"), "p.htm:2: byte 0xFD after \"\xE3\x81\x82\" is" + notShiftJis},
        {"a pair that is no character", ShiftJisPage("\x82\xA0\n\x85\x40"),
         "p.htm:3: bytes 0x85 0x40 are" + notShiftJis},
        {"a lead byte before a line break", ShiftJisPage("\x82\n"), "p.htm:2: bytes 0x82 0x0A are" + notShiftJis},
        {"a lead byte at the very end", ShiftJisPage("") + "\x82", "p.htm:4: byte 0x82 is" + notShiftJis},
    };
    for (const Case& c : cases) {
        // The braces are, from the outside in, the Guide, its map and the one entry of that map.
        Guide guide{{{"p.htm", c.page}}};
        EXPECT_EQ(Described(guide.Check()), c.fault.empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.fault})
            << c.what;
    }
    // This confirms what the UTF-8 case above rests on: the Shift-JIS reading finds no fault in
    // these bytes, so the problem reported there can come from nothing but the comparison with
    // UTF-8.
    EXPECT_EQ(FirstNonShiftJisByte(kUtf8AlsoShiftJis), std::string_view::npos);
}

TEST(PageEncoding, TellsWellFormedUtf8FromBytesThatOnlyLookLikeIt)
{
    // The result is the index of the first byte outside ASCII, so 2 for "ab" followed by C3 A9,
    // and npos both for pure ASCII and for bytes that are not well-formed UTF-8. The ill-formed
    // ones look plausible: C0 AF would be a two-byte "/", ED A0 80 would be U+D800, F4 90 80 80
    // would be U+110000, and E3 81 lacks its third byte.
    const struct { const char* what; std::string text; std::size_t firstOutsideAscii; } cases[] = {
        {"ASCII", "abc", std::string_view::npos},
        {"two bytes", "ab\xC3\xA9", 2},
        {"four bytes", "\xF0\x9F\x97\xBA", 0},
        {"an overlong form", "a\xC0\xAF", std::string_view::npos},
        {"a surrogate", "a\xED\xA0\x80", std::string_view::npos},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", std::string_view::npos},
        {"cut off", "a\xE3\x81", std::string_view::npos},
        {"Shift-JIS", "\x92\x6E\x90\x7D", std::string_view::npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstUtf8NonAsciiByte(c.text), c.firstOutsideAscii) << c.what;
}

TEST(GuideCheck, AFileThatCannotBeReadIsNamed)
{
    // The path is listed as installed but its reader yields nothing. That is a problem of its own,
    // and the page is not then reported as empty or as lacking a declaration.
    const auto problems = CheckGuide({"index.htm"}, [](const std::string&) { return std::nullopt; });
    EXPECT_EQ(Described(problems),
              std::vector<std::string>{"index.htm: cannot be read: make it readable (chmod a+r index.htm)"});
}

TEST(GuideLinkValues, FindsHrefAndSrcInEveryQuotingAndCaseWithTheirLines)
{
    const std::string html =
        "<a href=\"a.htm\">x</a> <IMG SRC='b.gif'>\n<a href = c.jpg>y</a>"
        "<img\nsrc=\"d/e.jpg\" alt=\"1\"> <p data-src=\"no.jpg\">";
    const auto links = LinkValues(html);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& link : links)
        got.emplace_back(link.value, link.lineNumber);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"a.htm", 1}, {"b.gif", 1}, {"c.jpg", 2}, {"d/e.jpg", 3}}));
}

TEST(GuideLinkValues, SkipsTheSecondByteOfShiftJisCharacters)
{
    // A lead byte always takes the next byte with it, so the space here cannot open an attribute.
    const std::string html = "<p>\x83\x20src=\"hidden.jpg\"</p>\n\x82\xA0<img src=\"seen.jpg\">";
    const auto links = LinkValues(html);
    // ASSERT stops the test here when the count is wrong, since links[0] below must exist.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].value, "seen.jpg");
    EXPECT_EQ(links[0].lineNumber, 2);
}

TEST(GuideLinks, TellLinksThatLeaveTheGuide)
{
    // This judges by the form of the link alone, whether or not a file is there. A colon marks a
    // scheme only ahead of the first slash, so "a/b:c.htm" is a path inside the guide. An empty
    // link and a bare fragment name no other file, so there is nothing to look up for them.
    const struct { const char* link; bool inside; } cases[] = {
        {"index.htm", true},        {"../story01/map01.gif", true}, {"./att01.jpg", true},
        {"#top", false},            {"", false},                    {"http://example.com/", false},
        {"mailto:a@b.example", false}, {"//host/x.htm", false},     {"HTTPS://x", false},
        {"a/b:c.htm", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaysInGuide(c.link), c.inside) << c.link;
}

// As a browser reads a file: address on Windows: escapes decoded, the case of neither link nor file counting,
// fragment and query aside, spaces around the address and line breaks in it dropped.
TEST(GuideCheck, LinksReachFilesAsABrowserOnWindowsFollowsThem)
{
    Guide guide{{
        {"index.htm", ShiftJisPage("<img src=\"pics/old%20castle.jpg\">\n<img src=\"Pics/Old%20Castle.JPG#x\">\n"
                           "<a href=\"SUB/INDEX.HTM?from=top\">s</a>\n<a href=\" sub/index.htm \">s</a>\n"
                           "<a href=\"sub/\nindex.htm\">s</a>\n<a href=\"sub\\index.htm\">s</a>\n"
                           "<img src=\"pics/old castle.jpg\">\n<img src=\"pics/old%2520castle.jpg\">\n"
                           "<img src=\"pics/oldcastle.jpg\">")},
        {"pics/old castle.jpg", kJpegBytes},
        {"sub/index.htm", ShiftJisPage("<a href=\"..\\Index.Htm\">up</a>")},
    }};
    // The message quotes the link as the page has it, but the file to add by its decoded path,
    // which is the name the file would need on disk.
    EXPECT_EQ(Described(guide.Check()), (std::vector<std::string>{
        "index.htm:10: link \"pics/old%2520castle.jpg\" leads to no installed file: correct the link, or add "
        "pics/old%20castle.jpg and run script/manifest",
        "index.htm:11: link \"pics/oldcastle.jpg\" leads to no installed file: correct the link, or add "
        "pics/oldcastle.jpg and run script/manifest",
    }));
}

TEST(GuideLinks, AsABrowserReadsTheAttribute)
{
    // Spaces and tabs go at both ends but stay in the middle, so " a b.htm " keeps one space. Line
    // breaks go wherever they are. A value of nothing but blanks becomes empty, which StaysInGuide
    // does not count as a link into the guide.
    const struct { const char* value; const char* address; } cases[] = {
        {"a.htm", "a.htm"},     {"  a.htm\t", "a.htm"}, {"a\n.htm", "a.htm"},
        {"a\r\n.htm", "a.htm"}, {" a b.htm ", "a b.htm"}, {" \t ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsBrowserReadsIt(c.value), c.address) << c.value;
}

TEST(GuideLinks, ResolveRelativeToThePagesFolder)
{
    // An empty folder is the guide's own, and nullopt means that the link can name no file. The
    // fragment is cut before escapes are decoded, so "a%23b.htm#c" gives "a#b.htm". A decoded
    // "%2e%2e" still climbs like "..", an escaped separator is refused, and a broken escape such
    // as "%zz" stays as written. Case is kept here; that "Sub" may reach "sub" is settled when the
    // path is matched with the files.
    const struct { const char* folder; const char* link; std::optional<std::string> path; } cases[] = {
        {"", "system1/index.htm", "system1/index.htm"},
        {"story01", "map01.gif", "story01/map01.gif"},
        {"story01", "../index.htm", "index.htm"},
        {"story01", "../story02/index.htm#top", "story02/index.htm"},
        {"story01", "./story03.jpg", "story01/story03.jpg"},
        {"monster", "../monster/./m305.jpg?x=1", "monster/m305.jpg"},
        {"story01", "../../index.htm", std::nullopt},
        {"", "../index.htm", std::nullopt},
        {"story01", "/index.htm", std::nullopt},
        {"story01", "a//b.htm", std::nullopt},
        {"story01", "sub/", std::nullopt},
        {"pics", "old%20castle.jpg", "pics/old castle.jpg"},
        {"", "a%2Fb.htm", std::nullopt},
        {"", "a%2fb.htm", std::nullopt},
        {"", "100%.htm", "100%.htm"},
        {"", "%zz.htm", "%zz.htm"},
        {"", "a%2.htm", "a%2.htm"},
        {"", "sub\\page.htm", "sub/page.htm"},
        {"sub", "..%5Cindex.htm", std::nullopt},
        {"sub", "..\\index.htm", "index.htm"},
        {"", "%2e%2E\\index.htm", std::nullopt},
        {"", "%2e%2e/index.htm", std::nullopt},
        {"", "a%23b.htm#c", "a#b.htm"},
        {"", "Sub/Page.HTM", "Sub/Page.HTM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveLink(c.folder, c.link), c.path) << c.folder << " + " << c.link;
}

// A page's encoding is declared as a browser finds the declaration: the first <meta> that names one, by any of
// Shift_JIS's labels in the Encoding Standard, in any case, quoted or not.
TEST(GuideCheck, APageDeclaresShiftJisByAnyOfItsLabelsInEitherMetaForm)
{
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";
    // The whole <head> is on line 1 here: the declaration goes right after its tag.
    const std::string none = "p.htm:1: the page declares no encoding, so a browser would guess one: add " + meta +
                             " on line 1, right after <head>";
    // The label appears in the message as the page wrote it, so the author can search for it.
    const auto other = [&](const std::string& label) {
        return "p.htm:1: the page declares the encoding \"" + label + "\", not Shift_JIS: save it in Shift-JIS (code "
               "page 932) and replace that <meta> with " + meta;
    };
    // A label has to match as a whole, so "shift_jis2004" is reported although it begins with a
    // valid one. A content= value counts only beside http-equiv, and a <meta> inside a comment
    // does not count. Those pages are told that they declare nothing, not that they declare
    // something wrong.
    const struct { const char* what; std::string head; std::string fault; } cases[] = {
        {"windows-31j", "<meta charset=\"windows-31j\">", ""},
        {"csshiftjis", "<meta charset=csshiftjis>", ""},
        {"MS932", "<META CHARSET='MS932'>", ""},
        {"ms_kanji", "<meta charset=\" ms_kanji \">", ""},
        {"shift-jis", "<meta charset=\"Shift-JIS\" />", ""},
        {"shift_jis", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">", ""},
        {"sjis", "<meta content=\"text/html;charset=SJIS\" http-equiv=content-type>", ""},
        {"Windows-31J quoted in content", "<meta http-equiv=\"content-type\" content='text/html; charset=\"Windows-31J\"'>",
         ""},
        {"x-sjis", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset = x-sjis\">", ""},
        {"UTF-8", "<meta charset=\"utf-8\">", other("utf-8")},
        {"the first declaration decides", "<meta charset=\"utf-8\"><meta charset=\"shift_jis\">", other("utf-8")},
        {"content without http-equiv", "<meta name=\"x\" content=\"text/html; charset=shift_jis\">", none},
        {"in a comment", "<!-- <meta charset=\"shift_jis\"> -->", none},
        {"only in the text", "<title>charset=shift_jis</title>", none},
        {"a label that is no Shift_JIS label", "<meta charset=\"shift_jis2004\">", other("shift_jis2004")},
    };
    for (const auto& c : cases) {
        // The page is put together by hand because each case needs its own <head>. The body holds
        // real Shift-JIS bytes, so in the cases that expect no fault the label is accepted
        // together with text that fits it.
        Guide guide{{{"p.htm", "<html><head>" + c.head + "</head>\n<body>\x92\x6E\x90\x7D</body></html>\n"}}};
        EXPECT_EQ(Described(guide.Check()), c.fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fault})
            << c.what;
    }
}

// Bytes valid as code page 932 are the Shift-JIS they declare, Microsoft's additions included, even when they read
// as UTF-8 too, unless that reading holds characters code page 932 has (written in Shift-JIS, they would be other
// bytes): only then was the page saved as UTF-8 by mistake.
TEST(GuideCheck, APageIsJudgedByWhatItsBytesReadAsInCodePage932)
{
    const std::string readsAsUtf8 = "p.htm:2: the page reads as UTF-8, not as the Shift_JIS it declares: save it in "
                                    "Shift-JIS (code page 932)";
    // C3 BD is two half-width katakana in code page 932 and U+00FD in UTF-8. The code page has no
    // U+00FD, so the UTF-8 reading is no evidence of a mistake and the page passes. C2 B0 reads as
    // the degree sign, which the code page does have, so the page is faulted. One such character
    // is enough, as U+00FD followed by a kana shows.
    const struct { const char* what; std::string body; std::string fault; } cases[] = {
        {"half-width katakana that read as UTF-8 U+00FD, which code page 932 lacks", "\xC3\xBD", ""},
        {"half-width katakana that read as UTF-8 U+00FD and U+00FE", "\xC3\xBD and \xC3\xBE", ""},
        {"NEC row 13 (circled digit one)", "\x87\x40", ""},
        {"NEC row 13, last", "\x87\x9C", ""},
        {"NEC-selected IBM extensions, first", "\xED\x40", ""},
        {"NEC-selected IBM extensions, last", "\xEE\xFC", ""},
        {"IBM extensions, first", "\xFA\x40", ""},
        {"IBM extensions, last", "\xFC\x4B", ""},
        {"UTF-8 of the degree sign, which code page 932 has at 0x81 0x8B", "\xC2\xB0", readsAsUtf8},
        {"UTF-8 of U+00FD, which code page 932 lacks, then of a kana, which it has", "\xC3\xBD\xE3\x81\x82",
         readsAsUtf8},
        {"UTF-8 of Japanese that is Shift-JIS too", kUtf8AlsoShiftJis, readsAsUtf8},
    };
    for (const auto& c : cases) {
        Guide guide{{{"p.htm", ShiftJisPage(c.body)}}};
        EXPECT_EQ(Described(guide.Check()), c.fault.empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.fault})
            << c.what;
    }
}

// A browser on Windows splits a file's address into steps before it decodes the escapes, and takes no escaped
// separator for one: such a link reaches no file, and the check says why.
TEST(GuideCheck, RefusesALinkThatEncodesAFolderSeparatorByName)
{
    Guide guide{{
        {"index.htm", ShiftJisPage("<img src=\"pics%2Fcastle.gif\">\n<img src=\"pics%2fcastle.gif\">\n"
                                   "<img src=\"pics%5Ccastle.gif\">\n<a href=\"pics%5cpage.htm#a%2Fb\">p</a>\n"
                                   "<img src=\"pics/castle.gif?x=a%2Fb\">")},
        {"pics/castle.gif", kGifBytes},
        {"pics/page.htm", ShiftJisPage("")},
    }};
    const std::string why = " which a browser on Windows does not take for one in a file's address: write / instead";
    EXPECT_EQ(Described(guide.Check()), (std::vector<std::string>{
        "index.htm:2: link \"pics%2Fcastle.gif\" encodes a folder separator (%2F)," + why,
        "index.htm:3: link \"pics%2fcastle.gif\" encodes a folder separator (%2F)," + why,
        "index.htm:4: link \"pics%5Ccastle.gif\" encodes a folder separator (%5C)," + why,
        "index.htm:5: link \"pics%5cpage.htm#a%2Fb\" encodes a folder separator (%5C)," + why,
    }));
}

// The author's own disk is not the user's: a link there works while the author checks the pages and nowhere else.
TEST(GuideCheck, RefusesALinkToTheAuthorsOwnDiskByName)
{
    const std::string why = ", which points at the author's own disk, not into the guide the user installs: link to "
                            "the file from this page's folder";
    // StaysInGuide answers false for a link such as "//host/x.htm", so these forms need a test of
    // their own; being outside the guide would otherwise let them pass like a web address. The
    // scheme is recognised in any case, and drive and network paths with either kind of slash.
    const struct { std::string link; std::string kind; } cases[] = {
        {"file:///C:/guide/index.htm", "a file: address"},
        {"FILE://server/share/index.htm", "a file: address"},
        {"C:\\guide\\index.htm", "a drive path"},
        {"c:/guide/index.htm", "a drive path"},
        {"\\\\server\\share\\index.htm", "a network path (\\\\server\\...)"},
        {"//server/share/index.htm", "a network path (\\\\server\\...)"},
    };
    for (const auto& c : cases) {
        Guide guide{{{"index.htm", ShiftJisPage("<a href=\"" + c.link + "\">x</a>")}}};
        EXPECT_EQ(Described(guide.Check()),
                  std::vector<std::string>{"index.htm:2: link \"" + c.link + "\" is " + c.kind + why})
            << c.link;
    }
}

// A browser loads a background= picture and a style sheet's url() as it loads an <img src>.
TEST(GuideCheck, FollowsBackgroundAttributesAndStyleSheetUrls)
{
    Guide guide{{
        {"index.htm", ShiftJisPage("<style>\nbody { background: url(pics/sea.gif) }\n/* url(pics/old.gif) */\n"
                                   "td { background-image: URL( \"pics/gone-block.gif\" ) }\n</style>\n"
                                   "<body background=\"pics/sea.gif\">\n<table background='pics/gone-table.gif'>\n"
                                   "<td style=\"color: red; background: url('pics/gone-style.jpg')\">\n"
                                   "<p style=\"background:url(pics/sea.gif)\">\x83\x58</p>")},
        {"pics/sea.gif", kGifBytes},
    }};
    EXPECT_EQ(Described(guide.Check()), (std::vector<std::string>{
        "index.htm:5: link \"pics/gone-block.gif\" leads to no installed file: correct the link, or add "
        "pics/gone-block.gif and run script/manifest",
        "index.htm:8: link \"pics/gone-table.gif\" leads to no installed file: correct the link, or add "
        "pics/gone-table.gif and run script/manifest",
        "index.htm:9: link \"pics/gone-style.jpg\" leads to no installed file: correct the link, or add "
        "pics/gone-style.jpg and run script/manifest",
    }));
}

}  // namespace
