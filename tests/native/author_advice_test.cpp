// script/manifest's advice followed to the letter: each case plants mistakes in a small sound guide, and the test
// does exactly what each message says (rename, move, write this link here, take out the file and the element that
// links it), mechanically, then runs the command again, until the guide is written. No mistake may take more than
// one round, and no round may undo what an earlier one did.
#include "tools/guide/manifest_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/native/guide_fixture.h"

namespace fs = std::filesystem;

namespace {

// "地図" in Shift-JIS, and as the messages show it.
const std::string kMapSjis = "\x92\x6E\x90\x7D";
const std::string kMapUtf8 = "\xE5\x9C\xB0\xE5\x9B\xB3";
// The length is given because the bytes hold NULs, at which a plain literal would be cut: 8 bytes
// of signature, 4 of chunk length and 4 for "IHDR" make 16.
const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

// The page's line (from 1) changed by change; the page's bytes otherwise as they were.
void ChangeLine(const fs::path& page, int lineNumber, const std::function<void(std::string&)>& change)
{
    std::vector<std::string> lines;
    std::string text = ReadWhole(page), line;
    std::istringstream in(text);
    // getline takes off the "\n" but leaves a "\r" in the line, so a page with CR LF line ends
    // keeps them when "\n" is put back below.
    while (std::getline(in, line))
        lines.push_back(line);
    // A failed ASSERT returns from this function only. The page is then left unwritten, the test
    // is marked as failed, and the caller goes on.
    ASSERT_GE(static_cast<int>(lines.size()), lineNumber) << page;
    // The change must stay within its line. As no line is added or dropped, the line numbers in
    // the remaining messages of the same run stay right.
    change(lines[static_cast<std::size_t>(lineNumber - 1)]);
    std::string out;
    for (const std::string& kept : lines)
        out += kept + "\n";
    WriteWhole(page, out);
}

// The link as the page's bytes hold it: the messages show Shift-JIS decoded.
std::string AsWritten(std::string shown)
{
    // Each pass turns one six-byte UTF-8 form into the four Shift-JIS bytes, which do not contain
    // the UTF-8 form, so the loop ends. This is the one Japanese word translated; a case with
    // another would need its own pair.
    for (std::size_t at; (at = shown.find(kMapUtf8)) != std::string::npos;)
        shown.replace(at, kMapUtf8.size(), kMapSjis);
    return shown;
}

// "index.htm:5, sub/a.htm:3" as (page, line) pairs.
std::vector<std::pair<std::string, int>> Sites(const std::string& text)
{
    std::vector<std::pair<std::string, int>> sites;
    // A path ends at a space, comma or colon, so the example above gives ("index.htm", 5) and
    // ("sub/a.htm", 3). Text without such a pair, the empty string included, gives an empty list.
    static const std::regex site(R"(([^ ,:]+):(\d+))");
    for (std::sregex_iterator it(text.begin(), text.end(), site), end; it != end; ++it)
        sites.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
    return sites;
}

// Removes from the line the element whose link names name: its tag, and for an element with content, through its
// end tag.
void RemoveElementLinking(std::string& line, const std::string& name)
{
    const std::size_t at = line.find(name);
    ASSERT_NE(at, std::string::npos) << "no link to " << name << " in: " << line;
    // The name stands inside the start tag, so the nearest "<" before it opens the element.
    const std::size_t open = line.rfind('<', at);
    std::size_t tagEnd = open + 1;
    while (tagEnd < line.size() && std::isalpha(static_cast<unsigned char>(line[tagEnd])))
        ++tagEnd;
    // Compared in lower case below, so the planted pages must write their tags that way.
    const std::string tag = line.substr(open + 1, tagEnd - open - 1);
    // For <a href="setup.exe">get it</a> this first points just past the start tag. The step below
    // moves it past "</a>", where the 3 added to the tag's length stands for "</" and ">". An img
    // has no end tag and keeps the first value.
    std::size_t end = line.find('>', at) + 1;
    if (tag == "a" || tag == "script" || tag == "object" || tag == "video")
        end = line.find("</" + tag + ">", end) + tag.size() + 3;
    line.erase(open, end - open);
}

// Does what one message says; false when it says nothing this test knows how to do.
bool FollowAdvice(const fs::path& guide, const std::string& message)
{
    // The messages show a file by its path with the guide's folder in front. The relative lambda
    // below cuts off exactly this prefix, so that the rest can be joined to the guide's path
    // again.
    const std::string in = guide.string() + "/";
    // Captures the page, the line, the link as shown and the link to write instead.
    static const std::regex writeHere("^fault: (.+?):(\\d+): link \"(.*)\" leads to no installed file: .* write "
                                      "\"([^\"]*)\" here$");
    static const std::regex moveInto("^refused: (.+?): .* move it into (\\S+)/ as \"([^\"]+)\" and change the links "
                                     "to it$");
    // Whatever follows a semicolon after the new name is accepted but not acted on.
    static const std::regex renameTo("^refused: (.+?): .*(?:such as|rename it to) \"([^\"]+)\"(;.*)?$");
    // The second group holds the places that link the file. It stays unmatched, and so reads as an
    // empty string, when the message says that no page links it.
    static const std::regex takeOut("^fault: (.+?): .*take it out of the guide's folder(?:, and the element that "
                                    "links it at (.*)| \\(no page links it\\))$");
    static const std::regex renameKind("^fault: (.+?): .*: rename it \"([^\"]+)\"(?: and change the links to it at "
                                       "(.*))?$");
    std::smatch m;
    const auto relative = [&](const std::string& shown) { return shown.substr(in.size()); };
    if (std::regex_match(message, m, writeHere)) {
        // The quotes belong to the search, so only a whole attribute value matches: "a.htm" is not
        // found inside "sub/a.htm".
        const std::string written = "\"" + AsWritten(m[3].str()) + "\"", wanted = "\"" + m[4].str() + "\"";
        ChangeLine(guide / relative(m[1].str()), std::stoi(m[2].str()), [&](std::string& line) {
            const std::size_t at = line.find(written);
            ASSERT_NE(at, std::string::npos) << written << " not on the line: " << line;
            line.replace(at, written.size(), wanted);
        });
        return true;
    }
    if (std::regex_match(message, m, moveInto)) {
        const fs::path from = guide / relative(m[1].str());
        // Only the file moves here. Links to it are changed where a message of the "write ...
        // here" kind names them. The target folder must already exist, since rename creates none.
        fs::rename(from, guide / m[2].str() / m[3].str());
        return true;
    }
    if (std::regex_match(message, m, renameTo)) {
        const fs::path from = guide / relative(m[1].str());
        // The new name carries no folder, so the file stays in the one it was in.
        fs::rename(from, from.parent_path() / m[2].str());
        return true;
    }
    if (std::regex_match(message, m, takeOut)) {
        const std::string path = relative(m[1].str());
        // Looks for the bare file name, because the folders in front of it differ with the page
        // that links it. With no linking page the list is empty and only the file goes.
        for (const auto& [page, line] : Sites(m[2].str()))
            ChangeLine(guide / page, line,
                       [&](std::string& text) { RemoveElementLinking(text, fs::path(path).filename().string()); });
        fs::remove(guide / path);
        return true;
    }
    if (std::regex_match(message, m, renameKind)) {
        const std::string path = relative(m[1].str());
        const std::string oldName = fs::path(path).filename().string(), newName = m[2].str();
        // Unlike a move or a refused name, this advice lists the linking places itself, so links
        // and file change together. Only the file name within a link is replaced: told to rename
        // a.jpg to a.png, it turns "pics/a.jpg" into "pics/a.png".
        for (const auto& [page, line] : Sites(m[3].str()))
            ChangeLine(guide / page, line, [&](std::string& text) {
                const std::size_t at = text.find(oldName);
                ASSERT_NE(at, std::string::npos) << oldName << " not on the line: " << text;
                text.replace(at, oldName.size(), newName);
            });
        fs::rename(guide / path, (guide / path).parent_path() / newName);
        return true;
    }
    // FollowUntilWritten reports this as a failure, so a message whose wording no longer fits one
    // of the patterns cannot pass unnoticed.
    return false;
}

struct Case {
    const char* what;
    // Also the most rounds the case may take. 0 means that the guide is sound as planted, and the
    // first run has to write it.
    int mistakes;
    std::function<void(const fs::path& guide)> plant;  // made to the sound guide, whose manifest is written
};

// What each round said, for the test's output.
struct Rounds {
    // Counts the runs that did not write the guide; the run that succeeds is not counted.
    int count = 0;
    bool written = false;
};

// Alternates between running the command and doing what it said, until it exits with 0, the rounds
// are used up, or a run gives nothing to follow.
Rounds FollowUntilWritten(const Case& c, const fs::path& guide, int mostRounds)
{
    Rounds rounds;
    std::cout << "== " << c.what << " (" << c.mistakes << (c.mistakes == 1 ? " mistake" : " mistakes") << ")\n";
    for (;;) {
        std::ostringstream out, err;
        const int exitCode = RunManifestCommand({guide.string()}, out, err);
        std::cout << "-- run " << rounds.count + 1 << ", exit " << exitCode << "\n" << out.str() << err.str();
        if (exitCode == 0) {
            rounds.written = true;
            return rounds;
        }
        // With mostRounds 1, a first failure makes the count 1 and its advice is followed; a
        // second makes it 2 and ends the loop. With 0, the first failure ends it before any advice
        // is followed.
        if (++rounds.count > mostRounds)
            return rounds;
        bool followed = false;
        // All messages of a run are followed before the next run, which is what lets several
        // mistakes be mended in a single round.
        for (const std::string& line : Lines(err.str())) {
            if (!line.starts_with("refused: ") && !line.starts_with("fault: "))
                continue;
            const bool known = FollowAdvice(guide, line);
            EXPECT_TRUE(known) << c.what << ": no advice this test can follow: " << line;
            followed = followed || known;
        }
        // Nothing in the guide has changed, so another run would only repeat itself.
        if (!followed)
            return rounds;
    }
}

TEST(AuthorAdvice, EachMessageFollowedToTheLetterMendsTheGuideInOneRoundPerMistake)
{
    const std::vector<Case> cases{
        {"the start page saved as index.html, linked from a subfolder's page", 1,
         [](const fs::path& guide) { fs::rename(guide / "index.htm", guide / "index.html"); }},
        {"a picture whose name holds #, linked as written", 1,
         [](const fs::path& guide) {
             // In a link "#" starts the fragment, so scene#3.jpg as written leads to a file named
             // "scene" and not to this picture.
             WriteWhole(guide / "sub" / "scene#3.jpg", kJpegBytes);
             WriteWhole(guide / "sub" / "a.htm", ShiftJisPage("<img src=\"scene#3.jpg\">"));
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\"> "
                                     "<a href=\"a.htm\">a</a>"));
         }},
        {"a picture named with & and linked with &amp; (correct HTML), a script, a PDF and a PNG", 0,
         [](const fs::path& guide) {
             // In HTML &amp; stands for "&", so the link on the start page does name this file,
             // and the command has nothing to say about it.
             WriteWhole(guide / "pics" / "salt & pepper.jpg", kJpegBytes);
             WriteWhole(guide / "menu.js", "document.title = 'guide';\n");
             WriteWhole(guide / "manual.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
             WriteWhole(guide / "pics" / "logo.png", kPng);
             WriteWhole(guide / "index.htm",
                        ShiftJisPage("<img src=\"pics/a.jpg\"> <a href=\"sub/index.htm\">s</a>\n"
                                     "<img src=\"pics/salt &amp; pepper.jpg\"> <script src=\"menu.js\"></script>\n"
                                     "<a href=\"manual.pdf\">m</a> <img src=\"pics/logo.png\">"));
         }},
        {"leftovers of Windows Explorer, a Mac archiver and a web editor, and a dead link inside a comment", 0,
         [](const fs::path& guide) {
             // No page links these leftovers, and the case counts no mistake: they must not keep
             // the guide from being written.
             WriteWhole(guide / "pics" / "Thumbs.db", "\xD0\xCF\x11\xE0");
             WriteWhole(guide / "desktop.ini", "[.ShellClassInfo]\r\n");
             // The length is given because the bytes begin with a NUL, which would otherwise leave
             // an empty string. The same holds for the two "._" files below.
             WriteWhole(guide / ".DS_Store", std::string("\0\0\0\1Bud1", 8));
             WriteWhole(guide / "__MACOSX" / "pics" / "._a.jpg", std::string("\0\5\x16\7", 4));
             WriteWhole(guide / "__MACOSX" / "._index.htm", std::string("\0\5\x16\7", 4));
             WriteWhole(guide / "_notes" / "dwsync.xml", "<?xml version=\"1.0\"?><dwsync/>");
             WriteWhole(guide / "sub" / "_notes" / "dwsync.xml", "<?xml version=\"1.0\"?><dwsync/>");
             // old.jpg does not exist, but its link stands inside a comment, so it must not be
             // told as a dead link.
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">\n"
                                     "<!-- <img src=\"old.jpg\"> -->"));
         }},
        {"a linked program no browser shows", 1,
         [](const fs::path& guide) {
             WriteWhole(guide / "setup.exe", std::string("MZ\x90\0\3\0\0\0", 8));
             // The advice here takes out the file and also its whole <a> element, text included,
             // which uses the end tag branch of RemoveElementLinking.
             WriteWhole(guide / "index.htm",
                        ShiftJisPage("<img src=\"pics/a.jpg\"> <a href=\"sub/index.htm\">s</a> "
                                     "<a href=\"setup.exe\">get it</a>"));
         }},
        {"an empty page, linked", 1,
         [](const fs::path& guide) {
             // The link to this page works, so the mistake lies in the file's content alone.
             WriteWhole(guide / "sub" / "later.htm", "");
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\"> "
                                     "<a href=\"later.htm\">later</a>"));
         }},
        {"a picture named in Japanese, linked", 1,
         [](const fs::path& guide) {
             // The file name is given in UTF-8 while the page below links it in Shift-JIS bytes.
             // The two differ byte for byte, which is why AsWritten is needed to find the link on
             // its line.
             WriteWhole(guide / "sub" / (kMapUtf8 + ".jpg"), kJpegBytes);
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">\n<img src=\"" +
                                     kMapSjis + ".jpg\">"));
         }},
        {"a picture three folder levels deep, linked", 1,
         [](const fs::path& guide) {
             WriteWhole(guide / "pics" / "scans" / "2026" / "scan1.jpg", kJpegBytes);
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">\n"
                                     "<img src=\"../pics/scans/2026/scan1.jpg\">"));
         }},
        {"a PNG saved under a .jpg name", 1,
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "a.jpg", kPng); }},
        {"all of the above at once", 7,
         [](const fs::path& guide) {
             // Renamed first, so the start page has to be written as index.html further down;
             // writing index.htm there would bring back the right name and lose this mistake.
             fs::rename(guide / "index.htm", guide / "index.html");
             WriteWhole(guide / "pics" / "a.jpg", kPng);
             WriteWhole(guide / "sub" / "scene#3.jpg", kJpegBytes);
             WriteWhole(guide / "sub" / (kMapUtf8 + ".jpg"), kJpegBytes);
             WriteWhole(guide / "sub" / "later.htm", "");
             WriteWhole(guide / "setup.exe", std::string("MZ\x90\0\3\0\0\0", 8));
             WriteWhole(guide / "pics" / "scans" / "2026" / "scan1.jpg", kJpegBytes);
             // Thumbs.db and the __MACOSX file are leftovers and are not among the seven mistakes.
             WriteWhole(guide / "pics" / "Thumbs.db", "\xD0\xCF\x11\xE0");
             WriteWhole(guide / "__MACOSX" / "._index.htm", std::string("\0\5\x16\7", 4));
             WriteWhole(guide / "index.html", ShiftJisPage("<img src=\"pics/a.jpg\"> <a href=\"sub/index.htm\">s</a> "
                                                           "<a href=\"setup.exe\">get it</a>"));
             // Some lines hold two links, so several messages of one run edit the same line in
             // turn, and each edit has to leave the other link as it was.
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">\n"
                                     "<img src=\"scene#3.jpg\"> <a href=\"later.htm\">later</a>\n<img src=\"" +
                                     kMapSjis + ".jpg\"> <img src=\"../pics/scans/2026/scan1.jpg\">"));
         }},
    };
    for (const Case& c : cases) {
        const fs::path guide = FreshFolder("author_advice") / "guide";
        // The sound guide has to be there before the mistakes are planted, as some of them rename
        // or overwrite its files.
        WriteSoundGuide(guide);
        c.plant(guide);
        // A mistake is mended in one round whatever the others; all of them are told at once.
        const Rounds rounds = FollowUntilWritten(c, guide, c.mistakes);
        EXPECT_TRUE(rounds.written) << c.what << ": not written after " << rounds.count << " rounds";
        EXPECT_LE(rounds.count, c.mistakes) << c.what;
        // Stricter than the bound above for the last case, whose seven mistakes would allow seven
        // rounds. For a case without mistakes the bound above is the stricter one and allows no
        // round at all.
        EXPECT_LE(rounds.count, 1) << c.what << ": every mistake is told in the first run";
    }
}

}  // namespace
