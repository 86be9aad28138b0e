// Texture ids, textured quads, sprites, backgrounds and fonts drawn on the
// recording null device, and archives with those chunks as the writer
// builds them.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/text.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/window.h"
#include "engine/world/builtin_variables.h"
#include "engine/services/file_io.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/vector_square.h"
#include "tools/lib/archive_vector.h"

namespace {

// Frames of a solid colour with a transparent border of one pixel.
ImageDescription Framed(int32_t w, int32_t h, uint32_t argb)
{
    ImageDescription image{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < w - 1; ++x) image.pixels[size_t(y) * size_t(w) + size_t(x)] = argb;
    return image;
}

FontGlyphDescription Glyph(uint16_t c, int32_t w, int16_t shift)
{
    FontGlyphDescription g;
    g.character = c;
    g.image = ImageDescription{w, 12, std::vector<uint32_t>(size_t(w) * 12, 0xFFFFFFFFu)};
    g.shift = shift;
    return g;
}

ArchiveDescription AssetGame()
{
    RoomDescription room;
    room.name = "rm_assets";
    ArchiveDescription d = RunGame::Game({}, {room});
    SpriteDescription s;
    s.name = "spr_two";
    s.originX = s.originY = 16;
    s.frames = {Framed(32, 32, 0xFFFF0000u), Framed(32, 32, 0xFF00FF00u)};
    s.precise = true;
    d.sprites.emplace_back(s);
    d.sprites.emplace_back(std::nullopt);
    SpriteDescription wide;
    wide.name = "spr_wide";
    wide.originX = 16;
    wide.originY = 8;
    wide.frames = {Framed(32, 16, 0xFF0000FFu)};
    d.sprites.emplace_back(wide);
    BackgroundDescription b;
    b.name = "bg_tile";
    b.image = Framed(16, 16, 0xFFFFFF00u);
    d.backgrounds.emplace_back(b);
    FontDescription f;
    f.name = "fnt_test";
    f.faceName = "Test Face";
    f.glyphs = {Glyph('B', 6, 8), Glyph('A', 5, 7), Glyph(' ', 1, 4), Glyph(FONT_MISSING_GLYPH, 4, 5)};
    d.fonts.emplace_back(f);
    return d;
}

class AssetDrawing : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        Draw_SetAlpha(1.0f);
        ShaderCornerIds = false;
        // Asset files outside the save area and the program folder are read
        // only when listed, as a file the player picked would be.
        Path_AddToWhitelist(&ReadWhitelist, testing::TempDir().c_str(), true);
        Path_AddToWhitelist(&ReadWhitelist, "/usr/share/fonts/", true);
    }
    void TearDown() override
    {
        Path_ClearWhitelists();
        ShaderCornerIds = false;
        Text_Shutdown();
        RunGame::Unload();
        Font_ResetAll();
        Background_ResetAll();
        NullGraphicsTest::TearDown();
    }
    // Every vertex drawn since the log was cleared.
    std::vector<VertexPCT> Vertices()
    {
        return DrawnVertices();
    }
    struct Box {
        float x0, y0, x1, y1;
    };
    static Box Bounds(const std::vector<VertexPCT>& v)
    {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const VertexPCT& p : v) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        return b;
    }
    void LoadAssets()
    {
        Assets_Install();
        ASSERT_TRUE(RunGame::Load(AssetGame())) << Archive_LastFault();
        Transform_SetIdentity();
        CullRect = CullRectangle{0, 0, 640, 480};
        Cull_Invalidate();
    }
};

TEST_F(AssetDrawing, TextureIdsReuseTheLowestFreeSlot)
{
    int32_t before = Texture_GetCount();
    int32_t a = Texture_CreateBlank(8, 8, false, false, 0);
    int32_t b = Texture_CreateBlank(8, 8, false, false, 0);
    int32_t c = Texture_CreateBlank(8, 8, false, false, 0);
    Texture_Free(b);
    EXPECT_FALSE(Texture_IsValid(b));
    EXPECT_EQ(Texture_CreateBlank(8, 8, false, false, 0), b);
    EXPECT_EQ(Texture_GetCount(), before + 3);
    std::vector<uint32_t> pixels(200 * 100, 0xFFFFFFFFu);
    int32_t wide = Texture_CreateFromPixels(200, 100, pixels.data(), 200 * 100 * 4);
    EXPECT_DOUBLE_EQ(Texture_GetWidthRatio(wide), 0.78125);
    EXPECT_DOUBLE_EQ(Texture_GetWidthRatio(12345), 1.0);
    for (int32_t id : {a, b, c, wide}) Texture_Free(id);
}

TEST_F(AssetDrawing, PageEntriesAreDrawnWhereTheUntrimmedImageWouldBe)
{
    int32_t page = Texture_CreateBlank(64, 64, false, false, 0);
    TPageEntry e{0, 0, 10, 12, 3, 5, 10, 12, 16, 20, int16_t(page)};
    ASSERT_TRUE(TPageEntry_DrawAt(&e, 100, 50));
    Box b = Bounds(Vertices());
    EXPECT_EQ(b.x0, 103);
    EXPECT_EQ(b.y0, 55);
    EXPECT_EQ(b.x1, 113);
    EXPECT_EQ(b.y1, 67);

    e.targetWidth = 0;
    ASSERT_TRUE(TPageEntry_DrawAt(&e, 0, 0));
    b = Bounds(Vertices());
    EXPECT_EQ(b.x1 - b.x0, 1);
    EXPECT_EQ(e.targetWidth, 1);

    // A region from column 0 of an entry trimmed by 4 on the left.
    TPageEntry t{0, 0, 8, 8, 4, 0, 8, 8, 12, 8, int16_t(page)};
    ASSERT_TRUE(TPageEntry_DrawRegion(&t, 0, 0, 12, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
    b = Bounds(Vertices());
    EXPECT_EQ(b.x0, 14);
    EXPECT_EQ(b.x1, 22);
    // Wholly inside the trimmed border: true, nothing drawn.
    EXPECT_TRUE(TPageEntry_DrawRegion(&t, 0, 0, 3, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_TRUE(Vertices().empty());
    // An entry whose texture is gone draws nothing.
    Texture_Free(page);
    EXPECT_FALSE(TPageEntry_DrawAt(&e, 0, 0));
    EXPECT_FALSE(TPageEntry_DrawAt(nullptr, 0, 0));
}

TEST_F(AssetDrawing, CornerIdsRotationAndTiling)
{
    int32_t page = Texture_CreateBlank(64, 64, false, false, 0);
    TPageEntry e{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(page)};
    ShaderCornerIds = true;
    ASSERT_TRUE(TPageEntry_DrawAt(&e, 0, 0));
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0xFFFEFFFEu);  // TL
    EXPECT_EQ(v[1].colour, 0xFFFEFFFFu);  // TR
    EXPECT_EQ(v[2].colour, 0xFFFFFFFEu);  // BR
    EXPECT_EQ(v[4].colour, 0xFFFFFFFFu);  // BL
    ShaderCornerIds = false;

    int32_t tall = Texture_CreateBlank(10, 20, false, false, 0);
    ASSERT_TRUE(Texture_DrawTransformed(tall, 0, 0, 0, 0, 1, 1, 3.14159265f / 2, 0xFFFFFF, 1));
    Box b = Bounds(Vertices());
    EXPECT_NEAR(b.x0, 0, 1e-4);
    EXPECT_NEAR(b.x1, 20, 1e-4);
    EXPECT_NEAR(b.y0, -10, 1e-4);
    EXPECT_NEAR(b.y1, 0, 1e-4);
    ASSERT_TRUE(Texture_DrawTransformed(tall, 0, 0, 0, 0, 1, 1, 0.0005f, 0xFFFFFF, 1));
    b = Bounds(Vertices());
    EXPECT_EQ(b.x1, 10);
    EXPECT_EQ(b.y1, 20);

    int32_t tile = Texture_CreateBlank(32, 32, false, false, 0);
    ASSERT_TRUE(Texture_DrawRepeated(tile, 0, 0, 10, 0, 1, 1, true, false, 0, 0, 100, 100, 0xFFFFFF, 1));
    // Every tile is a fan of four vertices: TL, TR, BR, BL.
    Batch_Submit();
    for (const NullCall& call : device->calls) {
        if (call.kind == NULLCALL_DRAW) {
            EXPECT_EQ(call.a, uint32_t(DEVPRIM_TRIANGLEFAN));
        }
    }
    v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    std::vector<float> columns;
    for (size_t i = 0; i < v.size(); i += 4) {
        columns.push_back(v[i].x);
        EXPECT_EQ(v[i + 1].x, v[i].x + 32);
        EXPECT_EQ(v[i + 2].y, 32);
        EXPECT_EQ(v[i + 3].x, v[i].x);
        EXPECT_EQ(v[i + 2].u, 1.0f);
    }
    EXPECT_EQ(columns, (std::vector<float>{-22, 10, 42, 74}));
}

TEST_F(AssetDrawing, WriterBuiltSpritesLoadAndDrawFromTheirPage)
{
    LoadAssets();
    EXPECT_EQ(Sprite_GetCount(), 3);
    EXPECT_EQ(Sprite_IndexOfName("spr_two"), 0);
    EXPECT_EQ(Sprite_IndexOfName("spr_wide"), 2);
    EXPECT_FALSE(Sprite_IsValid(1));
    CSprite* s = Sprite_FromIndex(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->radius, 23);
    // The opaque pixels span 1..30 in both frames.
    EXPECT_EQ(s->bboxLeft, 1);
    EXPECT_EQ(s->bboxRight, 30);
    EXPECT_EQ(s->archiveMaskCount, 1);
    ASSERT_NE(s->FrameEntry(1), nullptr);
    EXPECT_TRUE(Texture_IsValid(s->FrameEntry(1)->textureId));
    EXPECT_EQ(s->GetFrameTexture(-1), s->GetFrameTexture(1));

    // The archive mask: the border is empty, the inside solid.
    SpritePose pose{0, InstanceBox{84, 84, 115, 115}, 100.0, 100.0, 1.0f, 1.0f, 0.0f};
    EXPECT_FALSE(s->MaskHitsPoint(pose, 84, 84));
    EXPECT_TRUE(s->MaskHitsPoint(pose, 85, 85));

    // Frame -1 is the last frame; the trimmed frame lands one pixel in from the origin's corner.
    s->DrawAt(-1, 100, 100);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    Box b = Bounds(v);
    EXPECT_EQ(b.x0, 85);
    EXPECT_EQ(b.y0, 85);
    EXPECT_EQ(b.x1, 115);

    // Radius culling: 23 reaches back from x = -20 but not from x = -24.
    s->DrawAt(0, -20, 100);
    EXPECT_EQ(Vertices().size(), 6u);
    s->DrawAt(0, -24, 100);
    EXPECT_TRUE(Vertices().empty());
    // Under a world transform the sprite is culled where it lands: moved 100
    // to the right, x = -24 lands inside the view and x = 570 beyond it.
    Transform_SetTranslation(100, 0, 0);
    s->DrawAt(0, -24, 100);
    EXPECT_EQ(Vertices().size(), 6u);
    s->DrawAt(0, 520, 100);
    EXPECT_EQ(Vertices().size(), 6u);
    s->DrawAt(0, 570, 100);
    EXPECT_TRUE(Vertices().empty());
    Transform_SetIdentity();

    // Stretched: the origin is ignored.
    CSprite* wide = Sprite_FromIndex(2);
    wide->DrawResized(0, 10, 10, 64, 64, 0xFFFFFF, 1);
    b = Bounds(Vertices());
    EXPECT_EQ(b.x0, 12);   // the transparent column scaled by 2
    EXPECT_EQ(b.y0, 14);   // the transparent row scaled by 4
    EXPECT_EQ(b.x1, 72);
    EXPECT_EQ(b.y1, 70);

    // A copy of an archive sprite reads its frames back into bitmaps of its own.
    int32_t copy = Sprite_Clone(0);
    CSprite* c = Sprite_FromIndex(copy);
    ASSERT_NE(c, nullptr);
    if (c->bitmapCount > 0) {
        ASSERT_EQ(c->bitmapCount, 2);
        EXPECT_TRUE(c->ownsEntries);
        EXPECT_EQ(c->bitmaps[1]->width, 32);
        EXPECT_EQ(c->bitmaps[1]->pixels[0] >> 24, 0u);
        EXPECT_EQ(c->bitmaps[1]->pixels[5 * 32 + 5], 0xFF00FF00u);
    } else {
        ADD_FAILURE() << "the pages could not be read back";
    }

    // A frame stored at half size on its page (target twice the source) is
    // read back at half size, and the copy's own entry draws it at full size.
    TPageEntry* half = s->FrameEntry(0);
    ASSERT_NE(half, nullptr);
    const TPageEntry kept = *half;
    half->targetX = int16_t(2 * kept.targetX);
    half->targetY = int16_t(2 * kept.targetY);
    half->targetWidth = int16_t(2 * kept.sourceWidth);
    half->targetHeight = int16_t(2 * kept.sourceHeight);
    half->fullWidth = int16_t(2 * kept.fullWidth);
    half->fullHeight = int16_t(2 * kept.fullHeight);
    CSprite* doubled = Sprite_FromIndex(Sprite_Clone(0));
    *half = kept;
    ASSERT_NE(doubled, nullptr);
    ASSERT_GT(doubled->bitmapCount, 0);
    EXPECT_EQ(doubled->bitmaps[0]->width, kept.fullWidth);
    ASSERT_NE(doubled->FrameEntry(0), nullptr);
    EXPECT_EQ(doubled->FrameEntry(0)->targetWidth, 2 * kept.fullWidth);
    EXPECT_EQ(doubled->FrameEntry(0)->fullHeight, 2 * kept.fullHeight);

    // Sprites of one page do not flush between draws.
    for (int i = 0; i < 100; ++i) s->DrawTransformed(i, float(i), 50, 1, 1, float(i), 0xFFFFFF, 0.5f);
    Batch_Submit();
    EXPECT_EQ(Draws(), 1);
}

namespace {
std::vector<int32_t> profiledSections;
// The batch's flushes (group 6, tag 12) are sections of their own; only the
// sprite sections are looked at here.
int32_t flushesOpen = 0;
void RecordSectionBegin(int32_t group, int32_t tag)
{
    if (group == 6 && tag == 12) {
        ++flushesOpen;
        return;
    }
    profiledSections.push_back(group * 100 + tag);
}
void RecordSectionEnd()
{
    if (flushesOpen > 0) {
        --flushesOpen;
        return;
    }
    profiledSections.push_back(-1);
}
}  // namespace

// Each positioned and transformed sprite draw, and each precise test of two
// sprites, is one profiler section, also when the sprite is culled.
TEST_F(AssetDrawing, SpriteDrawsAreTimedAsProfilerSections)
{
    LoadAssets();
    CSprite* s = Sprite_FromIndex(0);
    ASSERT_NE(s, nullptr);
    const RunServices saved = Run_Services;
    Run_Services.profilerSectionBegin = RecordSectionBegin;
    Run_Services.profilerSectionEnd = RecordSectionEnd;
    profiledSections.clear();
    s->DrawAt(0, 100, 100);
    s->DrawAt(0, -500, 100);  // culled
    s->DrawTransformed(1, 100, 100, 2, 2, 45, 0xFFFFFF, 1);
    s->DrawResized(0, 10, 10, 64, 64, 0xFFFFFF, 1);  // not timed
    SpritePose pose{0, InstanceBox{84, 84, 115, 115}, 100.0, 100.0, 1.0f, 1.0f, 0.0f};
    EXPECT_TRUE(s->MasksOverlap(pose, s, pose));
    Run_Services = saved;
    EXPECT_EQ(profiledSections, (std::vector<int32_t>{616, -1, 616, -1, 615, -1, 603, -1}));
    Vertices();
}

// The cursor sprite is drawn at the live window position of the mouse, its
// frame moving on with each drawn frame; without a sprite nothing is drawn.
TEST_F(AssetDrawing, TheCursorSpriteFollowsTheLiveMouse)
{
    LoadAssets();
    FrameWorld* world = EngineFrameWorld_Get();
    const int32_t savedCursor = CursorSprite;
    const int32_t savedX = LiveMouseX, savedY = LiveMouseY;
    for (int32_t none : {-1, 1, 7}) {
        CursorSprite = none;
        EXPECT_FALSE(world->HasCursorSprite()) << none;
        world->DrawCursorSprite();
        EXPECT_TRUE(Vertices().empty()) << none;
    }
    CursorSprite = 0;
    LiveMouseX = 50;
    LiveMouseY = 60;
    ASSERT_TRUE(world->HasCursorSprite());
    world->DrawCursorSprite();
    std::vector<VertexPCT> first = Vertices();
    ASSERT_EQ(first.size(), 6u);
    Box b = Bounds(first);
    EXPECT_EQ(b.x0, 35);  // origin 16, the trimmed border 1
    EXPECT_EQ(b.y0, 45);
    EXPECT_EQ(first[0].colour, 0xFFFFFFFFu);
    world->DrawCursorSprite();
    std::vector<VertexPCT> second = Vertices();
    ASSERT_EQ(second.size(), 6u);
    // The other frame's place on the page.
    EXPECT_TRUE(second[0].u != first[0].u || second[0].v != first[0].v);
    CursorSprite = savedCursor;
    LiveMouseX = savedX;
    LiveMouseY = savedY;
}

// A vector shape's triangle that names a vertex the shape does not have is
// left out; the shape's other triangles are drawn (3 vertices of the two
// triangles, the second naming vertex 9 of 4).
TEST_F(AssetDrawing, AVectorTriangleNamingAVertexPastItsShapeIsLeftOut)
{
    const std::vector<uint8_t> bytes = ArchiveVector_Encode(VectorSquare(200, 0xFFFF0000u, {0, 1, 2, 0, 2, 9}));
    CSprite sprite;
    ASSERT_TRUE(sprite.ParseVectorData(bytes.data(), uint32_t(bytes.size()), 0, 0));
    Batch_Submit();
    device->ClearLog();
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Batch_Submit();
    size_t vertices = 0;
    for (const NullCall& c : device->calls)
        if (c.kind == NULLCALL_DRAW) vertices += c.data.size() / (c.fvf == FORMAT_PC ? sizeof(VertexPC) : sizeof(VertexPCT));
    device->ClearLog();
    EXPECT_EQ(vertices, 3u);
}

TEST_F(AssetDrawing, BackgroundsTileAndStretch)
{
    LoadAssets();
    EXPECT_EQ(Background_IndexOfName("bg_tile"), 0);
    EXPECT_EQ(Background_GetWidth(0), 16);
    CBackgroundImage* b = Background_FromIndex(0);
    ASSERT_NE(b, nullptr);
    View2D = ViewRect2D{0, 0, 64, 32, 0};
    ASSERT_TRUE(b->DrawRepeated(0, 0, 1, 1, true, true, 0, 0, 64, 32, 0xFFFFFF, 1));
    std::vector<VertexPCT> v = Vertices();
    // Columns and rows cover the view and one tile beyond on each side.
    Box box = Bounds(v);
    EXPECT_LE(box.x0, 0);
    EXPECT_GE(box.x1, 64);
    EXPECT_LE(box.y0, 0);
    EXPECT_GE(box.y1, 32);
    ASSERT_TRUE(b->DrawResized(5, 5, 32, 8, 0xFFFFFF, 1));
    box = Bounds(Vertices());
    EXPECT_EQ(box.x0, 5);
    EXPECT_EQ(box.x1, 37);
    EXPECT_EQ(box.y1, 13);
}

TEST_F(AssetDrawing, FontsMeasureFallBackAndBreakLines)
{
    LoadAssets();
    ASSERT_EQ(Font_IndexOfName("fnt_test"), 0);
    CFontKW* font = Font_FromIndex(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphCount, 4);
    EXPECT_EQ(font->GetLineHeight(), 12);
    const uint16_t ab[] = {'A', 'B', 0};
    EXPECT_EQ(font->TextWidth(ab), 15);
    // A character the font lacks is drawn as its U+25AF glyph.
    EXPECT_EQ(font->GlyphAdvance('Z'), 5);
    Text_SetFont(0);
    EXPECT_EQ(Text_SplitLines("A#B", -1, font).size(), 2u);
    EXPECT_EQ(Text_SplitLines("A\\#B", -1, font).size(), 1u);
    EXPECT_EQ(Text_SplitLines("A\r\nB", -1, font).size(), 2u);
    EXPECT_EQ(Text_SplitLines("A\n", -1, font).size(), 1u);
    // Wrapping at a width: "AB AB" is 34 wide; at 20 it takes two lines.
    EXPECT_EQ(Text_SplitLines("AB AB", 20, font).size(), 2u);
    EXPECT_EQ(Text_SplitLines("AB", 3, font).size(), 0u);
    // Lines as split: spaces that begin a wrapped line stay but take no room
    // (A advances 7, B 8, a space 4); a break right after one of the other
    // kind belongs to it, so a chain of CRs and LFs taking turns is one break,
    // while two of a kind make an empty line between.
    struct SplitCase {
        const char* text;
        double width;
        std::vector<std::u16string> lines;
    };
    const SplitCase splits[] = {
        {"AB   AB", 16, {u"AB", u"  AB"}},
        {"AB AB", 20, {u"AB", u"AB"}},
        {"ABABAB", 20, {u"AB", u"AB", u"AB"}},
        {"A\r\n\r\nB", -1, {u"A", u"B"}},
        {"A#\n#B", -1, {u"A", u"B"}},
        {"A\n\nB", -1, {u"A", u"", u"B"}},
        {"A\r\rB", -1, {u"A", u"", u"B"}},
        {"A\n\rB", -1, {u"A", u"B"}},
        {"\r\n", -1, {u""}},
        // Characters as the engine's UTF-8 reader takes them: a Latin-1 byte
        // leads a three-byte sequence (E9 20 62 is U+9822).
        {"caf\xE9 b", -1, {u"caf\u9822"}},
    };
    for (const SplitCase& c : splits) EXPECT_EQ(Text_SplitLines(c.text, c.width, font), c.lines) << c.text;
    EXPECT_EQ(Text_Width("AB#A", -1), 15);
    EXPECT_EQ(Text_Height("A#B#A", 20, -1), 52);
    // Only a negative width or exactly 10000000 means no wrap; any other
    // width wraps, where a line feed does not break the line.
    if (Code_Function_Find("string_height_ext") < 0) Graphic_RegisterBuiltins();
    const struct {
        double width, height;
    } heights[] = {{-1, 24}, {10000000, 24}, {10000001, 12}, {9999999, 12}};
    RValue lines = Value_Undefined();
    Value_SetString(&lines, "A\nB");
    for (const auto& h : heights)
        EXPECT_EQ(Call("string_height_ext", {lines, Value_Real(-1), Value_Real(h.width)}).real, h.height) << h.width;
    Value_Clear(&lines);

    // Centred text of odd width starts half of it, truncated, to the left.
    Text_SetHAlign(1);
    Text_Draw(100, 0, "AB", -1, -1);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(Bounds(v).x0, 100 - 7);
    Text_SetHAlign(5);
    EXPECT_EQ(TextHAlign, 0);

    // A tiny angle draws exactly as no angle; a quarter turn runs the line upwards.
    const uint16_t a[] = {'A', 0};
    font->RenderLineTransformed(10, 10, a, 2, 2, 0.0005f, 0xFFFFFF, 1);
    Box tiny = Bounds(Vertices());
    font->RenderLineTransformed(10, 10, a, 2, 2, 0, 0xFFFFFF, 1);
    Box none = Bounds(Vertices());
    EXPECT_EQ(tiny.x0, none.x0);
    EXPECT_EQ(tiny.y1, none.y1);
    Text_DrawTransformed(100, 100, "AB", -1, -1, 1, 1, 90);
    Box up = Bounds(Vertices());
    EXPECT_NEAR(up.y1, 100, 1e-3);
    EXPECT_NEAR(up.y0, 100 - 13, 1e-3);  // A advances 7, B is 6 wide
    EXPECT_NEAR(up.x1, 100 + 12, 1e-3);
    // Corner colours run across the whole line.
    Text_DrawTransformedColour(0, 0, "AB", -1, -1, 1, 1, 0, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1);
    std::vector<VertexPCT> coloured = Vertices();
    ASSERT_EQ(coloured.size(), 12u);
    EXPECT_EQ(coloured[0].colour, 0xFFFF0000u);   // red at the left
    EXPECT_EQ(coloured[7].colour, 0xFF0000FFu);   // blue at the right
}

TEST_F(AssetDrawing, TextWithoutAFontUsesTheBuiltInFont)
{
    Text_SetFont(42);
    EXPECT_EQ(TextFont, -1);
    CFontKW* font = Text_CurrentFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->first, 32);
    EXPECT_EQ(font->last, 136);
    EXPECT_EQ(Text_Width("Hi", -1), 12);
    Text_Draw(10, 20, "Hi", -1, -1);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    // The margin widens each quad by half a pixel on every side.
    Box b = Bounds(v);
    EXPECT_FLOAT_EQ(b.x0, 9.5f);
    EXPECT_FLOAT_EQ(b.y0, 19.5f);
    EXPECT_FLOAT_EQ(b.x1, 22.5f);
    // A character beyond the font is skipped.
    const uint16_t beyond[] = {0x4E2D, 0};
    EXPECT_EQ(font->TextWidth(beyond), 0);
}

TEST_F(AssetDrawing, FontsFromFilesGoThroughFreeType)
{
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::ifstream(path)) GTEST_SKIP() << "no DejaVu Sans on this machine";
    int32_t index = Font_CreateFromFile(path, 16, false, false, 32, 127);
    CFontKW* font = Font_FromIndex(index);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(Font_GetName(index), ("__newfont" + std::to_string(index)).c_str());
    EXPECT_GT(font->glyphCount, 90);
    EXPECT_TRUE(Texture_IsValid(font->textureId));
    const uint16_t w[] = {'W', 0}, i[] = {'i', 0};
    EXPECT_GT(font->TextWidth(w), font->TextWidth(i));
    Text_SetFont(index);
    Text_Draw(0, 0, "Hi", -1, -1);
    EXPECT_EQ(Vertices().size(), 12u);

    // The size is the pixel size asked of FreeType as it is: 0 or less is no
    // 12-pixel font but FreeType's smallest, the 1-pixel one, and the font
    // reports the size it was given.
    auto lineHeightAt = [&](int32_t size) {
        CFontKW* f = Font_FromIndex(Font_CreateFromFile(path, size, false, false, 32, 127));
        EXPECT_NE(f, nullptr) << size;
        EXPECT_EQ(f ? f->size : -99, size);
        return f ? f->lineHeight : -1;
    };
    const int32_t one = lineHeightAt(1), twelve = lineHeightAt(12);
    EXPECT_LT(one, twelve);
    for (int32_t size : {0, -3}) EXPECT_EQ(lineHeightAt(size), one) << size;

    // A file FreeType rejects leaves an empty font in a slot of its own.
    std::string junk = testing::TempDir() + "junk.ttf";
    std::ofstream(junk) << "not a font at all";
    int32_t bad = Font_CreateFromFile(junk.c_str(), 16, false, false, 32, 127);
    ASSERT_NE(Font_FromIndex(bad), nullptr);
    EXPECT_EQ(Font_FromIndex(bad)->glyphCount, 0);
    Text_SetFont(bad);
    Text_Draw(0, 0, "Hi", -1, -1);
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(AssetDrawing, FileFontsRasteriseIntoReusedCacheCells)
{
    // A face whose advance and line height are 0 is laid out as any other:
    // cells of no pixels, (64 - 4) / 2 across and down. A damaged face's
    // negative metrics (-2 pixels would divide by zero) count as 0.
    for (const FT_Pos metric : {FT_Pos(0), FT_Pos(-128)}) {
        FT_SizeRec size{};
        FT_FaceRec face{};
        face.size = &size;
        size.metrics.max_advance = size.metrics.height = metric;
        CGlyphCache flat;
        flat.Create(64, 64, &face);
        EXPECT_EQ(flat.cellWidth, 0) << metric;
        EXPECT_EQ(flat.cellHeight, 0) << metric;
        EXPECT_EQ(flat.cellCount, 30 * 30) << metric;
        Texture_Free(flat.textureId);
    }

    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::ifstream(path)) GTEST_SKIP() << "no DejaVu Sans on this machine";
    int32_t savedSide = GameValues.fontTexturePageSize;
    GameValues.fontTexturePageSize = 64;
    int32_t index = Font_CreateFromFile(path, 16, false, false, 32, 127);
    GameValues.fontTexturePageSize = savedSide;
    CFontKW* font = Font_FromIndex(index);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->cache, nullptr);
    CGlyphCache& cache = *font->cache;
    EXPECT_EQ(cache.cellCount, (60 / (cache.cellWidth + 2)) * (60 / (cache.cellHeight + 2)));
    ASSERT_GE(cache.cellCount, 2);
    ASSERT_LT(cache.cellCount, 10);
    // The characters the cells hold, the cell rendered last first.
    auto cached = [&cache] {
        std::string held;
        for (const CGlyphCache::Cell* c = cache.head; c; c = c->next)
            if (c->glyph) held += char(c->glyph->character);
        return held;
    };
    // Every character of the face is there. A lookup renders its glyph into
    // the cache at once, into the cell taken (now at the head), and so does
    // measuring: a glyph measured but never drawn is in the cache.
    EXPECT_GT(font->glyphCount, 1000);
    const FontGlyph* a = font->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, cache.head->x);
    EXPECT_EQ(a->y, cache.head->y);
    EXPECT_EQ(cache.head->glyph, a);
    EXPECT_GT(a->shift, 0);
    const uint16_t twoA[] = {'A', 'A', 0};
    EXPECT_EQ(font->TextWidth(twoA), 2 * a->shift);
    EXPECT_EQ(cached(), "A");  // looked up again, it keeps its cell
    // string_width, as a script measures.
    Text_SetFont(index);
    if (Code_Function_Find("string_width") < 0) Graphic_RegisterBuiltins();
    RValue measured = Value_Undefined();
    Value_SetString(&measured, "B");
    EXPECT_GT(Call("string_width", {measured}).real, 0);
    Value_Clear(&measured);
    EXPECT_EQ(cached(), "BA");

    // Drawn: from the cell it has, with coverage in its pixels.
    Text_Draw(0, 0, "A", -1, -1);
    EXPECT_EQ(cached(), "BA");
    EXPECT_NE(a->x, -1);
    BackendTexture* texture = Texture_GetHandle(font->textureId);
    ASSERT_NE(texture, nullptr);
    uint32_t lit = 0;
    for (int32_t y = a->y; y < a->y + cache.cellHeight; ++y)
        for (int32_t x = a->x; x < a->x + cache.cellWidth; ++x) lit |= texture->systemCopy[y * texture->width + x] >> 24;
    EXPECT_GT(lit, 0x80u);
    Vertices();

    // More distinct characters in one frame than cells: the batch is drawn
    // before a cell used this frame is taken, and the first glyph is evicted.
    std::string many;
    for (int32_t i = 0; i <= cache.cellCount; ++i) many += char('a' + i);
    int32_t drawsBefore = Draws();
    Text_Draw(0, 20, many.c_str(), -1, -1);
    EXPECT_GT(Draws(), drawsBefore);
    EXPECT_EQ(a->x, -1);
    EXPECT_EQ(cached().find('A'), std::string::npos);
    EXPECT_EQ(cached().front(), many.back());  // the last character, rendered last
    EXPECT_EQ(Vertices().size(), size_t(6 * (cache.cellCount + 1)));

    // A cache too small for one cell: the font measures as always, and its
    // glyphs, never rasterised, leave the clear texture clear.
    GameValues.fontTexturePageSize = 16;
    int32_t cramped = Font_CreateFromFile(path, 16, false, false, 32, 127);
    GameValues.fontTexturePageSize = savedSide;
    CFontKW* small = Font_FromIndex(cramped);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->cache, nullptr);
    EXPECT_EQ(small->cache->cellCount, 0);
    EXPECT_GT(small->glyphCount, 1000);
    EXPECT_EQ(small->TextWidth(twoA), 2 * a->shift);
    Text_SetFont(cramped);
    Text_Draw(0, 0, "AA", -1, -1);
    EXPECT_EQ(small->FindGlyph('A')->x, -1);
    BackendTexture* clear = Texture_GetHandle(small->textureId);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(clear->systemCopy, nullptr);
    for (int32_t i = 0; i < clear->width * clear->height; ++i) EXPECT_EQ(clear->systemCopy[i] >> 24, 0u) << i;
    Vertices();

    // A missing file: a console line and an empty font that draws nothing.
    int32_t missing = Font_CreateFromFile("no/such/font.ttf", 12, false, false, 32, 127);
    ASSERT_NE(Font_FromIndex(missing), nullptr);
    EXPECT_EQ(Font_FromIndex(missing)->glyphCount, 0);
}

TEST_F(AssetDrawing, FontsMadeFromSpriteFrames)
{
    Sprite_ResetAll();
    int32_t sprite = Sprite_CreateBlank();
    // Five frames of 6 x 8; frame 1 has two transparent columns on the left.
    for (int32_t f = 0; f < 5; ++f) {
        std::vector<uint32_t> pixels(48, 0xFFFFFFFFu);
        if (f == 1)
            for (int32_t y = 0; y < 8; ++y) pixels[size_t(y) * 6] = pixels[size_t(y) * 6 + 1] = 0;
        TBitmap* image = Bitmap_FromPixelBlock(pixels.data(), 6, 8);
        ASSERT_TRUE(Sprite_FromIndex(sprite)->AppendBitmapFrame(image, false, false, true));
        delete image;
    }
    struct Case {
        const char* text;
        int32_t glyphs;
    };
    // Two characters and an added space; seven characters cut to the five frames, plus the space.
    for (const Case& c : {Case{"AB", 3}, Case{"ABCDEFG", 6}, Case{"A B", 3}}) {
        int32_t index = Font_CreateFromSpriteExt(sprite, c.text, false, 1);
        CFontKW* font = Font_FromIndex(index);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->glyphCount, c.glyphs) << c.text;
        EXPECT_EQ(font->GetLineHeight(), 8);
        EXPECT_EQ(font->FindGlyph('A')->shift, 7);
        EXPECT_EQ(font->FindGlyph(' ')->shift, 7);
    }
    // Drawn frame by frame through the sprite; a space only moves the pen.
    int32_t ab = Font_CreateFromSpriteExt(sprite, "AB", false, 1);
    Text_SetFont(ab);
    Draw_SetColour(0xFFFFFF);
    Text_Draw(10, 20, "A BA", -1, -1);
    std::vector<VertexPCT> v = Vertices();
    ASSERT_EQ(v.size(), 18u);
    Box first = Bounds({v.begin(), v.begin() + 6}), last = Bounds({v.begin() + 12, v.end()});
    EXPECT_EQ(first.x0, 10);
    EXPECT_EQ(first.y0, 20);
    EXPECT_EQ(last.x0, 10 + 7 * 3);

    // Without an archive code table the codes are first + i; replacing keeps the slot's name.
    int32_t digits = Font_CreateFromSprite(sprite, 48, true, 0);
    EXPECT_NE(Font_FromIndex(digits)->FindGlyph('4'), nullptr);
    EXPECT_EQ(Font_FromIndex(digits)->FindGlyph('1')->shift, 6);  // the frame's page region, all of it
    std::string name = Font_GetName(digits);
    EXPECT_TRUE(Font_ReplaceFromSpriteExt(digits, sprite, "xy", false, 0));
    EXPECT_EQ(Font_GetName(digits), name);
    EXPECT_NE(Font_FromIndex(digits)->FindGlyph('x'), nullptr);
    EXPECT_FALSE(Font_ReplaceFromSprite(Font_GetCount(), sprite, 48, false, 0));
    Text_SetFont(-1);
    Sprite_ResetAll();
}

TEST_F(AssetDrawing, DamagedAssetChunksFailCleanly)
{
    Assets_Install();
    // Small texture pages: the archive is loaded once per damaged word.
    ArchiveDescription game = AssetGame();
    game.texturePageSize = 128;
    std::vector<uint8_t> good = ArchiveWriter_Build(game);
    // Where the asset chunks lie: every word of them is damaged in turn.
    auto find = [&](const char* tag) {
        for (size_t at = 8; at + 8 <= good.size();) {
            uint32_t size;
            std::memcpy(&size, good.data() + at + 4, 4);
            if (std::memcmp(good.data() + at, tag, 4) == 0) return std::make_pair(at + 8, size_t(size));
            at += 8 + size;
        }
        return std::make_pair(size_t(0), size_t(0));
    };
    int32_t loaded = 0, refused = 0;
    for (const char* tag : {"SPRT", "BGND", "FONT", "TPAG"}) {
        auto [start, size] = find(tag);
        ASSERT_GT(size, 0u) << tag;
        for (size_t at = start; at + 4 <= start + size; at += 4)
            for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00000003u}) {
                std::vector<uint8_t> bytes = good;
                std::memcpy(bytes.data() + at, &value, 4);
                RunGame::Free();
                GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
                RunGame::Fill(GameDescriptor);
                bool ok = Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())) && LoadGameData();
                (ok ? loaded : refused) += 1;
                // Whatever loaded can be drawn and tested without a crash.
                for (int32_t i = 0; ok && i < Sprite_GetCount(); ++i)
                    if (CSprite* sprite = Sprite_FromIndex(i)) {
                        sprite->DrawAt(0, 50, 50);
                        sprite->MaskHitsPoint(SpritePose{0, InstanceBox{0, 0, 99, 99}, 50, 50, 1, 1, 0}, 50, 50);
                    }
                for (int32_t i = 0; ok && i < Font_GetCount(); ++i)
                    if (CFontKW* font = Font_FromIndex(i)) {
                        const uint16_t text[] = {'A', 'Z', 0};
                        font->RenderLine(0, 0, text, 0xFFFFFF, 1);
                    }
                Vertices();
                Archive_Free();
                GameDescriptor = nullptr;
            }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// Glyph records are used where they lie, in the order they lie: a font whose
// records are out of order is loaded with them so (its look-ups are a binary
// search, which then may miss a glyph).
TEST_F(AssetDrawing, AFontsGlyphRecordsOutOfOrderAreKeptAsTheyLie)
{
    Assets_Install();
    std::vector<uint8_t> bytes = ArchiveWriter_Build(AssetGame());
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    size_t entry = 0;
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + u32(at + 4))
        if (std::memcmp(bytes.data() + at, "FONT", 4) == 0) entry = u32(at + 8 + 4);
    ASSERT_GT(entry, 0u);
    ASSERT_EQ(u32(entry + 40), 4u);
    // The first two records' places exchanged.
    const uint32_t first = u32(entry + 44), second = u32(entry + 48);
    std::memcpy(bytes.data() + entry + 44, &second, 4);
    std::memcpy(bytes.data() + entry + 48, &first, 4);
    RunGame::Free();
    GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
    RunGame::Fill(GameDescriptor);
    EXPECT_TRUE(Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())) && LoadGameData());
    const CFontKW* font = Font_FromIndex(0);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->glyphCount, 4);
    EXPECT_GT(font->glyphs[0]->character, font->glyphs[1]->character);
    Archive_Free();
    GameDescriptor = nullptr;
}

TEST_F(AssetDrawing, ImageFilesBecomeSpritesAndBackgroundsAtRunTime)
{
    Sprite_ResetAll();
    // A 100 x 20 strip in three frames: 33 pixels each, the last column unused.
    ImageDescription strip{100, 20, std::vector<uint32_t>(2000, 0xFF00FF00u)};
    for (int32_t y = 0; y < 20; ++y) strip.pixels[size_t(y) * 100] = 0x00000000u;  // a transparent first column
    std::string file = testing::TempDir() + "strip.png";
    std::vector<uint8_t> png = ArchiveAssets_EncodePng(strip);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);

    // The background (the bottom-left pixel's colour) is keyed out.
    int32_t index = Sprite_CreateFromFile(file.c_str(), 3, true, true, false, true, 4, 5);
    ASSERT_GE(index, 0);
    CSprite* s = Sprite_FromIndex(index);
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->width, 33);
    EXPECT_EQ(s->height, 20);
    EXPECT_EQ(s->xorigin, 4);
    EXPECT_EQ(s->bitmapCount, 3);
    // The frames' alpha decides the box and, for a precise transparent sprite, the masks.
    EXPECT_EQ(s->bboxLeft, 0);
    EXPECT_EQ(s->masksReady, 1);
    EXPECT_EQ(s->masks[0][0], 0);
    EXPECT_EQ(s->masks[0][1], 1);
    EXPECT_EQ(s->masks[1][0], 1);
    EXPECT_TRUE(Texture_IsValid(int32_t(s->GetFrameTexture(2))));
    EXPECT_EQ(Sprite_IndexOfName(Sprite_GetName(index)), index);
    s->DrawAt(0, 10, 10);
    Box b = Bounds(Vertices());
    EXPECT_EQ(b.x0, 6);
    EXPECT_EQ(b.x1, 39);

    // Copies own their frames; the copy draws the same picture.
    int32_t copy = Sprite_Clone(index);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(Sprite_FromIndex(copy)->bitmapCount, 3);
    EXPECT_NE(Sprite_FromIndex(copy)->GetFrameTexture(0), s->GetFrameTexture(0));

    // A file that is not an image gives the slot back.
    std::string junk = testing::TempDir() + "junk.png";
    std::ofstream(junk) << "not an image";
    int32_t count = Sprite_GetCount();
    EXPECT_EQ(Sprite_CreateFromFile(junk.c_str(), 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_GetCount(), count);

    int32_t bg = Background_CreateFromFile(file.c_str(), false, false, true);
    ASSERT_GE(bg, 0);
    EXPECT_EQ(Background_GetWidth(bg), 100);
    // A background keeps the slot of a file that is no image, empty.
    int32_t empty = Background_CreateFromFile(junk.c_str(), false, false, true);
    ASSERT_GE(empty, 0);
    EXPECT_EQ(Background_GetWidth(empty), 0);
    EXPECT_EQ(Background_GetHeight(empty), 0);
    EXPECT_EQ(Background_CreateFromFile((junk + ".missing").c_str(), false, false, true), -1);

    // Replacing a deleted sprite (or an alpha background) from a file that is
    // not there answers false and leaves the slot empty; from a file that is
    // there, the slot gets a sprite again.
    const std::string missing = junk + ".missing";
    ASSERT_TRUE(Sprite_Remove(copy));
    EXPECT_FALSE(Sprite_ReplaceFromFile(copy, missing.c_str(), 1, false, false, false, false, 0, 0));
    EXPECT_FALSE(Sprite_IsValid(copy));
    EXPECT_FALSE(Sprite_ReplaceAlphaFromFile(copy, missing.c_str(), 1, false, false, 0, 0));
    EXPECT_FALSE(Sprite_IsValid(copy));
    EXPECT_TRUE(Sprite_ReplaceFromFile(copy, file.c_str(), 1, false, false, false, false, 0, 0));
    EXPECT_TRUE(Sprite_IsValid(copy));
    ASSERT_TRUE(Background_Remove(bg));
    EXPECT_FALSE(Background_ReplaceAlphaFromFile(bg, missing.c_str(), true));
    EXPECT_FALSE(Background_IsValid(bg));
    Sprite_ResetAll();
}

}  // namespace
