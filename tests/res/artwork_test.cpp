/*
 * Checks the program's pictures and icons as the bytes and pixels they yield, and the icon reader
 * on a small icon file built in memory. Pictures are read at the fixed offsets of the bitmap
 * headers. The built icon has known pixel values, which makes row order, channel order and the
 * refusal of unsuitable files checkable by exact comparison.
 */
#include "res/icon_file.h"
#include "res/resource.h"
#include "res/updater_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// Reads a little-endian number of up to 4 bytes, starting from its highest byte: 36 04 00 00 gives
// 0x436, or 1078. The caller must make sure that the range lies within bytes.
std::uint32_t Read(const std::vector<unsigned char>& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

TEST(Artwork, StepPicturesAreUncompressedWithAFullPaletteAndDifferFromEachOther)
{
    std::vector<std::vector<unsigned char>> seen; // a set of vectors trips GCC 12's -Wstringop-overread at -O3
    for (UINT id : {IDB_CONNECTED, IDB_TURN_OFF, IDB_HOLD_WRITE, IDB_NOT_FOUND, IDB_INSTALLING, IDB_RESTORE, IDB_INSTALLING_ALT}) {
        std::vector<unsigned char> file = res::ArtworkPicture(static_cast<WORD>(id));
        // The 54 bytes are the two bitmap headers; the reads below stay within them, so this must
        // stop the test when it fails.
        ASSERT_GT(file.size(), 54u) << id;
        EXPECT_EQ(Read(file, 2, 4), file.size()) << id;
        EXPECT_EQ(Read(file, 30, 4), 0u) << "no compression, picture " << id;
        EXPECT_EQ(Read(file, 46, 4), 256u) << "a 256-colour palette, picture " << id;
        EXPECT_EQ(Read(file, 10, 4), 14u + 40u + 256u * 4u) << id;
        // 400 columns of 8 bits need no row padding.
        EXPECT_EQ(file.size(), 14u + 40u + 1024u + 400u * 187u) << id;
        // Pixel data starts at 14 + 40 + 1024 = 1078, after headers and palette, and each byte is
        // a palette index.
        std::set<unsigned char> indices(file.begin() + 1078, file.end());
        EXPECT_GT(indices.size(), 32u) << "picture " << id << " is drawn, not flat";
        EXPECT_EQ(std::find(seen.begin(), seen.end(), file), seen.end()) << "picture " << id << " repeats another";
        seen.push_back(file);
    }
}

TEST(Artwork, IconsHaveOpaqueArtOnATransparentGround)
{
    for (UINT id : {IDR_MAINFRAME, IDI_RESTORE, IDI_BACKUP, IDI_UPDATE}) {
        for (const window::IconImage& image : res::ArtworkIcon(static_cast<WORD>(id))) {
            ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.size * image.size));
            int opaque = 0, clear = 0;
            for (std::uint32_t pixel : image.pixels) {
                // Alpha is the top byte. Partly transparent edge pixels count as neither opaque
                // nor clear.
                opaque += (pixel >> 24) == 0xFF;
                clear += (pixel >> 24) == 0;
            }
            EXPECT_GT(opaque, image.size * image.size / 5) << id << " at " << image.size;
            EXPECT_GT(clear, 0) << id << " at " << image.size;
        }
    }
}

// One directory entry and a 2 x 2 image of 32 bits, rows from the bottom, then the mask.
std::vector<unsigned char> TinyIcon(std::uint16_t bitsPerPixel)
{
    std::vector<unsigned char> file = {0, 0, 1, 0, 1, 0};
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            file.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    // Header, four pixels of 4 bytes, and a mask of two rows padded to 4 bytes each: 64 bytes,
    // starting at offset 22 after the 6-byte header and the 16-byte entry.
    const std::uint32_t imageSize = 40 + 16 + 8;
    put(2, 1), put(2, 1), put(0, 1), put(0, 1), put(1, 2), put(bitsPerPixel, 2), put(imageSize, 4), put(22, 4);
    // The height is given as 4 for a 2-row image because an icon's header counts the mask rows
    // too. The bitsPerPixel argument changes the declared depth but not the bytes that follow.
    put(40, 4), put(2, 4), put(4, 4), put(1, 2), put(bitsPerPixel, 2), put(0, 4), put(24, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // Bottom row, then top row: blue, green, red, alpha.
    for (std::uint32_t pixel : {0x01020380u, 0x040506FFu, 0x0708090Au, 0x0B0C0D00u})
        put(pixel, 4);
    put(0, 4), put(0, 4);
    return file;
}

TEST(IconFile, ReadsThirtyTwoBitImagesTopRowFirstAndSkipsOthers)
{
    std::vector<unsigned char> file = TinyIcon(32);
    std::vector<window::IconImage> images = res::ReadIconFile(file.data(), file.size());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size, 2);
    // Blue, green, red, alpha bytes read as one little-endian word are 0xAARRGGBB already; the
    // stored second row is the top one.
    EXPECT_EQ(images[0].pixels, (std::vector<std::uint32_t>{0x0708090Au, 0x0B0C0D00u, 0x01020380u, 0x040506FFu}));

    std::vector<unsigned char> palette = TinyIcon(8);
    EXPECT_TRUE(res::ReadIconFile(palette.data(), palette.size()).empty());
    // Cuts the 86-byte file to 66, which removes the mask and three of the four pixels. The entry
    // then points past the end, and the image must be skipped.
    std::vector<unsigned char> cut(file.begin(), file.end() - 20);
    EXPECT_TRUE(res::ReadIconFile(cut.data(), cut.size()).empty());
    EXPECT_TRUE(res::ReadIconFile(nullptr, 0).empty());
}

} // namespace
