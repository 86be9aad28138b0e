// Packing images onto texture pages: where they go and how large the pages are.
#include <gtest/gtest.h>

#include "tools/lib/archive_writer.h"

namespace {

ImageDescription Filled(int32_t w, int32_t h, uint32_t colour)
{
    return ImageDescription{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), colour)};
}

// Each page is cut to the power-of-two sides its images fill, their one-pixel
// gap kept clear; an image wider than a page gets a page of its own.
TEST(ArchivePagesTest, PagesAreCutToThePowersOfTwoTheirImagesFill)
{
    ArchiveDescription d;
    d.texturePageSize = 64;
    d.backgrounds.push_back(BackgroundDescription{"a", Filled(10, 10, 0xFF0000FFu)});
    d.backgrounds.push_back(BackgroundDescription{"wide", Filled(100, 5, 0xFF00FF00u)});
    d.backgrounds.push_back(BackgroundDescription{"b", Filled(10, 10, 0xFFFF0000u)});
    ArchiveAssets_Pack(d);
    ASSERT_EQ(d.texturePages.size(), 2u);
    ImageDescription pages[2];
    for (int p = 0; p < 2; ++p) ASSERT_TRUE(ArchiveAssets_DecodeImage(d.texturePages[size_t(p)].image, &pages[p]));
    // The wide image, tried on the first page, closed its shelf: the last one
    // starts the next shelf there, 23 rows used of 12 columns.
    EXPECT_EQ(pages[0].width, 16);
    EXPECT_EQ(pages[0].height, 32);
    EXPECT_EQ(pages[1].width, 128);
    EXPECT_EQ(pages[1].height, 8);

    struct Place {
        int16_t x, y, w, h, page;
        uint32_t colour;
    } expected[3] = {{1, 1, 10, 10, 0, 0xFF0000FFu}, {1, 1, 100, 5, 1, 0xFF00FF00u}, {1, 12, 10, 10, 0, 0xFFFF0000u}};
    ASSERT_EQ(d.texturePageEntries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const int16_t* f = d.texturePageEntries[i].fields;
        const Place& e = expected[i];
        EXPECT_EQ(f[0], e.x) << i;
        EXPECT_EQ(f[1], e.y) << i;
        EXPECT_EQ(f[2], e.w) << i;
        EXPECT_EQ(f[3], e.h) << i;
        EXPECT_EQ(f[10], e.page) << i;
        const ImageDescription& page = pages[e.page];
        auto at = [&](int32_t x, int32_t y) { return page.pixels[size_t(y) * size_t(page.width) + size_t(x)]; };
        EXPECT_EQ(at(e.x, e.y), e.colour) << i;
        EXPECT_EQ(at(e.x + e.w - 1, e.y + e.h - 1), e.colour) << i;
        EXPECT_EQ(at(e.x - 1, e.y), 0u) << i;
        EXPECT_EQ(at(e.x + e.w, e.y + e.h), 0u) << i;
    }
}

}  // namespace
