// Build-time check: own_image_size <program.exe> <guide dir>. The image estimate the build refuses guides by
// (tools/guide/program_image.h) counts a fixed kProgramOwnImageBytes for everything of the program but the guide;
// this reads the linked program's SizeOfImage, takes away the guide's resource section (the same layout the build
// writes, from the guide's manifest and file sizes), prints the program's own part and fails when it has outgrown
// the constant, so that the estimate cannot drift below the program it estimates.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "tools/guide/program_image.h"
#include "tools/guide/whole_file.h"

namespace fs = std::filesystem;

namespace {

std::uint32_t U32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
    return value;
}

// SizeOfImage from a PE file's optional header (the same offset in PE32 and PE32+), per Microsoft's PE format.
std::uint32_t SizeOfImage(const fs::path& program)
{
    std::ifstream in(program, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.size() < 0x40 || head.compare(0, 2, "MZ") != 0)
        throw std::runtime_error(program.string() + ": not a Windows program");
    const std::size_t pe = U32At(head, 0x3C);
    if (head.size() < pe + 24 + 60 || head.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        throw std::runtime_error(program.string() + ": no PE header");
    return U32At(head, pe + 24 + 56);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: own_image_size <program.exe> <guide dir>\n";
        return 2;
    }
    try {
        const fs::path guide = argv[2];
        const std::optional<std::string> manifest = ReadWholeFile(guide / "files.txt");
        if (!manifest)
            throw std::runtime_error("cannot read " + (guide / "files.txt").string());
        const std::uint64_t section = RcdataSectionSize(
            GuideItemSizes(*manifest, [&](const std::string& subfolder, const std::string& fileName) {
                return std::optional<std::uint64_t>(fs::file_size(guide / subfolder / fileName));
            }));
        const std::uint64_t image = SizeOfImage(argv[1]);
        if (image < section)
            throw std::runtime_error(std::string(argv[1]) + ": an image of " + WithThousands(image) +
                                     " bytes cannot hold the guide's section of " + WithThousands(section));
        const std::uint64_t own = image - section;
        std::cout << argv[1] << ": image " << WithThousands(image) << " bytes, the guide's section "
                  << WithThousands(section) << ", the program's own part " << WithThousands(own) << " ("
                  << own * 100 / kProgramOwnImageBytes << " % of the " << WithThousands(kProgramOwnImageBytes)
                  << " the image estimate counts)\n";
        if (own > kProgramOwnImageBytes) {
            std::cerr << "the program's own part has outgrown kProgramOwnImageBytes (tools/guide/program_image.h): "
                         "raise it, and the figures of \"Limits\" in docs/guide-authors.md with it\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "own_image_size: " << failure.what() << "\n";
        return 1;
    }
}
