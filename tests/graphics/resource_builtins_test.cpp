// The Resource.. group over a writer-built archive on the null device:
// names, counts and look-ups, run-time sprites and backgrounds, objects,
// rooms and scripts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/constants.h"
#include "engine/services/directory_services.h"
#include "engine/services/runner_paths.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/run_game.h"
#include "tests/support/text_console.h"

namespace {

ImageDescription Solid(int32_t w, int32_t h, uint32_t argb)
{
    return ImageDescription{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb)};
}

ArchiveDescription ResourceGame()
{
    ObjectDescription parent, child, grandchild;
    parent.name = "obj_parent";
    child.name = "obj_child";
    child.parent = 0;
    child.solid = true;
    grandchild.name = "spr_shared";  // an object and a sprite share this name
    grandchild.parent = 1;
    RoomDescription room;
    room.name = "rm_one";
    ArchiveDescription d = RunGame::Game({parent, child, grandchild}, {room}, {"scr_go"});
    SpriteDescription s;
    s.name = "spr_shared";
    s.originX = 4;
    s.frames = {Solid(8, 6, 0xFFFF0000u), Solid(8, 6, 0xFF00FF00u)};
    d.sprites.emplace_back(s);
    SpriteDescription wide;
    wide.name = "spr_wide";
    wide.frames = {Solid(16, 4, 0xFF0000FFu)};
    d.sprites.emplace_back(wide);
    BackgroundDescription b;
    b.name = "bg_tile";
    b.image = Solid(10, 12, 0xFFFFFF00u);
    d.backgrounds.emplace_back(b);
    return d;
}

class ResourceBuiltins : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        if (Code_Function_Find("asset_get_type") < 0) Resource_RegisterBuiltins();
        Assets_Install();
        ASSERT_TRUE(RunGame::Load(ResourceGame())) << Archive_LastFault();
        char folder[] = "/tmp/resource_builtins_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        Runner_SetSaveAreaPrefix((dir + "/save/").c_str());
        // What the runner installs at start-up for asset_get_index.
        Code_Constant_SetAssetLookup(ConstantAssetKind::Sprite, Sprite_IndexOfName);
        Code_Constant_SetAssetLookup(ConstantAssetKind::Object, Object_FindByName);
    }
    void TearDown() override
    {
        Code_Constant_SetAssetLookup(ConstantAssetKind::Sprite, nullptr);
        Code_Constant_SetAssetLookup(ConstantAssetKind::Object, nullptr);
        Runner_SetSaveAreaPrefix(nullptr);
        RunGame::Unload();
        Font_ResetAll();
        Background_ResetAll();
        Directory_DeleteTree(dir.c_str());
        NullGraphicsTest::TearDown();
    }
    std::string Png(const char* name, const ImageDescription& image)
    {
        const std::string path = dir + "/" + name;
        const std::vector<uint8_t> bytes = ArchiveAssets_EncodePng(image);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    static RValue S(const std::string& text)
    {
        RValue v = Value_Undefined();
        Value_SetString(&v, text.c_str());
        return v;
    }
    static double Real(const char* name, std::vector<RValue> args = {})
    {
        RValue r = Call(name, args);
        for (RValue& a : args) Value_Clear(&a);
        const double d = Value_Kind(&r) == VALUE_REAL ? r.real : -12345.0;
        Value_Clear(&r);
        return d;
    }
    static std::string Text(const char* name, std::vector<RValue> args = {})
    {
        RValue r = Call(name, args);
        for (RValue& a : args) Value_Clear(&a);
        const std::string t = Value_StringText(&r) ? Value_StringText(&r) : "<not a string>";
        Value_Clear(&r);
        return t;
    }
    static RValue R(double d) { return Value_Real(d); }
    std::string dir;
};

TEST_F(ResourceBuiltins, RegistersTheGroupForThisHeader)
{
    const int before = Code_Function_Count();
    Resource_RegisterBuiltins();
    ASSERT_EQ(Code_Function_Count() - before, 196);
    struct Expect {
        int offset;
        const char* name;
        int flag;
    } expected[] = {
        {0, "sprite_name", 0},       {21, "sprite_get_tpe", 0},      {22, "sprite_set_offset", 1},
        {27, "sprite_add", 1},       {45, "background_name", 0},     {71, "sound_name", 0},
        {103, "script_execute", 0},  {104, "path_name", 0},          {156, "object_set_depth", 1},
        {194, "asset_get_index", 1}, {195, "asset_get_type", 1},
    };
    for (const Expect& e : expected) {
        const BuiltinFunctionEntry* entry = Code_Function_Entry(before + e.offset);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, e.name);
        EXPECT_EQ(entry->flag, e.flag) << e.name;
    }
}

TEST_F(ResourceBuiltins, QueriesNameCountAndLookUpTheArchivesAssets)
{
    struct Case {
        const char* function;
        double index;
        double expected;
    } cases[] = {
        {"sprite_exists", 0, 1},          {"sprite_exists", 2, 0},         {"sprite_get_number", 0, 2},
        {"sprite_get_width", 0, 8},       {"sprite_get_height", 1, 4},     {"sprite_get_xoffset", 0, 4},
        {"sprite_get_width", -1, -1},     {"sprite_get_transparent", 9, -1}, {"background_get_width", 0, 10},
        {"background_get_height", 0, 12}, {"background_get_height", 3, -1}, {"object_get_parent", 1, 0},
        {"object_get_solid", 1, 1},       {"object_get_solid", 7, 0},       {"object_get_parent", 7, -1},
        {"room_exists", 0, 1},            {"font_get_first", 0, -1},        {"path_get_x", 0, -1},
        {"timeline_max_moment", 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Real(c.function, {R(c.index)}), c.expected) << c.function << " " << c.index;
    EXPECT_EQ(Text("sprite_get_name", {R(1)}), "spr_wide");
    EXPECT_EQ(Text("background_name", {R(0)}), "bg_tile");
    EXPECT_EQ(Text("object_get_name", {R(2)}), "spr_shared");
    EXPECT_EQ(Text("room_get_name", {R(0)}), "rm_one");
    EXPECT_EQ(Text("script_get_name", {R(0)}), "scr_go");
    EXPECT_EQ(Real("asset_get_index", {S("spr_wide")}), 1);
    EXPECT_EQ(Real("asset_get_index", {S("no_such_asset")}), -1);
    EXPECT_EQ(Real("asset_get_type", {S("spr_shared")}), 0);  // objects first
    EXPECT_EQ(Real("asset_get_type", {S("spr_wide")}), 1);
    EXPECT_EQ(Real("asset_get_type", {S("bg_tile")}), 4);
    EXPECT_EQ(Real("asset_get_type", {S("scr_go")}), 6);
    EXPECT_EQ(Real("asset_get_type", {S("rm_one")}), 3);
    EXPECT_EQ(Real("asset_get_type", {S("nothing")}), -1);
    EXPECT_EQ(Real("font_get_dynamic_texture_size"), 1024);
}

TEST_F(ResourceBuiltins, SpritesAreAddedReplacedDuplicatedAndDeleted)
{
    const std::string strip = Png("strip.png", Solid(12, 5, 0xFF123456u));
    const double added = Real("sprite_add", {S(strip), R(3), R(0), R(0), R(1), R(2)});
    ASSERT_EQ(added, 2);
    EXPECT_EQ(Text("sprite_get_name", {R(added)}), "__newsprite2");
    EXPECT_EQ(Real("sprite_get_number", {R(added)}), 3);
    EXPECT_EQ(Real("sprite_get_width", {R(added)}), 4);
    EXPECT_EQ(Real("sprite_get_precise", {R(added)}), 0);
    EXPECT_EQ(Real("sprite_get_preload", {R(added)}), 0);
    EXPECT_EQ(Real("sprite_add", {S(dir + "/missing.png"), R(1), R(0), R(0), R(0), R(0)}), -1);

    const std::string other = Png("other.png", Solid(6, 7, 0xFF654321u));
    EXPECT_EQ(Real("sprite_replace", {R(added), S(other), R(1), R(0), R(0), R(0), R(0)}), 1);
    EXPECT_EQ(Real("sprite_get_height", {R(added)}), 7);
    EXPECT_EQ(Real("sprite_get_precise", {R(added)}), 1);
    EXPECT_EQ(Real("sprite_get_preload", {R(added)}), 1);
    EXPECT_EQ(Real("sprite_replace", {R(added), S(other), R(1)}), -1);  // neither form
    EXPECT_EQ(Real("sprite_replace", {R(40), S(other), R(1), R(0), R(0), R(0), R(0)}), -1);

    const double copy = Real("sprite_duplicate", {R(added)});
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(Real("sprite_get_height", {R(copy)}), 7);
    // Merging appends the source's frames at the destination's size.
    Call("sprite_merge", {R(copy), R(added)});
    EXPECT_EQ(Real("sprite_get_number", {R(copy)}), 2);
    ErrorCapture errors;
    Call("sprite_merge", {R(copy), R(0)});  // archive frames have no run-time images
    EXPECT_EQ(errors.Last(), "sprite_merge() requires the source sprite to have been duplicated");
    Call("sprite_merge", {R(copy), R(77)});
    EXPECT_EQ(errors.Last(), "Cannot merge to or from non-existing sprite");
    Call("sprite_assign", {R(77), R(copy)});
    EXPECT_EQ(errors.Last(), "Cannot assign to or from non-existing sprite");

    Call("sprite_set_precise", {R(copy), R(0)});
    EXPECT_EQ(Real("sprite_get_precise", {R(copy)}), 0);
    Call("sprite_set_offset", {R(copy), R(3), R(2)});
    EXPECT_EQ(Real("sprite_get_yoffset", {R(copy)}), 2);

    EXPECT_EQ(Real("sprite_delete", {R(copy)}), 1);
    EXPECT_EQ(Real("sprite_exists", {R(copy)}), 0);
    EXPECT_EQ(Real("sprite_delete", {R(copy)}), -1);

    // Saving a strip writes every frame side by side.
    const double three = Real("sprite_add", {S(strip), R(3), R(0), R(0), R(0), R(0)});
    Call("sprite_save_strip", {R(three), S("saved.png")});
    std::ifstream png(dir + "/save/saved.png", std::ios::binary);
    std::vector<uint8_t> header(24);
    png.read(reinterpret_cast<char*>(header.data()), 24);
    ASSERT_TRUE(png.good());
    const uint32_t width = uint32_t(header[16]) << 24 | uint32_t(header[17]) << 16 | uint32_t(header[18]) << 8 | header[19];
    EXPECT_EQ(width, 12u);
}

TEST_F(ResourceBuiltins, SpriteMultiFormsCheckTheirArray)
{
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    EXPECT_EQ(Real("sprite_prefetch_multi", {R(1)}), -1);
    EXPECT_EQ(Real("sprite_prefetch", {R(99)}), 0);
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "sprite_prefetch_multi: parameter should be array of sprite indices\n"
                            "sprite_prefetch: Sprite id 99 not found\n");
}

TEST_F(ResourceBuiltins, BackgroundsAreMadeReplacedAndDeleted)
{
    const int32_t before = Background_GetCount();
    const double gradient = Real("background_create_gradient", {R(4), R(3), R(0x0000FF), R(0xFF0000), R(0)});
    EXPECT_EQ(gradient, before);
    EXPECT_EQ(Background_GetCount(), before + 1);
    EXPECT_EQ(Real("background_get_width", {R(gradient)}), 4);
    const double colour = Real("background_create_colour", {R(2), R(2), R(0xFFFFFF)});
    EXPECT_EQ(Real("background_get_height", {R(colour)}), 2);

    const std::string image = Png("bg.png", Solid(5, 9, 0xFF00FF00u));
    const double added = Real("background_add", {S(image), R(0), R(0)});
    EXPECT_EQ(Real("background_get_height", {R(added)}), 9);
    EXPECT_EQ(Real("background_replace", {R(gradient), S(image), R(0), R(0)}), 1);
    EXPECT_EQ(Real("background_get_width", {R(gradient)}), 5);

    ErrorCapture errors;
    EXPECT_EQ(Real("background_replace", {R(99), S(image), R(0), R(0)}), 0);
    EXPECT_EQ(errors.Last(), "Trying to replace non-existing background.");
    EXPECT_EQ(Real("background_delete", {R(added)}), 1);
    EXPECT_EQ(Real("background_delete", {R(added)}), 0);
    EXPECT_EQ(errors.Last(), "Trying to delete non-existing background.");
    EXPECT_EQ(Real("background_duplicate", {R(added)}), -1);
    EXPECT_EQ(errors.Last(), "Trying to duplicate non-existing background.");
    const double copy = Real("background_duplicate", {R(0)});
    EXPECT_EQ(Real("background_get_width", {R(copy)}), 10);
}

TEST_F(ResourceBuiltins, ObjectsRefuseParentCyclesAndRoomsCheckTheirSlots)
{
    ErrorCapture errors;
    Call("object_set_parent", {R(0), R(2)});  // 2 descends from 0
    EXPECT_EQ(errors.Last(), "Creating a cycle in the parent relation.");
    EXPECT_EQ(Real("object_get_parent", {R(0)}), -1);
    const size_t reports = errors.Count();
    Call("object_set_parent", {R(1), R(1)});
    EXPECT_EQ(errors.Count(), reports);
    EXPECT_EQ(Real("object_is_ancestor", {R(2), R(0)}), 1);
    EXPECT_EQ(Real("object_is_ancestor", {R(2), R(2)}), 0);
    EXPECT_EQ(Real("object_is_ancestor", {R(0), R(2)}), 0);
    Call("object_set_parent", {R(2), R(-1)});
    EXPECT_EQ(Real("object_is_ancestor", {R(2), R(0)}), 0);
    Call("object_set_parent", {R(0), R(50)});
    EXPECT_EQ(errors.Last(), "Setting a non-existing parent.");
    Call("object_set_visible", {R(0), R(0)});
    EXPECT_EQ(Real("object_get_visible", {R(0)}), 0);
    EXPECT_EQ(Real("object_delete", {R(60)}), 0);
    EXPECT_EQ(errors.Last(), "Trying to delete non-existing object.");

    CRoomData* room = Room_Get(0);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->backgrounds[7], nullptr);
    const float before = room->backgrounds[7]->x;
    Call("room_set_background", {R(0), R(8), R(1), R(0), R(0), R(5), R(5), R(0), R(0), R(0), R(0), R(1)});
    Call("room_set_background", {R(0), R(7), R(1), R(0), R(0), R(5), R(6), R(0), R(0), R(0), R(0), R(1)});
    EXPECT_EQ(room->backgrounds[7]->y, 6.0f);
    EXPECT_NE(before, 6.0f);
    const double tile = Real("room_tile_add_ext", {R(0), R(0), R(0), R(0), R(4), R(4), R(1), R(2), R(3), R(1), R(1), R(2)});
    EXPECT_GE(tile, 0);
    const PlacedTileRecord* placed = room->placedTiles->records[room->placedTiles->count - 1];
    EXPECT_EQ(placed->colour >> 24, 255u);
    EXPECT_EQ(Real("room_tile_add", {R(0), R(9), R(0), R(0), R(4), R(4), R(1), R(2), R(3)}), -1);
    EXPECT_EQ(errors.Last(), "Background does not exist.");

    RValue r = Call("script_execute", {R(12)});
    EXPECT_EQ(Value_Kind(&r), VALUE_UNDEFINED);
    EXPECT_EQ(errors.Last(), "Trying to execute non-existing script.");
}

}  // namespace
