// What script/manifest says to a guide's author about each mistake a new author makes, quoted whole: a small guide
// with one mistake each. Every message about a page or a link shows the author's text decoded from Shift-JIS, names
// the file and line, and ends with what to do.
#include "tools/guide/manifest_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/native/guide_fixture.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/guide_links.h"
#include "tools/guide/shown_text.h"
#include "tools/guide/ascii_text.h"

namespace fs = std::filesystem;

namespace {

// "地図" in Shift-JIS, and as a UTF-8 terminal shows it (and as a file name on this machine's disk).
const std::string kMapSjis = "\x92\x6E\x90\x7D";
// Three UTF-8 bytes stand for each of the two characters, against two in Shift-JIS. The cases
// write links with kMapSjis and expect messages and disk names with kMapUtf8, so a message that
// passed the page's raw bytes through would not match.
const std::string kMapUtf8 = "\xE5\x9C\xB0\xE5\x9B\xB3";

// The length is given because the signature is followed by NUL bytes, and a string built from the
// bare literal would end at the first of them: 8 bytes of signature, 4 of chunk length and the 4
// of "IHDR" make 16.
const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

// Builds the smallest BMP these tests need: a 14-byte file header, then zeros.
std::string Bmp()
{
    // The size field after "BM" holds 0x1E, which is 30 in little-endian order, and the resize
    // below pads the string to those same 30 bytes. Change one and the other must follow, or the
    // header contradicts the length.
    std::string bmp("BM\x1E\0\0\0\0\0\0\0\x1A\0\0\0", 14);
    bmp.resize(30, '\0');
    return bmp;
}

// What one run of the command leaves behind: its exit code and its two output streams, each cut
// into lines so that a test can compare or index them one by one.
struct Said {
    int exitCode = 0;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs the command inside the test process, with string streams in place of the terminal, so no
// program is started and both streams can be read whole afterwards.
Said RunManifest(std::vector<std::string> arguments)
{
    std::ostringstream out, err;
    const int exitCode = RunManifestCommand(std::move(arguments), out, err);
    return {exitCode, Lines(out.str()), Lines(err.str())};
}

// "{F}" in an expected line stands for the guide folder as given to the command.
std::vector<std::string> WithFolder(std::vector<std::string> lines, const std::string& folder)
{
    // The search resumes after the inserted folder, not at its start, so a folder whose own name
    // held "{F}" would not be expanded again without end. A line may hold the mark several times,
    // as the TIFF case's convert command does. The lines come by value, so the caller's table
    // keeps its marks.
    for (std::string& line : lines)
        for (std::size_t at = 0; (at = line.find("{F}", at)) != std::string::npos; at += folder.size())
            line.replace(at, 3, folder);
    return lines;
}

// The sound guide holds _notes.htm, so this warning comes first in the error output of each case
// below, and the tests that look at a later line start from index 1.
const std::string kNotes =
    "warning: {F}/_notes.htm: embedded in the program, readable by anyone who has it, not installed";

// The count after one unreached file's name.
const std::string kOneUnreached = "warning: 1 file installed that no page reaches from index.htm (named above): link it "
                                  "from a page, or take it out of the guide if not meant to be there";

// A page of the sound guide's sub/ folder around body (on its line 2), linking back to the start page.
std::string SubPage(const std::string& body)
{
    return ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">" + body);
}

// One row of the table: a single mistake, made to an otherwise sound guide, and the whole of what
// the command must answer.
struct Case {
    const char* what;
    std::function<void(const fs::path& guide)> change;  // made to the sound guide with its manifest
    // 1 where a file is refused or a fault is found, 0 where there are warnings alone.
    int exitCode;
    std::vector<std::string> err;  // every line, in order
};

// Table-driven: each row changes a fresh sound guide, runs the command once and compares the exit
// code and the full error output.
TEST(AuthorMessages, EachMistakeIsNamedWithItsFileLineAndWhatToDo)
{
    // Opens the last line of each run that fails; the row adds the two counts, such as "1 refused,
    // 0 faults". Rows that exit with 0 do not have the line.
    const std::string nothingWritten = "manifest: nothing written: ";
    // Rows do not depend on one another, since the loop at the end rebuilds the guide for each.
    // The order of strings within a row does matter: warnings come before refusals and faults, and
    // the counts come last.
    const std::vector<Case> cases{
        {"a Shift-JIS link to a picture named in Japanese",
         [](const fs::path& guide) {
             // The link is in Shift-JIS bytes while the file on disk has a UTF-8 name, so the
             // check has to decode the link before it can tell that the two are the same name.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"" + kMapSjis + ".jpg\">"));
             // The file exists but is refused for its name, so the link's fault points back to the
             // refusal and offers the same new name, "picture.jpg", in both places.
             WriteWhole(guide / "sub" / (kMapUtf8 + ".jpg"), kJpegBytes);
         },
         1,
         {kNotes,
          "refused: {F}/sub/" + kMapUtf8 + ".jpg: the name holds characters outside printable ASCII, which the "
          "manifest cannot carry: rename it to an ASCII name such as \"picture.jpg\"",
          "fault: {F}/sub/index.htm:3: link \"" + kMapUtf8 + ".jpg\" leads to no installed file: {F}/sub/" + kMapUtf8 +
              ".jpg is refused (above): once it is renamed as told there, write \"picture.jpg\" here",
          nothingWritten + "1 refused, 1 fault"}},
        {"a Shift-JIS link to nothing at all",
         [](const fs::path& guide) {
             // No file of this name is written, so there is no refusal to refer to, and the advice
             // is the general one: correct the link or add the file.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"" + kMapSjis + "2.jpg\">"));
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:3: link \"" + kMapUtf8 + "2.jpg\" leads to no installed file: correct the link, "
          "or add {F}/sub/" + kMapUtf8 + "2.jpg and run script/manifest",
          nothingWritten + "0 refused, 1 fault"}},
        {"a picture three folder levels deep, linked",
         [](const fs::path& guide) {
             // Both pictures would land in pics/ under one name, so the offered names must differ:
             // the 2025 one gets "scan1.jpg" and the 2026 one "scan1-2.jpg". The expected order is
             // that of the paths, although the 2026 file is written first.
             WriteWhole(guide / "pics" / "scans" / "2026" / "scan1.jpg", kJpegBytes);
             WriteWhole(guide / "pics" / "scans" / "2025" / "scan1.jpg", kJpegBytes);
             // Links the 2026 picture alone, so two files are refused but just one link is at
             // fault, and that fault must carry the name offered for this file, "scan1-2.jpg", and
             // not its neighbour's.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"../pics/scans/2026/scan1.jpg\">"));
         },
         1,
         {kNotes,
          "refused: {F}/pics/scans/2025/scan1.jpg: three folder levels deep: the manifest carries files at the top "
          "level and one subfolder down: move it into pics/ as \"scan1.jpg\" and change the links to it",
          "refused: {F}/pics/scans/2026/scan1.jpg: three folder levels deep: the manifest carries files at the top "
          "level and one subfolder down: move it into pics/ as \"scan1-2.jpg\" and change the links to it",
          "fault: {F}/sub/index.htm:3: link \"../pics/scans/2026/scan1.jpg\" leads to no installed file: "
          "{F}/pics/scans/2026/scan1.jpg is refused (above): once it is moved as told there, write "
          "\"../pics/scan1-2.jpg\" here",
          nothingWritten + "2 refused, 1 fault"}},
        {"a PNG saved as .jpg",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "a.jpg", kPng); }, 1,
         {kNotes,
          "fault: {F}/pics/a.jpg: not a JPEG picture: its bytes are a PNG picture: rename it \"a.png\" and change the "
          "links to it at index.htm:2",
          nothingWritten + "0 refused, 1 fault"}},
        {"a BMP saved as .gif",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "b.gif", Bmp()); }, 1,
         {kNotes,
          "fault: {F}/pics/b.gif: not a GIF picture: its bytes are a BMP picture: rename it \"b.bmp\" and change the "
          "links to it at sub/index.htm:2",
          nothingWritten + "0 refused, 1 fault"}},
        {"a GIF saved as .jpg",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "a.jpg", kGifBytes); }, 1,
         {kNotes,
          "fault: {F}/pics/a.jpg: not a JPEG picture: its bytes are a GIF picture: rename it \"a.gif\" and change the "
          "links to it at index.htm:2",
          nothingWritten + "0 refused, 1 fault"}},
        {"a page saved as UTF-16",
         [](const fs::path& guide) {
             // The byte order mark FF FE and six characters of two bytes each make 14 bytes. Since
             // the page cannot be read, its links count for nothing, and b.gif, which is linked
             // from here, is warned of as unreached before the fault is named.
             WriteWhole(guide / "sub" / "index.htm", std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14));
         },
         1,
         {kNotes, "warning: {F}/pics/b.gif: installed, but no page reaches it from index.htm", kOneUnreached,
          "fault: {F}/sub/index.htm: not a page a browser reads as Shift-JIS: its bytes are UTF-16 text: save it in "
          "Shift-JIS (code page 932)",
          nothingWritten + "0 refused, 1 fault"}},
        {"a picture in WebP, linked: carried as it is",
         [](const fs::path& guide) {
             // "RIFF", a 4-byte size and "WEBPVP8 " make 16 bytes. The name holds a space and the
             // link writes it as %20, so this row also shows that an escaped link reaches its file
             // without a warning.
             WriteWhole(guide / "pics" / "sea view.webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16));
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"../pics/sea%20view.webp\">"));
         },
         0,
         {kNotes}},
        {"a picture in TIFF, which no browser shows, linked",
         [](const fs::path& guide) {
             // "II*" and a NUL open a little-endian TIFF. The space in the name is why the offered
             // convert command puts its paths in quotes; a name without one is shown unquoted in
             // the tests of file kinds.
             WriteWhole(guide / "pics" / "sea view.tif", std::string("II*\0\x08\0\0\0", 8));
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"../pics/sea%20view.tif\">"));
         },
         1,
         {kNotes,
          "fault: {F}/pics/sea view.tif: no kind of file a browser on Windows shows from the disk: its bytes are a "
          "TIFF picture, which no browser shows: convert it to PNG (ImageMagick): convert tiff:'{F}/pics/sea view.tif' "
          "'{F}/pics/sea view.png', then take sea view.tif out and link \"sea view.png\" instead",
          nothingWritten + "0 refused, 1 fault"}},
        {"notes in plain text: carried, read as the pages are",
         [](const fs::path& guide) { WriteWhole(guide / "notes.txt", "to do\n"); }, 0,
         {kNotes,
          "warning: {F}/notes.txt: installed, but no page reaches it from index.htm",
          "warning: 1 file installed that no page reaches from index.htm (named above): link it from a page, or take "
          "it out of the guide if not meant to be there"}},
        {"a program, linked, which a browser only offers to save",
         [](const fs::path& guide) {
             // The message quotes the first four of these bytes, 0x4D 0x5A 0x90 0x00, because they
             // match no known kind.
             WriteWhole(guide / "setup.exe", std::string("MZ\x90\0\3\0\0\0", 8));
             // The link makes the advice name the element to remove as well, at sub/index.htm:3.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<a href=\"../setup.exe\">setup</a>"));
         },
         1,
         {kNotes,
          "fault: {F}/setup.exe: no kind of file a browser on Windows shows from the disk: its bytes are bytes of no "
          "kind the check knows (0x4D 0x5A 0x90 0x00), which a browser offers to save rather than show: take it out "
          "of the guide's folder, and the element that links it at sub/index.htm:3",
          nothingWritten + "0 refused, 1 fault"}},
        {"a page without a charset declaration",
         [](const fs::path& guide) {
             WriteWhole(guide / "sub" / "index.htm",
                        "<html>\n<head>\n<title>\x8B\x5A</title>\n</head>\n<body><a href=\"../index.htm\">up</a>"
                        "<img src=\"../pics/b.gif\"></body></html>\n");
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:2: the page declares no encoding, so a browser would guess one: add the line "
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"> inside <head>, after line 2",
          nothingWritten + "0 refused, 1 fault"}},
        {"a page without <head> or charset declaration",
         [](const fs::path& guide) {
             WriteWhole(guide / "sub" / "index.htm",
                        "<!-- <head> -->\n<html>\n<body><a href=\"../index.htm\">up</a><img src=\"../pics/b.gif\">"
                        "</body></html>\n");
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:2: the page declares no encoding, so a browser would guess one: add the line "
          "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></head> after line 2 (the "
          "<html> tag's; the page has no <head>)",
          nothingWritten + "0 refused, 1 fault"}},
        {"a page that declares UTF-8",
         [](const fs::path& guide) {
             WriteWhole(guide / "sub" / "index.htm",
                        "<html><head>\n<meta charset=\"utf-8\">\n</head><body><a href=\"../index.htm\">up</a>"
                        "<img src=\"../pics/b.gif\"></body></html>\n");
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:2: the page declares the encoding \"utf-8\", not Shift_JIS: save it in Shift-JIS "
          "(code page 932) and replace that <meta> with <meta http-equiv=\"Content-Type\" content=\"text/html; "
          "charset=Shift_JIS\">",
          nothingWritten + "0 refused, 1 fault"}},
        {"a byte that is no Shift-JIS, after Japanese text",
         [](const fs::path& guide) { WriteWhole(guide / "sub" / "index.htm", SubPage("\n" + kMapSjis + "\x85\x40")); },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:3: bytes 0x85 0x40 after \"" + kMapUtf8 + "\" are not Shift-JIS (code page "
          "932), which the page declares: save it in Shift-JIS",
          nothingWritten + "0 refused, 1 fault"}},
        {"the start page saved as index.html",
         [](const fs::path& guide) { fs::rename(guide / "index.htm", guide / "index.html"); }, 1,
         {kNotes,
          "refused: {F}/index.html: the start page, which the program opens after a setup, is named index.htm: "
          "rename it to \"index.htm\"; the rename also mends the link to index.htm (sub/index.htm:2)",
          nothingWritten + "1 refused, 0 faults"}},
        {"a picture whose name holds #, linked as written",
         [](const fs::path& guide) {
             // A browser cuts the link at "#" and asks for a file named "scene". The advice
             // therefore gives the link with the character escaped as %23, and the file keeps its
             // name.
             WriteWhole(guide / "sub" / "scene#3.jpg", kJpegBytes);
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"scene#3.jpg\">"));
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:3: link \"scene#3.jpg\" leads to no installed file: {F}/sub/scene#3.jpg is in the "
          "guide, but its name holds \"#\", which a browser reads as the start of a place in the page: write "
          "\"scene%233.jpg\" here",
          nothingWritten + "0 refused, 1 fault"}},
        {"a link to a picture in another folder",
         [](const fs::path& guide) { WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"a.jpg\">")); },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:3: link \"a.jpg\" leads to no installed file: the guide has {F}/pics/a.jpg: write "
          "\"../pics/a.jpg\" here if that is the one meant, or add {F}/sub/a.jpg and run script/manifest",
          nothingWritten + "0 refused, 1 fault"}},
        {"a link to a picture by another extension",
         [](const fs::path& guide) {
             // pics/ has b.gif but no b.jpg. The same name with another extension is close enough
             // to be suggested, but adding the missing file remains the other choice.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"../pics/b.jpg\">"));
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:3: link \"../pics/b.jpg\" leads to no installed file: the guide has "
          "{F}/pics/b.gif: write \"../pics/b.gif\" here if that is the one meant, or add {F}/pics/b.jpg and run "
          "script/manifest",
          nothingWritten + "0 refused, 1 fault"}},
        {"a link to a page that is not installed",
         [](const fs::path& guide) {
             // The file is there on disk, yet "add it" would be useless advice: the leading "_" is
             // what keeps it from being installed, so the message speaks of the name.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<a href=\"../_notes.htm\">n</a>"));
         },
         1,
         {kNotes,
          "fault: {F}/sub/index.htm:3: link \"../_notes.htm\" leads to no installed file: files whose names begin "
          "with \"_\" are not installed: rename the file without the \"_\" and change the link, or take the link out",
          nothingWritten + "0 refused, 1 fault"}},
        {"a stray picture whose name differs only in case from a linked one",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "A.jpg", kGifBytes); }, 1,
         {kNotes,
          "refused: {F}/pics/A.jpg: Windows takes it for pics/a.jpg (it ignores case), which index.htm:2 links: "
          "rename this one, which no page links to, to a name of its own such as \"A-2.jpg\"",
          nothingWritten + "1 refused, 0 faults"}},
        {"two pictures whose names differ only in case, pages linking both",
         [](const fs::path& guide) {
             // This needs a disk that keeps A.jpg and a.jpg apart. On one that ignores case the
             // write would replace a.jpg and there would be no clash to report.
             WriteWhole(guide / "pics" / "A.jpg", kJpegBytes);
             // Now each spelling has a page that links it, so neither file is a mere stray. The
             // refusal quotes both links and leaves the author to pick which file to rename.
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<img src=\"../pics/A.jpg\">"));
         },
         1,
         {kNotes,
          "refused: {F}/pics/a.jpg: Windows takes it for pics/A.jpg (it ignores case), and pages link both "
          "spellings: sub/index.htm:3 links \"../pics/A.jpg\", index.htm:2 links \"pics/a.jpg\": rename one of the "
          "two to a name of its own (such as \"a-2.jpg\" for this one) and change the links that mean it",
          nothingWritten + "1 refused, 0 faults"}},
        {"a style sheet, its pictures followed, one of them missing",
         [](const fs::path& guide) {
             WriteWhole(guide / "style.css", "/* \x94\x77\x8C\x69 */\nbody { background: url(pics/b.gif) }\n"
                                             "h1 { background: url(\"pics/gone.gif\") }\n");
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<link rel=\"stylesheet\" href=\"../style.css\">"));
         },
         1,
         {kNotes,
          "fault: {F}/style.css:3: link \"pics/gone.gif\" leads to no installed file: correct the link, or add "
          "{F}/pics/gone.gif and run script/manifest",
          nothingWritten + "0 refused, 1 fault"}},
        {"a style sheet saved as UTF-8",
         [](const fs::path& guide) {
             WriteWhole(guide / "style.css", "body { color: black }\n/* " + kMapUtf8 + " */\n");
             WriteWhole(guide / "sub" / "index.htm", SubPage("\n<link rel=\"stylesheet\" href=\"../style.css\">"));
         },
         1,
         {kNotes,
          "fault: {F}/style.css:2: the style sheet reads as UTF-8, not as the Shift-JIS of the pages that load it: "
          "save it in Shift-JIS (code page 932)",
          nothingWritten + "0 refused, 1 fault"}},
        {"a picture no page links to",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "old.jpg", kJpegBytes); }, 0,
         {kNotes, "warning: {F}/pics/old.jpg: installed, but no page reaches it from index.htm",
          "warning: 1 file installed that no page reaches from index.htm (named above): link it from a page, or take "
          "it out of the guide if not meant to be there"}},
        {"a page and its picture that only each other reach",
         [](const fs::path& guide) {
             // The page links the picture, but nothing leads from index.htm to the page. Being
             // linked is not enough: what counts is a path from the start page, so both are warned
             // of, and the closing line takes its plural form.
             WriteWhole(guide / "old" / "index.htm", ShiftJisPage("<img src=\"map.gif\">"));
             WriteWhole(guide / "old" / "map.gif", kGifBytes);
         },
         0,
         {kNotes, "warning: {F}/old/index.htm: installed, but no page reaches it from index.htm",
          "warning: {F}/old/map.gif: installed, but no page reaches it from index.htm",
          "warning: 2 files installed that no page reaches from index.htm (named above): link each from a page, or "
          "take those out of the guide if not meant to be there"}},
    };
    // The checks are EXPECT, not ASSERT, so one failing row does not hide those after it; the
    // row's description is printed to tell which it was.
    for (const Case& c : cases) {
        // The folder is set up again for each row because the changes overwrite and rename files,
        // and one row's mistake would otherwise show up in the next row's output.
        const fs::path guide = FreshFolder("author_messages") / "guide";
        WriteSoundGuide(guide);
        c.change(guide);
        const Said said = RunManifest({guide.string()});
        EXPECT_EQ(said.exitCode, c.exitCode) << c.what;
        // The whole list is compared, so an extra line, a missing one or a change of order fails
        // as surely as a wrong word.
        EXPECT_EQ(said.err, WithFolder(c.err, guide.string())) << c.what;
    }
}

// A style sheet is carried like a page: listed, installed, and what its url()s load reaches the files they name.
TEST(AuthorMessages, AStyleSheetIsCarriedAndItsPicturesAreReached)
{
    // No page links back.gif; the sheet's url() is the one way to it.
    const fs::path guide = FreshFolder("style_sheet") / "guide";
    WriteSoundGuide(guide);
    WriteWhole(guide / "style.css", "body { background: url(pics/back.gif) }\n");
    WriteWhole(guide / "pics" / "back.gif", kGifBytes);
    // The replaced start page keeps its links to a.jpg and to sub/index.htm, and so to b.gif
    // through that page. Any file left unreached would add a warning and break the exact
    // comparison below.
    WriteWhole(guide / "index.htm", ShiftJisPage("<link rel=\"stylesheet\" href=\"style.css\"><img src=\"pics/a.jpg\">"
                                                 "<a href=\"sub/index.htm\">s</a>"));
    const Said said = RunManifest({guide.string()});
    EXPECT_EQ(said.exitCode, 0);
    // The notes warning standing alone is the proof that back.gif counts as reached.
    EXPECT_EQ(said.err, WithFolder({kNotes}, guide.string()));
    // The entry is looked for with its CRLF, so the line must end there.
    EXPECT_NE(ReadWhole(guide / "files.txt").find("STYLE RCDATA \"style.css\"\r\n"), std::string::npos);
}

// Renamed as the refusal says, the stray file takes the other name and every link still reaches the file it meant;
// the stray, which no page links, is then warned of.
TEST(AuthorMessages, FollowingTheCaseAdviceLeavesEveryLinkReachingTheFileItMeant)
{
    const fs::path guide = FreshFolder("case_advice") / "guide";
    WriteSoundGuide(guide);
    // The added text keeps the JPEG's first bytes but makes the two files differ. With equal
    // contents the comparison at the end could not tell the stray from the picture meant.
    WriteWhole(guide / "pics" / "A.jpg", kJpegBytes + "the stray");
    const std::string meant = ReadWhole(guide / "pics" / "a.jpg");

    const Said refused = RunManifest({guide.string()});
    ASSERT_EQ(refused.exitCode, 1);
    std::smatch advice;
    // Index 0 is the notes warning. The line is copied into a named string because the match
    // results point into it and must not outlive it.
    const std::string line = refused.err.at(1);
    // The first group takes the path up to the next colon, the second the name offered in quotes
    // at the end of the line. The advice is read from the message itself, so the test follows what
    // an author is told, and a guide folder with a colon in its path would not match.
    ASSERT_TRUE(std::regex_search(line, advice, std::regex("^refused: ([^:]*): .* such as \"([^\"]+)\"$"))) << line;
    const fs::path stray = advice[1].str();
    // The message offers a bare file name, so it is joined to the stray's own folder: pics/A.jpg
    // becomes pics/A-2.jpg.
    fs::rename(stray, stray.parent_path() / advice[2].str());

    const Said written = RunManifest({guide.string()});
    ASSERT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.err.at(1), "warning: " + guide.string() + "/pics/A-2.jpg: installed, but no page reaches it "
                                                                "from index.htm");
    // Every link of every installed page reaches, as Windows finds it, a file with the bytes of the one its spelling
    // named before the rename.
    const std::vector<std::string> installed = InstalledGuidePaths(ReadWhole(guide / "files.txt"));
    // Counts the links to pics/a.jpg that were compared, so that the loop cannot pass by comparing
    // none.
    std::size_t followed = 0;
    for (const std::string& page : installed) {
        if (!HasLinks(page))
            continue;
        for (const FollowedLink& link : FollowLinks(page, ReadWhole(guide / page))) {
            // A link without a target gives no file to look for.
            if (!link.target)
                continue;
            // Compares both names in lower case, since Windows ignores case. With the stray still
            // named A.jpg this search could stop at the wrong file.
            const auto reached = std::find_if(installed.begin(), installed.end(), [&](const std::string& path) {
                return LowerAscii(path) == LowerAscii(*link.target);
            });
            // Must stop the test here: the next check dereferences the iterator.
            ASSERT_NE(reached, installed.end()) << page << ": " << link.written;
            if (*link.target == "pics/a.jpg") {
                EXPECT_EQ(ReadWhole(guide / *reached), meant) << page << ": " << link.written;
                ++followed;
            }
        }
    }
    EXPECT_EQ(followed, 1u);
}

// A new guide in place of another: the faults are not buried under hundreds of lines; --list still names each.
TEST(AuthorMessages, ANewGuideIsCountedAfterItsFaultsAndListedOnRequest)
{
    const fs::path guide = FreshFolder("new_guide") / "guide";
    WriteSoundGuide(guide);
    // The earlier list is made by hand in the manifest's own form: a name, RCDATA, a quoted path
    // with a backslash between folder and file, and CRLF. None of its 60 pictures is in the sound
    // guide, so all are dropped.
    std::string previous = "FILES RCDATA \"files.txt\"\r\n";
    for (int i = 1; i <= 60; ++i)
        previous += "OLD_P" + std::to_string(i) + " RCDATA \"old\\p" + std::to_string(i) + ".jpg\"\r\n";
    WriteWhole(guide / "files.txt", previous);
    // One fault is enough to keep the list from being written, while the changes are still
    // counted.
    WriteWhole(guide / "pics" / "a.jpg", kGifBytes);

    const Said counted = RunManifest({guide.string()});
    EXPECT_EQ(counted.exitCode, 1);
    EXPECT_EQ(counted.out, std::vector<std::string>{
        "manifest: 6 lines, of which most change: a new guide rather than a new edition (5 added, 60 dropped, 0 "
        "renamed); script/manifest --list " + guide.string() + " names each"});
    // The notes warning, the fault and the closing line that nothing was written; the 65 changes
    // add nothing here.
    EXPECT_EQ(counted.err.size(), 3u);
    EXPECT_EQ(counted.err.at(1), "fault: " + guide.string() + "/pics/a.jpg: not a JPEG picture: its bytes are a GIF "
                                 "picture: rename it \"a.gif\" and change the links to it at index.htm:2");

    const Said listed = RunManifest({"--list", guide.string()});
    EXPECT_EQ(listed.exitCode, 1);
    // 5 added and 60 dropped, one line each. The "FILES" entry is in both lists and so is no
    // change.
    ASSERT_EQ(listed.out.size(), 65u);
    EXPECT_EQ(listed.out.front(), "added    index.htm as INDEX");
    EXPECT_EQ(listed.out.back(), "dropped  old\\p60.jpg (OLD_P60)");
    EXPECT_EQ(listed.err, counted.err);
    // Neither of the two failed runs may touch the old list; the last run below still needs it to
    // count the 60 dropped files.
    EXPECT_EQ(ReadWhole(guide / "files.txt"), previous);

    WriteWhole(guide / "pics" / "a.jpg", kJpegBytes);
    const Said written = RunManifest({guide.string()});
    EXPECT_EQ(written.exitCode, 0);
    ASSERT_EQ(written.out.size(), 3u);
    // The 6 lines are the "FILES" entry, the 4 installed files and _notes.htm, which is embedded
    // but not installed.
    EXPECT_EQ(written.out.at(1), "manifest: wrote " + guide.string() + "/files.txt: 6 lines, 4 files installed (5 "
                                 "added, 60 dropped, 0 renamed)");
    // The old guide's 60 files stay on the disks of those who installed it.
    EXPECT_EQ(written.out.back(), "manifest: users who installed the earlier edition keep 60 files of it that this "
                                  "edition no longer lists (dropped, or under an old name) beside this one: a setup "
                                  "deletes nothing");
}

// The pair 0x85 0x40 is no character, but 0x40 alone is "@". Just the first byte is escaped and
// reading goes on at the next, giving "a\x85@z". A lead byte at the end of the text, with nothing
// to pair with, is escaped as well.
TEST(ShownText, ShiftJisIsShownAsUtf8AndWhatIsNoCharacterAsItsByte)
{
    const struct { std::string bytes; std::string shown; } cases[] = {
        {kMapSjis + ".jpg", kMapUtf8 + ".jpg"},
        {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},  // half-width katakana
        {"\x95\x5C", "\xE8\xA1\xA8"},              // its second byte is a backslash in ASCII
        {"a\x85\x40z", "a\\x85@z"},
        {"\x80", "\\x80"},
        {"end\x92", "end\\x92"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftJisShown(c.bytes), c.shown) << c.shown;
    // With true the text is read as UTF-8, so the good characters pass unchanged and the stray
    // byte is written out as an escape.
    EXPECT_EQ(PageTextShown(kMapUtf8 + "\xFF", true), kMapUtf8 + "\\xFF");
    // Here the unreadable byte becomes U+FFFD (EF BF BD) and not an escape of four characters, as
    // the shown form would have it.
    EXPECT_EQ(PageTextAsUtf8("a\x80", false), "a\xEF\xBF\xBD");
}

}  // namespace
