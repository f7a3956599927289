// The guide's resources as a COFF object, written directly: one named RCDATA resource per item, in one language,
// laid out as GNU windres lays out a resource script's object, in time linear in the items and their bytes (windres
// itself grows with the square of the number of items: 20,000 items took 3 to 25 s).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The machine a COFF object is for, as windres and objdump name its format.
enum class CoffMachine { I386, X86_64 };

// "pe-i386" and "pe-x86-64"; false for any other name.
bool CoffMachineNamed(const std::string& name, CoffMachine& machine);

struct RcdataItem {
    std::string name;   // upper-case ASCII, as the manifest check allows
    std::string bytes;  // the resource's bytes, unchanged
};

// What one item takes in the resource section apart from the tree's fixed head: its name's length and its bytes.
struct RcdataItemSize {
    std::size_t nameLength;
    std::uint64_t bytes;
};

// The size of the ".rsrc" section RcdataObject writes for items of these sizes, and so what they add to the image
// of a program that links it: the tree, the names, the data entries and each item's bytes padded to 8.
std::uint64_t RcdataSectionSize(const std::vector<RcdataItemSize>& items);

// The whole object file: a single section ".rsrc" holding the resource tree (type 10, each name, one language),
// its names, its data entries and the items' bytes, each padded to 8 bytes, with one image-relative relocation
// per data entry; GNU ld merges it with the program's other resource objects as it merges windres's. Names are
// sorted by their UTF-16 code units, as the loader's binary search expects. Throws std::invalid_argument naming
// the item when a name is empty, is not printable ASCII, or repeats.
std::string RcdataObject(CoffMachine machine, std::uint16_t language, std::vector<RcdataItem> items);
