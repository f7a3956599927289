// Area-averaging resize, one axis after the other, in whole numbers: along an axis of `from` old pixels and `to`
// new ones, an old pixel is `to` units long and a new one `from` units, so every overlap is a whole number of units
// and the only rounding is the last division.
#include "platform/picture_resize.h"

#include <algorithm>
#include <array>

namespace {

// For each new pixel along one axis, the old pixels it covers and by how many units each.
struct Span {
    int first;
    std::vector<std::int64_t> overlaps;
};

std::vector<Span> Spans(int from, int to)
{
    std::vector<Span> spans(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const std::int64_t begin = std::int64_t{i} * from;
        const std::int64_t end = begin + from;
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(begin / to);
        for (std::int64_t k = span.first; k * to < end; ++k)
            span.overlaps.push_back(std::min(end, (k + 1) * to) - std::max(begin, k * to));
    }
    return spans;
}

using Channels = std::array<std::int64_t, 3>;

Channels Split(std::uint32_t pixel)
{
    return {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
}

// Each channel divided by the units it was weighed in, rounded half away from zero as MulDiv rounds.
std::uint32_t Join(const Channels& c, std::int64_t units)
{
    const auto channel = [units](std::int64_t value) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>((2 * value + units) / (2 * units), 0, 255));
    };
    return (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}

}  // namespace

Picture ResizeByArea(const Picture& source, int width, int height)
{
    const std::vector<Span> across = Spans(source.width, width);
    const std::vector<Span> down = Spans(source.height, height);

    // Across first, keeping the sums whole, weighed in source.width units.
    std::vector<Channels> rows(static_cast<std::size_t>(width) * source.height);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            Channels sum{};
            for (std::size_t k = 0; k < span.overlaps.size(); ++k) {
                const Channels c = Split(source.At(span.first + static_cast<int>(k), y));
                for (std::size_t ch = 0; ch < 3; ++ch)
                    sum[ch] += c[ch] * span.overlaps[k];
            }
            rows[static_cast<std::size_t>(y) * width + x] = sum;
        }

    const std::int64_t units = std::int64_t{source.width} * source.height;
    Picture result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            Channels sum{};
            for (std::size_t k = 0; k < span.overlaps.size(); ++k) {
                const Channels& c = rows[static_cast<std::size_t>(span.first + static_cast<int>(k)) * width + x];
                for (std::size_t ch = 0; ch < 3; ++ch)
                    sum[ch] += c[ch] * span.overlaps[k];
            }
            result.pixels[static_cast<std::size_t>(y) * width + x] = Join(sum, units);
        }
    }
    return result;
}

void ReplaceColour(Picture& picture, std::uint32_t from, std::uint32_t to)
{
    std::replace(picture.pixels.begin(), picture.pixels.end(), from, to);
}

int NearestSourceAbove(const std::vector<int>& sourceWidths, int width)
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(sourceWidths.size()); ++i) {
        const int candidate = sourceWidths[static_cast<std::size_t>(i)];
        if (best < 0) {
            best = i;
            continue;
        }
        const int current = sourceWidths[static_cast<std::size_t>(best)];
        const bool fits = candidate >= width;
        const bool currentFits = current >= width;
        if ((fits && (!currentFits || candidate < current)) || (!fits && !currentFits && candidate > current))
            best = i;
    }
    return best;
}
