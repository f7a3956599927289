// The manifest's line splitting, the line parser and the entry rules.
#include "installer/manifest.h"

#include <gtest/gtest.h>

#include "platform/app_error.h"
#include "platform/fake/fake_platform.h"

namespace {

using Lines = std::vector<std::string>;

// The tests follow a manifest from text to target paths: SplitManifestLines cuts the text into
// lines, ParseManifestLine cuts a line into item, subfolder and file name, and PlanEntry decides
// whether and where the file is written. LoadManifest, which takes the lines from the payload's
// FILES item, is tested last. Only PlanEntry depends on earlier calls: the caller keeps lastKey
// and must pass the same string for each line, in manifest order.
struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsAsTheStringListDoes)
{
    EXPECT_EQ(SplitManifestLines(GetParam().text), GetParam().lines);
}

// A final break ends the last line and does not start another, so "\r\n" alone gives one empty
// line and an empty text gives none. NulEndsText passes a length because the string constructor
// would otherwise stop at the NUL itself and the splitter would never see it.
INSTANTIATE_TEST_SUITE_P(Breaks, SplitTest,
    testing::Values(
        SplitCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        SplitCase{"NoFinalBreak", "A\r\nB", {"A", "B"}},
        SplitCase{"LoneCr", "A\rB\r", {"A", "B"}},
        SplitCase{"LoneLf", "A\nB\n", {"A", "B"}},
        SplitCase{"LfCrIsTwoBreaks", "A\n\rB", {"A", "", "B"}},
        SplitCase{"EmptyLinesKept", "A\r\n\r\n\r\nB\r\n", {"A", "", "", "B"}},
        SplitCase{"LeadingEmptyLine", "\r\nA", {"", "A"}},
        SplitCase{"NulEndsText", std::string("A\r\nB\0C\r\nD", 10), {"A", "B"}},
        SplitCase{"Empty", "", {}},
        SplitCase{"OnlyBreak", "\r\n", {""}}),
    [](const auto& info) { return info.param.name; });

struct ParseCase {
    const char* name;
    std::string line;
    ManifestEntry entry;
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, YieldsTheEntry)
{
    const ManifestEntry entry = ParseManifestLine(GetParam().line);
    // The fields are compared one by one, so that a failure names the field that is wrong.
    EXPECT_EQ(entry.ItemName, GetParam().entry.ItemName);
    EXPECT_EQ(entry.Subfolder, GetParam().entry.Subfolder);
    EXPECT_EQ(entry.FileName, GetParam().entry.FileName);
}

// The name ends at the first space, and the next eight characters, normally RCDATA, a space and
// the opening quote, are passed over. The rest runs to the next quote or the line's end and is cut
// at its first backslash: "a\b\c.htm" gives the subfolder a and the name b\c.htm. A line too short
// for this keeps only its item name.
INSTANTIATE_TEST_SUITE_P(Lines, ParseTest,
    testing::Values(
        ParseCase{"TopLevel", R"(INDEX RCDATA "index.htm")", {"INDEX", "", "index.htm"}},
        ParseCase{"Manifest", R"(FILES RCDATA "files.txt")", {"FILES", "", "files.txt"}},
        ParseCase{"Subfolder", R"(ATTACK_ATT01 RCDATA "attack\att01.jpg")", {"ATTACK_ATT01", "attack", "att01.jpg"}},
        ParseCase{"SecondBackslashStaysInName", R"(X RCDATA "a\b\c.htm")", {"X", "a", "b\\c.htm"}},
        ParseCase{"NoClosingQuote", R"(X RCDATA "story01\map01.gif)", {"X", "story01", "map01.gif"}},
        ParseCase{"NoClosingQuoteTopLevel", R"(X RCDATA "index.htm)", {"X", "", "index.htm"}},
        ParseCase{"NoSpace", "JUSTANAME", {"JUSTANAME", "", ""}},
        ParseCase{"AfterQuoteUnread", R"(X RCDATA "a.htm" "b.htm")", {"X", "", "a.htm"}},
        // The eight characters after the name's space are stepped over whatever they are.
        ParseCase{"KeywordNotChecked", R"(X 12345678a\b.gif")", {"X", "a", "b.gif"}},
        ParseCase{"ShortLine", "X RC", {"X", "", ""}}),
    [](const auto& info) { return info.param.name; });

// The closing backslash is needed, because targets are the folder with the rest put straight
// behind it.
constexpr const char* kDir = "C:\\Data\\VorlakinTavelor\\正規版\\";

struct PlanCase {
    const char* name;
    Lines lines;
    // For each line: the target path, or "" when the line is skipped.
    Lines targets;
};

class PlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, DecidesEveryLine)
{
    // One key serves all lines of a row, as the duplicate rule compares a line with the one
    // written before it.
    std::string lastKey;
    Lines targets;
    for (const auto& line : GetParam().lines) {
        const auto plan = PlanEntry(line, kDir, lastKey);
        // A skipped line is noted as an empty string, which no real target can equal since each
        // begins with kDir.
        targets.push_back(plan ? plan->targetPath : "");
    }
    EXPECT_EQ(targets, GetParam().targets);
}

// A std::string, so that the rows can join names to it with +, which two character pointers do not
// allow.
const std::string D = kDir;

// The key is item, subfolder and file name run together. A with BC\D and AB with C\D both give
// ABCD, so the second line is taken for a repeat and skipped. Only the last key is remembered, so
// a line that returns after a different one is written again. A line without a file name targets
// the folder itself.
INSTANTIATE_TEST_SUITE_P(Rules, PlanTest,
    testing::Values(
        PlanCase{"ManifestSkipped", {R"(FILES RCDATA "files.txt")"}, {""}},
        PlanCase{"ManifestInFolderSkippedToo", {R"(FILES RCDATA "x\files.txt")"}, {""}},
        PlanCase{"UnderscoreFileSkipped", {R"(_INDEX RCDATA "_index.htm")"}, {""}},
        // Rule 3 comes before rule 4 and before the key: the name is never looked at.
        PlanCase{"UnderscoreBeforeName", {R"(FILES RCDATA "_x.htm")", R"(FILES RCDATA "_x.htm")"}, {"", ""}},
        PlanCase{"UnderscoreLaterNotSkipped", {R"(A_B RCDATA "a_b.htm")"}, {D + "a_b.htm"}},
        PlanCase{"UnderscoreFolderNotSkipped", {R"(X RCDATA "_dir\x.htm")"}, {D + "_dir\\x.htm"}},
        PlanCase{"TopLevel", {R"(INDEX RCDATA "index.htm")"}, {D + "index.htm"}},
        PlanCase{"Subfolder", {R"(STORY11_INDEX2 RCDATA "story11\index2.htm")"}, {D + "story11\\index2.htm"}},
        PlanCase{"EmptySkipped", {""}, {""}},
        PlanCase{"DuplicateInARow", {R"(A RCDATA "a.htm")", R"(A RCDATA "a.htm")"}, {D + "a.htm", ""}},
        PlanCase{"DuplicateApart",
                 {R"(A RCDATA "a.htm")", R"(B RCDATA "b.htm")", R"(A RCDATA "a.htm")"},
                 {D + "a.htm", D + "b.htm", D + "a.htm"}},
        PlanCase{"KeyJoinsWithoutSeparators",
                 {R"(A RCDATA "BC\D")", R"(AB RCDATA "C\D")"}, {D + "BC\\D", ""}},
        PlanCase{"EmptyLineKeepsKey", {R"(A RCDATA "a.htm")", "", R"(A RCDATA "a.htm")"}, {D + "a.htm", "", ""}},
        // Skipped lines never reach the key: the duplicate test still compares with the last written line.
        PlanCase{"SkippedLineKeepsKey",
                 {R"(A RCDATA "a.htm")", R"(FILES RCDATA "files.txt")", R"(A RCDATA "a.htm")"},
                 {D + "a.htm", "", ""}},
        PlanCase{"NoSpaceTargetsTheFolder", {"JUSTANAME"}, {D}}),
    [](const auto& info) { return info.param.name; });

TEST(PlanEntry, ReportsFolderAndItem)
{
    std::string lastKey;
    const auto plan = PlanEntry(R"(MAGIC_MAG16 RCDATA "magic\mag16.gif")", kDir, lastKey);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->entry.ItemName, "MAGIC_MAG16");
    EXPECT_EQ(plan->targetFolder, D + "magic\\");
    // PlanEntry stores the key of an accepted line itself; the caller only keeps the string
    // between calls.
    EXPECT_EQ(lastKey, "MAGIC_MAG16magicmag16.gif");
}

TEST(LoadManifest, ReadsTheFilesItem)
{
    FakePayload payload;
    payload.items["FILES"] = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n";
    // The manifest's own line is among those returned; leaving it out is PlanEntry's task, not the
    // loader's.
    EXPECT_EQ(LoadManifest(payload), (Lines{R"(FILES RCDATA "files.txt")", R"(INDEX RCDATA "index.htm")"}));
}

TEST(LoadManifest, MissingItemIsTheResourceError)
{
    FakePayload payload;
    try {
        LoadManifest(payload);
        // Without this a call that returned normally would pass the test unnoticed.
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "FILES リソースが見つかりません");
    }
}

}  // namespace
