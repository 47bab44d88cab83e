// The BMP header reader refuses what does not fit in the file, with sizes far beyond any picture.
#include "window/resources.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The 54 bytes of the file and info headers, pixels said to start right after them.
std::vector<unsigned char> Header(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel)
{
    std::vector<unsigned char> file(54, 0);
    auto put = [&](std::size_t offset, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            file[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, bitsPerPixel, 2);
    return file;
}

TEST(BitmapHeader, ASizeWhosePixelBytesWrapOrAHeightOfIntMinIsRefused)
{
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        std::uint16_t bits;
    };
    const Case cases[] = {
        // 5 * 2^38 bytes a row times 2^30 rows is 0 modulo 2^64.
        {"bytes per row times rows wraps", 671'088'640, 1'073'741'824, 16'384},
        // 2^33 bytes a row times the rows of a height read as 2^64 - 2^31 is 0 modulo 2^64.
        {"height INT_MIN", 4'194'304, INT_MIN, 16'384},
        {"one row more than the file holds", 1, 1, 8},
    };
    for (const Case& row : cases) {
        int width = 0, height = 0, bits = 0;
        EXPECT_FALSE(window::ReadBitmapHeader(Header(row.width, row.height, row.bits), width, height, bits)) << row.what;
    }
}

TEST(BitmapHeader, ATopDownPictureThatFitsIsRead)
{
    std::vector<unsigned char> file = Header(3, -2, 8);
    file.resize(file.size() + 2 * 4);
    int width = 0, height = 0, bits = 0;
    ASSERT_TRUE(window::ReadBitmapHeader(file, width, height, bits));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, -2);
    EXPECT_EQ(bits, 8);
    file.pop_back();
    EXPECT_FALSE(window::ReadBitmapHeader(file, width, height, bits)) << "one byte short";
}

} // namespace
