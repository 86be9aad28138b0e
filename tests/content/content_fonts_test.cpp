// The display font's white texts are drawn over light floors and backdrops:
// its glyphs carry a dark rim, while every text keeps the width and line
// height the plain face gives it, so no layout moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/lib/archive_writer.h"
#include "tools/lib/content_manifest.h"

namespace {

struct Rasterised {
    ManifestFont row;
    FontDescription plain, asBuilt;
};

// The manifest's row of the font, rasterised as the build does and without a rim.
Rasterised Rasterise(const std::string& name)
{
    Rasterised r;
    Manifest manifest;
    std::string error;
    EXPECT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    for (const ManifestFont& f : manifest.fonts)
        if (f.name == name) r.row = f;
    EXPECT_EQ(r.row.name, name);
    ManifestFont plain = r.row;
    plain.outline = 0;
    EXPECT_TRUE(Manifest_BuildFont(plain, ManifestBuildOptions(), &r.plain, &error)) << error;
    EXPECT_TRUE(Manifest_BuildFont(r.row, ManifestBuildOptions(), &r.asBuilt, &error)) << error;
    return r;
}

const FontGlyphDescription* Find(const FontDescription& font, char c)
{
    for (const FontGlyphDescription& g : font.glyphs)
        if (g.character == uint16_t(uint8_t(c))) return &g;
    return nullptr;
}

uint32_t Alpha(uint32_t p) { return p >> 24; }
uint32_t Brightest(uint32_t p) { return std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}); }

// The plain glyph's alpha at a pixel of the rimmed cell (0 outside the plain cell).
uint32_t PlainAlpha(const FontGlyphDescription& plain, int32_t pad, int32_t x, int32_t y)
{
    x -= pad;
    if (x < 0 || x >= plain.image.width || y < 0 || y >= plain.image.height) return 0;
    return Alpha(plain.image.pixels[size_t(y) * size_t(plain.image.width) + size_t(x)]);
}

TEST(ContentFontsTest, TheDisplayFontIsWhiteInsideADarkRimAndMeasuresAsThePlainFace)
{
    const Rasterised font = Rasterise("fnt_upheaval");
    ASSERT_EQ(font.row.size, 96);
    ASSERT_EQ(font.row.first, 32);
    ASSERT_EQ(font.row.last, 127);
    const int32_t w = font.row.outline;
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 2);
    ASSERT_EQ(font.asBuilt.glyphs.size(), font.plain.glyphs.size());
    // The texts the Parts draw white over the floor ("HELP!", "DAY 2"), a
    // descender, and the tallest marks of the range.
    for (char c : std::string("HELP!DAY2gj|$")) {
        SCOPED_TRACE(std::string(1, c));
        const FontGlyphDescription* plain = Find(font.plain, c);
        const FontGlyphDescription* rimmed = Find(font.asBuilt, c);
        ASSERT_TRUE(plain && rimmed);
        // What the game measures and where the pen puts the ink stay put.
        EXPECT_EQ(rimmed->shift, plain->shift);
        EXPECT_EQ(rimmed->image.height, plain->image.height);
        EXPECT_EQ(rimmed->offset, plain->offset - w);
        ASSERT_EQ(rimmed->image.width, plain->image.width + 2 * w);
        int fill = 0, rim = 0;
        for (int32_t y = 0; y < rimmed->image.height; ++y)
            for (int32_t x = 0; x < rimmed->image.width; ++x) {
                const uint32_t p = rimmed->image.pixels[size_t(y) * size_t(rimmed->image.width) + size_t(x)];
                const uint32_t inside = PlainAlpha(*plain, w, x, y);
                uint32_t nearest = 0;   // the plain ink's strongest pixel one step away
                bool inReach = false;   // any plain ink within w + 1 pixels
                for (int32_t dy = -(w + 1); dy <= w + 1; ++dy)
                    for (int32_t dx = -(w + 1); dx <= w + 1; ++dx) {
                        const uint32_t a = PlainAlpha(*plain, w, x + dx, y + dy);
                        if (std::abs(dx) + std::abs(dy) == 1) nearest = std::max(nearest, a);
                        if (a > 0 && dx * dx + dy * dy < (w + 1) * (w + 1)) inReach = true;
                    }
                if (inside == 255) {
                    ++fill;
                    EXPECT_EQ(p, 0xFFFFFFFFu) << x << "," << y;
                } else if (inside == 0 && nearest == 255) {
                    ++rim;
                    EXPECT_EQ(Alpha(p), 255u) << x << "," << y;
                    EXPECT_LE(Brightest(p), 16u) << x << "," << y;
                } else if (!inReach) {
                    EXPECT_EQ(Alpha(p), 0u) << x << "," << y;
                }
            }
        EXPECT_GT(fill, 0);
        EXPECT_GT(rim, 0);
    }
}

// The widest run of full cover along any row of a glyph: its thickest stem.
int32_t ThickestStem(const FontGlyphDescription& g)
{
    int32_t most = 0;
    for (int32_t y = 0; y < g.image.height; ++y)
        for (int32_t x = 0, run = 0; x < g.image.width; ++x) {
            run = Alpha(g.image.pixels[size_t(y) * size_t(g.image.width) + size_t(x)]) == 255 ? run + 1 : 0;
            most = std::max(most, run);
        }
    return most;
}

// The menus' text font is drawn heavier than its face, so that the labels the
// menus draw at a fraction of its size keep their stems, yet every text
// measures as the plain face: the same advance for every glyph and the same
// cell, every glyph in it.
TEST(ContentFontsTest, TheMenuFontIsHeavierAndMeasuresAsThePlainFace)
{
    Rasterised font = Rasterise("fnt_upg");
    ASSERT_GT(font.row.heavier, 0);
    ManifestFont plainRow = font.row;
    plainRow.heavier = 0;
    std::string error;
    ASSERT_TRUE(Manifest_BuildFont(plainRow, ManifestBuildOptions(), &font.plain, &error)) << error;
    ASSERT_EQ(font.asBuilt.glyphs.size(), font.plain.glyphs.size());
    for (size_t i = 0; i < font.plain.glyphs.size(); ++i) {
        const FontGlyphDescription& plain = font.plain.glyphs[i];
        const FontGlyphDescription& heavy = font.asBuilt.glyphs[i];
        ASSERT_EQ(heavy.character, plain.character);
        EXPECT_EQ(heavy.shift, plain.shift) << heavy.character;
        EXPECT_EQ(heavy.image.height, plain.image.height) << heavy.character;
        // The whole glyph inside the cell: no ink on its first or last row.
        const size_t w = size_t(heavy.image.width), last = size_t(heavy.image.height - 1) * w;
        for (size_t x = 0; x < w; ++x) {
            EXPECT_EQ(Alpha(heavy.image.pixels[x]), 0u) << heavy.character;
            EXPECT_EQ(Alpha(heavy.image.pixels[last + x]), 0u) << heavy.character;
        }
    }
    // The stems of READY?'s labels, each a whole pixel wider at least.
    for (char c : std::string("mapdifculty")) {
        SCOPED_TRACE(std::string(1, c));
        const FontGlyphDescription* plain = Find(font.plain, c);
        const FontGlyphDescription* heavy = Find(font.asBuilt, c);
        ASSERT_TRUE(plain && heavy);
        EXPECT_GE(ThickestStem(*heavy), ThickestStem(*plain) + 1);
    }
}

TEST(ContentFontsTest, TheOtherFontsStayPlainWhite)
{
    for (const char* name : {"fnt_upg", "fnt_dialouge", "fnt_essay_80", "fnt_unicode"}) {
        SCOPED_TRACE(name);
        const Rasterised font = Rasterise(name);
        EXPECT_EQ(font.row.outline, 0);
        if (std::string(name) != "fnt_upg") {
            EXPECT_EQ(font.row.heavier, 0);
        }
        for (const FontGlyphDescription& g : font.asBuilt.glyphs)
            for (uint32_t p : g.image.pixels) {
                if (!Alpha(p)) continue;
                ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << g.character;
            }
    }
}

}  // namespace
