// How large the program's image grows around a guide, and the sizes at which the tools refuse a guide or warn of it:
// the whole image is mapped in one piece, below 2 GB, beside the DLLs of Windows (or of Wine) that share that space.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/guide/resource_object.h"

struct ImageSizeLimits {
    std::uint64_t warnAbove;    // bytes of image above which Windows may find no room for it
    std::uint64_t refuseAbove;  // bytes of image above which the program was seen not to start
};

// The shipped 32-bit program's image apart from the guide's resources: its code, data, own resources, relocations
// and headers, 1.1 MB when measured (SizeOfImage less the guide's section), with room to grow.
inline constexpr std::uint64_t kProgramOwnImageBytes = 2 * 1024 * 1024;

// Measured with generated guides of 600 large pictures (docs/guide-authors.md, "Limits"): an image of 1,951,313,920
// bytes started and installed its guide under Wine 8 and Wine 10; one of 2,081,316,864 started under Wine 8 but left
// no room above it for the DLLs it loads later (uxtheme: its window came up blank and no setup ran). Wine 8 maps the
// image at 0x400000, its own loader at 0x7D000000 and most of its DLLs between the two. The refusal keeps 50 MB below
// the largest image seen to work. On Windows the image needs one free range below 2 GB (all a 32-bit Windows gives a
// program), where the system's DLLs are placed too: above the warning, a Windows whose DLLs lie lower may find no
// such range, and the program would not start there.
inline constexpr ImageSizeLimits kImageSizeLimits{1'500'000'000, 1'900'000'000};

// The resource items a manifest's lines make, each with its name and its file's size, and their checksum table;
// sizeOf answers a line's file size (subfolder empty at the top level), nullopt for a file it cannot see, which is
// then left out.
using GuideFileSize =
    std::function<std::optional<std::uint64_t>(const std::string& subfolder, const std::string& fileName)>;
std::vector<RcdataItemSize> GuideItemSizes(std::string_view manifestText, const GuideFileSize& sizeOf);

// The program's image with these guide items: their resource section (RcdataSectionSize) and the program's own part.
std::uint64_t ProgramImageSize(const std::vector<RcdataItemSize>& guideItems);

// What the tools say of an image of this size: nothing, a warning or a refusal, the message naming the guide by
// shownPath, the size and the limit passed, and what to do.
struct ImageSizeVerdict {
    enum class Kind { Fine, Warning, Refused } kind = Kind::Fine;
    std::string message;  // without a "warning: " or "refused: " head; empty when fine
};
ImageSizeVerdict JudgeImageSize(std::uint64_t imageSize, const std::string& shownPath,
                                const ImageSizeLimits& limits = kImageSizeLimits);

// 1234567 as "1,234,567".
std::string WithThousands(std::uint64_t value);
