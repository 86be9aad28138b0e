// A writer-built game with a sprite, a tiled background and a font drawn by
// the frame renderer on the offscreen OpenGL device; the frame is saved as a
// PNG the way screen_save saves it and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/text.h"
#include "engine/os/gl_context.h"
#include "engine/runner/command_line.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/run_services.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/run_game.h"
#include "engine/services/file_io.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/text_console.h"

namespace {

constexpr int32_t Width = 96, Height = 64;

ImageDescription Filled(int32_t w, int32_t h, uint32_t argb)
{
    return ImageDescription{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb)};
}

class AssetsOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Width, Height));
    }
    void TearDown() override
    {
        Text_Shutdown();
        RunGame::Unload();
        Font_ResetAll();
        Background_ResetAll();
        Graphics_ResetForTest();
    }
    // A frame begun in `room`, of the drawing area's size, as the active room.
    static void BeginFrameIn(CRoomData& room)
    {
        room.width = Width;
        room.height = Height;
        ActiveRoom = &room;
        Frame_Begin();
    }
};

TEST_F(AssetsOnGL, SpritesBackgroundsAndTextAppearInTheSavedFrame)
{
    ObjectDescription o = RunGame::Object("obj_box", {});
    o.spriteWord = 0;
    RoomDescription room = RunGame::Room("rm_view", {RunGame::Placed(0, 100001, 48, 32)});
    room.width = Width;
    room.height = Height;
    room.showColour = true;
    room.colour = 0x000000;
    room.backgrounds[0] = {1, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    ArchiveDescription d = RunGame::Game({o}, {room});
    // A 16 x 16 red square with its origin at the centre; a two-colour 8 x 8 tile.
    SpriteDescription s;
    s.name = "spr_box";
    s.originX = s.originY = 8;
    s.frames = {Filled(16, 16, 0xFFFF0000u)};
    d.sprites.emplace_back(s);
    BackgroundDescription b;
    b.name = "bg_check";
    b.image = Filled(8, 8, 0xFF0000FFu);
    for (int32_t x = 0; x < 4; ++x) b.image.pixels[size_t(x)] = 0xFF00FF00u;  // top-left of each tile green
    d.backgrounds.emplace_back(b);
    FontDescription f;
    f.name = "fnt_block";
    FontGlyphDescription g;
    g.character = 'X';
    g.image = Filled(6, 10, 0xFFFFFFFFu);
    g.shift = 7;
    f.glyphs = {g};
    d.fonts.emplace_back(f);
    Assets_Install();
    ASSERT_TRUE(RunGame::Load(d)) << Archive_LastFault();
    RunServices_InstallGraphics();
    Run_Start();
    ASSERT_NE(ActiveRoom, nullptr);

    Frame_Begin();
    Render_DrawFrame();
    Text_SetFont(Font_IndexOfName("fnt_block"));
    Draw_SetColour(0xFFFFFF);
    Text_Draw(2, 50, "XX", -1, -1);
    // The built-in font when no font is set.
    Text_SetFont(-1);
    Text_Draw(30, 50, "Hi 42!", -1, -1);
    const std::string below = "xgjpqy;";  // an 'x' on the line, then the letters that reach below it
    Text_Draw(0, 12, below.c_str(), -1, -1);
    Batch_Submit();

    // screen_save's own path: read back, red and blue swapped for the PNG writer, opaque.
    std::string file = testing::TempDir() + "assets_frame.png";
    std::remove(file.c_str());
    // A path outside the save area is written only where the user chose it.
    Path_AddToWhitelist(&WriteWhitelist, file.c_str(), false);
    RunCmd_SaveScreen(file.c_str());
    int32_t w = 0, h = 0;

    // The saved file, decoded again.
    std::vector<uint8_t> bytes;
    {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        int c;
        while ((c = std::fgetc(in)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(in);
    }
    uint32_t* saved = PNG_DecodeMemory(bytes.data(), int32_t(bytes.size()), &w, &h);
    ASSERT_NE(saved, nullptr);
    auto at = [&](int32_t x, int32_t y) { return saved[size_t(y) * size_t(w) + size_t(x)]; };
    // The background tiles: green strip at the top of each tile, blue below.
    EXPECT_EQ(at(1, 0), 0xFF00FF00u);
    EXPECT_EQ(at(9, 0), 0xFF00FF00u);
    EXPECT_EQ(at(1, 4), 0xFF0000FFu);
    EXPECT_EQ(at(5, 0), 0xFF0000FFu);
    // The instance's sprite covers 40..55 x 24..39.
    EXPECT_EQ(at(40, 24), 0xFFFF0000u);
    EXPECT_EQ(at(55, 39), 0xFFFF0000u);
    EXPECT_EQ(at(39, 24), 0xFF0000FFu);
    EXPECT_EQ(at(56, 39), 0xFF0000FFu);
    // Two white glyphs of 6 x 10 with a gap between them.
    EXPECT_EQ(at(2, 50), 0xFFFFFFFFu);
    EXPECT_EQ(at(7, 59), 0xFFFFFFFFu);
    EXPECT_NE(at(8, 55), 0xFFFFFFFFu);
    EXPECT_EQ(at(9, 55), 0xFFFFFFFFu);
    // The built-in 'H' (red is 0 in the blue and green around it): its left
    // column is lit from row 1 to row 7 of the cell, the bar on row 4.
    auto red = [&](int32_t x, int32_t y) { return (at(x, y) >> 16) & 0xFF; };
    EXPECT_GT(red(30, 51), 0x80u);
    EXPECT_GT(red(30, 57), 0x80u);
    EXPECT_LT(red(31, 52), 0x80u);
    EXPECT_GT(red(32, 54), 0x80u);
    EXPECT_LT(red(30, 58), 0x80u);
    // Below the line (the cell's row 7), in the two rows under it: some
    // pixels of each letter that reaches there, none of the 'x'.
    for (size_t i = 0; i < below.size(); ++i) {
        int32_t lit = 0;
        for (int32_t y = 20; y <= 21; ++y)
            for (int32_t x = 6 * int32_t(i); x < 5 + 6 * int32_t(i); ++x) lit += red(x, y) > 0x80u;
        if (below[i] == 'x') EXPECT_EQ(lit, 0);
        else EXPECT_GT(lit, 0) << "'" << below[i] << "' ends on the line";
    }
    MemoryManager_FreeBlock(saved);
}

// When the display is made again its texture table starts afresh, and the
// built-in font's id may then name another texture, even one whose handle
// lies at the address its own had: the font makes its texture again.
TEST_F(AssetsOnGL, TheBuiltInFontMakesItsTextureAgainAfterTheTableIsReset)
{
    const int32_t id = Text_DefaultFont()->entry->textureId;
    BackendTexture* handle = Texture_GetHandle(id);
    ASSERT_NE(handle, nullptr);
    Texture_ResetTable();
    for (int32_t i = 0; i <= id; ++i) Texture_WrapHandle(handle, 1, 1);
    ASSERT_EQ(Texture_GetHandle(id), handle);
    const CFontKW* font = Text_DefaultFont();
    EXPECT_NE(font->entry->textureId, id);
    EXPECT_NE(Texture_GetHandle(font->entry->textureId), handle);
    // The ids below hold the same texture only to fill the table: the one at
    // the old id keeps it, so that the device's shutdown frees it once (with
    // the font's texture made after other tests' textures, every filler
    // freed it again).
    for (int32_t i = 0; i < id; ++i) {
        Texture_Get(i)->texture = nullptr;
        Texture_Get(i)->valid = false;
    }
}

TEST_F(AssetsOnGL, GrabsAndArchiveCopiesBecomeImagesOfTheirOwn)
{
    ArchiveDescription d = RunGame::Game({}, {RunGame::Room("rm_empty", {})});
    SpriteDescription s;
    s.name = "spr_green";
    s.frames = {Filled(4, 4, 0xFF00FF00u)};
    d.sprites.emplace_back(s);
    BackgroundDescription b;
    b.name = "bg_trimmed";
    // A transparent border the page packer trims away; the copy gets it back.
    b.image = Filled(8, 6, 0x00000000u);
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 2; x < 6; ++x) b.image.pixels[size_t(y) * 8 + size_t(x)] = 0xFF0000FFu;
    d.backgrounds.emplace_back(b);
    Assets_Install();
    ASSERT_TRUE(RunGame::Load(d)) << Archive_LastFault();

    CRoomData room;
    BeginFrameIn(room);
    // A screen grab is cut to the drawing area.
    TBitmap* screen = Screen_GrabBitmap(-5, 60, 8, 8);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 8);
    EXPECT_EQ(screen->GetHeight(), 4);
    delete screen;
    // A surface cleared to red, grabbed into a new sprite with its own alpha kept.
    int32_t surface = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Draw_Clear(0xFF0000FF);
    ASSERT_TRUE(Surface_ResetTarget());
    TBitmap* grab = Surface_GrabBitmap(surface, 0, 0, 8, 8);
    ASSERT_NE(grab, nullptr);
    int32_t index = Sprite_CreateBlank();
    CSprite* sprite = Sprite_FromIndex(index);
    sprite->SetFromBitmap(grab, true, false, false, true, 0, 0, true);
    delete grab;
    ASSERT_EQ(sprite->frameCount, 1);
    EXPECT_EQ(sprite->bitmaps[0]->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(Surface_GrabBitmap(surface + 1000, 0, 0, 8, 8), nullptr);
    EXPECT_EQ(Screen_GrabBitmap(Width, 0, 4, 4), nullptr);

    // An archive sprite must be duplicated before frames are merged into it.
    int32_t copy = Sprite_Clone(Sprite_IndexOfName("spr_green"));
    Sprite_FromIndex(copy)->MergeFrom(*sprite);
    EXPECT_EQ(Sprite_FromIndex(copy)->frameCount, 2);
    EXPECT_EQ(Sprite_FromIndex(copy)->bitmaps[0]->pixels[0], 0xFF00FF00u);
    EXPECT_EQ(Sprite_FromIndex(copy)->bitmaps[1]->width, 4);

    // A background copy shares the page region; a duplicate reads its pixels back, border included.
    int32_t archive = Background_IndexOfName("bg_trimmed");
    int32_t shared = Background_CreateBlank();
    ASSERT_TRUE(Background_CopyInto(shared, archive));
    EXPECT_EQ(Background_FromIndex(shared)->entry, Background_FromIndex(archive)->entry);
    EXPECT_EQ(Background_FromIndex(shared)->bitmap, nullptr);
    int32_t own = Background_Clone(archive);
    CBackgroundImage* image = Background_FromIndex(own);
    ASSERT_NE(image->bitmap, nullptr);
    EXPECT_EQ(image->bitmap->width, 8);
    EXPECT_EQ(image->bitmap->height, 6);
    EXPECT_EQ(image->bitmap->pixels[0], 0u);
    EXPECT_EQ(image->bitmap->pixels[2 * 8 + 2], 0xFF0000FFu);
    EXPECT_TRUE(Texture_IsValid(image->textureId));
    EXPECT_NE(image->entry, Background_FromIndex(archive)->entry);
    Sprite_ResetAll();
    ActiveRoom = nullptr;
}

// A duplicate of an archive sprite whose second frame cannot be read back
// from its page keeps the first frame it read, as its own image: that frame
// saves, the second has no image to save. (All frames were dropped.)
TEST_F(AssetsOnGL, ADuplicateKeepsTheFramesReadBeforeOneThatCannotBeRead)
{
    ArchiveDescription d = RunGame::Game({}, {RunGame::Room("rm_empty", {})});
    SpriteDescription s;
    s.name = "spr_two";
    s.frames = {Filled(4, 4, 0xFF00FF00u), Filled(4, 4, 0xFFFF0000u)};
    d.sprites.emplace_back(s);
    Assets_Install();
    ASSERT_TRUE(RunGame::Load(d)) << Archive_LastFault();
    CRoomData room;
    BeginFrameIn(room);
    const int32_t source = Sprite_IndexOfName("spr_two");
    CSprite* archived = Sprite_FromIndex(source);
    ASSERT_TRUE(archived && archived->entries && archived->frameCount == 2);
    // The second frame's entry names a page that is not there.
    static TPageEntry unreadable;
    unreadable = *archived->entries[1];
    unreadable.textureId = 30000;
    TPageEntry* const kept = archived->entries[1];
    archived->entries[1] = &unreadable;

    const BuiltinRowSet rows = ResourceSpriteBuiltins_Rows();
    auto call = [&](const char* name, std::vector<RValue> args) {
        for (size_t i = 0; i < rows.count; ++i)
            if (std::string(rows.rows[i].name) == name) {
                RValue result = Value_Undefined();
                rows.rows[i].entry(result, nullptr, nullptr, int(args.size()), args.data());
                for (RValue& a : args) Value_Clear(&a);
                return result;
            }
        ADD_FAILURE() << "no " << name;
        return Value_Undefined();
    };
    const RValue copy = call("sprite_duplicate", {Value_Real(source)});
    archived->entries[1] = kept;
    ASSERT_GE(copy.real, 0);
    EXPECT_EQ(Sprite_FromIndex(int32_t(copy.real))->bitmapCount, 1);
    const std::string file = testing::TempDir() + "assets_read_frame.png";
    Path_AddToWhitelist(&WriteWhitelist, file.c_str(), false);
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    std::vector<uint8_t> bytes;
    for (int frame : {0, 1}) {
        std::remove(file.c_str());
        RValue name = Value_Undefined();
        Value_SetString(&name, file.c_str());
        call("sprite_save", {copy, Value_Real(frame), name});
        if (frame == 0)
            if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
                for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
                std::fclose(in);
            }
    }
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "sprite_save() failed - no bitmap data available\n");  // the second frame
    int32_t w = 0, h = 0;
    uint32_t* first = bytes.empty() ? nullptr : PNG_DecodeMemory(bytes.data(), int32_t(bytes.size()), &w, &h);
    ASSERT_NE(first, nullptr) << "the first frame was not saved";
    EXPECT_EQ(w, 4);
    EXPECT_EQ(first[0], 0xFF00FF00u);
    MemoryManager_FreeBlock(first);
    std::remove(file.c_str());
    Sprite_ResetAll();
    ActiveRoom = nullptr;
}

}  // namespace

namespace {

// A page of the archive lives on the device alone, its size rounded up to
// powers of two with the margin clear; writing pixels into it later still
// works (the system copy is made then). PNG and raw pages alike.
TEST_F(AssetsOnGL, ArchivePagesKeepNoSystemCopy)
{
    ImageDescription image = Filled(3, 2, 0xFF204080u);
    image.pixels[1] = 0x80FF0000u;
    std::vector<uint8_t> raw(16 + 3 * 2 * 4);
    const uint32_t header[4] = {0x20574152u /* "RAW " */, 3, 2, 0};
    std::memcpy(raw.data(), header, sizeof header);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // Raw pages keep RGBA bytes.
        const uint32_t argb = image.pixels[i];
        const uint8_t rgba[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
        std::memcpy(raw.data() + 16 + 4 * i, rgba, 4);
    }
    const std::vector<uint8_t> pages[2] = {ArchiveAssets_EncodePng(image), raw};
    for (const std::vector<uint8_t>& page : pages) {
        TextureImageInfo info{};
        BackendTexture* texture = BackendTexture_CreateFromImage(page.data(), int32_t(page.size()), &info, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->systemCopy, nullptr);
        EXPECT_EQ(info.width, 3);
        ASSERT_EQ(texture->width, 4);
        ASSERT_EQ(texture->height, 2);
        DeviceLockedRect locked;
        ASSERT_TRUE(texture->texture->Lock(0, &locked, nullptr, DEVLOCK_READONLY));
        const auto* texels = static_cast<const uint32_t*>(locked.bits);
        const std::vector<uint32_t> expected = {0xFF204080u, 0x80FF0000u, 0xFF204080u, 0,
                                                0xFF204080u, 0xFF204080u, 0xFF204080u, 0};
        EXPECT_EQ(std::vector<uint32_t>(texels, texels + 8), expected);
        texture->texture->Unlock(0);
        const uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
        EXPECT_TRUE(BackendTexture_UpdatePixels(texture, 0, 2, 2, green));
        ASSERT_TRUE(texture->texture->Lock(0, &locked, nullptr, DEVLOCK_READONLY));
        texels = static_cast<const uint32_t*>(locked.bits);
        EXPECT_EQ(texels[1], 0xFF00FF00u);
        EXPECT_EQ(texels[4 + 1], 0xFF00FF00u);
        EXPECT_EQ(texels[2], 0xFF204080u);  // outside the update
        texture->texture->Unlock(0);
        BackendTexture_Free(texture);
    }
}

}  // namespace

namespace {

// A page whose sides the device takes as they are waits for its first use;
// the first bind (or a pixel update) decodes it; a page that does not decode
// is left without pixels and not tried again. Other sizes are made at once.
TEST_F(AssetsOnGL, ArchivePagesOfPowerOfTwoSidesDecodeAtTheirFirstUse)
{
    ImageDescription image = Filled(4, 2, 0xFF204080u);
    image.pixels[1] = 0x80FF0000u;
    const std::vector<uint8_t> page = ArchiveAssets_EncodePng(image);
    auto texels = [](BackendTexture* texture) {
        DeviceLockedRect locked;
        EXPECT_TRUE(texture->texture->Lock(0, &locked, nullptr, DEVLOCK_READONLY));
        const auto* bits = static_cast<const uint32_t*>(locked.bits);
        std::vector<uint32_t> out(bits, bits + 8);
        texture->texture->Unlock(0);
        return out;
    };

    for (const bool byBind : {true, false}) {
        TextureImageInfo info{};
        BackendTexture* texture = BackendTexture_CreateFromArchivePage(page.data(), int32_t(page.size()), &info);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->texture, nullptr);
        EXPECT_EQ(info.width, 4);
        EXPECT_EQ(info.height, 2);
        EXPECT_EQ(texture->width, 4);
        std::vector<uint32_t> expected = image.pixels;
        if (byBind) {
            BackendTexture_Bind(0, texture);
            BackendTexture_Bind(0, nullptr);
        } else {
            const uint32_t green[2] = {0xFF00FF00u, 0xFF00FF00u};
            EXPECT_TRUE(BackendTexture_UpdatePixels(texture, 0, 1, 2, green));
            expected[0] = expected[4] = 0xFF00FF00u;  // the rest stays the page's
        }
        ASSERT_NE(texture->texture, nullptr);
        EXPECT_EQ(texels(texture), expected) << (byBind ? "bind" : "update");
        BackendTexture_Free(texture);
    }

    std::vector<uint8_t> damaged = page;
    damaged.resize(40);  // the header stands, the pixels are gone
    BackendTexture* broken = BackendTexture_CreateFromArchivePage(damaged.data(), int32_t(damaged.size()), nullptr);
    ASSERT_NE(broken, nullptr);
    BackendTexture_Bind(0, broken);
    BackendTexture_Bind(0, nullptr);
    EXPECT_EQ(broken->texture, nullptr);
    EXPECT_EQ(broken->sourceData, nullptr);
    BackendTexture_Free(broken);

    const std::vector<uint8_t> odd = ArchiveAssets_EncodePng(Filled(3, 2, 0xFF204080u));
    BackendTexture* atOnce = BackendTexture_CreateFromArchivePage(odd.data(), int32_t(odd.size()), nullptr);
    ASSERT_NE(atOnce, nullptr);
    EXPECT_NE(atOnce->texture, nullptr);
    EXPECT_EQ(atOnce->width, 4);
    BackendTexture_Free(atOnce);
}

}  // namespace

namespace {

// With -compresstextures the renderer keeps a page in DXT5 blocks: a block of
// one colour reads back as it was, one of sixteen colours only as four of them.
TEST_F(AssetsOnGL, CompressedTexturesKeepPagesInBlocks)
{
    Runner_ParseCommandLine("-compresstextures");
    CommandLine_FreeAll();
    ImageDescription image = Filled(8, 4, 0xFFFF0000u);
    for (uint32_t i = 0; i < 16; ++i)
        image.pixels[i / 4 * 8 + 4 + i % 4] = 0xFF000000u | (i * 17) << 16 | (255 - i * 17) << 8 | ((i * 53) & 0xFF);
    const std::vector<uint8_t> page = ArchiveAssets_EncodePng(image);
    BackendTexture* texture = BackendTexture_CreateFromArchivePage(page.data(), int32_t(page.size()), nullptr);
    ASSERT_NE(texture, nullptr);
    BackendTexture_Bind(0, texture);
    BackendTexture_Bind(0, nullptr);
    ASSERT_NE(texture->texture, nullptr);
    EXPECT_EQ(texture->texture->Format(), DEVFMT_DXT5);
    uint32_t* block = BackendTexture_ReadPixels(texture, 0, 0, 8, 4);
    ASSERT_NE(block, nullptr);
    int32_t changed = 0;
    for (size_t i = 0; i < 32; ++i) {
        if (i % 8 < 4) EXPECT_EQ(block[i], 0xFFFF0000u) << i;
        else changed += block[i] != image.pixels[i];
    }
    EXPECT_GE(changed, 12);
    MemoryManager_FreeBlock(block);
    BackendTexture_Free(texture);
}

}  // namespace
