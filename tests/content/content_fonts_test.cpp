// The display font's white texts are drawn over light floors and backdrops:
// its glyphs carry a dark rim, while every text keeps the width and line
// height the plain face gives it, so no layout moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The rows of a glyph's column x from the top, each one's cover: '#' full,
// ' ' none, '+' between.
std::string Column(const FontGlyphDescription& g, int32_t x)
{
    std::string out;
    for (int32_t y = 0; y < g.image.height; ++y) {
        const uint32_t a = Alpha(g.image.pixels[size_t(y) * size_t(g.image.width) + size_t(x)]);
        out += a == 255 ? '#' : a == 0 ? ' ' : '+';
    }
    return out;
}

// The menus' text font is drawn for the labels the menus draw at a fraction
// of its size: the dots of i and j well apart from their stems (the face's
// dot two pixels above the stem runs into it there) and every partly covered
// pixel's cover raised to the power 0.5 (fuller edges, where a stem falling
// between two pixels showed at three quarters); no edge moves, and every text
// measures as the plain face, with the same advance for every glyph and the
// same cell, every glyph in it.
TEST(ContentFontsTest, TheMenuFontSetsItsDotsApartAndIsThePlainFaceBesides)
{
    Rasterised font = Rasterise("fnt_upg");
    ASSERT_EQ(font.row.dotGap, 6);
    ASSERT_EQ(font.row.dotHeight, 7);
    ASSERT_EQ(font.row.edgePower, 0.5);
    ManifestFont plainRow = font.row;
    plainRow.dotGap = plainRow.dotHeight = 0;
    plainRow.edgePower = 1;
    std::string error;
    ASSERT_TRUE(Manifest_BuildFont(plainRow, ManifestBuildOptions(), &font.plain, &error)) << error;
    ASSERT_EQ(font.asBuilt.glyphs.size(), font.plain.glyphs.size());
    for (size_t i = 0; i < font.plain.glyphs.size(); ++i) {
        const FontGlyphDescription& plain = font.plain.glyphs[i];
        const FontGlyphDescription& built = font.asBuilt.glyphs[i];
        ASSERT_EQ(built.character, plain.character);
        EXPECT_EQ(built.shift, plain.shift) << built.character;
        EXPECT_EQ(built.offset, plain.offset) << built.character;
        EXPECT_EQ(built.image.width, plain.image.width) << built.character;
        EXPECT_EQ(built.image.height, plain.image.height) << built.character;
        // The whole glyph inside the cell: no ink on its first or last row.
        const size_t w = size_t(built.image.width), last = size_t(built.image.height - 1) * w;
        for (size_t x = 0; x < w; ++x) {
            EXPECT_EQ(Alpha(built.image.pixels[x]), 0u) << built.character;
            EXPECT_EQ(Alpha(built.image.pixels[last + x]), 0u) << built.character;
        }
        if (built.character != 'i' && built.character != 'j') {
            std::vector<uint32_t> fuller = plain.image.pixels;
            for (uint32_t& p : fuller)
                p = uint32_t(std::lround(255 * std::sqrt(Alpha(p) / 255.0))) << 24 | (p & 0xFFFFFF);
            EXPECT_EQ(built.image.pixels, fuller) << built.character;
        }
    }
    for (const char c : {'i', 'j'}) {
        SCOPED_TRACE(std::string(1, c));
        const FontGlyphDescription* plain = Find(font.plain, c);
        const FontGlyphDescription* built = Find(font.asBuilt, c);
        ASSERT_TRUE(plain && built);
        // Down the stem's middle: the stem as the face draws it from its top
        // down, the gap above it, the dot above that, nothing higher.
        int32_t x = 0;
        for (int32_t k = 0; k < built->image.width; ++k)
            if (Column(*built, k).find('#') != std::string::npos) x = k;
        x = std::min(x, built->image.width - 1) - 1;
        const std::string p = Column(*plain, x), b = Column(*built, x);
        const size_t stemTop = p.find_last_of(' ', p.find_last_of('#')) + 1;
        ASSERT_GT(stemTop, 13u);
        EXPECT_EQ(b.substr(stemTop), p.substr(stemTop));
        EXPECT_EQ(b.substr(0, stemTop), std::string(stemTop - 13, ' ') + std::string(7, '#') + std::string(6, ' '));
        // The face's own dot: two pixels above the stem.
        EXPECT_EQ(p.substr(stemTop - 2, 2), "  ");
        EXPECT_NE(p[stemTop - 3], ' ');
    }
}

TEST(ContentFontsTest, TheOtherFontsStayPlainWhite)
{
    for (const char* name : {"fnt_upg", "fnt_dialouge", "fnt_essay_80", "fnt_unicode"}) {
        SCOPED_TRACE(name);
        const Rasterised font = Rasterise(name);
        EXPECT_EQ(font.row.outline, 0);
        if (std::string(name) != "fnt_upg") {
            EXPECT_EQ(font.row.dotHeight, 0);
            EXPECT_EQ(font.row.edgePower, 1);
        }
        for (const FontGlyphDescription& g : font.asBuilt.glyphs)
            for (uint32_t p : g.image.pixels) {
                if (!Alpha(p)) continue;
                ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << g.character;
            }
    }
}

}  // namespace
