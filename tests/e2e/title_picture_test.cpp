// The title picture as the screen shows it at the run's scale: at 100 % the designer's 400 x 170 picture itself; at
// higher scales the 2x drawing reduced by area averaging, which must look far more like the screen than the 1x
// picture enlarged to the same size would.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>

#include "platform/picture_resize.h"
#include "platform/win/pictures.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/options.h"

namespace {

using MainWindowIds::kImage1;

// The program's bitmap resource, read from its file without running it.
Picture ResourcePicture(const std::string& program, const wchar_t* name)
{
    // Mapped as data, the file runs no code and need not match the test's own bitness. The module
    // is declared before the bitmap and so outlives the load from it.
    const UniqueModule module(LoadLibraryExW(Widen(program).c_str(), nullptr,
                                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module)
        return {};
    // Zero for both sizes, without LR_DEFAULTSIZE, keeps the resource's own size.
    // LR_CREATEDIBSECTION keeps the bitmap's own colours instead of converting them to the
    // display's format.
    const UniqueBitmap bitmap(
        static_cast<HBITMAP>(LoadImageW(module.get(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    // A failure gives an empty picture, which the size checks in the test turn into a failed test.
    return bitmap ? PixelsOf(bitmap.get()) : Picture{};
}

// Turns the capture's rows, stored bottom up with three bytes a pixel, into a top-down picture of
// 0x00RRGGBB values that compares directly with the resources.
Picture FromScreen(const ScreenPicture& shot)
{
    Picture picture{shot.width, shot.height, std::vector<std::uint32_t>(static_cast<std::size_t>(shot.width) *
                                                                         shot.height)};
    // Each row is padded to a multiple of four bytes: 400 pixels take 1200 bytes as they are,
    // while 401 take 1203 and are padded to 1204.
    const int stride = (shot.width * 3 + 3) & ~3;
    for (int y = 0; y < shot.height; ++y) {
        // The last stored row is the top one: with a height of 170, y = 0 reads row 169.
        const unsigned char* row = shot.bits.data() + static_cast<std::size_t>(shot.height - 1 - y) * stride;
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* pixel = row + 3 * x;
            // The bytes come blue, green, red: 0x10, 0x20, 0x30 become 0x302010.
            picture.pixels[static_cast<std::size_t>(y) * shot.width + x] =
                (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
        }
    }
    return picture;
}

// Mean absolute difference per channel, 0 (the same) to 255.
double MeanDifference(const Picture& a, const Picture& b)
{
    // Both pictures must have the same size and at least one pixel, since a's count bounds the
    // loop and divides the sum. One pixel of 0x000A00 against 0x000400 differs by 6 in green
    // alone, which gives 6 / 3 = 2.
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (const int shift : {0, 8, 16})
            sum += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                            static_cast<int>((b.pixels[i] >> shift) & 0xFF));
    return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

TEST_F(EndToEnd, TitlePictureIsDrawnFromTheNearestSourceAboveTheScale)
{
    // Both sources come from the program's file, so the expected pictures do not depend on what
    // the running program draws.
    const Picture one = ResourcePicture(Options.program, L"TITLE");
    const Picture two = ResourcePicture(Options.program, L"TITLE2X");
    ASSERT_EQ(one.width, 400);
    ASSERT_EQ(one.height, 170);
    ASSERT_EQ(two.width, 800);
    ASSERT_EQ(two.height, 340);

    Start();
    const HWND image = GetDlgItem(MainWindow(), kImage1);
    ASSERT_NE(image, nullptr);
    Shot(MainWindow(), "main-window");
    const Picture shown = FromScreen(CaptureSettled(image, Patience()));
    // The sizes are settled before comparing, because both sources are resized to the size shown.
    ASSERT_EQ(shown.width, Options.AtRunDpi(400));
    ASSERT_EQ(shown.height, Options.AtRunDpi(170));

    const double fromOne = MeanDifference(shown, ResizeByArea(one, shown.width, shown.height));
    const double fromTwo = MeanDifference(shown, ResizeByArea(two, shown.width, shown.height));
    RecordProperty("difference_from_1x", std::to_string(fromOne));
    RecordProperty("difference_from_2x", std::to_string(fromTwo));
    std::printf("title picture at %d DPI: mean difference %.2f from the 1x picture resized, %.2f from the 2x one\n",
                Options.dpi, fromOne, fromTwo);
    // Exactly zero also needs ResizeByArea to leave a picture unchanged when its size stays 400 x
    // 170.
    if (Options.dpi == 96) {
        EXPECT_EQ(fromOne, 0.0) << "at 100 % the designer's picture is shown as it is";
    } else {
        // The first bound is absolute, the second relative: a difference of 0.5 from the 2x
        // picture passes only if the one from the 1x picture is above 2.5.
        EXPECT_LT(fromTwo, 1.0) << "not the 2x picture reduced by area averaging";
        EXPECT_LT(fromTwo * 5, fromOne) << "the screen looks no more like the 2x picture than like the 1x one";
    }
    ExitWithButton();
}

}  // namespace
