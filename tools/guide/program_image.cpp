// The program's image size around a guide, from the same layout the resource object is written with.
#include "tools/guide/program_image.h"

#include "installer/manifest.h"
#include "platform/payload_checksums.h"

// Sizes up a guide in steps: the manifest's lines become item sizes, those become an image size,
// and that becomes a verdict with its message. The functions share no state; the result of each is
// the input of the next, so the same steps serve whatever source of file sizes sizeOf stands for.
std::vector<RcdataItemSize> GuideItemSizes(std::string_view manifestText, const GuideFileSize& sizeOf)
{
    std::vector<RcdataItemSize> items;
    // The checksum table: a line "NAME XXXXXXXX" and CR LF for every item.
    RcdataItemSize table{std::string_view(kChecksumItem).size(), 0};
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const ManifestEntry entry = ParseManifestLine(line);
        // The space, eight digits and CR LF make 11, so an item named "A.HTM" adds 16. A line
        // counts here even when sizeOf cannot see its file.
        table.bytes += entry.ItemName.size() + 11;
        if (const std::optional<std::uint64_t> size = sizeOf(entry.Subfolder, entry.FileName))
            items.push_back({entry.ItemName.size(), *size});
    }
    items.push_back(table);
    return items;
}

std::uint64_t ProgramImageSize(const std::vector<RcdataItemSize>& guideItems)
{
    return RcdataSectionSize(guideItems) + kProgramOwnImageBytes;
}

std::string WithThousands(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: in 1234567 at i = 1 (six
        // left) and i = 4 (three left). Without i > 0, 123456 would begin with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

ImageSizeVerdict JudgeImageSize(std::uint64_t imageSize, const std::string& shownPath, const ImageSizeLimits& limits)
{
    const std::string head = shownPath + ": the guide makes the program's image " + WithThousands(imageSize) +
                             " bytes, ";
    // Tested before the warning, since a size past both limits must be refused. A size equal to a
    // limit does not pass it.
    if (imageSize > limits.refuseAbove)
        return {ImageSizeVerdict::Kind::Refused,
                head + "more than " + WithThousands(limits.refuseAbove) +
                    ", the most the 32-bit program is known to start and install with: take out or shrink files "
                    "worth " + WithThousands(imageSize - limits.refuseAbove) + " bytes"};
    if (imageSize > limits.warnAbove)
        return {ImageSizeVerdict::Kind::Warning,
                head + "more than " + WithThousands(limits.warnAbove) +
                    ": Windows may find no room for it beside its own DLLs, and the program would not start there"};
    return {};
}
