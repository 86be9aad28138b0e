// Packing images onto texture pages: where they go and how large the pages are.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/lib/archive_writer.h"

namespace {

ImageDescription Filled(int32_t w, int32_t h, uint32_t colour)
{
    return ImageDescription{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), colour)};
}

// Each page is cut to the power-of-two sides its images fill, their one-pixel
// gap kept clear; an image wider than a page gets a page of its own. A
// background takes a ring of its own edge pixels round its place besides.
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
    // starts the next shelf there, 27 rows used of 14 columns.
    EXPECT_EQ(pages[0].width, 16);
    EXPECT_EQ(pages[0].height, 32);
    EXPECT_EQ(pages[1].width, 128);
    EXPECT_EQ(pages[1].height, 16);

    struct Place {
        int16_t x, y, w, h, page;
        uint32_t colour;
    } expected[3] = {{2, 2, 10, 10, 0, 0xFF0000FFu}, {2, 2, 100, 5, 1, 0xFF00FF00u}, {2, 15, 10, 10, 0, 0xFFFF0000u}};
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
        EXPECT_EQ(at(e.x - 1, e.y), e.colour) << i;
        EXPECT_EQ(at(e.x + e.w, e.y + e.h), e.colour) << i;
        EXPECT_EQ(at(e.x - 2, e.y), 0u) << i;
        EXPECT_EQ(at(e.x + e.w + 1, e.y + e.h + 1), 0u) << i;
    }
}

// A texture sampled exactly on its place's edge (a closed cylinder's cap
// gives every vertex the texture's corner) meets the image's own edge on both
// sides: with the page's transparent gap there, the puddles' flat tops drew
// stripes of gap along their triangles. Sprites, drawn only inside their
// place, keep the bare gap; an image shared by both keeps each its own place.
TEST(ArchivePagesTest, BackgroundsRepeatTheirEdgeRoundTheirPlaceAndSpritesDoNot)
{
    ArchiveDescription d;
    d.texturePageSize = 64;
    ImageDescription edges = Filled(4, 3, 0xFF102030u);
    edges.pixels[0] = 0xFFA0A0A0u;                    // top left corner
    edges.pixels[3] = 0xFFB0B0B0u;                    // top right
    edges.pixels[size_t(2 * 4 + 0)] = 0xFFC0C0C0u;    // bottom left
    SpriteDescription sprite;
    sprite.name = "s";
    sprite.frames.push_back(edges);
    d.sprites.push_back(sprite);
    d.backgrounds.push_back(BackgroundDescription{"b", edges});
    ArchiveAssets_Pack(d);
    ASSERT_EQ(d.texturePages.size(), 1u);
    ASSERT_EQ(d.texturePageEntries.size(), 2u);
    ImageDescription page;
    ASSERT_TRUE(ArchiveAssets_DecodeImage(d.texturePages[0].image, &page));
    auto at = [&](int32_t x, int32_t y) { return page.pixels[size_t(y) * size_t(page.width) + size_t(x)]; };
    const int16_t* s = d.texturePageEntries[0].fields;
    const int16_t* b = d.texturePageEntries[1].fields;
    EXPECT_NE(s[0], b[0]) << "a place of its own";
    EXPECT_EQ(at(s[0] - 1, s[1]), 0u);
    EXPECT_EQ(at(s[0] + 4, s[1] + 2), 0u);
    const int32_t x = b[0], y = b[1];
    const struct {
        int32_t dx, dy;
        uint32_t colour;
    } ring[] = {{-1, -1, 0xFFA0A0A0u}, {0, -1, 0xFFA0A0A0u}, {-1, 0, 0xFFA0A0A0u}, {4, -1, 0xFFB0B0B0u},
                {4, 0, 0xFFB0B0B0u},   {-1, 3, 0xFFC0C0C0u}, {-1, 2, 0xFFC0C0C0u}, {4, 3, 0xFF102030u},
                {2, 3, 0xFF102030u},   {1, -1, 0xFF102030u}};
    for (const auto& r : ring) EXPECT_EQ(at(x + r.dx, y + r.dy), r.colour) << r.dx << "," << r.dy;
    EXPECT_EQ(at(x - 2, y), 0u);
}

// A background given a stored rectangle keeps only it: its entry places the
// rectangle within the full frame, and nothing of the margin reaches the page,
// not even through the ring round its place.
TEST(ArchivePagesTest, ABackgroundsStoredRectangleIsAllThePageKeeps)
{
    ArchiveDescription d;
    d.texturePageSize = 64;
    ImageDescription frame = Filled(20, 27, 0xFFFF00FFu);   // the margin
    for (int32_t y = 3; y < 3 + 20; ++y)
        for (int32_t x = 2; x < 2 + 12; ++x) frame.pixels[size_t(y) * 20 + size_t(x)] = 0xFF00A000u;
    BackgroundDescription b{"poster", frame};
    const int32_t stored[4] = {2, 3, 12, 20};
    std::copy_n(stored, 4, b.stored);
    d.backgrounds.push_back(b);
    ArchiveAssets_Pack(d);
    ASSERT_EQ(d.texturePageEntries.size(), 1u);
    const int16_t* f = d.texturePageEntries[0].fields;
    // Source width and height, target x, y, width, height, full width, height.
    EXPECT_EQ((std::vector<int16_t>(f + 2, f + 10)), (std::vector<int16_t>{12, 20, 2, 3, 12, 20, 20, 27}));
    ImageDescription page;
    ASSERT_TRUE(ArchiveAssets_DecodeImage(d.texturePages[0].image, &page));
    int margin = 0, picture = 0;
    for (uint32_t p : page.pixels) {
        margin += p == 0xFFFF00FFu;
        picture += p == 0xFF00A000u;
    }
    EXPECT_EQ(margin, 0);
    EXPECT_EQ(picture, (12 + 2) * (20 + 2)) << "the picture and the ring of its edge";
}

// A texture drawn repeated wraps its coordinates round its page: it fills a
// page of its own, at the corner and without a ring, so each repeat shows it
// again. Packed among shared ones (a tree line of 64 x 64 on a page of 1024
// showed the page's other pictures in every repeat but the first), the
// images before and after it share their page as ever and its own page
// takes nothing else; an image of the same pixels drawn unrepeated keeps a
// place on the shared page.
TEST(ArchivePagesTest, ABackgroundDrawnRepeatedFillsAPageOfItsOwn)
{
    ArchiveDescription d;
    d.texturePageSize = 64;
    ImageDescription trees = Filled(16, 8, 0xFF1E3A1Eu);
    trees.pixels[0] = 0x00000000u;   // clear above the tips, as a tree line is
    d.backgrounds.push_back(BackgroundDescription{"before", Filled(4, 4, 0xFF0000FFu)});
    BackgroundDescription alone{"tree_line", trees};
    alone.alone = true;
    d.backgrounds.push_back(alone);
    d.backgrounds.push_back(BackgroundDescription{"after", Filled(4, 4, 0xFFFF0000u)});
    d.backgrounds.push_back(BackgroundDescription{"same_pixels", trees});
    ArchiveAssets_Pack(d);
    ASSERT_EQ(d.texturePages.size(), 2u);
    ASSERT_EQ(d.texturePageEntries.size(), 4u);
    const int16_t* before = d.texturePageEntries[0].fields;
    const int16_t* own = d.texturePageEntries[1].fields;
    const int16_t* after = d.texturePageEntries[2].fields;
    const int16_t* same = d.texturePageEntries[3].fields;
    // x, y, width, height on the page, then the page.
    EXPECT_EQ((std::vector<int16_t>{own[0], own[1], own[2], own[3], own[10]}), (std::vector<int16_t>{0, 0, 16, 8, 1}));
    EXPECT_EQ(before[10], 0);
    EXPECT_EQ(after[10], 0);
    EXPECT_EQ(same[10], 0);
    ImageDescription page;
    ASSERT_TRUE(ArchiveAssets_DecodeImage(d.texturePages[1].image, &page));
    EXPECT_EQ((std::vector<int32_t>{page.width, page.height}), (std::vector<int32_t>{16, 8}));
    EXPECT_EQ(page.pixels, trees.pixels);
}

}  // namespace
