// The Resource.. group over a writer-built archive on the null device:
// names, counts and look-ups, run-time sprites and backgrounds, objects,
// rooms, scripts, paths and time lines.
#include <gtest/gtest.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/legacy_sound.h"
#include "engine/assets/asset_loaders.h"
#include "engine/base/out_of_memory.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/path.h"
#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/assets/timeline.h"
#include "engine/audio/audio.h"
#include "engine/builtins/builtin_rows.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/bitmap32.h"
#include "engine/runner/runner.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/async_requests.h"
#include "engine/services/directory_services.h"
#include "engine/services/ds_map.h"
#include "engine/services/file_io.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/instance.h"
#include "engine/world/script.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/address_space.h"
#include "tests/support/error_capture.h"
#include "tests/support/fresh_death_test_child.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/run_game.h"
#include "tests/support/text_console.h"
#include "tools/lib/archive_resources.h"
#include "tools/lib/archive_vector.h"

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
    // Path 0: a straight open line at full, then half speed; time line 0:
    // moments at steps 3 and 7.
    ResourceDescription r;
    PathDescription path;
    path.name = "pth_line";
    path.points = {{0, 0, 100}, {100, 0, 50}};
    r.paths = {path};
    TimeLineDescription line;
    line.name = "tl_two";
    line.moments = {{3, 2}, {7, 3}};
    r.timeLines = {line};
    ShaderDescription shader;
    shader.name = "sh_plain";
    shader.sources[4] = shader.sources[5] = "void main() {}";
    r.shaders = {shader};
    ArchiveResources_Add(d, r);
    return d;
}

// typeof of what a row of the group answers: for the built-ins registered in
// layers mode only, called through their rows as the table would call them.
std::string LayersOnlyKind(BuiltinRowSet rows, const char* name, std::vector<RValue> args)
{
    for (size_t i = 0; i < rows.count; ++i) {
        if (std::string(rows.rows[i].name) != name) continue;
        RValue r = Value_Undefined();
        rows.rows[i].entry(r, nullptr, nullptr, int(args.size()), args.data());
        for (RValue& a : args) Value_Clear(&a);
        const std::string kind = Builtin_TypeOf(r);
        Value_Clear(&r);
        return kind;
    }
    ADD_FAILURE() << "no row " << name;
    return "";
}

class ResourceBuiltins : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        if (Code_Function_Find("asset_get_type") < 0) Resource_RegisterBuiltins();
        Assets_Install();
        ASSERT_TRUE(RunGame::Load(ResourceGame())) << Archive_LastFault();
        // In the program's own temporary folder: a death test's child, started
        // again, makes a folder of its own here and never reaches TearDown.
        std::string folder = testing::TempDir() + "resource_builtins_XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        dir = folder;
        Runner_SetSaveAreaPrefix((dir + "/save/").c_str());
        Runner_InstallAssetLookups();  // as the start-up does
        // The test's image files beside the save area, and the system font, are
        // read only when listed.
        Path_AddToWhitelist(&ReadWhitelist, (dir + "/").c_str(), true);
        Path_AddToWhitelist(&ReadWhitelist, "/usr/share/fonts/", true);
    }
    void TearDown() override
    {
        Path_ClearWhitelists();
        for (int kind = 0; kind < int(ConstantAssetKind::Count); ++kind)
            Code_Constant_SetAssetLookup(ConstantAssetKind(kind), nullptr);
        Shader_FreeAll();
        Runner_SetSaveAreaPrefix(nullptr);
        RunGame::Unload();
        Font_ResetAll();
        Background_ResetAll();
        Sound_ClearAll();  // the legacy sounds the rows added, loaded or not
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

TEST_F(ResourceBuiltins, AnOlderHeaderRegistersTheAlphaFormsInsteadOfTheCurrentOnes)
{
    const int32_t savedLevel = ArchiveApiLevel;
    ArchiveApiLevel = 700;  // a GEN7 or GENL header
    const int before = Code_Function_Count();
    Resource_RegisterBuiltins();
    ArchiveApiLevel = savedLevel;
    ASSERT_EQ(Code_Function_Count() - before, 195);
    std::vector<std::string> names;
    for (int i = before; i < Code_Function_Count(); ++i) names.push_back(Code_Function_Entry(i)->name);
    auto at = [&](const char* name) { return int(std::find(names.begin(), names.end(), name) - names.begin()); };
    EXPECT_EQ(at("sprite_add_alpha"), at("sprite_replace") + 1);
    EXPECT_EQ(at("sprite_replace_alpha"), at("sprite_replace") + 2);
    EXPECT_EQ(at("sprite_delete"), at("sprite_replace") + 3);
    EXPECT_EQ(at("background_add_alpha"), at("background_add") + 1);
    EXPECT_EQ(at("background_replace_alpha"), at("background_add") + 2);
    EXPECT_EQ(at("background_delete"), at("background_add") + 3);
    for (const char* current : {"sprite_add_sprite", "sprite_replace_sprite", "sprite_save_strip",
                                "background_add_background", "background_replace_background"})
        EXPECT_EQ(at(current), int(names.size())) << current;
    // Each header registers the creation built-ins with its own argument lists.
    struct Count {
        const char* name;
        int older, current;
    } counts[] = {
        {"sprite_add", 8, 6},
        {"sprite_replace", 9, 7},
        {"sprite_create_from_screen", 10, 8},
        {"sprite_create_from_surface", 11, 9},
        {"sprite_add_from_screen", 5, 7},
        {"sprite_add_from_surface", 6, 8},
        {"background_create_color", 4, 3},
        {"background_create_colour", 4, 3},
        {"background_create_gradient", 6, 5},
        {"background_create_from_screen", 7, 6},
        {"background_create_from_surface", 8, 7},
        {"background_add", 4, 3},
        {"background_replace", 5, 4},
        {"sprite_delete", 1, 1},
    };
    const int currentStart = Code_Function_Count();
    Resource_RegisterBuiltins();
    for (const Count& c : counts) {
        EXPECT_EQ(Code_Function_Entry(before + at(c.name))->argumentCount, c.older) << c.name;
        int current = currentStart;
        while (current < Code_Function_Count() && std::string(Code_Function_Entry(current)->name) != c.name) ++current;
        ASSERT_LT(current, Code_Function_Count()) << c.name;
        EXPECT_EQ(Code_Function_Entry(current)->argumentCount, c.current) << c.name;
    }

    // The alpha forms load the file keeping its own alpha.
    const std::string png = Png("half.png", Solid(6, 4, 0x80FF0000u));
    const BuiltinRowSet rows = ResourceSpriteBuiltins_Rows();
    auto row = [&](const char* name) {
        for (size_t i = 0; i < rows.count; ++i)
            if (std::string(rows.rows[i].name) == name) return rows.rows[i].entry;
        return BuiltinFunction(nullptr);
    };
    auto call = [&](const char* name, std::vector<RValue> args) {
        RValue r = Value_Undefined();
        row(name)(r, nullptr, nullptr, int(args.size()), args.data());
        return r.real;
    };
    const double sprite = call("sprite_add_alpha", {S(png), R(2), R(0), R(1), R(1), R(2)});
    ASSERT_GE(sprite, 0);
    EXPECT_EQ(Real("sprite_get_number", {R(sprite)}), 2);
    EXPECT_EQ(Real("sprite_get_width", {R(sprite)}), 3);
    EXPECT_EQ(Real("sprite_get_yoffset", {R(sprite)}), 2);
    EXPECT_EQ(call("sprite_add_alpha", {S(dir + "/none.png"), R(1), R(0), R(1), R(0), R(0)}), -1);
    EXPECT_EQ(call("sprite_replace_alpha", {R(sprite), S(png), R(1), R(0), R(1), R(0), R(0)}), -1);
    EXPECT_EQ(Real("sprite_get_number", {R(sprite)}), 1);  // replaced all the same
    // They take no address: a name that begins "http://" is a file's path like
    // any other, here of a file in the save area's folder "http:".
    ASSERT_EQ(mkdir((dir + "/save").c_str(), 0700) == 0 || errno == EEXIST, true);
    ASSERT_EQ(mkdir((dir + "/save/http:").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/save/http:/host").c_str(), 0700), 0);
    const std::vector<uint8_t> small = ArchiveAssets_EncodePng(Solid(4, 3, 0x80FF0000u));
    std::ofstream(dir + "/save/http:/host/a.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(small.data()), long(small.size()));
    const double fromFolder = call("sprite_add_alpha", {S("http://host/a.png"), R(1), R(0), R(1), R(0), R(0)});
    ASSERT_GE(fromFolder, 0);
    EXPECT_EQ(Real("sprite_get_width", {R(fromFolder)}), 4);
    call("sprite_replace_alpha", {R(sprite), S("http://host/a.png"), R(1), R(0), R(1), R(0), R(0)});
    EXPECT_EQ(Real("sprite_get_width", {R(sprite)}), 4);
    // Into a slot sprite_delete emptied (and took the name of), the replace
    // gives the slot a sprite, which keeps the slot's lack of a name (an
    // empty text; "<undefined>" names a slot of no sprite) and is entered in
    // no name map.
    const std::string name = Text("sprite_get_name", {R(fromFolder)});
    EXPECT_EQ(Real("sprite_delete", {R(fromFolder)}), 1);
    EXPECT_EQ(Text("sprite_get_name", {R(fromFolder)}), "<undefined>");
    call("sprite_replace_alpha", {R(fromFolder), S(png), R(1), R(0), R(1), R(0), R(0)});
    EXPECT_EQ(Real("sprite_exists", {R(fromFolder)}), 1);
    EXPECT_EQ(Real("sprite_get_width", {R(fromFolder)}), 6);
    EXPECT_EQ(Text("sprite_get_name", {R(fromFolder)}), "");
    EXPECT_EQ(Real("asset_get_index", {S(name)}), -1);
    const double background = call("background_add_alpha", {S(png), R(1)});
    ASSERT_GE(background, 0);
    EXPECT_EQ(Real("background_get_width", {R(background)}), 6);
    EXPECT_EQ(call("background_replace_alpha", {R(background), S(dir + "/none.png"), R(1)}), 0);
    EXPECT_EQ(call("background_replace_alpha", {R(background), S(png), R(1)}), 1);
    // The background forms take no address either.
    const double backgroundFromFolder = call("background_add_alpha", {S("http://host/a.png"), R(0)});
    ASSERT_GE(backgroundFromFolder, 0);
    EXPECT_EQ(Real("background_get_width", {R(backgroundFromFolder)}), 4);
    EXPECT_EQ(call("background_replace_alpha", {R(background), S("http://host/a.png"), R(0)}), 1);
    EXPECT_EQ(Real("background_get_width", {R(background)}), 4);
}

// What each sprite and background built-in answers, as typeof names it, for
// a resource that exists and one that does not: a query's -1, a name or a
// refusal's nothing keeps its own kind.
TEST_F(ResourceBuiltins, SpriteAndBackgroundBuiltinsAnswerInTheKindsOfTheirResults)
{
    const std::string png = Png("kinds.png", Solid(6, 4, 0xFF00FF00u));
    ErrorCapture errors;
    RunnerConsoleCaught console;
    std::vector<ResultKindRow> rows;
    for (const char* query : {"sprite_exists", "sprite_get_number", "sprite_get_width", "sprite_get_height",
                              "sprite_get_transparent", "sprite_get_smooth", "sprite_get_preload", "sprite_get_xoffset",
                              "sprite_get_yoffset", "sprite_get_bbox_mode", "sprite_get_bbox_left",
                              "sprite_get_bbox_right", "sprite_get_bbox_top", "sprite_get_bbox_bottom",
                              "sprite_get_precise", "sprite_prefetch", "sprite_flush", "background_exists",
                              "background_get_width", "background_get_height", "background_get_transparent",
                              "background_get_smooth", "background_get_preload", "background_prefetch",
                              "background_flush"})
        for (double index : {0.0, 99.0}) rows.push_back({query, {R(index)}, "number"});
    for (const char* name : {"sprite_get_name", "sprite_name", "background_get_name", "background_name"})
        for (double index : {0.0, 99.0}) rows.push_back({name, {R(index)}, "string"});
    const auto one = [](double element) {
        RValue a = Value_Undefined();
        a.kind = VALUE_ARRAY;
        a.arr = RValueArray_Create(&a);
        RValue e = Value_Real(element);
        Value_ArraySet(&a, &e, ArrayIndex_Make(0, 0));
        return a;
    };
    const std::vector<ResultKindRow> paths = {
        {"sprite_add", {S(png), R(1), R(0), R(0), R(0), R(0)}, "number"},  // sprite 2
        {"sprite_add", {S(dir + "/none.png"), R(1), R(0), R(0), R(0), R(0)}, "number"},
        {"sprite_replace", {R(2), S(png), R(1), R(0), R(0), R(0), R(0)}, "number"},
        {"sprite_replace", {R(77), S(png), R(1), R(0), R(0), R(0), R(0)}, "number"},
        {"sprite_create_from_screen", {R(0), R(0), R(4), R(4), R(0), R(0), R(0), R(0)}, "number"},
        {"sprite_create_from_surface", {R(99), R(0), R(0), R(4), R(4), R(0), R(0), R(0), R(0)}, "number"},
        {"sprite_add_from_screen", {R(2), R(0), R(0), R(4), R(4), R(0), R(0)}, "undefined"},
        {"sprite_add_from_surface", {R(2), R(99), R(0), R(0), R(4), R(4), R(0), R(0)}, "undefined"},
        {"sprite_add_sprite", {S("x")}, "number"},
        {"sprite_replace_sprite", {R(2), S("x")}, "number"},
        {"sprite_duplicate", {R(2)}, "number"},
        {"sprite_duplicate", {R(99)}, "number"},
        {"sprite_assign", {R(2), R(0)}, "undefined"},
        {"sprite_assign", {R(2), R(99)}, "undefined"},
        {"sprite_merge", {R(2), R(2)}, "undefined"},
        {"sprite_set_offset", {R(2), R(1), R(1)}, "undefined"},
        {"sprite_set_bbox_mode", {R(2), R(1)}, "undefined"},
        {"sprite_set_bbox", {R(2), R(0), R(0), R(1), R(1)}, "undefined"},
        {"sprite_set_precise", {R(2), R(1)}, "undefined"},
        {"sprite_set_alpha_from_sprite", {R(2), R(2)}, "undefined"},
        {"sprite_collision_mask", {R(2), R(0), R(0), R(0), R(0), R(1), R(1), R(0), R(0)}, "undefined"},
        {"sprite_set_cache_size", {R(2), R(1)}, "number"},
        {"sprite_set_cache_size_ext", {R(2), R(1), R(1)}, "number"},
        {"sprite_get_tpe", {R(2), R(1)}, "number"},
        {"sprite_prefetch_multi", {one(2)}, "number"},
        {"sprite_flush_multi", {one(2)}, "number"},
        {"sprite_prefetch_multi", {R(2)}, "number"},
        {"sprite_save", {R(2), R(0), S("kinds_frame.png")}, "undefined"},
        {"sprite_save_strip", {R(2), S("kinds_strip.png")}, "undefined"},
        {"sprite_delete", {R(2)}, "number"},
        {"sprite_delete", {R(2)}, "number"},
        {"background_create_colour", {R(2), R(2), R(0)}, "number"},
        {"background_create_color", {R(2), R(2), R(0)}, "number"},
        {"background_create_gradient", {R(2), R(2), R(0), R(1), R(0)}, "number"},
        {"background_create_from_screen", {R(0), R(0), R(2), R(2), R(0), R(0)}, "number"},
        {"background_create_from_surface", {R(99), R(0), R(0), R(2), R(2), R(0), R(0)}, "number"},
        {"background_add", {S(png), R(0), R(0)}, "number"},
        {"background_add", {S(dir + "/none.png"), R(0), R(0)}, "number"},
        {"background_replace", {R(1), S(png), R(0), R(0)}, "number"},
        {"background_replace", {R(77), S(png), R(0), R(0)}, "number"},
        {"background_add_background", {S("x")}, "number"},
        {"background_replace_background", {R(1), S("x")}, "number"},
        {"background_set_alpha_from_background", {R(1), R(0)}, "undefined"},
        {"background_duplicate", {R(1)}, "number"},
        {"background_duplicate", {R(99)}, "number"},
        {"background_assign", {R(1), R(0)}, "undefined"},
        {"background_assign", {R(1), R(99)}, "undefined"},
        {"background_prefetch_multi", {one(0)}, "number"},
        {"background_flush_multi", {R(0)}, "number"},
        {"background_save", {R(1), S("kinds_background.png")}, "undefined"},
        {"background_save", {R(99), S("kinds_background.png")}, "undefined"},
        {"background_delete", {R(1)}, "number"},
        {"background_delete", {R(1)}, "number"},
    };
    rows.insert(rows.end(), paths.begin(), paths.end());  // the arguments go with the rows
    ExpectResultKindsInOrder(nullptr, rows);
    for (double index : {0.0, 99.0})
        for (const char* layersOnly : {"sprite_get_speed", "sprite_get_speed_type"})
            EXPECT_EQ(LayersOnlyKind(ResourceSpriteBuiltins_Rows(), layersOnly, {R(index)}), "number") << layersOnly;
}

// What each sound, font, path and time-line built-in answers, as typeof names
// it, for a resource that exists and one that does not; in the new audio
// system the sound entries that change legacy sounds leave it undefined.
TEST_F(ResourceBuiltins, SoundFontPathAndTimeLineBuiltinsAnswerInTheKindsOfTheirResults)
{
    ErrorCapture errors;
    RunnerConsoleCaught console;
    std::vector<ResultKindRow> rows;
    for (const char* query : {"sound_exists", "sound_get_kind", "sound_get_preload", "font_exists", "font_get_size",
                              "font_get_bold", "font_get_italic", "font_get_first", "font_get_last", "path_exists",
                              "path_get_length", "path_get_kind", "path_get_closed", "path_get_precision",
                              "path_get_number", "timeline_exists", "timeline_size", "timeline_max_moment"})
        for (double index : {0.0, 99.0}) rows.push_back({query, {R(index)}, "number"});
    for (const char* name : {"sound_get_name", "sound_name", "font_get_name", "font_name", "font_get_fontname",
                             "path_get_name", "path_name", "timeline_get_name", "timeline_name"})
        for (double index : {0.0, 99.0}) rows.push_back({name, {R(index)}, "string"});
    for (const char* query : {"path_get_time", "path_get_point_x", "path_get_point_y", "path_get_point_speed",
                              "path_get_x", "path_get_y", "path_get_speed"})
        for (double index : {0.0, 99.0}) rows.push_back({query, {R(index), R(0.5)}, "number"});
    const std::vector<ResultKindRow> paths = {
        {"sound_discard", {R(0)}, "undefined"},
        {"sound_restore", {R(0)}, "undefined"},
        {"sound_add", {S("none.wav"), R(0), R(0)}, "number"},
        {"sound_replace", {R(99), S("none.wav"), R(0), R(0)}, "number"},
        {"sound_delete", {R(99)}, "number"},
        {"audio_delete", {R(99)}, "number"},
        {"font_add", {S("none.ttf"), R(10), R(0), R(0), R(32), R(127)}, "number"},
        {"font_add_sprite", {R(0), R(32), R(1), R(1)}, "number"},
        {"font_add_sprite", {R(99), R(32), R(1), R(1)}, "number"},
        {"font_add_sprite_ext", {R(0), S("ab"), R(1), R(1)}, "number"},
        {"font_add_sprite_ext", {R(99), S("ab"), R(1), R(1)}, "number"},
        {"font_replace_sprite", {R(0), R(0), R(32), R(1), R(1)}, "number"},
        {"font_replace_sprite", {R(0), R(99), R(32), R(1), R(1)}, "number"},
        {"font_replace_sprite_ext", {R(0), R(0), S("ab"), R(1), R(1)}, "number"},
        {"font_set_cache_size", {R(0), R(1)}, "number"},
        {"font_set_dynamic_texture_size", {R(1024)}, "undefined"},
        {"font_get_dynamic_texture_size", {}, "number"},
        {"font_delete", {R(0)}, "number"},
        {"font_delete", {R(0)}, "number"},
        {"path_add", {}, "number"},  // path 1
        {"path_set_kind", {R(1), R(1)}, "undefined"},
        {"path_set_closed", {R(1), R(1)}, "undefined"},
        {"path_set_precision", {R(1), R(3)}, "undefined"},
        {"path_add_point", {R(1), R(1), R(2), R(100)}, "undefined"},
        {"path_insert_point", {R(1), R(0), R(1), R(2), R(100)}, "undefined"},
        {"path_change_point", {R(1), R(0), R(1), R(2), R(100)}, "undefined"},
        {"path_delete_point", {R(1), R(0)}, "undefined"},
        {"path_reverse", {R(1)}, "undefined"},
        {"path_mirror", {R(1)}, "undefined"},
        {"path_flip", {R(1)}, "undefined"},
        {"path_rotate", {R(1), R(90)}, "undefined"},
        {"path_rescale", {R(1), R(2), R(2)}, "undefined"},
        {"path_shift", {R(1), R(2), R(2)}, "undefined"},
        {"path_duplicate", {R(1)}, "number"},
        {"path_duplicate", {R(99)}, "number"},
        {"path_assign", {R(1), R(0)}, "undefined"},
        {"path_assign", {R(1), R(1)}, "undefined"},
        {"path_append", {R(1), R(0)}, "undefined"},
        {"path_append", {R(1), R(99)}, "undefined"},
        {"path_clear_points", {R(1)}, "undefined"},
        {"path_delete", {R(1)}, "number"},
        {"path_delete", {R(1)}, "number"},
        {"timeline_add", {}, "number"},  // time line 1
        {"timeline_moment_add", {R(1), R(1), R(0)}, "undefined"},
        {"timeline_moment_add_script", {R(1), R(1), R(0)}, "undefined"},
        {"timeline_moment_clear", {R(1), R(1)}, "undefined"},
        {"timeline_clear", {R(1)}, "undefined"},
        {"timeline_delete", {R(1)}, "number"},
        {"timeline_delete", {R(1)}, "number"},
    };
    rows.insert(rows.end(), paths.begin(), paths.end());  // the arguments go with the rows
    ExpectResultKindsInOrder(nullptr, rows);
    // The new audio system leaves the legacy sounds alone.
    const bool savedSystem = AudioNewSystem;
    AudioNewSystem = true;
    ExpectResultKindsInOrder(nullptr, {
        {"sound_add", {S("none.wav"), R(0), R(0)}, "undefined"},
        {"sound_replace", {R(0), S("none.wav"), R(0), R(0)}, "undefined"},
        {"sound_delete", {R(0)}, "undefined"},
        {"audio_delete", {R(0)}, "undefined"},
        {"sound_exists", {R(99)}, "number"},
        {"sound_get_name", {R(99)}, "string"},
    });
    AudioNewSystem = savedSystem;
}

// What each object, room, script and asset built-in answers, as typeof names
// it: a missing script's call leaves the result undefined, a script that runs
// gives its own result.
TEST_F(ResourceBuiltins, ObjectRoomScriptAndAssetBuiltinsAnswerInTheKindsOfTheirResults)
{
    ErrorCapture errors;
    RunnerConsoleCaught console;
    std::vector<ResultKindRow> rows;
    for (const char* query : {"object_exists", "object_get_sprite", "object_get_depth", "object_get_mask",
                              "object_get_parent", "object_get_solid", "object_get_visible", "object_get_persistent",
                              "object_get_physics", "room_exists", "room_duplicate", "script_exists"})
        for (double index : {0.0, 99.0}) rows.push_back({query, {R(index)}, "number"});
    for (const char* name : {"object_get_name", "object_name", "room_get_name", "room_name", "script_get_name",
                             "script_name", "script_get_text"})
        for (double index : {0.0, 99.0}) rows.push_back({name, {R(index)}, "string"});
    const std::vector<ResultKindRow> paths = {
        {"object_is_ancestor", {R(1), R(0)}, "number"},
        {"object_is_ancestor", {R(0), R(1)}, "number"},
        {"object_set_sprite", {R(0), R(1)}, "undefined"},
        {"object_set_depth", {R(0), R(1)}, "undefined"},
        {"object_set_mask", {R(0), R(1)}, "undefined"},
        {"object_set_solid", {R(0), R(1)}, "undefined"},
        {"object_set_visible", {R(0), R(1)}, "undefined"},
        {"object_set_persistent", {R(0), R(0)}, "undefined"},
        {"object_set_collisions", {R(0), R(1)}, "undefined"},
        {"object_set_parent", {R(0), R(99)}, "undefined"},
        {"object_event_clear", {R(0), R(0), R(0)}, "undefined"},
        {"object_event_add", {R(0), R(0), R(0), S("x")}, "undefined"},
        {"object_add", {}, "number"},  // object 3
        {"object_delete", {R(3)}, "number"},
        {"object_delete", {R(3)}, "number"},
        {"room_set_width", {R(0), R(100)}, "undefined"},
        {"room_set_height", {R(0), R(100)}, "undefined"},
        {"room_set_caption", {R(0), S("c")}, "undefined"},
        {"room_set_persistent", {R(0), R(0)}, "undefined"},
        {"room_set_code", {R(0), S("")}, "undefined"},
        {"room_set_background_color", {R(0), R(1), R(1)}, "undefined"},
        {"room_set_background_colour", {R(0), R(1), R(1)}, "undefined"},
        {"room_set_background", {R(0), R(0), R(1), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(1)}, "undefined"},
        {"room_set_view", {R(0), R(0), R(0), R(0), R(0), R(9), R(9), R(0), R(0), R(9), R(9), R(0), R(0), R(0), R(0), R(-1)},
         "undefined"},
        {"room_set_view_enabled", {R(0), R(0)}, "undefined"},
        {"room_add", {}, "number"},  // room 1
        {"room_assign", {R(1), R(0)}, "undefined"},
        {"room_assign", {R(1), R(99)}, "undefined"},
        {"room_instance_add", {R(1), R(1), R(1), R(0)}, "number"},
        {"room_instance_add", {R(99), R(1), R(1), R(0)}, "number"},
        {"room_instance_clear", {R(1)}, "undefined"},
        {"room_tile_add", {R(1), R(0), R(0), R(0), R(4), R(4), R(1), R(2), R(3)}, "number"},
        {"room_tile_add", {R(1), R(99), R(0), R(0), R(4), R(4), R(1), R(2), R(3)}, "number"},
        {"room_tile_add_ext", {R(99), R(0), R(0), R(0), R(4), R(4), R(1), R(2), R(3), R(1), R(1), R(1)}, "number"},
        {"room_tile_clear", {R(1)}, "undefined"},
        {"script_execute", {R(99)}, "undefined"},
        {"script_execute", {}, "undefined"},
        {"script_execute", {R(0)}, "number"},
        {"asset_get_index", {S("spr_wide")}, "number"},
        {"asset_get_index", {S("no_such_asset")}, "number"},
        {"asset_get_type", {S("spr_wide")}, "number"},
        {"asset_get_type", {S("no_such_asset")}, "number"},
    };
    rows.insert(rows.end(), paths.begin(), paths.end());  // the arguments go with the rows
    ExpectResultKindsInOrder(nullptr, rows);
    // The layers-mode view built-ins: an array of five reals, and a camera id,
    // for a view that exists and one that does not.
    for (double room : {0.0, 99.0}) {
        EXPECT_EQ(LayersOnlyKind(ResourceWorldBuiltins_Rows(), "room_get_viewport", {R(room), R(0)}), "array");
        EXPECT_EQ(LayersOnlyKind(ResourceWorldBuiltins_Rows(), "room_get_camera", {R(room), R(0)}), "number");
    }
}

// A sprite's copies, field by field through the built-ins: a duplicate and an
// assignment take the frames, size, flags, origin and box (mode included);
// the copy keeps its own name, and its own speed (a duplicate the new
// sprite's). A sprite assigned to itself keeps everything: the copy would
// first clear the frames it copies (the mend: it keeps them).
TEST_F(ResourceBuiltins, SpriteCopiesTakeTheirFieldsAndASpriteAssignedToItselfKeepsThem)
{
    const std::string strip = Png("copied.png", Solid(12, 5, 0x80123456u));
    const double source = Real("sprite_add", {S(strip), R(3), R(1), R(1), R(2), R(3)});
    ASSERT_GE(source, 0);
    Call("sprite_set_precise", {R(source), R(1)});
    Call("sprite_set_bbox_mode", {R(source), R(2)});
    Call("sprite_set_bbox", {R(source), R(1), R(1), R(2), R(3)});
    const BuiltinRowSet rows = ResourceSpriteBuiltins_Rows();
    auto row = [&](const char* name) {
        for (size_t i = 0; i < rows.count; ++i)
            if (std::string(rows.rows[i].name) == name) return rows.rows[i].entry;
        return BuiltinFunction(nullptr);
    };
    // Speed and speed type are registered in layers mode only: through their rows.
    auto setSpeed = [&](double sprite, double speed, double type) {
        RValue r = Value_Undefined();
        RValue args[] = {R(sprite), R(speed), R(type)};
        row("sprite_set_speed")(r, nullptr, nullptr, 3, args);
    };
    auto getter = [&](const char* name, double sprite) {
        RValue r = Value_Undefined();
        RValue index = R(sprite);
        row(name)(r, nullptr, nullptr, 1, &index);
        return r.real;
    };
    setSpeed(source, 12.5, 1);
    const double wide = Sprite_IndexOfName("spr_wide");
    setSpeed(wide, 7, 0);

    const char* fields[] = {"sprite_get_number", "sprite_get_width", "sprite_get_height",
                            "sprite_get_transparent", "sprite_get_smooth", "sprite_get_preload",
                            "sprite_get_xoffset", "sprite_get_yoffset", "sprite_get_bbox_mode",
                            "sprite_get_bbox_left", "sprite_get_bbox_top", "sprite_get_bbox_right",
                            "sprite_get_bbox_bottom", "sprite_get_precise"};
    const double expected[] = {3, 4, 5, 1, 1, 0, 2, 3, 2, 1, 1, 2, 3, 1};
    for (size_t i = 0; i < std::size(fields); ++i) ASSERT_EQ(Real(fields[i], {R(source)}), expected[i]) << fields[i];

    const double duplicate = Real("sprite_duplicate", {R(source)});
    Call("sprite_assign", {R(wide), R(source)});
    Call("sprite_assign", {R(source), R(source)});
    struct Copy {
        const char* how;
        double sprite;
        const char* name;
        double speed, speedType;
    } copies[] = {
        {"duplicate", duplicate, "__newsprite3", 30, 0},
        {"assigned", wide, "spr_wide", 7, 0},
        {"assigned to itself", source, "__newsprite2", 12.5, 1},
    };
    for (const Copy& c : copies) {
        for (size_t i = 0; i < std::size(fields); ++i)
            EXPECT_EQ(Real(fields[i], {R(c.sprite)}), expected[i]) << c.how << " " << fields[i];
        EXPECT_EQ(Text("sprite_get_name", {R(c.sprite)}), c.name) << c.how;
        EXPECT_EQ(getter("sprite_get_speed", c.sprite), c.speed) << c.how;
        EXPECT_EQ(getter("sprite_get_speed_type", c.sprite), c.speedType) << c.how;
        // Frames of its own: the copy draws and saves each of them.
        Call("sprite_save", {R(c.sprite), R(2), S(std::string("frame_") + c.how + ".png")});
        std::ifstream png(dir + "/save/frame_" + c.how + ".png", std::ios::binary);
        EXPECT_TRUE(png.good()) << c.how;
    }
}

// A path's copies through the built-ins: a duplicate and an assignment take
// the kind, closed flag, precision and every point; each keeps its own name.
// A background's duplicate is a new background of the source's size and
// flags under a new name; an assignment keeps the destination's name.
TEST_F(ResourceBuiltins, PathAndBackgroundCopiesTakeTheirFieldsUnderTheirOwnNames)
{
    const double path = Real("path_add");
    Call("path_add_point", {R(path), R(1), R(2), R(30)});
    Call("path_add_point", {R(path), R(50), R(60), R(70)});
    Call("path_add_point", {R(path), R(90), R(10), R(110)});
    Call("path_set_kind", {R(path), R(1)});
    Call("path_set_closed", {R(path), R(0)});
    Call("path_set_precision", {R(path), R(7)});
    const double duplicate = Real("path_duplicate", {R(path)});
    Call("path_assign", {R(0), R(path)});
    struct Copy {
        double path;
        const char* name;
    } copies[] = {{path, "__newpath1"}, {duplicate, "__newpath2"}, {0, "pth_line"}};
    for (const Copy& c : copies) {
        EXPECT_EQ(Text("path_get_name", {R(c.path)}), c.name);
        EXPECT_EQ(Real("path_get_kind", {R(c.path)}), 1) << c.name;
        EXPECT_EQ(Real("path_get_closed", {R(c.path)}), 0) << c.name;
        EXPECT_EQ(Real("path_get_precision", {R(c.path)}), 7) << c.name;
        ASSERT_EQ(Real("path_get_number", {R(c.path)}), 3) << c.name;
        const float points[3][3] = {{1, 2, 30}, {50, 60, 70}, {90, 10, 110}};
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(Real("path_get_point_x", {R(c.path), R(p)}), points[p][0]) << c.name << " " << p;
            EXPECT_EQ(Real("path_get_point_y", {R(c.path), R(p)}), points[p][1]) << c.name << " " << p;
            EXPECT_EQ(Real("path_get_point_speed", {R(c.path), R(p)}), points[p][2]) << c.name << " " << p;
        }
        EXPECT_EQ(Real("path_get_length", {R(c.path)}), Real("path_get_length", {R(path)})) << c.name;
    }

    const std::string image = Png("copied_bg.png", Solid(7, 3, 0xFF00FF00u));
    const double background = Real("background_add", {S(image), R(1), R(1), R(0)});
    const double copy = Real("background_duplicate", {R(background)});
    const double target = Real("background_create_colour", {R(2), R(2), R(0)});
    const std::string targetName = Text("background_get_name", {R(target)});
    Call("background_assign", {R(target), R(background)});
    struct Background {
        double index;
        std::string name;
    } backgrounds[] = {{copy, "__newbackground" + std::to_string(int(copy))}, {target, targetName}};
    for (const Background& b : backgrounds) {
        EXPECT_EQ(Text("background_get_name", {R(b.index)}), b.name);
        EXPECT_EQ(Real("background_get_width", {R(b.index)}), 7) << b.name;
        EXPECT_EQ(Real("background_get_height", {R(b.index)}), 3) << b.name;
        EXPECT_EQ(Real("background_get_transparent", {R(b.index)}), 1) << b.name;
        EXPECT_EQ(Real("background_get_smooth", {R(b.index)}), 1) << b.name;
        EXPECT_EQ(Real("background_get_preload", {R(b.index)}), 0) << b.name;
    }
}

// An archive sprite's frames replaced by a copy or by a file: a precise test
// of its instances takes the frames it shows now. The archive's masks of the
// frames it showed before (one solid pixel in the top-left corner) are gone
// with them; kept, the corner alone would still be solid. Frames that are its
// own archive frames again (a copy of them given back) take its masks back.
// A vector file replaces nothing: read as an image it fails, and the sprite
// keeps its frames and masks. (It made the sprite a vector sprite of the
// file's size that kept the masks of its old frames, read past their end.)
TEST_F(ResourceBuiltins, ASpriteWhoseFramesAreReplacedCollidesWithItsNewFrames)
{
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {}, -1, 0), RunGame::Object("obj_b", {}, -1, 1), RunGame::Object("obj_c", {}, -1, 3),
         RunGame::Object("obj_d", {}, -1, 4), RunGame::Object("obj_e", {}, -1, 5)},
        {RunGame::Room("rm_masks", {RunGame::Placed(0, 100001, 100, 100), RunGame::Placed(1, 100002, 200, 200),
                                    RunGame::Placed(2, 100003, 300, 300), RunGame::Placed(3, 100004, 400, 400),
                                    RunGame::Placed(4, 100005, 500, 500)})});
    ImageDescription corner = Solid(4, 4, 0);
    corner.pixels[0] = 0xFFFFFFFFu;
    SpriteDescription dot;
    dot.precise = true;
    dot.bboxMode = 2;  // the whole frame is the box: only the masks decide
    dot.bbox[2] = dot.bbox[3] = 3;
    dot.frames = {corner};
    SpriteDescription full;
    full.name = "spr_full";
    full.precise = true;
    full.frames = {Solid(4, 4, 0xFFFFFFFFu)};
    for (const char* name : {"spr_corner_a", "spr_corner_b", "spr_full", "spr_corner_c", "spr_corner_d", "spr_corner_e"}) {
        game.sprites.push_back(std::string(name) == "spr_full" ? full : dot);
        game.sprites.back()->name = name;
    }
    RunGame::Unload();
    ASSERT_TRUE(RunGame::Load(game)) << Archive_LastFault();
    Run_Start();
    if (Code_Function_Find("collision_point") < 0) Game_RegisterBuiltins();
    const std::string opaque = Png("opaque.png", Solid(4, 4, 0xFFFFFFFFu));
    VectorDataDescription shape;  // 20 x 20 pixels, no masks
    shape.bounds[1] = shape.bounds[3] = 400;
    shape.frames = {VectorFrameDescription{}};
    const std::vector<uint8_t> shapeBytes = ArchiveVector_Encode(shape);
    const std::string vts = dir + "/shape.vts";
    std::ofstream(vts, std::ios::binary).write(reinterpret_cast<const char*>(shapeBytes.data()), long(shapeBytes.size()));
    struct Case {
        const char* how;
        double sprite, object, id, x, y;
        std::function<void()> change;
        double besideTheCorner;  // what a point beside the corner hits afterwards
    } cases[] = {
        {"assigned an archive sprite", 0, 0, 100001, 100, 100, [] { Call("sprite_assign", {R(0), R(2)}); }, 100001},
        // Precise and not transparent: the file's frames get no masks of their own.
        {"replaced from a file", 1, 1, 100002, 200, 200,
         [&] { Call("sprite_replace", {R(1), S(opaque), R(1), R(0), R(0), R(0), R(0)}); }, 100002},
        {"assigned its own duplicate", 3, 2, 100003, 300, 300,
         [] { Call("sprite_assign", {R(3), R(Real("sprite_duplicate", {R(3)}))}); }, -4},
        {"assigned back the frames it lent", 4, 3, 100004, 400, 400,
         [] {
             const double borrower = Real("sprite_duplicate", {R(2)});
             Call("sprite_assign", {R(borrower), R(4)});
             Call("sprite_assign", {R(4), R(borrower)});
         },
         -4},
        {"replaced from a vector file", 5, 4, 100005, 500, 500,
         [&] {
             EXPECT_EQ(Real("sprite_replace", {R(5), S(vts), R(1), R(0), R(0), R(0), R(0)}), 0);
             ASSERT_EQ(Real("sprite_get_width", {R(5)}), 4);
         },
         -4},
    };
    for (const Case& c : cases) {
        auto hit = [&](double dx) { return Real("collision_point", {R(c.x + dx), R(c.y + dx), R(c.object), R(1), R(0)}); };
        ASSERT_EQ(hit(0), c.id) << c.how;
        ASSERT_EQ(hit(2), -4) << c.how;
        c.change();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Real("sprite_get_precise", {R(c.sprite)}), 1) << c.how;
        EXPECT_EQ(hit(0), c.id) << c.how;
        EXPECT_EQ(hit(2), c.besideTheCorner) << c.how;
    }
}

// An instance standing still takes the box its sprite has after each change
// of the sprite's frames or box: the four setters, and (the mend) every other
// change, else it would keep the old box until it next moved. So does an
// instance whose mask is the sprite (it kept the old box).
TEST_F(ResourceBuiltins, InstancesTakeTheNewBoxOfASpriteWhoseFramesOrBoxChange)
{
    std::vector<ObjectDescription> objects;
    std::vector<PlacedInstanceDescription> placed;
    for (int k = 0; k < 7; ++k) {
        objects.push_back(RunGame::Object("obj_" + std::to_string(k), {}, -1, k == 6 ? 7 : k));
        placed.push_back(RunGame::Placed(k, 100001 + k, 100 * (k + 1), 100 * (k + 1)));
    }
    objects[6].mask = 8;
    ArchiveDescription game = RunGame::Game(objects, {RunGame::Room("rm_boxes", placed)});
    for (int k = 0; k < 9; ++k) {
        SpriteDescription d;
        d.name = "spr_" + std::to_string(k);
        // 6: wide; 7: a square instance 6 shows; 8: instance 6's mask
        d.frames = {Solid(k == 6 ? 16 : 4, 4, 0xFFFFFFFFu)};
        game.sprites.push_back(d);
    }
    RunGame::Unload();
    ASSERT_TRUE(RunGame::Load(game)) << Archive_LastFault();
    Run_Start();
    if (Code_Function_Find("collision_point") < 0) Game_RegisterBuiltins();
    const std::string wide = Png("wide.png", Solid(16, 4, 0xFFFFFFFFu));
    const std::string square = Png("square.png", Solid(4, 4, 0xFFFFFFFFu));
    ImageDescription corner = Solid(4, 4, 0);
    corner.pixels[0] = 0xFFFFFFFFu;
    const std::string dot = Png("dot.png", corner);
    struct Case {
        const char* how;
        double dx, dy;  // the point tested, from the instance
        std::function<void(double sprite)> prepare, change;
        double before, after;  // the point hits the instance (1) or nothing (0)
    } cases[] = {
        {"sprite_set_offset", -6, 1, nullptr, [](double s) { Call("sprite_set_offset", {R(s), R(8), R(0)}); }, 0, 1},
        {"sprite_assign", 10, 1, nullptr, [](double s) { Call("sprite_assign", {R(s), R(6)}); }, 0, 1},
        {"sprite_replace", 10, 1, nullptr,
         [&](double s) { Call("sprite_replace", {R(s), S(wide), R(1), R(0), R(0), R(0), R(0)}); }, 0, 1},
        {"sprite_collision_mask", 3, 3,
         [&](double s) { Call("sprite_replace", {R(s), S(square), R(1), R(0), R(0), R(0), R(0)}); },
         [](double s) { Call("sprite_collision_mask", {R(s), R(0), R(2), R(0), R(0), R(1), R(1), R(1), R(0)}); }, 1, 0},
        // The file keeps its own alpha: one opaque pixel is the box, until a full frame joins it.
        {"sprite_merge", 3, 3, [&](double s) { Call("sprite_replace", {R(s), S(dot), R(1), R(0), R(0), R(0), R(0)}); },
         [](double s) { Call("sprite_merge", {R(s), R(Real("sprite_duplicate", {R(7)}))}); }, 0, 1},
        // sprite_replace of an address: the loaded image replaces the frames when it arrives.
        {"a replacement from an address", 10, 1, nullptr,
         [](double s) {
             const std::vector<uint8_t> png = ArchiveAssets_EncodePng(Solid(16, 4, 0xFFFFFFFFu));
             struct {
                 int32_t index, frames, originX, originY, options;
             } record{int32_t(s), 1, 0, 0, 0};
             HTTP_REQ_CONTEXT request;
             request.url = "https://example.invalid/wide.png";
             request.body = static_cast<uint8_t*>(MemoryManager_AllocBlock(png.size(), __FILE__, __LINE__, false));
             std::memcpy(request.body, png.data(), png.size());
             request.bodySize = int32_t(png.size());
             request.received = int64_t(png.size());
             int32_t map = -1;
             EXPECT_EQ(Sprite_Add(&request, &record, &map), ASYNC_EVENT_IMAGE_LOADED);
             DsMap_Destroy(map);
             request.url = nullptr;
         },
         0, 1},
        {"sprite_assign of an instance's mask", 10, 1, nullptr,
         [](double) { Call("sprite_assign", {R(8), R(6)}); }, 0, 1},
    };
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const Case& c = cases[k];
        const double at = 100 * (k + 1), id = 100001 + k;
        auto hits = [&] { return Real("collision_point", {R(at + c.dx), R(at + c.dy), R(k), R(0), R(0)}) == id; };
        if (c.prepare) c.prepare(k);
        EXPECT_EQ(hits(), c.before != 0) << c.how;
        c.change(k);
        EXPECT_EQ(hits(), c.after != 0) << c.how;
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
        {"room_exists", 0, 1},            {"font_get_first", 0, -1},        {"path_exists", 9, 0},
        {"timeline_max_moment", 9, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Real(c.function, {R(c.index)}), c.expected) << c.function << " " << c.index;
    EXPECT_EQ(Text("sprite_get_name", {R(1)}), "spr_wide");
    EXPECT_EQ(Text("background_name", {R(0)}), "bg_tile");
    EXPECT_EQ(Text("object_get_name", {R(2)}), "spr_shared");
    EXPECT_EQ(Text("room_get_name", {R(0)}), "rm_one");
    EXPECT_EQ(Text("script_get_name", {R(0)}), "scr_go");
    struct Asset {
        const char* name;
        double index, type;
    } assets[] = {
        {"spr_shared", 0, 0},  // the index looks up sprites first, the type objects first
        {"spr_wide", 1, 1},    {"bg_tile", 0, 4},  {"pth_line", 0, 5}, {"tl_two", 0, 8},
        {"scr_go", 0, 6},      {"rm_one", 0, 3},   {"sh_plain", 0, 10}, {"no_such_asset", -1, -1},
    };
    for (const Asset& asset : assets) {
        EXPECT_EQ(Real("asset_get_index", {S(asset.name)}), asset.index) << asset.name;
        EXPECT_EQ(Real("asset_get_type", {S(asset.name)}), asset.type) << asset.name;
    }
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
    // Onto itself it keeps its frames (the mend of the copy that would clear
    // what it copies and leave it empty).
    const size_t reports = errors.Count();
    Call("sprite_assign", {R(copy), R(copy)});
    EXPECT_EQ(errors.Count(), reports);
    EXPECT_EQ(Real("sprite_get_number", {R(copy)}), 2);
    EXPECT_EQ(Real("sprite_get_width", {R(copy)}), 6);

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

// The box modes as a script sets them, on a 10 x 10 frame whose top row and
// left column are clear. A run-time sprite's box comes from its frames' pixels
// in the full-image mode as in the automatic one; a manual mode keeps the box
// it finds. An archive sprite keeps the box stored with it, whatever its mode,
// until a script sets a mode: its frames have no run-time pixels to scan, and
// a scan of nothing would leave the box inverted (9, 9, 0, 0), holding no
// pixel; the mend gives it its whole frame in the automatic and the
// full-image mode.
TEST_F(ResourceBuiltins, BoxModesSetByScriptsTakeTheFramesPixels)
{
    ImageDescription image = Solid(10, 10, 0xFF00FF00u);
    for (size_t i = 0; i < 10; ++i) image.pixels[i] = image.pixels[i * 10] = 0;
    ArchiveDescription game = ResourceGame();
    SpriteDescription full;
    full.name = "spr_full";
    full.bboxMode = 1;
    full.frames = {image};
    game.sprites.emplace_back(full);
    ASSERT_TRUE(RunGame::Load(game)) << Archive_LastFault();
    const double archived = Sprite_IndexOfName("spr_full");
    ASSERT_GE(archived, 0);
    const double added = Real("sprite_add", {S(Png("corner.png", image)), R(1), R(0), R(0), R(0), R(0)});
    ASSERT_GE(added, 0);
    struct Row {
        double sprite;
        int mode;  // set first; -1 sets nothing
        int left, top, right, bottom;
    } rows[] = {
        {archived, -1, 0, 0, 9, 9}, {added, -1, 1, 1, 9, 9}, {added, 1, 1, 1, 9, 9}, {added, 2, 1, 1, 9, 9},
        {added, 1, 1, 1, 9, 9},     {added, 0, 1, 1, 9, 9},  {archived, 0, 0, 0, 9, 9}, {archived, 2, 0, 0, 9, 9},
        {archived, 1, 0, 0, 9, 9},
    };
    for (const Row& row : rows) {
        if (row.mode >= 0) Call("sprite_set_bbox_mode", {R(row.sprite), R(row.mode)});
        SCOPED_TRACE((row.sprite == archived ? "archive sprite, mode " : "run-time sprite, mode ") +
                     std::to_string(row.mode));
        EXPECT_EQ(Real("sprite_get_bbox_mode", {R(row.sprite)}), row.mode >= 0 ? row.mode : row.sprite == archived);
        EXPECT_EQ((std::vector<double>{Real("sprite_get_bbox_left", {R(row.sprite)}),
                                       Real("sprite_get_bbox_top", {R(row.sprite)}),
                                       Real("sprite_get_bbox_right", {R(row.sprite)}),
                                       Real("sprite_get_bbox_bottom", {R(row.sprite)})}),
                  (std::vector<double>{double(row.left), double(row.top), double(row.right), double(row.bottom)}));
    }
}

// An image of more columns than a texture takes is read whole: a strip of
// such frames is a sprite of frames a texture takes; as a background it is
// too wide, said on the console and filled red at the largest size a
// texture takes (4096 on this device).
TEST_F(ResourceBuiltins, AnImageWiderThanATextureIsReadWhole)
{
    const std::string file = Png("long.png", Solid(16385, 2, 0xFF00FF00u));
    const double sprite = Real("sprite_add", {S(file), R(5), R(0), R(0), R(0), R(0)});
    EXPECT_GE(sprite, 0);
    if (sprite >= 0) {
        EXPECT_EQ(Real("sprite_get_number", {R(sprite)}), 5);
        EXPECT_EQ(Real("sprite_get_width", {R(sprite)}), 3277);
        EXPECT_EQ(Real("sprite_get_height", {R(sprite)}), 2);
        EXPECT_TRUE(Texture_IsValid(int32_t(Sprite_FromIndex(int32_t(sprite))->GetFrameTexture(4))));
    }

    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    const double background = Real("background_add", {S(file), R(0), R(0)});
    RunnerConsole = saved;
    ASSERT_GE(background, 0);
    EXPECT_EQ(console.text, "Error creating background: image width or height exceeds maximum texture size of 4096\n");
    EXPECT_EQ(Real("background_get_width", {R(background)}), 4096);
    EXPECT_EQ(Real("background_get_height", {R(background)}), 2);
    const CBitmap32* filled = Background_FromIndex(int32_t(background))->bitmap;
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->pixels[0], 0xFFFF0000u);
}

// A strip cut into more frames than it has columns gives frames 0 pixels
// wide: nothing is drawn, and every operation on the frames stays sound.
TEST_F(ResourceBuiltins, MoreFramesThanColumnsMakeFramesNoneWide)
{
    if (Code_Function_Find("draw_sprite") < 0) Graphic_RegisterBuiltins();
    const double narrow = Real("sprite_add", {S(Png("narrow.png", Solid(2, 5, 0xFF123456u))), R(3), R(1), R(1), R(0), R(0)});
    ASSERT_GE(narrow, 0);
    EXPECT_EQ(Real("sprite_get_number", {R(narrow)}), 3);
    EXPECT_EQ(Real("sprite_get_width", {R(narrow)}), 0);
    EXPECT_EQ(Real("sprite_get_height", {R(narrow)}), 5);
    Batch_Submit();
    device->ClearLog();
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    // A part of such a frame has no column to show (and leaves it 0 wide).
    for (int frame = 0; frame < 3; ++frame)
        Real("draw_sprite_part", {R(narrow), R(frame), R(0), R(0), R(2), R(5), R(10), R(10)});
    EXPECT_TRUE(DrawnVertices().empty());
    // Each frame has a texture of one column; its page entry, 0 wide, draws
    // one column wide; no draw fails.
    for (int frame = 0; frame < 3; ++frame) Real("draw_sprite", {R(narrow), R(frame), R(10), R(10)});
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "");
    const std::vector<VertexPCT> drawn = DrawnVertices();
    EXPECT_EQ(drawn.size(), 3u * 6u);
    for (const VertexPCT& v : drawn) EXPECT_TRUE(v.x == 10.0f || v.x == 11.0f) << v.x;

    // Masks, copies, merges both ways and saving take the empty frames.
    Real("sprite_collision_mask", {R(narrow), R(1), R(2), R(-3), R(0), R(7), R(9), R(2), R(0)});
    EXPECT_EQ(Real("sprite_get_bbox_right", {R(narrow)}), 0);
    const double copy = Real("sprite_duplicate", {R(narrow)});
    EXPECT_EQ(Real("sprite_get_width", {R(copy)}), 0);
    const double wide = Real("sprite_add", {S(Png("wide.png", Solid(6, 5, 0xFF654321u))), R(1), R(0), R(0), R(0), R(0)});
    Real("sprite_merge", {R(wide), R(narrow)});   // stretched from nothing: transparent
    EXPECT_EQ(Real("sprite_get_number", {R(wide)}), 4);
    EXPECT_EQ(Real("sprite_get_width", {R(wide)}), 6);
    Real("sprite_merge", {R(copy), R(wide)});     // squeezed to nothing
    EXPECT_EQ(Real("sprite_get_number", {R(copy)}), 7);
    EXPECT_EQ(Real("sprite_get_width", {R(copy)}), 0);
    Real("sprite_save", {R(copy), R(4), S("empty.png")});
    Real("sprite_save", {R(wide), R(2), S("stretched.png")});
    std::ifstream stretched(dir + "/save/stretched.png", std::ios::binary);
    EXPECT_TRUE(stretched.good());

    // A file name that is a string without text names no file; the frames
    // are still looked for, and a missing one is said as for any name.
    RValue noText = Value_Undefined();
    noText.kind = VALUE_STRING;
    RunnerConsole = &console;
    console.text.clear();
    Real("sprite_save", {R(copy), R(99), noText});
    EXPECT_EQ(console.text, "sprite_save() failed - no bitmap data available\n");
    console.text.clear();
    Real("sprite_save_strip", {R(0), noText});
    EXPECT_EQ(console.text, "sprite_save_strip() failed - Missing bitmap data\n");
    RunnerConsole = saved;
}

// The first row of an array result as reals; empty when there is none.
std::vector<double> RealRow(RValue r)
{
    std::vector<double> v;
    if (Value_Kind(&r) == VALUE_ARRAY && r.arr && r.arr->rowCount > 0)
        for (int32_t i = 0; i < r.arr->rows[0].length; ++i) v.push_back(r.arr->rows[0].items[i].real);
    Value_Clear(&r);
    return v;
}

// Page entries of no full width: the shares of the full image divide as IEEE
// arithmetic does, tiling draws no column (and reports no failure), and a
// frame or background read back from the page is 0 pixels wide.
TEST_F(ResourceBuiltins, EntriesWithoutFullWidthDivideTileAndReadBackAsTheyAre)
{
    if (Code_Function_Find("draw_sprite") < 0) Graphic_RegisterBuiltins();
    const int32_t shared = Sprite_IndexOfName("spr_shared"), wide = Sprite_IndexOfName("spr_wide");
    TPageEntry* e = Sprite_FromIndex(shared)->entries[0];
    e->fullWidth = 0;                     // 8 / 0
    e->sourceHeight = e->fullHeight = 0;  // 0 / 0
    std::vector<double> uv = RealRow(Call("sprite_get_uvs", {R(shared), R(0)}));
    ASSERT_EQ(uv.size(), 8u);
    EXPECT_TRUE(std::isinf(uv[6]) && uv[6] > 0) << uv[6];
    EXPECT_TRUE(std::isnan(uv[7])) << uv[7];

    Sprite_FromIndex(wide)->entries[0]->fullWidth = 0;
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    Batch_Submit();
    device->ClearLog();
    Real("draw_sprite_tiled", {R(wide), R(0), R(5), R(5)});
    Batch_Submit();
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "");
    EXPECT_EQ(Draws(), 0);

    // The copy's frame has no column: its automatic box finds no pixel (a
    // frame of one column would reach row 3).
    const double copy = Real("sprite_duplicate", {R(wide)});
    ASSERT_GE(copy, 0);
    Real("sprite_collision_mask", {R(copy), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0)});
    EXPECT_EQ(Real("sprite_get_bbox_bottom", {R(copy)}), 0);
    Background_FromIndex(0)->entry->fullWidth = 0;
    const double background = Real("background_duplicate", {R(0)});
    ASSERT_GE(background, 0);
    uv = RealRow(Call("background_get_uvs", {R(background), R(0)}));
    ASSERT_EQ(uv.size(), 8u);
    EXPECT_TRUE(std::isnan(uv[6])) << uv[6];
    EXPECT_EQ(uv[7], 1.0);
}

// The region and tiled draws take an entry's target size as it is: an entry
// 0 wide on the screen draws no part of itself, a general region and tiles
// of no width, and stays 0 wide.
TEST_F(ResourceBuiltins, RegionDrawsOfAnEntryWithoutTargetWidthHaveNone)
{
    if (Code_Function_Find("draw_sprite_tiled") < 0) Graphic_RegisterBuiltins();
    const int32_t wide = Sprite_IndexOfName("spr_wide");
    TPageEntry* sprite = Sprite_FromIndex(wide)->entries[0];
    TPageEntry* background = Background_FromIndex(0)->entry;
    const double w = wide, white = 0xFFFFFF;
    const struct {
        const char* name;
        std::vector<double> args;
        bool drawn;  // quads of no width, or nothing at all
    } rows[] = {
        {"draw_sprite_part", {w, 0, 0, 0, 16, 4, 5, 5}, false},
        {"draw_sprite_part_ext", {w, 0, 0, 0, 16, 4, 5, 5, 2, 2, white, 1}, false},
        {"draw_sprite_general", {w, 0, 0, 0, 16, 4, 5, 5, 1, 1, 0, white, white, white, white, 1}, true},
        {"draw_sprite_tiled", {w, 0, 5, 5}, true},
        {"draw_background_part", {0, 0, 0, 10, 12, 5, 5}, false},
        {"draw_background_part_ext", {0, 0, 0, 10, 12, 5, 5, 2, 2, white, 1}, false},
        {"draw_background_general", {0, 0, 0, 10, 12, 5, 5, 1, 1, 0, white, white, white, white, 1}, true},
        {"draw_background_tiled", {0, 5, 5}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sprite->targetWidth = background->targetWidth = 0;
        Batch_Submit();
        device->ClearLog();
        std::vector<RValue> args;
        for (double a : row.args) args.push_back(R(a));
        Real(row.name, args);
        const std::vector<VertexPCT> drawn = DrawnVertices();
        EXPECT_EQ(!drawn.empty(), row.drawn);
        for (size_t i = 0; i + 1 < drawn.size(); i += 6) EXPECT_EQ(drawn[i + 1].x, drawn[i].x) << i;  // TR over TL
        EXPECT_EQ(sprite->targetWidth, 0);
        EXPECT_EQ(background->targetWidth, 0);
    }
}

// A full size whose image would need a byte count of 2^31 or more gives a
// copy without pixels; so does stretching frames to such a sprite size.
TEST_F(ResourceBuiltins, ImagesTooLargeToHoldAreLeftEmpty)
{
    const int32_t shared = Sprite_IndexOfName("spr_shared"), wide = Sprite_IndexOfName("spr_wide");
    TPageEntry* e = Sprite_FromIndex(wide)->entries[0];
    e->fullWidth = e->fullHeight = 32767;
    const double copy = Real("sprite_duplicate", {R(wide)});
    ASSERT_GE(copy, 0);
    EXPECT_EQ(Real("sprite_get_number", {R(copy)}), 1);
    Background_FromIndex(0)->entry->fullWidth = Background_FromIndex(0)->entry->fullHeight = 32767;
    EXPECT_GE(Real("background_duplicate", {R(0)}), 0);

    CSprite* big = Sprite_FromIndex(shared);
    big->width = big->height = 40000;
    const double target = Real("sprite_duplicate", {R(shared)});
    const double small = Real("sprite_add", {S(Png("small.png", Solid(2, 2, 0xFF00FF00u))), R(1), R(0), R(0), R(0), R(0)});
    ASSERT_GE(target, 0);
    ASSERT_GE(small, 0);
    Real("sprite_merge", {R(target), R(small)});
    EXPECT_EQ(Real("sprite_get_number", {R(target)}), 3);
}

// A file that is there but gives no bytes (an empty one, or one of 2 GiB,
// which is not read) leaves each background it is added or replaced into
// empty, with no line about decoding: there was nothing to decode. An empty
// file gives no sprite.
TEST_F(ResourceBuiltins, AFileThatIsThereButGivesNoBytesLeavesAnEmptyBackground)
{
    RunnerConsoleCaught console;
    const std::string empty = dir + "/empty.png", large = dir + "/large.png";
    std::ofstream(empty).close();
    std::ofstream(dir + "/empty.vts").close();
    std::ofstream(large).close();
    ASSERT_EQ(truncate(large.c_str(), off_t(1) << 31), 0);  // sparse: nothing is written
    EXPECT_EQ(Real("sprite_add", {S(empty), R(1), R(0), R(0), R(0), R(0)}), -1);
    EXPECT_EQ(Real("sprite_add", {S(dir + "/empty.vts"), R(1), R(0), R(0), R(0), R(0)}), -1);
    const std::string image = Png("image.png", Solid(2, 2, 0xFF00FF00u));
    struct Row {
        const char* name;
        bool replaces;  // the index argument first, true for an answer
        std::vector<double> more;
    };
    const Row rows[] = {
        {"background_add", false, {0, 0}},
        {"background_add_alpha", false, {0}},
        // Replaced, a background with its own image keeps its size, flags
        // and pixels; its texture goes, and (a mend) its page entry, which
        // named the freed texture, with it.
        {"background_replace", true, {0, 0}},
        {"background_replace_alpha", true, {0}},
    };
    // Through the group's rows: this header registers no alpha forms.
    const BuiltinRowSet set = ResourceSpriteBuiltins_Rows();
    const auto call = [&](const char* name, std::vector<RValue> args) {
        RValue r = Value_Undefined();
        for (size_t i = 0; i < set.count; ++i)
            if (std::string(set.rows[i].name) == name) set.rows[i].entry(r, nullptr, nullptr, int(args.size()), args.data());
        for (RValue& a : args) Value_Clear(&a);
        const double d = Value_Kind(&r) == VALUE_REAL ? r.real : -12345.0;
        Value_Clear(&r);
        return d;
    };
    for (const std::string& file : {empty, large})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + file);
            double index = -1;
            std::vector<RValue> args;
            if (row.replaces) {
                index = Real("background_add", {S(image), R(1), R(0)});
                ASSERT_EQ(Real("background_get_width", {R(index)}), 2);
                args.push_back(R(index));
            }
            args.push_back(S(file));
            for (double d : row.more) args.push_back(R(d));
            const double answer = call(row.name, args);
            if (row.replaces) {
                EXPECT_EQ(answer, 1);
            } else if (answer < 0) {
                ADD_FAILURE() << "no background";
                continue;
            } else {
                index = answer;
            }
            EXPECT_EQ(Real("background_get_width", {R(index)}), row.replaces ? 2 : 0);
            EXPECT_EQ(Real("background_get_transparent", {R(index)}), row.replaces ? 1 : 0);
            EXPECT_EQ(Background_FromIndex(int32_t(index))->entry, nullptr);
            EXPECT_EQ(Background_FromIndex(int32_t(index))->bitmap != nullptr, row.replaces);
            // The texture made next takes the freed id: nothing draws it here.
            EXPECT_GE(Real("background_create_colour", {R(4), R(4), R(255)}), 0);
            EXPECT_EQ(Background_FromIndex(int32_t(index))->GetTextureRef(), -1);  // background_get_texture's
            EXPECT_EQ(console.text.find("Failed to decode"), std::string::npos) << console.text;
            console.text.clear();
        }
    // A sprite is not made from such a file, nor from a folder, a file that
    // is not there or bytes that decode as no image: the new one's slot is
    // given back (the next sprite takes its index), a replaced one keeps its
    // frames.
    const std::string folder = dir + "/folder.png", junk = dir + "/junk.png";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(junk) << "no image";
    const std::vector<double> added = {1, 0, 0, 0, 0}, alpha = {1, 0, 1, 0, 0};
    const struct {
        const char* name;
        bool replaces;
        std::vector<double> more;
        double answer;
    } sprites[] = {
        {"sprite_add", false, added, -1},
        {"sprite_add_alpha", false, alpha, -1},
        {"sprite_replace", true, added, 0},
        {"sprite_replace_alpha", true, alpha, -1},  // whatever the outcome
    };
    for (const std::string& file : {empty, large, folder, dir + "/missing.png", junk})
        for (const auto& row : sprites) {
            SCOPED_TRACE(std::string(row.name) + " " + file);
            const double kept = Real("sprite_add", {S(image), R(1), R(0), R(0), R(0), R(0)});
            std::vector<RValue> args;
            if (row.replaces) args.push_back(R(kept));
            args.push_back(S(file));
            for (double d : row.more) args.push_back(R(d));
            const bool current = std::string(row.name) == "sprite_add" || std::string(row.name) == "sprite_replace";
            EXPECT_EQ(current ? Real(row.name, args) : call(row.name, args), row.answer);
            EXPECT_EQ(Real("sprite_get_width", {R(kept)}), 2);
            EXPECT_EQ(Real("sprite_get_number", {R(kept)}), 1);
            EXPECT_EQ(Real("sprite_add", {S(image), R(1), R(0), R(0), R(0), R(0)}), kept + 1);
            EXPECT_EQ(console.text, "");
        }
}

// A file that is in the save area is read from there, also when it cannot
// be read (2 GiB): a file of that name beside the program is not taken
// instead (it was), for a background and for a sprite.
TEST_F(ResourceBuiltins, AFileInTheSaveAreaThatCannotBeReadIsNotTakenFromBesideTheProgram)
{
    const std::string program = dir + "/program";
    ASSERT_EQ(mkdir(program.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/save").c_str(), 0700) == 0 || errno == EEXIST, true);
    const std::vector<uint8_t> bytes = ArchiveAssets_EncodePng(Solid(2, 2, 0xFF00FF00u));
    std::ofstream(program + "/shadowed.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    const std::string large = dir + "/save/shadowed.png";
    std::ofstream(large).close();
    ASSERT_EQ(truncate(large.c_str(), off_t(1) << 31), 0);  // sparse: nothing is written
    char working[4096];
    ASSERT_NE(getcwd(working, sizeof working), nullptr);
    ASSERT_EQ(chdir(program.c_str()), 0);  // the program folder of a test run is the working folder
    const double background = Real("background_add", {S("shadowed.png"), R(0), R(0)});
    const double sprite = Real("sprite_add", {S("shadowed.png"), R(1), R(0), R(0), R(0), R(0)});
    ASSERT_EQ(chdir(working), 0);
    ASSERT_GE(background, 0);
    EXPECT_EQ(Real("background_get_width", {R(background)}), 0);
    EXPECT_EQ(sprite, -1);
}

// Integer conversions of script reals as the runtime makes them: not a number
// and reals too large for an integer become the most negative one (the
// sanitizer build stops at any other conversion of them).
TEST_F(ResourceBuiltins, FramesAndUniformsOfRealsOutsideTheIntegers)
{
    if (Code_Function_Find("draw_sprite") < 0) Graphic_RegisterBuiltins();
    const int32_t shared = Sprite_IndexOfName("spr_shared");  // two frames
    auto* self = new CInstance(0, 0, 100001, 0, false);
    self->sprite_index = shared;
    for (float index : {std::numeric_limits<float>::quiet_NaN(), 1e20f, -1e20f}) {
        SCOPED_TRACE(index);
        self->image_index = index;
        Batch_Submit();
        device->ClearLog();
        for (const char* name : {"draw_self", "draw_sprite"}) {
            RValue drawn = Call(name, {R(shared), R(-1), R(0), R(0)}, self);
            Value_Clear(&drawn);
        }
        Batch_Submit();
        EXPECT_GE(Draws(), 1);
        // The most negative integer names frame 0 of two.
        RValue texture = Call("sprite_get_texture", {R(shared), R(-1)}, self);
        RValue frame0 = Call("sprite_get_texture", {R(shared), R(0)});
        EXPECT_EQ(Value_ToPointer(&texture), Value_ToPointer(&frame0));
        Value_Clear(&texture);
        Value_Clear(&frame0);
    }
    delete self;

    if (Code_Function_Find("shader_set_uniform_i_array") < 0) Shaders_RegisterBuiltins();
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), 1e20, -1e20, 3};
    RValue array = Value_Undefined();
    Graphic_ResultRealArray(array, values, 4);
    Call("shader_set_uniform_i_array", {R(0), array});
    Value_Clear(&array);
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

TEST_F(ResourceBuiltins, SpeedBuiltinsOfAMissingSpriteSayItAndAnswerMinusOne)
{
    // Registered in layers mode only: called through their rows here.
    const BuiltinRowSet rows = ResourceSpriteBuiltins_Rows();
    auto row = [&](const char* name) {
        for (size_t i = 0; i < rows.count; ++i)
            if (std::string(rows.rows[i].name) == name) return rows.rows[i].entry;
        return BuiltinFunction(nullptr);
    };
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    for (const char* name : {"sprite_get_speed_type", "sprite_get_speed"}) {
        ASSERT_NE(row(name), nullptr) << name;
        RValue r = Value_Undefined();
        RValue index = R(42);
        row(name)(r, nullptr, nullptr, 1, &index);
        EXPECT_EQ(r.real, -1.0) << name;
    }
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "Sprite id 42 not found\nSprite id 42 not found\n");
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
    const int32_t count = Background_GetCount();
    EXPECT_EQ(Real("background_replace", {R(gradient), S(image), R(0), R(0)}), 1);
    EXPECT_EQ(Real("background_get_width", {R(gradient)}), 5);
    // In place: no slot is added or left empty, so no later index moves.
    EXPECT_EQ(Background_GetCount(), count);
    EXPECT_EQ(Real("background_get_height", {R(added)}), 9);
    EXPECT_EQ(Real("background_replace", {R(gradient), S(dir + "/none.png"), R(0), R(0)}), 0);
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

    // Assigning into the emptied slot fills it; outside the table is the error.
    const size_t reports = errors.Count();
    Call("background_assign", {R(added), R(colour)});
    EXPECT_EQ(errors.Count(), reports);
    EXPECT_EQ(Real("background_exists", {R(added)}), 1);
    EXPECT_EQ(Real("background_get_height", {R(added)}), 2);
    Call("background_assign", {R(Background_GetCount() + 5), R(colour)});
    EXPECT_EQ(errors.Last(), "Error assigning a background.");
    // Onto itself it keeps its image (the mend of the copy that would clear
    // what it copies and leave it empty).
    Call("background_assign", {R(colour), R(colour)});
    EXPECT_EQ(Real("background_get_height", {R(colour)}), 2);
}

// A fill is at least one pixel each way, however many pixels it has (a
// 1 x 2^26+1 fill is made whole: 256 MB for a moment). Only an image whose byte
// count does not fit 31 bits is not made: the background is then 0 x 0, both
// fills still give it a texture value of its own, and drawing it reports no
// failure.
TEST_F(ResourceBuiltins, FilledBackgroundsAreAtLeastOnePixelEachWay)
{
    if (Code_Function_Find("draw_background") < 0) Graphic_RegisterBuiltins();
    struct Row {
        int32_t w, h;
        double width, height;
    };
    const Row rows[] = {
        {0, 10, 1, 10}, {10, -3, 10, 1}, {-20000, -20000, 1, 1}, {1, (1 << 26) + 1, 1, (1 << 26) + 1},
        {40000, 40000, 0, 0},
    };
    for (const char* name : {"background_create_colour", "background_create_gradient"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(row.w) + " x " + std::to_string(row.h));
            const double index = Real(name, {R(row.w), R(row.h), R(0x0000FF), R(0xFF0000), R(0)});
            EXPECT_EQ(Real("background_get_width", {R(index)}), row.width);
            EXPECT_EQ(Real("background_get_height", {R(index)}), row.height);
            RValue texture = Call("background_get_texture", {R(index)});
            EXPECT_NE(Value_ToPointer(&texture), -1);
            Value_Clear(&texture);
            TextConsole console;
            tagIConsole* saved = RunnerConsole;
            RunnerConsole = &console;
            Call("draw_background", {R(index), R(0), R(0)});
            RunnerConsole = saved;
            EXPECT_EQ(console.text, "");
            Call("background_delete", {R(index)});
        }
    }
}

// A gradient's 24-bit image of 20000 x 20000 pixels takes 1.2 GB, which a
// bitmap holds (its block size is a 32-bit field): making it asks the memory
// manager for that block. The row runs in a child whose address space cannot
// hold the block, so nothing is painted for real: the child ends out of memory,
// through the exit and its clean-up, so it is a fresh start of this program.
TEST_F(ResourceBuiltins, AGradientOfOverAGigabyteAsksForItsBlock)
{
#ifndef KW_TEST_UNDER_ASAN  // no address-space limit holds under AddressSanitizer
    FreshDeathTestChild fresh;
    EXPECT_EXIT(
        {
            LimitAddressSpaceToOneGiBMore();
            Memory_SuppressOutOfMemoryBox(true);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the console's lines, for the death test to read
            Real("background_create_gradient", {R(20000), R(20000), R(0x0000FF), R(0xFF0000), R(0)});
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 12000000[0-9][0-9] bytes");
#endif
}

TEST_F(ResourceBuiltins, FontsFromFilesTakeTheTextureSizeSetBeforeThem)
{
    const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::ifstream(ttf)) GTEST_SKIP() << "no DejaVu Sans on this machine";
    const int32_t saved = GameValues.fontTexturePageSize;
    for (int32_t side : {0, -5}) {   // stored and answered as set
        Real("font_set_dynamic_texture_size", {R(side)});
        EXPECT_EQ(Real("font_get_dynamic_texture_size"), side);
    }
    for (int32_t side : {256, 512}) {
        Real("font_set_dynamic_texture_size", {R(side)});
        EXPECT_EQ(Real("font_get_dynamic_texture_size"), side);
        const double font = Real("font_add", {S(ttf), R(14), R(0), R(0), R(32), R(127)});
        CFontKW* made = Font_FromIndex(int32_t(font));
        ASSERT_NE(made, nullptr);
        BackendTexture* texture = Texture_GetHandle(made->textureId);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, side);
        EXPECT_EQ(texture->height, side);
    }
    // A size of no pixels makes no cache texture: such a font draws nothing
    // (no fallback to another size). Mend: nor has it cells, however negative
    // the side (by the formula -100 gave 15, the most negative side overflowed).
    for (int32_t side : {0, -5, -100, INT32_MIN}) {
        Real("font_set_dynamic_texture_size", {R(side)});
        CFontKW* made = Font_FromIndex(int32_t(Real("font_add", {S(ttf), R(14), R(0), R(0), R(32), R(127)})));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->cache, nullptr);
        EXPECT_EQ(made->cache->textureWidth, side);
        EXPECT_EQ(made->cache->cellCount, 0) << side;
        EXPECT_EQ(Texture_GetHandle(made->textureId), nullptr) << side;
    }
    // Mend: a size above the device's largest side is held to it, so that
    // every cell lies inside the texture the device makes.
    device->caps.maxTextureWidth = device->caps.maxTextureHeight = 128;
    Real("font_set_dynamic_texture_size", {R(512)});
    EXPECT_EQ(Real("font_get_dynamic_texture_size"), 512);
    CFontKW* held = Font_FromIndex(int32_t(Real("font_add", {S(ttf), R(14), R(0), R(0), R(32), R(127)})));
    device->caps.maxTextureWidth = device->caps.maxTextureHeight = 0;
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->cache, nullptr);
    BackendTexture* texture = Texture_GetHandle(held->textureId);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 128);
    EXPECT_EQ(held->cache->textureWidth, 128);
    ASSERT_GT(held->cache->cellCount, 0);
    int32_t outside = 0;
    for (int32_t i = 0; i < held->cache->cellCount; ++i) {
        const CGlyphCache::Cell& cell = held->cache->cells[i];
        if (cell.x + held->cache->cellWidth > texture->width || cell.y + held->cache->cellHeight > texture->height)
            ++outside;
    }
    EXPECT_EQ(outside, 0);
    GameValues.fontTexturePageSize = saved;
}

// A font replaced from a sprite keeps its slot's name: a slot whose font was
// removed has none, and "__newfont" names only the fonts the calls append.
TEST_F(ResourceBuiltins, AFontReplacedFromASpriteKeepsItsSlotsName)
{
    for (const bool ext : {false, true})
        for (const bool removed : {false, true}) {
            const char* replace = ext ? "font_replace_sprite_ext" : "font_replace_sprite";
            SCOPED_TRACE(std::string(replace) + (removed ? " into a removed slot" : ""));
            const double font = Real("font_add_sprite", {R(0), R(32), R(0), R(0)});
            const std::string made = "__newfont" + std::to_string(int(font));
            EXPECT_EQ(Text("font_get_name", {R(font)}), made);
            if (removed) Real("font_delete", {R(font)});
            EXPECT_EQ(Real(replace, {R(font), R(0), ext ? S("ab") : R(48), R(0), R(0)}), 1.0);
            EXPECT_EQ(Real("font_exists", {R(font)}), 1.0);
            EXPECT_EQ(Text("font_get_name", {R(font)}), removed ? "" : made);
            EXPECT_EQ(Real("asset_get_index", {S(made.c_str())}), removed ? -1.0 : font);
        }
}

// A background assigned or replaced into a slot keeps the slot's name: a slot
// whose background was removed has none, and "__newbackground" names only the
// backgrounds the calls append.
TEST_F(ResourceBuiltins, ABackgroundPutIntoASlotKeepsItsSlotsName)
{
    const std::string png = Png("slot.png", Solid(6, 4, 0x80FF0000u));
    const BuiltinRowSet entries = ResourceSpriteBuiltins_Rows();
    const auto entry = [&](const char* name) {  // a form this header may not register
        for (size_t i = 0; i < entries.count; ++i)
            if (std::string(entries.rows[i].name) == name) return entries.rows[i].entry;
        return BuiltinFunction(nullptr);
    };
    const double source = Real("background_create_color", {R(3), R(5), R(0)});
    const struct {
        const char* what;
        std::function<void(double)> into;
        double width;
    } rows[] = {
        {"background_assign", [&](double slot) { Real("background_assign", {R(slot), R(source)}); }, 3},
        {"background_replace_alpha",
         [&](double slot) {
             std::vector<RValue> a = {R(slot), S(png), R(0)};
             RValue r = Value_Undefined();
             entry("background_replace_alpha")(r, nullptr, nullptr, int(a.size()), a.data());
             for (RValue& v : a) Value_Clear(&v);
             Value_Clear(&r);
         },
         6},
    };
    for (const auto& row : rows)
        for (const bool removed : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (removed ? " into a removed slot" : ""));
            const double slot = Real("background_create_color", {R(2), R(2), R(0)});
            const std::string made = "__newbackground" + std::to_string(int(slot));
            EXPECT_EQ(Text("background_get_name", {R(slot)}), made);
            if (removed) Real("background_delete", {R(slot)});
            row.into(slot);
            EXPECT_EQ(Real("background_exists", {R(slot)}), 1.0);
            EXPECT_EQ(Real("background_get_width", {R(slot)}), row.width);
            EXPECT_EQ(Text("background_get_name", {R(slot)}), removed ? "" : made);
            EXPECT_EQ(Real("asset_get_index", {S(made)}), removed ? -1.0 : slot);
        }
}

TEST_F(ResourceBuiltins, AClearedFontHasItsDefaults)
{
    // The built-in refuses a sprite that does not exist ...
    ErrorCapture errors;
    EXPECT_EQ(Real("font_add_sprite", {R(99), R(48), R(0), R(0)}), -1.0);
    EXPECT_EQ(errors.Last(), "Trying to create font from non-existing sprite.");
    // ... the registry's own operation makes the slot, and the font stays cleared.
    const int32_t font = Font_CreateFromSprite(99, 48, false, 0);
    ASSERT_GE(font, 0);
    struct Field {
        const char* query;
        double expected;
    } fields[] = {{"font_get_size", 12}, {"font_get_first", 32}, {"font_get_last", 128}, {"font_get_bold", 0},
                  {"font_get_italic", 0}};
    for (const Field& f : fields) EXPECT_EQ(Real(f.query, {R(font)}), f.expected) << f.query;
    EXPECT_EQ(Real("font_exists", {R(font)}), 1.0);
    // Replacing from a missing sprite is refused; a missing font is said first and the call goes on.
    for (const bool ext : {false, true}) {
        const char* replace = ext ? "font_replace_sprite_ext" : "font_replace_sprite";
        const size_t before = errors.Count();
        EXPECT_EQ(Real(replace, {R(font), R(99), ext ? S("0123") : R(48), R(0), R(0)}), 0.0) << replace;
        EXPECT_EQ(errors.Count(), before + 1) << replace;
        EXPECT_EQ(errors.Last(), "Trying to replace font from non-existing sprite.") << replace;
    }
    EXPECT_EQ(Real("font_replace_sprite", {R(77), R(99), R(48), R(0), R(0)}), 0.0);
    ASSERT_GE(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[errors.Count() - 2].message, "Trying to replace non-existing font.");
    Real("font_delete", {R(font)});

    // A file name that is a string without text names no file: the font is
    // added as for a file that is not there, and the result is its index.
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    RValue noText = Value_Undefined();
    noText.kind = VALUE_STRING;
    const double added = Real("font_add", {noText, R(10), R(0), R(0), R(32), R(127)});
    RunnerConsole = saved;
    ASSERT_GE(added, 0.0);
    EXPECT_EQ(Real("font_exists", {R(added)}), 1.0);
    EXPECT_NE(console.text.find("FreeType :: unable to find font file"), std::string::npos) << console.text;
    Real("font_delete", {R(added)});
}

// Each built-in converts all its arguments, in order, before it looks its
// resource up: for a missing one, a value its getter refuses (a text where
// a number or flag belongs; for an index, which takes a text as a number,
// an undefined value) is reported, the first of two first, then what the
// built-in says of the missing resource, if anything.
TEST_F(ResourceBuiltins, ArgumentsAreConvertedBeforeTheResourceIsLookedUp)
{
    if (Code_Function_Find("sprite_set_offset") < 0) Resource_RegisterBuiltins();
    ErrorCapture errors;
    RunnerConsoleCaught console;
    const auto bad = [](const char* name, int argument, const char* kind, const char* getter) {
        return std::string(name) + " argument " + std::to_string(argument) + " incorrect type (" + kind +
               ") expecting a Number (" + getter + ")";
    };
    const auto text = [&](const char* name, int argument, const char* getter) {
        return bad(name, argument, "string", getter);
    };
    const auto none = [&](const char* name, int argument, const char* getter) {
        return bad(name, argument, "undefined", getter);
    };
    struct Row {
        const char* name;
        std::vector<RValue> args;
        std::vector<std::string> reports;
    };
    const RValue u = Value_Undefined();
    RValue x = S("x"), file = S("none.png"), ab = S("ab");
    const std::vector<Row> rows = {
        {"path_set_kind", {R(99), u}, {none("path_set_kind", 2, "VTGI32")}},
        {"path_set_closed", {R(99), x}, {text("path_set_closed", 2, "VTGB")}},
        {"path_set_precision", {R(99), u}, {none("path_set_precision", 2, "VTGI32")}},
        {"path_add_point", {R(99), R(0), x, R(0)}, {text("path_add_point", 3, "VTGF")}},
        {"path_insert_point", {R(99), u, R(0), R(0), R(0)}, {none("path_insert_point", 2, "VTGI32")}},
        {"path_change_point", {R(99), R(0), R(0), R(0), x}, {text("path_change_point", 5, "VTGF")}},
        {"path_delete_point", {R(99), u}, {none("path_delete_point", 2, "VTGI32")}},
        {"path_rotate", {R(99), x}, {text("path_rotate", 2, "VTGF")}},
        {"path_rescale", {R(99), R(1), x}, {text("path_rescale", 3, "VTGF")}},
        {"path_shift", {R(99), x, R(1)}, {text("path_shift", 2, "VTGF")}},
        {"path_get_time", {u, x}, {none("path_get_time", 1, "VTGI32"), text("path_get_time", 2, "VTGF")}},
        {"path_get_point_x", {u, u}, {none("path_get_point_x", 1, "VTGI32"), none("path_get_point_x", 2, "VTGI32")}},
        {"path_get_x", {u, x}, {none("path_get_x", 1, "VTGI32"), text("path_get_x", 2, "VTGF")}},
        {"path_assign", {u, u},
         {none("path_assign", 1, "VTGI32"), none("path_assign", 2, "VTGI32"), "ERROR: Can not assign a path to itself!",
          "Error assigning a path."}},
        {"timeline_moment_clear", {R(99), u}, {none("timeline_moment_clear", 2, "VTGI32")}},
        {"timeline_moment_add_script", {R(99), R(1), u}, {none("timeline_moment_add_script", 3, "VTGI32")}},
        {"sound_replace", {R(99), file, u, R(0)}, {none("sound_replace", 3, "VTGI32")}},
        {"font_add_sprite", {R(99), u, R(1), R(1)},
         {none("font_add_sprite", 2, "VTGI32"), "Trying to create font from non-existing sprite."}},
        {"font_add_sprite_ext", {R(99), ab, x, R(1)},
         {text("font_add_sprite_ext", 3, "VTGB"), "Trying to create font from non-existing sprite."}},
        {"font_replace_sprite", {R(99), R(99), R(32), R(1), u},
         {none("font_replace_sprite", 5, "VTGI32"), "Trying to replace non-existing font.",
          "Trying to replace font from non-existing sprite."}},
        {"font_replace_sprite_ext", {R(99), R(99), ab, x, R(1)},
         {text("font_replace_sprite_ext", 4, "VTGB"), "Trying to replace non-existing font.",
          "Trying to replace font from non-existing sprite."}},
        {"sprite_set_offset", {R(99), R(0), u}, {none("sprite_set_offset", 3, "VTGI32")}},
        {"sprite_set_bbox_mode", {R(99), u}, {none("sprite_set_bbox_mode", 2, "VTGI32")}},
        {"sprite_set_bbox", {R(99), R(0), R(0), u, R(0)}, {none("sprite_set_bbox", 4, "VTGI32")}},
        {"sprite_set_precise", {R(99), u}, {none("sprite_set_precise", 2, "VTGR")}},
        {"sprite_collision_mask", {R(99), R(0), R(0), R(0), R(0), R(0), R(0), R(0), u},
         {none("sprite_collision_mask", 9, "VTGI32")}},
        {"sprite_replace", {R(99), file, u, R(0), R(0), R(0), R(0)}, {none("sprite_replace", 3, "VTGI32")}},
        {"sprite_replace", {R(99), file, R(1), R(0), R(0), R(0), R(0), R(0), u}, {none("sprite_replace", 9, "VTGI32")}},
        {"sprite_add_from_screen", {R(99), R(0), R(0), u, R(1), R(0), R(0)},
         {none("sprite_add_from_screen", 4, "VTGI32")}},
        {"sprite_add_from_surface", {R(99), u, R(0), R(0), R(1), R(1), R(0), R(0)},
         {none("sprite_add_from_surface", 2, "VTGI32")}},
        {"background_replace", {R(99), file, R(0), u},
         {none("background_replace", 4, "VTGR"), "Trying to replace non-existing background."}},
    };
    for (const Row& row : rows) {
        const size_t from = errors.Count();
        // By name through the table, as a script calls it.
        std::vector<RValue> args(row.args.size(), Value_Undefined());
        std::vector<RValue*> pointers;
        for (size_t k = 0; k < args.size(); ++k) {
            Value_Assign(&args[k], &row.args[k]);
            pointers.push_back(&args[k]);
        }
        RValue result = Value_Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), Code_Function_Find(row.name), pointers.data());
        for (RValue& a : args) Value_Clear(&a);
        Value_Clear(&result);
        std::vector<std::string> reports;
        for (size_t k = from; k < errors.Count(); ++k) reports.push_back(errors.All()[k].message);
        EXPECT_EQ(reports, row.reports) << row.name;
    }
    // Layers mode only: the missing sprite is said on the console after the report.
    const size_t from = errors.Count();
    LayersOnlyKind(ResourceSpriteBuiltins_Rows(), "sprite_set_speed", {R(99), S("x"), R(0)});
    ASSERT_EQ(errors.Count(), from + 1);
    EXPECT_NE(errors.Last().find(" argument 2 incorrect type (string) expecting a Number (VTGF)"), std::string::npos)
        << errors.Last();
    EXPECT_NE(console.text.find("Sprite id 99 not found\n"), std::string::npos) << console.text;
    Value_Clear(&x);
    Value_Clear(&file);
    Value_Clear(&ab);
}

// The walk compares each parent index with the ancestor before it asks for
// the object: a deleted ancestor still named by the chain counts, at any step.
TEST_F(ResourceBuiltins, ADeletedAncestorStillNamedByTheParentChainCounts)
{
    Call("object_set_parent", {R(2), R(1)});
    Call("object_set_parent", {R(1), R(0)});
    EXPECT_EQ(Real("object_delete", {R(0)}), 1);
    EXPECT_EQ(Real("object_exists", {R(0)}), 0);
    EXPECT_EQ(Real("object_get_parent", {R(1)}), 0);
    EXPECT_EQ(Real("object_is_ancestor", {R(1), R(0)}), 1);
    EXPECT_EQ(Real("object_is_ancestor", {R(2), R(0)}), 1);
    EXPECT_EQ(Real("object_is_ancestor", {R(0), R(1)}), 0);  // no object, no chain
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

    // At most 16 arguments in all: the script index and the first 15 after it.
    int32_t seen = -1;
    double lastSeen = 0;
    RunGame::Handlers()[RunGame::SCRIPT_FIRST] = [&](CInstance*, CInstance*) {
        seen = VMArgumentCount;
        lastSeen = seen > 0 ? VMArguments[seen - 1].real : 0;
    };
    std::vector<RValue> args = {R(0)};
    for (int i = 1; i <= 20; ++i) args.push_back(R(i));
    RValue ran = Call("script_execute", args);
    EXPECT_EQ(seen, 15);
    EXPECT_EQ(lastSeen, 15);
    EXPECT_EQ(Value_Kind(&ran), VALUE_REAL);  // the script's own result
}

TEST_F(ResourceBuiltins, PathsAnswerTheirQueriesAndMissingOnesTheirDefaults)
{
    // {function, path, second argument (or none), answer}
    struct Case {
        const char* function;
        double path;
        std::optional<double> second;
        double expected;
    } cases[] = {
        {"path_exists", 0, {}, 1},            {"path_get_length", 0, {}, 100},      {"path_get_kind", 0, {}, 0},
        {"path_get_closed", 0, {}, 0},        {"path_get_precision", 0, {}, 4},     {"path_get_number", 0, {}, 2},
        {"path_get_point_x", 0, 1, 100},      {"path_get_point_speed", 0, 1, 50},   {"path_get_point_y", 0, 5, 0},
        {"path_get_x", 0, 0.5, 50},           {"path_get_y", 0, 0.5, 0},            {"path_get_speed", 0, 0.5, 75},
        {"path_exists", 9, {}, 0},            {"path_get_length", 9, {}, -1},       {"path_get_kind", 9, {}, -1},
        {"path_get_closed", 9, {}, 0},        {"path_get_precision", 9, {}, -1},    {"path_get_number", 9, {}, -1},
        {"path_get_point_x", 9, 0, -1},       {"path_get_y", 9, 0.5, -1},           {"path_get_time", 9, 0.5, -1},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args = {R(c.path)};
        if (c.second) args.push_back(R(*c.second));
        EXPECT_FLOAT_EQ(float(Real(c.function, args)), float(c.expected)) << c.function << " " << c.path;
    }
    // 100 pixels, the speed falling from 100 % to 50 %: 100 / 0.75 steps.
    EXPECT_FLOAT_EQ(float(Real("path_get_time", {R(0), R(0.5)})), 100.0f / 0.75f * 0.5f);
    EXPECT_EQ(Text("path_get_name", {R(0)}), "pth_line");
    EXPECT_EQ(Text("path_name", {R(9)}), "<undefined>");
}

TEST_F(ResourceBuiltins, PathsAreMadeShapedCopiedAndDeleted)
{
    ErrorCapture errors;
    const double made = Real("path_add");
    ASSERT_EQ(made, 1);
    EXPECT_EQ(Text("path_get_name", {R(made)}), "__newpath1");
    EXPECT_EQ(Real("path_get_number", {R(made)}), 0);
    Call("path_add_point", {R(made), R(10), R(20), R(100)});
    Call("path_add_point", {R(made), R(30), R(20), R(100)});
    Call("path_insert_point", {R(made), R(0), R(0), R(0), R(80)});
    Call("path_change_point", {R(made), R(2), R(40), R(20), R(60)});
    Call("path_delete_point", {R(made), R(1)});  // (10, 20) goes
    Call("path_shift", {R(made), R(5), R(-5)});
    Call("path_rescale", {R(made), R(2), R(1)});  // about the centre (25, 5)
    Call("path_mirror", {R(made)});
    Call("path_mirror", {R(made)});  // twice: back as it was
    struct Point {
        int index;
        float x, y, speed;
    } points[] = {{0, -15, -5, 80}, {1, 65, 15, 60}};
    ASSERT_EQ(Real("path_get_number", {R(made)}), 2);
    for (const Point& p : points) {
        EXPECT_FLOAT_EQ(float(Real("path_get_point_x", {R(made), R(p.index)})), p.x) << p.index;
        EXPECT_FLOAT_EQ(float(Real("path_get_point_y", {R(made), R(p.index)})), p.y) << p.index;
        EXPECT_FLOAT_EQ(float(Real("path_get_point_speed", {R(made), R(p.index)})), p.speed) << p.index;
    }
    Call("path_reverse", {R(made)});
    EXPECT_FLOAT_EQ(float(Real("path_get_point_x", {R(made), R(0)})), 65);
    Call("path_flip", {R(made)});  // about y = 5
    EXPECT_FLOAT_EQ(float(Real("path_get_point_y", {R(made), R(0)})), -5);
    Call("path_rotate", {R(made), R(180)});  // about (25, 5)
    EXPECT_NEAR(Real("path_get_point_x", {R(made), R(0)}), -15, 1e-4);
    Call("path_set_kind", {R(made), R(1)});
    Call("path_set_closed", {R(made), R(1)});
    Call("path_set_precision", {R(made), R(6)});
    EXPECT_EQ(Real("path_get_kind", {R(made)}), 1);
    EXPECT_EQ(Real("path_get_closed", {R(made)}), 1);
    EXPECT_EQ(Real("path_get_precision", {R(made)}), 6);
    EXPECT_EQ(errors.Count(), 0u);

    // Copies: the duplicate is a new path, assign overwrites, append adds points.
    const double copy = Real("path_duplicate", {R(0)});
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(Real("path_get_length", {R(copy)}), 100);
    Call("path_assign", {R(made), R(0)});
    EXPECT_EQ(Real("path_get_number", {R(made)}), 2);
    EXPECT_EQ(Real("path_get_kind", {R(made)}), 0);
    Call("path_append", {R(made), R(copy)});
    EXPECT_EQ(Real("path_get_number", {R(made)}), 4);
    Call("path_clear_points", {R(copy)});
    EXPECT_EQ(Real("path_get_number", {R(copy)}), 0);

    // The refusals: each names its fault and leaves the paths as they were.
    struct Refusal {
        const char* function;
        std::vector<double> args;
        const char* message;
        std::optional<double> answer;
    } refusals[] = {
        {"path_duplicate", {9}, "Trying to duplicate non-existing path.", 0},
        {"path_assign", {0, 9}, "Error assigning a path.", std::nullopt},
        {"path_append", {0, 9}, "Appending a non-existing path.", std::nullopt},
        {"path_append", {9, 0}, "Appending to non-existing path.", std::nullopt},
        {"path_delete", {9}, "Trying to delete non-existing path.", 0},
    };
    for (const Refusal& f : refusals) {
        const size_t before = errors.Count();
        std::vector<RValue> args;
        for (double d : f.args) args.push_back(R(d));
        RValue r = Call(f.function, args);
        EXPECT_EQ(errors.Count(), before + 1) << f.function;
        EXPECT_EQ(errors.Last(), f.message);
        if (f.answer) {
            EXPECT_EQ(Value_Kind(&r) == VALUE_REAL ? r.real : -12345.0, *f.answer) << f.function;
        }
        Value_Clear(&r);
    }
    EXPECT_EQ(Real("path_get_number", {R(0)}), 2);

    EXPECT_EQ(Real("path_delete", {R(copy)}), 1);
    EXPECT_EQ(Real("path_exists", {R(copy)}), 0);
    Call("path_add_point", {R(copy), R(1), R(1), R(100)});  // a deleted path changes nothing
    EXPECT_EQ(Real("path_get_number", {R(copy)}), -1);
}

TEST_F(ResourceBuiltins, TimeLinesAreMadeFilledAndDeleted)
{
    ErrorCapture errors;
    EXPECT_EQ(Real("timeline_exists", {R(0)}), 1);
    EXPECT_EQ(Real("timeline_exists", {R(9)}), 0);
    EXPECT_EQ(Text("timeline_get_name", {R(0)}), "tl_two");
    EXPECT_EQ(Real("timeline_size", {R(0)}), 2);
    EXPECT_EQ(Real("timeline_max_moment", {R(0)}), 7);
    EXPECT_EQ(Real("timeline_size", {R(9)}), -1);

    const double made = Real("timeline_add");
    ASSERT_EQ(made, 1);
    EXPECT_EQ(Text("timeline_name", {R(made)}), "__newtimeline1");
    EXPECT_EQ(Real("timeline_max_moment", {R(made)}), 0);
    // Scripts go in step order; a second script at a step replaces the first.
    Call("timeline_moment_add_script", {R(made), R(5), R(0)});
    Call("timeline_moment_add_script", {R(made), R(2), R(1)});
    Call("timeline_moment_add_script", {R(made), R(5), R(2)});
    Call("timeline_moment_add_script", {R(9), R(5), R(2)});
    const CTimeLine* line = TimeLine_FromIndex(int32_t(made));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetMomentCount(), 2);
    EXPECT_EQ(line->GetMomentTime(0), 2);
    EXPECT_EQ(line->GetMomentTime(1), 5);
    EXPECT_EQ(line->GetEvent(0), TimeLineMoment(1 * 2 + 1));
    EXPECT_EQ(line->GetEvent(1), TimeLineMoment(2 * 2 + 1));
    EXPECT_EQ(Real("timeline_max_moment", {R(made)}), 5);
    Call("timeline_moment_clear", {R(made), R(5)});
    Call("timeline_moment_clear", {R(made), R(4)});  // no moment there
    EXPECT_EQ(Real("timeline_size", {R(made)}), 1);
    Call("timeline_clear", {R(0)});
    EXPECT_EQ(Real("timeline_size", {R(0)}), 0);
    EXPECT_EQ(errors.Count(), 0u);

    EXPECT_EQ(Real("timeline_delete", {R(made)}), 1);
    EXPECT_EQ(Real("timeline_exists", {R(made)}), 0);
    EXPECT_EQ(Real("timeline_delete", {R(made)}), 0);
    EXPECT_EQ(errors.Last(), "Trying to delete non-existing timeline.");
}


}  // namespace
