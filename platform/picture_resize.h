// Pictures redrawn at another size, for the windows on screens of higher resolution: plain pixel arithmetic, no
// system calls, so that the result is the same on every system and in the tests.
#pragma once

#include <cstdint>
#include <vector>

// Rows top to bottom, each pixel 0x00RRGGBB (the layout of a 32-bit device-independent bitmap).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The picture at width x height by area averaging: each new pixel is the mean of the part of the old picture that
// it covers, every old pixel weighted by how much of it lies inside. Reducing this way keeps thin lines and edges
// as a lighter line or a soft edge instead of dropping or doubling them. Sizes of at least 1.
Picture ResizeByArea(const Picture& source, int width, int height);

// Every pixel of colour `from` turned into `to` (a glyph's key colour into the button face).
void ReplaceColour(Picture& picture, std::uint32_t from, std::uint32_t to);

// The index of the source to draw a picture of the given width from: the narrowest at least as wide, else the
// widest. Widths are those of the sources, in any order; none gives -1.
int NearestSourceAbove(const std::vector<int>& sourceWidths, int width);
