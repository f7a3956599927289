// The build's check of payload/files.txt and the resource script it writes.
#include "tools/guide/manifest_check.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::string kFirst = "FILES RCDATA \"files.txt\"\r\n";

// The payload folder as the probe sees it.
const std::set<std::string> kPresent = {
    "files.txt", "index.htm", "_index.htm", "attack\\att01.jpg", "attack\\event1.gif", "story11\\index2.htm",
    "a\\b\\c.htm"};

// Joins the two parts with a backslash, so "attack" and "att01.jpg" look up "attack\att01.jpg"; an
// empty subfolder means the file lies in the payload folder itself. The set compares exact bytes,
// which is why "INDEX.htm" is not found on any platform.
bool Present(const std::string& subfolder, const std::string& fileName)
{
    return kPresent.count(subfolder.empty() ? fileName : subfolder + "\\" + fileName) != 0;
}

std::vector<ManifestProblem> Check(std::string_view text)
{
    return CheckManifest(text, Present);
}

// An item name may begin with an underscore and need not match its path: ATTACK_EVENTS1 carries
// event1.gif.
TEST(ManifestCheck, AcceptsWellFormedManifest)
{
    const std::string text = kFirst +
        "INDEX RCDATA \"index.htm\"\r\n"
        "_INDEX RCDATA \"_index.htm\"\r\n"
        "ATTACK_ATT01 RCDATA \"attack\\att01.jpg\"\r\n"
        "ATTACK_EVENTS1 RCDATA \"attack\\event1.gif\"\r\n"
        "STORY11_INDEX2 RCDATA \"story11\\index2.htm\"\r\n";
    EXPECT_TRUE(Check(text).empty());
}

struct BadLineCase {
    const char* name;
    std::string line;  // the second line of the text, with its line break
    std::string message;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of a dump of the object's bytes.
void PrintTo(const BadLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadLineTest : public testing::TestWithParam<BadLineCase> {};

// The bad line stands between two sound ones. Exactly one problem therefore also shows that
// reading picks up again at the next line, even after a lone LF or CR, and that one line yields
// one fault only.
TEST_P(BadLineTest, NamesTheLineAndTheFault)
{
    const BadLineCase& c = GetParam();
    const auto problems = Check(kFirst + c.line + "INDEX RCDATA \"index.htm\"\r\n");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].lineNumber, 2);
    EXPECT_EQ(problems[0].message, c.message);
    // The reported line is expected without its break, whichever kind it has. For the case "\r\n"
    // the cut is at 0, so bare is empty and the description ends in a colon and a space.
    const std::string bare = c.line.substr(0, c.line.find_first_of("\r\n"));
    EXPECT_EQ(problems[0].line, bare);
    EXPECT_EQ(DescribeProblem(problems[0]), "files.txt:2: " + c.message + ": " + bare);
}

const std::string kForm = "not of the form NAME RCDATA \"path\"";

// Several lines break more than one rule and so pin down which is named: "C:\index.htm" is not in
// the folder either, yet the drive is reported. "a\b\c.htm" is in kPresent, so only the rule on
// folder levels can refuse it. The lambda makes each name part of a test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest,
    testing::Values(
        BadLineCase{"LoneLf", "A RCDATA \"index.htm\"\n", "line does not end in CR LF"},
        BadLineCase{"LoneCr", "A RCDATA \"index.htm\"\r", "line does not end in CR LF"},
        BadLineCase{"EmptyLine", "\r\n", kForm},
        BadLineCase{"NoSpace", "ARCDATA\r\n", kForm},
        BadLineCase{"TwoSpaces", "A  RCDATA \"index.htm\"\r\n", kForm},
        BadLineCase{"OtherType", "A BITMAP \"index.htm\"\r\n", kForm},
        BadLineCase{"LowerCaseType", "A rcdata \"index.htm\"\r\n", kForm},
        BadLineCase{"NoClosingQuote", "A RCDATA \"index.htm\r\n", kForm},
        BadLineCase{"NoOpeningQuote", "A RCDATA index.htm\"\r\n", kForm},
        BadLineCase{"TextAfterQuote", "A RCDATA \"index.htm\" x\r\n", kForm},
        BadLineCase{"LeadingSpace", " A RCDATA \"index.htm\"\r\n", kForm},
        BadLineCase{"QuoteInPath", "A RCDATA \"ind\"ex.htm\"\r\n", "path holds a double quote"},
        BadLineCase{"LowerCaseName", "index RCDATA \"index.htm\"\r\n", "item name is not upper-case ASCII (A-Z, 0-9, _)"},
        BadLineCase{"DashInName", "IN-DEX RCDATA \"index.htm\"\r\n", "item name is not upper-case ASCII (A-Z, 0-9, _)"},
        BadLineCase{"NonAsciiName", "\xC3\x84 RCDATA \"index.htm\"\r\n", "item name is not upper-case ASCII (A-Z, 0-9, _)"},
        BadLineCase{"DigitFirst", "1A RCDATA \"index.htm\"\r\n",
            "item name begins with a digit (the resource compiler would take it for a number)"},
        BadLineCase{"RepeatedName", "FILES RCDATA \"files.txt\"\r\n", "item name FILES repeats line 1"},
        BadLineCase{"TwoFolderLevels", "A RCDATA \"a\\b\\c.htm\"\r\n", "path has more than one folder level"},
        BadLineCase{"ParentFolder", "A RCDATA \"..\\index.htm\"\r\n", "path steps to a relative folder (\".\" or \"..\")"},
        BadLineCase{"ParentAsFile", "A RCDATA \"attack\\..\"\r\n", "path steps to a relative folder (\".\" or \"..\")"},
        BadLineCase{"Drive", "A RCDATA \"C:index.htm\"\r\n", "path names a drive"},
        BadLineCase{"DriveAndRoot", "A RCDATA \"C:\\index.htm\"\r\n", "path names a drive"},
        BadLineCase{"LeadingBackslash", "A RCDATA \"\\index.htm\"\r\n", "path begins with a backslash"},
        BadLineCase{"ForwardSlash", "A RCDATA \"attack/att01.jpg\"\r\n", "path uses a forward slash"},
        BadLineCase{"EmptyPath", "A RCDATA \"\"\r\n", "empty path"},
        BadLineCase{"NoFileName", "A RCDATA \"attack\\\"\r\n", "path has no file name"},
        BadLineCase{"NonAsciiPath", "A RCDATA \"\x90\xB3.htm\"\r\n", "path is not plain printable ASCII"},
        BadLineCase{"TabInPath", "A RCDATA \"a\tb.htm\"\r\n", "path is not plain printable ASCII"},
        BadLineCase{"MissingFile", "A RCDATA \"attack\\att02.jpg\"\r\n", "no such file in the payload folder"},
        BadLineCase{"MissingFolder", "A RCDATA \"magic\\att01.jpg\"\r\n", "no such file in the payload folder"},
        BadLineCase{"CaseOfFileMatters", "A RCDATA \"INDEX.htm\"\r\n", "no such file in the payload folder"}),
    [](const auto& info) { return info.param.name; });

TEST(ManifestCheck, LastLineWithoutBreakIsNamed)
{
    // The unfinished last line is still numbered and quoted whole, though nothing after it marks
    // its end.
    const auto problems = Check(kFirst + "INDEX RCDATA \"index.htm\"");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(DescribeProblem(problems[0]), "files.txt:2: line does not end in CR LF: INDEX RCDATA \"index.htm\"");
}

TEST(ManifestCheck, ReportsEveryBadLineInOrder)
{
    const auto problems = Check(kFirst + "a RCDATA \"index.htm\"\r\nINDEX RCDATA \"index.htm\"\r\nB RCDATA \"x/y\"\r\n"
                                         "INDEX RCDATA \"_index.htm\"\r\n");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].lineNumber, 2);
    EXPECT_EQ(problems[1].lineNumber, 4);
    EXPECT_EQ(problems[2].lineNumber, 5);
    EXPECT_EQ(problems[2].message, "item name INDEX repeats line 3");
}

TEST(ManifestCheck, NulByteStopsTheCheck)
{
    // The length must be given, since a string built from the bare literal would end at the NUL:
    // 17 characters before it, the NUL itself, and 9 after it, CR LF included, make 27. Adjust it
    // whenever the literal changes.
    const auto problems = Check(kFirst + std::string("INDEX RCDATA \"ind\0ex.htm\"\r\n", 27));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].lineNumber, 2);
    EXPECT_EQ(problems[0].message, "NUL byte in the text");
}

struct WholeTextCase {
    const char* name;
    std::string text;
};

void PrintTo(const WholeTextCase& c, std::ostream* out)
{
    *out << c.name;
}

class MissingManifestLineTest : public testing::TestWithParam<WholeTextCase> {};

// The whole-text problem is looked for at the back because faults of single lines come before it;
// the case where FILES names index.htm has one of those too. Its description carries no line
// number.
TEST_P(MissingManifestLineTest, IsReportedForTheWholeText)
{
    const auto problems = Check(GetParam().text);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(DescribeProblem(problems.back()),
        "files.txt: no line FILES RCDATA \"files.txt\": the program would find no manifest");
}

INSTANTIATE_TEST_SUITE_P(Texts, MissingManifestLineTest,
    testing::Values(
        WholeTextCase{"Empty", ""},
        WholeTextCase{"OnlyPages", "INDEX RCDATA \"index.htm\"\r\n"},
        WholeTextCase{"FilesNamesAnotherFile", "FILES RCDATA \"index.htm\"\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(ManifestCheck, FilesMustNameTheManifest)
{
    // One wrong line gives two problems: first its own, with number and text, then the missing
    // manifest line for the whole text.
    const auto problems = Check("FILES RCDATA \"index.htm\"\r\n");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(DescribeProblem(problems[0]),
        "files.txt:1: FILES must carry the manifest itself, \"files.txt\": FILES RCDATA \"index.htm\"");
}

TEST(PayloadResourceScript, JapaneseItemsWithForwardSlashedAbsolutePaths)
{
    // The input has CR LF and backslashes, the script LF and forward slashes; in a resource
    // script's quoted string a backslash would begin an escape. The quotes also keep the folder's
    // space within the path. LANGUAGE must precede the items, as it applies to those after it.
    const std::string text = kFirst + "INDEX RCDATA \"index.htm\"\r\nATTACK_ATT01 RCDATA \"attack\\att01.jpg\"\r\n";
    EXPECT_EQ(PayloadResourceScript(text, "/src/my guide/payload"),
        "LANGUAGE 0x11, 0x1\n"
        "FILES RCDATA \"/src/my guide/payload/files.txt\"\n"
        "INDEX RCDATA \"/src/my guide/payload/index.htm\"\n"
        "ATTACK_ATT01 RCDATA \"/src/my guide/payload/attack/att01.jpg\"\n");
}

}  // namespace
