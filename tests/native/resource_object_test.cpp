// The guide's resource object as the linker and the loader read it: the tree walked from its root as the loader
// walks it, each data entry's offset made an address by its relocation, every item's bytes and language.
// (tests/payload compares the object with GNU windres's for whole guides, byte for byte.)
#include "tools/guide/resource_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the COFF object that RcdataObject makes back field by field and compares the result with
// the items that went in. Read goes from the file header to the one section, its relocations and
// the type, name and language levels of the resource directory, and fills a ReadObject for the
// tests to check. The two little-endian readers under it use at(), so an offset past the end
// throws instead of reading stray memory. Further tests cover refused items, objects written from
// sources in pieces, and the lookup of a machine by its format name.
std::uint32_t U16At(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8;
}

std::uint32_t U32At(const std::string& bytes, std::size_t at)
{
    // The shift is done on an unsigned 32-bit value, so a set top bit, which the directory uses as
    // a flag, survives. It binds tighter than the |, so only the upper half is moved.
    return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

struct ReadItem {
    std::string name;
    std::uint32_t language = 0;
    std::string bytes;
    // Kept so that the padding test can check where the bytes start, which the bytes alone do not
    // show.
    std::uint32_t dataOffset = 0;  // in the section
};

struct ReadObject {
    std::uint32_t machine = 0;
    // In the order of the relocation table, one entry for each record, so its length is also the
    // number of relocations.
    std::vector<std::uint32_t> relocationTypes;
    std::vector<ReadItem> items;  // in the directory's order
};

// The object read back; a malformed one fails the test through .at() or the expectations.
ReadObject Read(const std::string& object)
{
    ReadObject read;
    read.machine = U16At(object, 0);
    EXPECT_EQ(U16At(object, 2), 1u) << "one section";
    // The length is given because the section name is padded with NULs to eight bytes, and a plain
    // literal would end at the first of them.
    EXPECT_EQ(object.substr(20, 8), std::string(".rsrc\0\0\0", 8));
    // The section header follows the 20-byte file header directly. Within it the data size is at
    // 16, the data's file offset at 20, the relocations' file offset at 24 and their 16-bit count
    // at 32.
    const std::size_t sectionSize = U32At(object, 20 + 16);
    const std::size_t raw = U32At(object, 20 + 20);
    const std::size_t relocations = U32At(object, 20 + 24);
    const std::size_t relocationCount = U16At(object, 20 + 32);
    const std::string section = object.substr(raw, sectionSize);

    // A multiset, so that an entry relocated twice counts as 2 and fails the check for exactly one
    // further down.
    std::multiset<std::uint32_t> relocated;
    // A relocation record is 10 bytes long: the offset it applies to, a symbol index and a 16-bit
    // type. Record 3 therefore starts 30 bytes into the table.
    for (std::size_t i = 0; i < relocationCount; ++i) {
        relocated.insert(U32At(object, relocations + 10 * i));
        EXPECT_EQ(U32At(object, relocations + 10 * i + 4), 0u) << "against the section's symbol";
        read.relocationTypes.push_back(U16At(object, relocations + 10 * i + 8));
    }

    // Each directory begins with a 16-byte header that holds the count of named entries at 12 and
    // of numbered ones at 14. Its 8-byte entries follow, so the root's only entry has its id at 16
    // and its offset at 20.
    EXPECT_EQ(U16At(section, 12) + U16At(section, 14), 1u) << "one type at the root";
    EXPECT_EQ(U32At(section, 16), 10u) << "RCDATA";
    // The top bit of an offset says that it leads to another directory; it has to be masked off
    // before the rest can be used as a position in the section.
    const std::size_t types = U32At(section, 20) & 0x7FFFFFFF;
    const std::size_t named = U16At(section, types + 12);
    EXPECT_EQ(U16At(section, types + 14), 0u) << "no numbered items";
    for (std::size_t i = 0; i < named; ++i) {
        const std::size_t entry = types + 16 + 8 * i;
        ReadItem item;
        // Here the top bit marks a name instead of a number. The name is a 16-bit length followed
        // by that many UTF-16 units, so unit c lies at name + 2 + 2 * c; narrowing each to a char
        // loses nothing as long as names are ASCII.
        const std::size_t name = U32At(section, entry) & 0x7FFFFFFF;
        for (std::size_t c = 0; c < U16At(section, name); ++c)
            item.name.push_back(static_cast<char>(U16At(section, name + 2 + 2 * c)));
        const std::size_t languages = U32At(section, entry + 4) & 0x7FFFFFFF;
        EXPECT_EQ(U16At(section, languages + 14), 1u) << item.name << ": one language";
        item.language = U32At(section, languages + 16);
        // Not masked, because at the language level the offset leads to a data entry and the top
        // bit is clear. A set bit would give an offset that no relocation matches.
        const std::size_t data = U32At(section, languages + 20);
        EXPECT_EQ(relocated.count(data), 1u) << item.name << ": data entry relocated";
        // The data entry's first field holds the item's offset within the section until its
        // relocation turns it into an address, so it can be used directly here. The size follows
        // at 4.
        item.dataOffset = U32At(section, data);
        item.bytes = section.substr(item.dataOffset, U32At(section, data + 4));
        read.items.push_back(item);
    }
    return read;
}

std::vector<std::string> NamesOf(const ReadObject& read)
{
    std::vector<std::string> names;
    for (const ReadItem& item : read.items)
        names.push_back(item.name);
    return names;
}

// What changes with the machine: the number in the file header and the type that every relocation
// must carry.
struct MachineCase {
    CoffMachine machine;
    const char* name;
    std::uint32_t header;
    std::uint32_t relocation;  // image-relative, as the data entries need
};

class ResourceObjectFor : public testing::TestWithParam<MachineCase> {};

INSTANTIATE_TEST_SUITE_P(Machines, ResourceObjectFor,
    testing::Values(MachineCase{CoffMachine::I386, "pe_i386", 0x014C, 7},
                    MachineCase{CoffMachine::X86_64, "pe_x86_64", 0x8664, 3}),
    [](const auto& info) { return info.param.name; });

TEST_P(ResourceObjectFor, EveryItemsBytesAndLanguageUnderItsName)
{
    // The bytes are chosen to catch text handling: values above 0x7F, embedded NULs kept by an
    // explicit length, and an item with no bytes at all.
    const std::vector<RcdataItem> items = {
        {"FILES", "FILES RCDATA \"files.txt\"\r\n"}, {"INDEX", "<html>\x82\xa0</html>"}, {"EMPTY", ""},
        {"ATTACK_ATT01", std::string("\xff\xd8\0\0\xff\xd9", 6)}};
    const ReadObject read = Read(RcdataObject(GetParam().machine, 0x0411, items));
    EXPECT_EQ(read.machine, GetParam().header);
    // Checks count and type together: one relocation for each item, the empty one included, all of
    // this machine's type.
    EXPECT_EQ(read.relocationTypes, std::vector<std::uint32_t>(items.size(), GetParam().relocation));
    ASSERT_EQ(read.items.size(), items.size());
    for (const RcdataItem& item : items) {
        SCOPED_TRACE(item.name);
        // Looked up by name, since the directory is sorted and its order differs from that of the
        // input.
        const auto found = std::find_if(read.items.begin(), read.items.end(),
                                        [&](const ReadItem& r) { return r.name == item.name; });
        ASSERT_NE(found, read.items.end());
        EXPECT_EQ(found->bytes, item.bytes);
        EXPECT_EQ(found->language, 0x0411u);
    }
}

// The loader finds a name by a binary search over the names' UTF-16 code units: digits before letters before "_".
TEST(ResourceObject, NamesInTheOrderTheLoaderSearches)
{
    // Given out of order on purpose. After the shared "A", '1' is 0x31, 'B' is 0x42 and '_' is
    // 0x5F, which gives A1, AB, A_B; the bare A comes first as their prefix.
    const std::vector<RcdataItem> items = {{"ZZZ", "z"}, {"A_B", "u"}, {"AB", "b"}, {"A1", "1"}, {"A", "a"}};
    EXPECT_EQ(NamesOf(Read(RcdataObject(CoffMachine::I386, 0x0411, items))),
              (std::vector<std::string>{"A", "A1", "AB", "A_B", "ZZZ"}));
}

// Each item's bytes start on an 8-byte boundary whatever the lengths before it and of the names.
TEST(ResourceObject, ItemsOfEveryLengthPaddedToEightBytes)
{
    std::vector<RcdataItem> items;
    // Lengths 0 to 17 go through every remainder by 8 at least twice, and one to five leading
    // letters vary the name lengths as well. Length 7 gets the name AAA_107.
    for (int length = 0; length <= 17; ++length)
        items.push_back({std::string(1 + length % 5, 'A') + "_" + std::to_string(100 + length),
                         std::string(length, static_cast<char>('a' + length))});
    const ReadObject read = Read(RcdataObject(CoffMachine::X86_64, 0x0411, items));
    ASSERT_EQ(read.items.size(), items.size());
    for (const ReadItem& item : read.items) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.dataOffset % 8, 0u);
        // The items come back in name order, so the length is recovered from the number in the
        // name: AAA_107 gives 107 - 100 = 7.
        const int length = std::stoi(item.name.substr(item.name.find('_') + 1)) - 100;
        EXPECT_EQ(item.bytes, std::string(length, static_cast<char>('a' + length)));
    }
}

// A guide of 40,000 files: every one there, in order, with its bytes.
TEST(ResourceObject, FortyThousandItems)
{
    std::vector<RcdataItem> items;
    // Counting from 100000 keeps all numbers at six digits, so name order equals input order and
    // the loop below can compare by index.
    for (int i = 0; i < 40000; ++i)
        items.push_back({"F" + std::to_string(100000 + i), "bytes of " + std::to_string(i)});
    const ReadObject read = Read(RcdataObject(CoffMachine::I386, 0x0411, items));
    ASSERT_EQ(read.items.size(), items.size());
    // ASSERT stops at the first difference; a shifted directory would otherwise report tens of
    // thousands of failures.
    for (int i = 0; i < 40000; ++i) {
        ASSERT_EQ(read.items[i].name, items[i].name);
        ASSERT_EQ(read.items[i].bytes, items[i].bytes);
    }
}

struct RefusedCase {
    const char* name;
    std::vector<RcdataItem> items;
    std::string message;
};

class ResourceObjectRefuses : public testing::TestWithParam<RefusedCase> {};

// The names in "Twice" are kept apart by another item, so comparing neighbours in the input would
// not be enough to find the repeat. Each message quotes the offending name, except for the empty
// one, which has nothing to quote.
INSTANTIATE_TEST_SUITE_P(Items, ResourceObjectRefuses,
    testing::Values(
        RefusedCase{"EmptyName", {{"FILES", "x"}, {"", "y"}}, "a resource item has an empty name"},
        RefusedCase{"LowerCase", {{"Index", "x"}},
                    "resource item \"Index\": a name is upper-case printable ASCII without spaces"},
        RefusedCase{"Space", {{"MY PAGE", "x"}},
                    "resource item \"MY PAGE\": a name is upper-case printable ASCII without spaces"},
        RefusedCase{"NotAscii", {{"P\xc3\x89", "x"}},
                    "resource item \"P\xc3\x89\": a name is upper-case printable ASCII without spaces"},
        RefusedCase{"Twice", {{"INDEX", "x"}, {"FILES", "f"}, {"INDEX", "y"}},
                    "resource item \"INDEX\" appears twice"}),
    [](const auto& info) { return info.param.name; });

TEST_P(ResourceObjectRefuses, NamingTheItem)
{
    try {
        RcdataObject(CoffMachine::I386, 0x0411, GetParam().items);
        FAIL() << "written";
    } catch (const std::invalid_argument& refused) {
        EXPECT_EQ(std::string(refused.what()), GetParam().message);
    }
}

TEST(ResourceObject, RefusesMoreItemsThanADirectoryCounts)
{
    // A directory counts its entries in 16 bits, so 65535 is the most it can state and 65536 is
    // the first number that has to be refused.
    std::vector<RcdataItem> items;
    for (int i = 0; i < 65536; ++i)
        items.push_back({"F" + std::to_string(100000 + i), ""});
    EXPECT_THROW(RcdataObject(CoffMachine::I386, 0x0411, items), std::invalid_argument);
}

// A source handing its bytes in pieces of its own choosing, more than the writer's buffer among them.
RcdataSource PiecesOf(const std::string& name, const std::string& bytes, std::size_t piece, std::uint64_t size)
{
    // Shared, because std::function copies its callable: all copies must advance the same
    // position, and the position must outlive this function. A source can therefore be read
    // through only once.
    auto at = std::make_shared<std::size_t>(0);
    return {name, size, [bytes, piece, at](char* buffer, std::size_t capacity) {
                // The smallest of the piece size, the room in the buffer and what is left. Once
                // everything has been handed out this is 0, which tells the reader that the source
                // has ended.
                const std::size_t count = std::min({piece, capacity, bytes.size() - *at});
                std::copy_n(bytes.data() + *at, count, buffer);
                *at += count;
                return count;
            }};
}

// Written from sources a piece at a time, the object is the bytes RcdataObject makes of the same items whole.
TEST(ResourceObject, WrittenInPiecesTheSameBytesAsWhole)
{
    const std::string large(3 * 1024 * 1024 + 5, 'L');  // three buffers and a few bytes
    const std::vector<RcdataItem> items = {{"FILES", "FILES RCDATA \"files.txt\"\r\n"}, {"LARGE", large},
                                           {"EMPTY", ""}, {"ODD", "odd"}};
    std::vector<RcdataSource> sources;
    // Pieces of 7777 bytes do not divide a mebibyte evenly, so the ends of pieces and of buffers
    // fall at different places.
    for (const RcdataItem& item : items)
        sources.push_back(PiecesOf(item.name, item.bytes, 7777, item.bytes.size()));
    std::ostringstream written;
    WriteRcdataObject(CoffMachine::I386, 0x0411, std::move(sources), written);
    EXPECT_EQ(written.str(), RcdataObject(CoffMachine::I386, 0x0411, items));
}

// A file that grew or shrank after the layout was made from its size: refused, naming the item.
TEST(ResourceObject, ASourceOfAnotherSizeThanLaidOutIsRefused)
{
    // The source holds ten bytes: 9 laid out stands for a file that grew, 11 for one that shrank.
    // Both must end in a runtime_error, unlike bad names, which are an invalid_argument.
    for (const std::uint64_t laidOut : {std::uint64_t{9}, std::uint64_t{11}}) {
        std::vector<RcdataSource> sources;
        sources.push_back(PiecesOf("INDEX", "0123456789", 4, laidOut));
        std::ostringstream written;
        try {
            WriteRcdataObject(CoffMachine::I386, 0x0411, std::move(sources), written);
            FAIL() << "written with " << laidOut << " laid out";
        } catch (const std::runtime_error& refused) {
            EXPECT_NE(std::string(refused.what()).find("resource item \"INDEX\""), std::string::npos)
                << refused.what();
        }
    }
}

// The names are spelled with hyphens, as objdump prints them. A format outside the two supported
// ones gives false.
TEST(CoffMachineNamed, TheFormatsObjdumpNames)
{
    CoffMachine machine{};
    EXPECT_TRUE(CoffMachineNamed("pe-i386", machine));
    EXPECT_EQ(machine, CoffMachine::I386);
    EXPECT_TRUE(CoffMachineNamed("pe-x86-64", machine));
    EXPECT_EQ(machine, CoffMachine::X86_64);
    EXPECT_FALSE(CoffMachineNamed("pe-arm64", machine));
}

}  // namespace
