// Writing the guide's resource object: the layout of a COFF ".rsrc" section per Microsoft's PE format ("The .rsrc
// Section"), in the order GNU windres writes it, so that the linker sees what it has always seen.
#include "tools/guide/resource_object.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::uint32_t kRcdataType = 10;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000;  // an entry's offset leads to a directory or a name
constexpr std::size_t kDirectorySize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
// Initialised data, readable and writable, 4-byte aligned: what windres gives its ".rsrc".
constexpr std::uint32_t kSectionCharacteristics = 0xC0300040;
constexpr std::uint16_t kStaticSymbol = 3;

struct MachineFacts {
    std::uint16_t machine;
    std::uint16_t characteristics;  // of the file header, as windres sets them
    std::uint16_t imageRelative;    // the relocation that makes a data entry's offset an RVA
};

MachineFacts FactsOf(CoffMachine machine)
{
    if (machine == CoffMachine::I386)
        return {0x014C, 0x0104, 7};  // IMAGE_REL_I386_DIR32NB; 32-bit machine, no line numbers
    return {0x8664, 0x0004, 3};      // IMAGE_REL_AMD64_ADDR32NB; no line numbers
}

std::size_t PaddedTo8(std::size_t size)
{
    return (size + 7) & ~std::size_t{7};
}

// Little-endian appends to the object being written.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void U16(std::uint32_t value)
    {
        out_.push_back(static_cast<char>(value & 0xFF));
        out_.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    void U32(std::uint32_t value)
    {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void ZerosTo(std::size_t size) { out_.resize(size, '\0'); }
    void Name8(const char* name)
    {
        std::string field(name);
        field.resize(8, '\0');
        out_ += field;
    }
    void Directory(std::uint16_t named, std::uint16_t ids)
    {
        U32(0);  // characteristics
        U32(0);  // time stamp: none, so that a build gives the same bytes
        U32(0);  // major and minor version
        U16(named);
        U16(ids);
    }

private:
    std::string& out_;
};

constexpr std::size_t kLanguageDirectorySize = kDirectorySize + kDirectoryEntrySize;

// Where each part of the section starts, breadth first as windres lays it out: the root, the RCDATA directory, one
// language directory per name, the names, the data entries (from an 8-byte boundary), then each item's bytes padded
// to 8. Sizes are 64-bit, so that a guide too large for a program is still measured right on a 32-bit host.
struct Layout {
    std::uint64_t typeDirectory = 0, firstLanguageDirectory = 0, firstName = 0, firstDataEntry = 0, firstData = 0;
    std::uint64_t sectionSize = 0;
};

Layout LayOutSizes(const std::vector<RcdataItemSize>& items)
{
    const std::uint64_t count = items.size();
    Layout layout;
    layout.typeDirectory = kDirectorySize + kDirectoryEntrySize;
    layout.firstLanguageDirectory = layout.typeDirectory + kDirectorySize + count * kDirectoryEntrySize;
    layout.firstName = layout.firstLanguageDirectory + count * kLanguageDirectorySize;
    std::uint64_t namesEnd = layout.firstName;
    for (const RcdataItemSize& item : items)
        namesEnd += 2 + 2 * std::uint64_t{item.nameLength};
    layout.firstDataEntry = (namesEnd + 7) & ~std::uint64_t{7};
    layout.firstData = layout.firstDataEntry + count * kDataEntrySize;
    layout.sectionSize = layout.firstData;
    for (const RcdataItemSize& item : items)
        layout.sectionSize += (item.bytes + 7) & ~std::uint64_t{7};
    return layout;
}

void CheckNames(const std::vector<RcdataSource>& items)
{
    if (items.size() > 0xFFFF)
        throw std::invalid_argument("a resource object holds at most 65,535 items, not " +
                                    std::to_string(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& name = items[i].name;
        if (name.empty())
            throw std::invalid_argument("a resource item has an empty name");
        // The loader upper-cases the name it looks for: a lower-case name would never be found.
        for (const char c : name) {
            if (c <= ' ' || c > '~' || (c >= 'a' && c <= 'z'))
                throw std::invalid_argument("resource item \"" + name +
                                            "\": a name is upper-case printable ASCII without spaces");
        }
        if (i > 0 && items[i - 1].name == name)
            throw std::invalid_argument("resource item \"" + name + "\" appears twice");
    }
}

// The bytes of a piece of the object that is small whatever the guide (headers, tree, names, data entries,
// relocations), gathered before they are written.
std::string Gathered(const std::function<void(Writer&)>& write)
{
    std::string bytes;
    Writer out(bytes);
    write(out);
    return bytes;
}

void Put(std::ostream& out, const std::string& bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies one item's bytes from its source to out, exactly item.size of them, and pads them to 8.
void PutItemBytes(RcdataSource& item, std::vector<char>& buffer, std::ostream& out)
{
    std::uint64_t left = item.size;
    while (true) {
        const std::size_t got = item.read(buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got > left)
            throw std::runtime_error("resource item \"" + item.name + "\": more than the " +
                                     std::to_string(item.size) + " bytes it was laid out with");
        out.write(buffer.data(), static_cast<std::streamsize>(got));
        left -= got;
    }
    if (left != 0)
        throw std::runtime_error("resource item \"" + item.name + "\": " + std::to_string(item.size - left) +
                                 " bytes, not the " + std::to_string(item.size) + " it was laid out with");
    static const char kZeros[8] = {};
    out.write(kZeros, static_cast<std::streamsize>((8 - item.size % 8) % 8));
    item.read = nullptr;
}

}  // namespace

std::uint64_t RcdataSectionSize(const std::vector<RcdataItemSize>& items)
{
    return LayOutSizes(items).sectionSize;
}

bool CoffMachineNamed(const std::string& name, CoffMachine& machine)
{
    if (name == "pe-i386")
        machine = CoffMachine::I386;
    else if (name == "pe-x86-64")
        machine = CoffMachine::X86_64;
    else
        return false;
    return true;
}

std::string RcdataObject(CoffMachine machine, std::uint16_t language, std::vector<RcdataItem> items)
{
    std::vector<RcdataSource> sources;
    sources.reserve(items.size());
    for (RcdataItem& item : items) {
        auto bytes = std::make_shared<std::string>(std::move(item.bytes));
        auto at = std::make_shared<std::size_t>(0);
        sources.push_back({std::move(item.name), bytes->size(), [bytes, at](char* buffer, std::size_t capacity) {
                               const std::size_t count = std::min(capacity, bytes->size() - *at);
                               std::copy_n(bytes->data() + *at, count, buffer);
                               *at += count;
                               return count;
                           }});
    }
    std::ostringstream object;
    WriteRcdataObject(machine, language, std::move(sources), object);
    return std::move(object).str();
}

void WriteRcdataObject(CoffMachine machine, std::uint16_t language, std::vector<RcdataSource> items,
                       std::ostream& out)
{
    // ASCII names: their UTF-16 order is their byte order.
    std::sort(items.begin(), items.end(),
              [](const RcdataSource& a, const RcdataSource& b) { return a.name < b.name; });
    CheckNames(items);
    const std::size_t count = items.size();

    std::vector<RcdataItemSize> sizes;
    sizes.reserve(count);
    for (const RcdataSource& item : items)
        sizes.push_back({item.name.size(), item.size});
    const Layout layout = LayOutSizes(sizes);
    if (layout.sectionSize > 0x7FFFFFFF)
        throw std::invalid_argument("the resources come to " + std::to_string(layout.sectionSize) +
                                    " bytes, more than a program can hold");
    // Below 2 GB, every offset fits the host's size_t.
    const auto typeDirectory = static_cast<std::size_t>(layout.typeDirectory);
    const auto firstLanguageDirectory = static_cast<std::size_t>(layout.firstLanguageDirectory);
    const std::size_t languageDirectorySize = kLanguageDirectorySize;
    const auto firstName = static_cast<std::size_t>(layout.firstName);
    const auto firstDataEntry = static_cast<std::size_t>(layout.firstDataEntry);
    const auto firstData = static_cast<std::size_t>(layout.firstData);
    const auto sectionSize = static_cast<std::size_t>(layout.sectionSize);

    const MachineFacts facts = FactsOf(machine);
    const std::size_t rawData = kFileHeaderSize + kSectionHeaderSize;
    const std::size_t relocations = rawData + sectionSize;
    const std::size_t symbols = relocations + count * 10;
    // Offsets below are from the start of the section.
    const auto at = [&](std::size_t offset) { return static_cast<std::uint32_t>(offset); };

    // Everything before the items' bytes: the headers, the tree, the names and the data entries.
    Put(out, Gathered([&](Writer& head) {
        head.U16(facts.machine);
        head.U16(1);  // sections
        head.U32(0);  // time stamp
        head.U32(static_cast<std::uint32_t>(symbols));
        head.U32(1);  // symbols
        head.U16(0);  // optional header size
        head.U16(facts.characteristics);

        head.Name8(".rsrc");
        head.U32(0);  // virtual size
        head.U32(0);  // virtual address
        head.U32(static_cast<std::uint32_t>(sectionSize));
        head.U32(static_cast<std::uint32_t>(rawData));
        head.U32(static_cast<std::uint32_t>(relocations));
        head.U32(0);  // line numbers
        head.U16(static_cast<std::uint32_t>(count));
        head.U16(0);
        head.U32(kSectionCharacteristics);

        head.Directory(0, 1);
        head.U32(kRcdataType);
        head.U32(kSubdirectoryBit | at(typeDirectory));

        head.Directory(static_cast<std::uint16_t>(count), 0);
        std::size_t name = firstName;
        for (std::size_t i = 0; i < count; ++i) {
            head.U32(kSubdirectoryBit | at(name));
            head.U32(kSubdirectoryBit | at(firstLanguageDirectory + i * languageDirectorySize));
            name += 2 + 2 * items[i].name.size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            head.Directory(0, 1);
            head.U32(language);
            head.U32(at(firstDataEntry + i * kDataEntrySize));
        }
        for (const RcdataSource& item : items) {
            head.U16(static_cast<std::uint32_t>(item.name.size()));
            for (const char c : item.name)
                head.U16(static_cast<unsigned char>(c));
        }
        head.ZerosTo(rawData + firstDataEntry);
        std::size_t data = firstData;
        for (const RcdataSource& item : items) {
            head.U32(at(data));  // made an RVA by the relocation below
            head.U32(static_cast<std::uint32_t>(item.size));
            head.U32(0);  // code page
            head.U32(0);
            data += PaddedTo8(static_cast<std::size_t>(item.size));
        }
    }));

    std::vector<char> buffer(std::size_t{1} << 20);
    for (RcdataSource& item : items)
        PutItemBytes(item, buffer, out);

    Put(out, Gathered([&](Writer& tail) {
        for (std::size_t i = 0; i < count; ++i) {
            tail.U32(at(firstDataEntry + i * kDataEntrySize));
            tail.U32(0);  // the section's symbol
            tail.U16(facts.imageRelative);
        }
        tail.Name8(".rsrc");
        tail.U32(0);  // value
        tail.U16(1);  // section number
        tail.U16(0);  // type
        tail.U16(kStaticSymbol);  // storage class, then no auxiliary symbols
        tail.U32(4);              // an empty string table: its own size
    }));
}
