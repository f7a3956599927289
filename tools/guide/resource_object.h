// The guide's resources as a COFF object, written directly: one named RCDATA resource per item, in one language,
// laid out as GNU windres lays out a resource script's object, in time linear in the items and their bytes (windres
// itself grows with the square of the number of items: 20,000 items took 3 to 25 s).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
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

// An item whose bytes come in pieces, so that an object of a guide near the 2 GB a program can hold is written
// without holding the guide or the object: its name, its size (the layout is laid out from sizes before any bytes),
// and read, which puts up to capacity bytes at buffer and says how many, 0 at the end.
struct RcdataSource {
    std::string name;
    std::uint64_t size = 0;
    std::function<std::size_t(char* buffer, std::size_t capacity)> read;
};

// Writes the same bytes RcdataObject returns for items of these names and bytes to out, in one pass from start to
// end: headers, tree, names and data entries first, then each item's bytes read in pieces of at most 1 MiB, then
// the relocations and the symbol. Each source is let go of (read emptied) once its bytes are written, so that a
// source holding an open file holds it only while its bytes are copied. Throws std::invalid_argument as
// RcdataObject does, and std::runtime_error naming the item when its source hands other than size bytes (a file
// changed while the object was written); what was written to out is then incomplete.
void WriteRcdataObject(CoffMachine machine, std::uint16_t language, std::vector<RcdataSource> items,
                       std::ostream& out);
