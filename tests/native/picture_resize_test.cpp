// Pictures redrawn for higher display scales: area averaging and the choice of source.
#include "platform/picture_resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

Picture Filled(int width, int height, std::vector<std::uint32_t> pixels)
{
    return {width, height, std::move(pixels)};
}

TEST(PictureResize, HalvingAveragesEachTwoByTwoBlock)
{
    const Picture source = Filled(4, 2,
                                  {0x000000, 0xFFFFFF, 0x102030, 0x102030,  //
                                   0xFFFFFF, 0x000000, 0x102030, 0x506070});
    const Picture half = ResizeByArea(source, 2, 1);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.At(0, 0), 0x808080u);  // 510 / 4 = 127.5, rounded half away from zero
    EXPECT_EQ(half.At(1, 0), 0x203040u);
}

TEST(PictureResize, ThreeQuartersWeighsAPixelSplitBetweenTwoByItsShare)
{
    // Four pixels into three: each new pixel covers 4/3 of an old one, so the first is the first old pixel and a
    // third of the second.
    const Picture source = Filled(4, 1, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000});
    const Picture reduced = ResizeByArea(source, 3, 1);
    EXPECT_EQ(reduced.At(0, 0), 0x000040u);  // 255 * (1/3) / (4/3) = 63.75
    EXPECT_EQ(reduced.At(1, 0), 0x008080u);  // (2/3 of blue + 2/3 of green) / (4/3)
    EXPECT_EQ(reduced.At(2, 0), 0xBF4000u);  // (1/3 green + 1 red) / (4/3): 191.25 and 63.75
}

TEST(PictureResize, SameSizeIsTheSamePicture)
{
    const Picture source = Filled(3, 2, {1, 2, 3, 0xABCDEF, 0x123456, 0xFFFFFF});
    const Picture copy = ResizeByArea(source, 3, 2);
    EXPECT_EQ(copy.pixels, source.pixels);
}

TEST(PictureResize, AThinLineSurvivesAsALighterLine)
{
    // A one-pixel dark line at 2x reduced to 1.5x: still there, softened, not dropped.
    std::vector<std::uint32_t> pixels(8 * 8, 0xFFFFFF);
    for (int y = 0; y < 8; ++y)
        pixels[static_cast<std::size_t>(y) * 8 + 3] = 0x000000;
    const Picture reduced = ResizeByArea(Filled(8, 8, pixels), 6, 6);
    int darkest = 255;
    for (int x = 0; x < 6; ++x)
        darkest = std::min<int>(darkest, static_cast<int>(reduced.At(x, 2) & 0xFF));
    EXPECT_LT(darkest, 128);
    EXPECT_GT(darkest, 0);
}

TEST(PictureResize, ReplaceColourTurnsOnlyThatColour)
{
    Picture glyph = Filled(2, 2, {0xFF00FF, 0x123456, 0xFF00FF, 0xFF00FE});
    ReplaceColour(glyph, 0xFF00FF, 0xF0F0F0);
    EXPECT_EQ(glyph.pixels, (std::vector<std::uint32_t>{0xF0F0F0, 0x123456, 0xF0F0F0, 0xFF00FE}));
}

struct SourceCase {
    std::vector<int> widths;
    int width;
    int chosen;
};

TEST(PictureResize, TheNearestSourceAtOrAboveTheSizeIsChosen)
{
    const SourceCase cases[] = {
        {{400, 800}, 400, 0},   // 100 %: the picture as designed
        {{400, 800}, 500, 1},   // 125 %: the 2x one reduced, never the 1x enlarged
        {{400, 800}, 600, 1},   // 150 %
        {{400, 800}, 800, 1},   // 200 %
        {{400, 800}, 1000, 1},  // 250 %: nothing is large enough, so the largest
        {{800, 400}, 300, 1},   // order does not matter
        {{16, 32}, 20, 1},
        {{}, 16, -1},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        EXPECT_EQ(NearestSourceAbove(c.widths, c.width), c.chosen);
    }
}

}  // namespace
