// A writer-built game with a sprite, a tiled background and a font drawn by
// the frame renderer on the offscreen OpenGL device; the frame is saved as a
// PNG the way screen_save saves it and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/text.h"
#include "engine/os/gl_context.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/run_services.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/run_game.h"
#include "engine/services/file_io.h"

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
        setenv("LAWNSIEGE_OFFSCREEN", "1", 0);
        Graphics_ResetForTest();
        Display_PlatformFactory = GLPlatform_Create;
        if (!OS_GLAvailable(nullptr)) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(GR_D3D_Init(nullptr, Width, Height, 0));
    }
    void TearDown() override
    {
        Text_Shutdown();
        RunGame::Unload();
        Font_ResetAll();
        Background_ResetAll();
        Graphics_ResetForTest();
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
    MemoryManager_FreeBlock(saved);
}

}  // namespace
