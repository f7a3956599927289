// Walking a program file's resource directory: the headers, the section that holds each RVA, the tree of type, name
// and language, and the data entry.
#include "tests/e2e/program_resources.h"

#include <algorithm>
#include <cstdint>

namespace {

// Finds a named RCDATA resource in the bytes of an executable held in memory and tells where in
// those bytes its data and its name lie. Both public functions go through Find, which opens a
// PeFile and descends three levels: type, name, then the first language. Directory links count
// from the start of the resource table, whereas the data itself is given by RVA and has to be
// mapped through the section table. Reads that run past the end and entries that are not there
// come back as nullopt.
constexpr std::uint32_t kRcdata = 10;
constexpr std::uint32_t kHighBit = 0x80000000;
constexpr std::size_t kResourceDirectory = 2;  // the data directory's index of the resource table

// Open must have succeeded before Offset, Entry or Resources is used, as it fills in the positions
// they work from. The object only refers to the bytes, so the string must outlive it.
class PeFile {
public:
    explicit PeFile(const std::string& bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> U32(std::size_t at) const
    {
        // The second test catches an offset so large that at + 4 wraps round to a small number.
        if (at + 4 > bytes_.size() || at + 4 < at)
            return std::nullopt;
        return static_cast<std::uint32_t>(Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 | Byte(at + 3) << 24);
    }
    std::optional<std::uint16_t> U16(std::size_t at) const
    {
        if (at + 2 > bytes_.size())
            return std::nullopt;
        return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
    }

    // The resource table's file offset, with the section table the RVAs are turned into offsets with.
    bool Open()
    {
        // The four bytes at 0x3C hold the file offset of the "PE\0\0" signature, from which the
        // header fields below are counted.
        const auto pe = U32(0x3C);
        if (bytes_.compare(0, 2, "MZ") != 0 || !pe || bytes_.compare(*pe, 4, std::string("PE\0\0", 4)) != 0)
            return false;
        // The signature takes 4 bytes and the file header 20, so the optional header starts at
        // +24, with its magic first.
        const auto sections = U16(*pe + 6);
        const auto optionalSize = U16(*pe + 20);
        const auto magic = U16(*pe + 24);
        if (!sections || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
            return false;
        // The data directories start 96 bytes into a 32-bit optional header (0x10B) and 112 into a
        // 64-bit one (0x20B). Each takes 8 bytes, so the resource table's is 16 bytes further on.
        const std::size_t directories = *pe + 24 + (*magic == 0x10B ? 96 : 112);
        sectionTable_ = *pe + 24 + *optionalSize;
        sectionCount_ = *sections;
        const auto resourceRva = U32(directories + kResourceDirectory * 8);
        if (!resourceRva || *resourceRva == 0)
            return false;
        const auto at = Offset(*resourceRva);
        if (!at)
            return false;
        resources_ = *at;
        return true;
    }

    // Maps an address in the loaded image to a place in the file. With a section at address 0x3000
    // whose raw data starts at 0x1200, RVA 0x3010 gives 0x1210. An RVA outside every section gives
    // nullopt.
    std::optional<std::size_t> Offset(std::uint32_t rva) const
    {
        for (std::size_t i = 0; i < sectionCount_; ++i) {
            const std::size_t header = sectionTable_ + i * 40;
            const auto virtualSize = U32(header + 8), address = U32(header + 12), rawSize = U32(header + 16),
                       raw = U32(header + 20);
            if (!virtualSize || !address || !rawSize || !raw)
                return std::nullopt;
            if (rva >= *address && rva - *address < std::max(*virtualSize, *rawSize))
                return *raw + (rva - *address);
        }
        return std::nullopt;
    }

    // The entry's "offset to data" in the directory at, whose id is id (a number) or whose name is name.
    std::optional<std::uint32_t> Entry(std::size_t directory, std::optional<std::uint32_t> id, const std::string& name,
                                       std::size_t* nameAt = nullptr) const
    {
        // A directory is a 16-byte header followed by 8-byte entries, the named ones before the
        // numbered ones; the two counts together give the number of entries.
        const auto named = U16(directory + 12), ids = U16(directory + 14);
        if (!named || !ids)
            return std::nullopt;
        for (std::size_t i = 0; i < std::size_t{*named} + *ids; ++i) {
            const std::size_t entry = directory + 16 + i * 8;
            const auto key = U32(entry), data = U32(entry + 4);
            if (!key || !data)
                return std::nullopt;
            // With an id, name is ignored and only numbered entries can match; without one, only
            // named entries can.
            if (id) {
                if (!(*key & kHighBit) && *key == *id)
                    return data;
                continue;
            }
            if (!(*key & kHighBit))
                continue;
            // For a named entry the low 31 bits are an offset from the start of the resource table
            // to a 16-bit length and that many UTF-16 units, without a terminator.
            const std::size_t text = resources_ + (*key & ~kHighBit);
            const auto length = U16(text);
            if (!length || *length != name.size() || text + 2 + 2 * name.size() > bytes_.size())
                continue;
            bool same = true;
            // Compares one byte of name with one UTF-16 unit, case included, so the name is to be
            // given in ASCII exactly as stored.
            for (std::size_t c = 0; c < name.size() && same; ++c)
                same = U16(text + 2 + 2 * c) == static_cast<unsigned char>(name[c]);
            if (same) {
                if (nameAt)
                    *nameAt = text + 2;
                return data;
            }
        }
        return std::nullopt;
    }

    std::size_t Resources() const { return resources_; }

private:
    // Does no bounds check of its own: U16 and U32 check first. The cast to unsigned char keeps
    // bytes from 0x80 up from being sign-extended.
    std::uint32_t Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

    const std::string& bytes_;
    std::size_t sectionTable_ = 0;
    std::size_t sectionCount_ = 0;
    std::size_t resources_ = 0;
};

struct Found {
    FileBytes data;
    FileBytes name;
};

std::optional<Found> Find(const std::string& program, const std::string& name)
{
    PeFile file(program);
    if (!file.Open())
        return std::nullopt;
    const auto types = file.Entry(file.Resources(), kRcdata, "");
    // The high bit marks a link to another directory; without it the value would point at a data
    // entry, which is not expected at this level.
    if (!types || !(*types & kHighBit))
        return std::nullopt;
    std::size_t nameAt = 0;
    const auto languages = file.Entry(file.Resources() + (*types & ~kHighBit), std::nullopt, name, &nameAt);
    if (!languages || !(*languages & kHighBit))
        return std::nullopt;
    // The first language's data entry: its RVA and size.
    const auto dataEntry = file.U32(file.Resources() + (*languages & ~kHighBit) + 16 + 4);
    // The value read is the second half of the first language's entry, and here the high bit must
    // be clear, as the tree ends at this level.
    if (!dataEntry || (*dataEntry & kHighBit))
        return std::nullopt;
    const std::size_t entry = file.Resources() + *dataEntry;
    const auto rva = file.U32(entry), size = file.U32(entry + 4);
    if (!rva || !size)
        return std::nullopt;
    const auto offset = file.Offset(*rva);
    // The whole data must lie inside the file, so a caller can use the returned range on the same
    // bytes.
    if (!offset || *offset + *size > program.size())
        return std::nullopt;
    // The name's length is in bytes, two for each character: a name of 5 characters gives 10.
    return Found{{*offset, *size}, {nameAt, 2 * name.size()}};
}

}  // namespace

std::optional<FileBytes> RcdataDataInFile(const std::string& program, const std::string& name)
{
    if (const auto found = Find(program, name))
        return found->data;
    return std::nullopt;
}

std::optional<FileBytes> RcdataNameInFile(const std::string& program, const std::string& name)
{
    if (const auto found = Find(program, name))
        return found->name;
    return std::nullopt;
}
