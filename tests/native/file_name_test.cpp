// The names the guide's files may have, and the name offered for one they may not (tools/guide/file_name).
#include "tools/guide/file_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One table feeds two tests: AsciiNameFor must give exactly the offered spelling, and NameProblem
// must then find no fault in that spelling, so a row added here is checked both ways. The other
// two tests bring their own data: one passes a single set of taken names through a run of
// UnusedAsciiName calls, the other compares NameProblem's messages word for word.
struct OfferCase {
    std::string name;
    bool folder;
    std::string offered;
};

// The literal for 第2章 is split before its 2 because a hex escape takes in every hex digit after
// it, and \xAC2 would not fit a char.
const std::vector<OfferCase> kOffers{
    {"caf\xC3\xA9.htm", false, "cafe.htm"},
    {"\xC3\x86r\xC3\xB8 \xC3\x9F.gif", false, "AEro ss.gif"},
    {"\xE5\x9C\xB0\xE5\x9B\xB3.jpg", false, "picture.jpg"},                       // 地図
    {"\xE5\x9C\xB0\xE5\x9B\xB3\xEF\xBC\x91.jpg", false, "picture1.jpg"},          // 地図１
    {"\xE7\xAC\xAC""2\xE7\xAB\xA0.htm", false, "page2.htm"},                      // 第2章
    {"old \xE5\x9F\x8E map.jpg", false, "old_map.jpg"},                           // old 城 map
    {"\xEF\xBD\x8D\xEF\xBD\x81\xEF\xBD\x90\xE3\x80\x80\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\xA7\xEF\xBC\xA9\xEF\xBC\xA6",
     false, "map 1.GIF"},                                                         // ｍａｐ　１．ＧＩＦ
    {"_\xE4\xB8\x8B\xE6\x9B\xB8\xE3\x81\x8D.htm", false, "_page.htm"},            // _下書き
    {"\xE4\xB8\x8B_a.htm", false, "a.htm"},                                       // 下_a: no "_" made at the front
    {"notes.\xE6\x96\x87", false, "notes"},                                       // an extension of no ASCII
    {"\x92\x6E\x90\x7D.jpg", false, "n_}.jpg"},                                   // Shift-JIS bytes, not UTF-8
    {"tab\there.gif", false, "tab_here.gif"},
    {"say \"cheese\".jpg", false, "say_cheese.jpg"},
    {"time 12:30.htm", false, "time 12_30.htm"},
    {"a<b>c|d?e*f.htm", false, "a_b_c_d_e_f.htm"},
    {"trailing. . ", false, "trailing"},
    {"con.htm", false, "con_.htm"},
    {"CON.old.htm", false, "CON_.old.htm"},
    {"lpt1", false, "lpt1_"},
    {"\xE5\x9C\xB0\xE5\x9B\xB3", true, "folder"},
    {"v1.5 \xE7\x89\x88", true, "v1.5"},
    {"\xE5\x9C\xB0\xE5\x9B\xB3.txt", false, "file.txt"},
    {"plain.htm", false, "plain.htm"},
};

TEST(OfferedName, SpellsWhatAsciiCanAndLeavesOutTheRest)
{
    for (const OfferCase& c : kOffers)
        EXPECT_EQ(AsciiNameFor(c.name, c.folder), c.offered) << c.name;
}

TEST(OfferedName, IsANameTheManifestAndWindowsTake)
{
    for (const OfferCase& c : kOffers)
        EXPECT_EQ(NameProblem(c.offered), "") << c.name << " offered as " << c.offered;
}

TEST(OfferedName, CountsUpPastNamesTakenWhateverTheirCase)
{
    // The calls below share this set and each adds the name it returns, so their order matters: -2
    // is taken here, the first call gets -3, and the second must go on to -4.
    std::set<std::string> taken{"picture.jpg", "picture-2.jpg", "index.htm"};
    EXPECT_EQ(UnusedAsciiName("\xE5\x9C\xB0.jpg", false, taken), "picture-3.jpg");
    EXPECT_EQ(UnusedAsciiName("\xE5\x9B\xB3.jpg", false, taken), "picture-4.jpg");
    // Collides with index.htm by letters alone, yet the offered name keeps the capitals it was
    // given.
    EXPECT_EQ(UnusedAsciiName("INDEX.htm", false, taken), "INDEX-2.htm");
    EXPECT_EQ(UnusedAsciiName("\xE5\x9C\xB0", true, taken), "folder");
    EXPECT_EQ(UnusedAsciiName("\xE5\x9B\xB3", true, taken), "folder-2");
    EXPECT_EQ(taken.count("picture-4.jpg"), 1u);
}

TEST(NameProblem, NamesWhatEachRuleRefuses)
{
    // An empty problem means the name is accepted. com10 is accepted because Windows reserves COM
    // with a single digit only.
    const struct { const char* name; const char* problem; } cases[] = {
        {"index.htm", ""},
        {"sea view.jpg", ""},
        {"caf\xC3\xA9.htm", "the name holds characters outside printable ASCII, which the manifest cannot carry"},
        {"a\"b.htm", "the name holds a double quote, which would end the manifest's quoted path"},
        {"a\\b.htm", "the name holds a backslash, which the manifest reads as a folder separator"},
        {"a|b.htm", "the name holds \"|\", which Windows does not allow in a file name"},
        {"a.htm.", "the name ends in a dot or a space, which Windows drops"},
        {"Nul.gif", "the name is a device's name on Windows"},
        {"com10.gif", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameProblem(c.name), c.problem) << c.name;
}

}  // namespace
