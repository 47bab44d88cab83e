/*
 * Builds small BMP files in memory and checks the pixels that DecodeBitmap makes of them, or that
 * it refuses them. Bmp writes the headers, palette and padded rows through Put, and Pixel picks
 * single pixels out of the decoded image for comparison. The icon tests use hand-made images to
 * check which size is picked and how ARGB values are reordered.
 */
#include "ui/fltk/pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// Appends the low byte first, as BMP fields are stored: 0x00FF0000 in 4 bytes becomes 00 00 FF 00.
void Put(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A BMP file with the given palette (blue, green, red) and rows as stored (padding added here).
std::vector<unsigned char> Bmp(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                               const std::vector<std::vector<unsigned char>>& storedRows, std::uint32_t compression = 0)
{
    // Rows are rounded up to whole groups of 32 bits: 3 pixels of 8 bits are 24 bits and take 4
    // bytes, 2 pixels of 24 bits are 48 bits and take 8.
    std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry, so at 70 with the four colours below.
    auto offset = static_cast<std::uint32_t>(14 + 40 + palette.size() * 4);
    std::vector<unsigned char> file = {'B', 'M'};
    Put(file, offset + static_cast<std::uint32_t>(stride * storedRows.size()), 4);
    Put(file, 0, 4);
    Put(file, offset, 4);
    Put(file, 40, 4);
    Put(file, static_cast<std::uint32_t>(width), 4);
    // The cast keeps the bit pattern of a negative height: -2 is stored as 0xFFFFFFFE.
    Put(file, static_cast<std::uint32_t>(height), 4);
    Put(file, 1, 2);
    Put(file, static_cast<std::uint32_t>(bits), 2);
    Put(file, compression, 4);
    Put(file, 0, 4);
    Put(file, 0, 4);
    Put(file, 0, 4);
    Put(file, static_cast<std::uint32_t>(palette.size()), 4);
    Put(file, 0, 4);
    for (std::uint32_t entry : palette)
        Put(file, entry, 4);
    // Taken by value because the row is resized to the stride.
    for (std::vector<unsigned char> row : storedRows) {
        row.resize(stride, 0);
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

// Palette entries are stored blue, green, red: 0x00RRGGBB read little-endian.
const std::vector<std::uint32_t> Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Assumes rows without padding and does not check x and y, so they must lie inside the image.
std::vector<unsigned char> Pixel(const fltk_ui::PixelImage& image, int x, int y)
{
    auto at = image.bytes.begin() + (y * image.width + x) * image.depth;
    return {at, at + image.depth};
}

TEST(DecodeBitmap, PaletteIndicesBecomeColoursWithTheBottomRowStoredFirst)
{
    // 3 x 2 at 8 bits: the stored first row is the picture's bottom row; rows are padded to 4 bytes.
    auto file = Bmp(3, 2, 8, Palette, {{1, 2, 3}, {0, 3, 1}});
    auto image = fltk_ui::DecodeBitmap(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(Pixel(*image, 0, 0), (std::vector<unsigned char>{0, 0, 0}));
    // The top row is the second one stored, {0, 3, 1}; its index 3 is 0x0000FF, which is blue.
    EXPECT_EQ(Pixel(*image, 1, 0), (std::vector<unsigned char>{0, 0, 255}));
    EXPECT_EQ(Pixel(*image, 2, 0), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(Pixel(*image, 0, 1), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(Pixel(*image, 1, 1), (std::vector<unsigned char>{0, 255, 0}));
}

TEST(DecodeBitmap, TopDownRowsSmallDepthsAndTrueColour)
{
    // A negative height stores rows from the top.
    auto topDown = fltk_ui::DecodeBitmap(Bmp(1, -2, 8, Palette, {{2}, {3}}));
    ASSERT_TRUE(topDown);
    // Index 2, green, comes from the first stored row; read bottom-up, this would be index 3,
    // blue.
    EXPECT_EQ(Pixel(*topDown, 0, 0), (std::vector<unsigned char>{0, 255, 0}));
    // 4 bits: two pixels per byte, the high nibble first.
    auto nibbles = fltk_ui::DecodeBitmap(Bmp(3, 1, 4, Palette, {{0x12, 0x30}}));
    ASSERT_TRUE(nibbles);
    EXPECT_EQ(Pixel(*nibbles, 0, 0), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(Pixel(*nibbles, 1, 0), (std::vector<unsigned char>{0, 255, 0}));
    // The third pixel is the high nibble of 0x30; the low nibble only fills up the byte.
    EXPECT_EQ(Pixel(*nibbles, 2, 0), (std::vector<unsigned char>{0, 0, 255}));
    // An index past the palette is black.
    auto outside = fltk_ui::DecodeBitmap(Bmp(1, 1, 8, Palette, {{200}}));
    ASSERT_TRUE(outside);
    EXPECT_EQ(Pixel(*outside, 0, 0), (std::vector<unsigned char>{0, 0, 0}));
    // 24 bits: blue, green, red per pixel.
    auto trueColour = fltk_ui::DecodeBitmap(Bmp(2, 1, 24, {}, {{10, 20, 30, 40, 50, 60}}));
    ASSERT_TRUE(trueColour);
    // The second pixel is stored as 40, 50, 60 and comes out reversed, as red, green, blue.
    EXPECT_EQ(Pixel(*trueColour, 1, 0), (std::vector<unsigned char>{60, 50, 40}));
}

TEST(DecodeBitmap, RefusesWhatItCannotShow)
{
    auto good = Bmp(3, 2, 8, Palette, {{1, 2, 3}, {0, 3, 1}});
    // Drops one byte of the 78. It is only padding of the last row, yet the file must still be
    // refused.
    std::vector<unsigned char> cut(good.begin(), good.end() - 1);
    std::vector<unsigned char> notBmp = good;
    notBmp[0] = 'X';
    const std::vector<std::vector<unsigned char>> refused = {
        {},
        cut,
        notBmp,
        Bmp(3, 2, 8, Palette, {{1, 2, 3}, {0, 3, 1}}, 1),  // run-length compressed
        Bmp(3, 1, 16, {}, {{0, 0, 0, 0, 0, 0}}),
        Bmp(0, 1, 8, Palette, {}),
        Bmp(1, INT_MIN, 8, Palette, {{1}}), // a height with no magnitude as an int
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_FALSE(fltk_ui::DecodeBitmap(refused[i])) << i;
}

TEST(Icons, TheExactSizeThenTheNextLargerThenTheLargest)
{
    // Deliberately unsorted, so taking the first image that is large enough would fail: 16 is
    // wanted from {16, 48, 24, 256} and 24 must not give 48.
    std::vector<window::IconImage> images = {{16, {}}, {48, {}}, {24, {}}, {256, {}}};
    struct Case {
        int wanted;
        int expected;
    };
    // Wanting 32 gives 48 although 24 is nearer, because a larger image is preferred to a smaller
    // one; 512 has no larger one and gets 256.
    for (Case c : {Case{16, 16}, Case{24, 24}, Case{32, 48}, Case{64, 256}, Case{512, 256}, Case{8, 16}})
        EXPECT_EQ(fltk_ui::PickIconImage(images, c.wanted)->size, c.expected) << c.wanted;
    EXPECT_EQ(fltk_ui::PickIconImage({}, 32), nullptr);
}

TEST(Icons, ArgbBecomesRgbaAndMissingPixelsAreTransparent)
{
    // A size of 2 calls for four pixels, but only three are given.
    window::IconImage image{2, {0x80112233u, 0xFF445566u, 0x00000000u}};
    fltk_ui::PixelImage rgba = fltk_ui::ToRgba(image);
    EXPECT_EQ(rgba.depth, 4);
    // The output still has its full 2 x 2 x 4 = 16 bytes, so the missing pixel has a place.
    ASSERT_EQ(rgba.bytes.size(), 16u);
    // Alpha moves from the top byte to the end: 0x80112233 becomes 11 22 33 80.
    EXPECT_EQ(Pixel(rgba, 0, 0), (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(Pixel(rgba, 1, 0), (std::vector<unsigned char>{0x44, 0x55, 0x66, 0xFF}));
    EXPECT_EQ(Pixel(rgba, 1, 1), (std::vector<unsigned char>{0, 0, 0, 0}));
}

} // namespace
