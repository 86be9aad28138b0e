// The Graphic group without a device: its registration, the colour rows,
// texture values and UV arrays, legacy tiles and the skeleton rows' answers
// in a program without skeletal sprites.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/background.h"
#include "engine/assets/skeleton_sprite.h"
#include "engine/assets/sprite.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_table.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/kept_values.h"

namespace {

Val G(const char* name, std::initializer_list<Val> args = {})
{
    static bool registered = [] {
        Graphic_RegisterBuiltins();
        return true;
    }();
    (void)registered;
    return Builtins_CallNamed(nullptr, nullptr, name, args);
}

double At(Val& array, int i)
{
    RValue* e = Value_ArrayElementOrNull(&array.v, ArrayIndex_Make(0, i));
    return e ? e->real : -999;
}

TEST(GraphicBuiltins, RegistersEveryNameOnceInItsOrder)
{
    const int before = Code_Function_Count();
    Graphic_RegisterBuiltins();
    ASSERT_EQ(Code_Function_Count() - before, 297);
    const struct {
        int offset;
        const char* name;
        int arguments;
    } rows[] = {
        {0, "display_get_width", 0},        {14, "draw_enable_drawevent", 1},
        {20, "window_set_visible", 1},       {63, "screen_save", 1},
        {67, "draw_set_color", 1},           {102, "draw_clear_alpha", 2},
        {108, "draw_roundrect_ext", 7},      {127, "draw_roundrect_colour_ext", 9},
        {144, "sprite_get_uvs", 2},          {162, "draw_set_font", 1},
        {181, "draw_self", 0},               {201, "shader_enable_corner_id", 1},
        {202, "tile_get_x", 1},              {237, "surface_create", 2},
        {264, "skeleton_animation_set", 1},  {277, "skeleton_collision_draw_set", 1},
        {284, "draw_skeleton_instance", 11},
        {296, "draw_get_swf_aa_level", 0},
    };
    for (const auto& r : rows) {
        const BuiltinFunctionEntry* e = Code_Function_Entry(before + r.offset);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_STREQ(e->name, r.name);
        EXPECT_EQ(e->argumentCount, r.arguments) << r.name;
    }
}

// Every row of the group has the argument count its table gives (the rows
// that read fewer arguments than they register included), looked up by name.
TEST(GraphicBuiltins, EveryRowIsRegisteredWithItsArgumentCount)
{
    G("draw_get_alpha");  // registers the group
    const struct {
        const char* name;
        int arguments;
    } rows[] = {
        {"display_get_width", 0}, {"display_get_height", 0}, {"display_get_colordepth", 0},
        {"display_get_frequency", 0}, {"display_get_orientation", 0}, {"display_set_size", 2},
        {"display_set_colordepth", 1}, {"display_set_frequency", 1}, {"display_set_all", 4}, {"display_test_all", 4},
        {"display_reset", 2}, {"display_mouse_get_x", 0}, {"display_mouse_get_y", 0}, {"display_mouse_set", 2},
        {"draw_enable_drawevent", 1}, {"display_get_windows_vertex_buffer_method", 0},
        {"display_get_windows_alternate_sync", 0}, {"display_set_windows_vertex_buffer_method", 1},
        {"display_set_windows_alternate_sync", 1}, {"display_set_ui_visibility", 1}, {"window_set_visible", 1},
        {"window_get_visible", 0}, {"window_set_fullscreen", 1}, {"window_get_fullscreen", 0},
        {"window_set_showborder", 1}, {"window_get_showborder", 0}, {"window_set_showicons", 1},
        {"window_get_showicons", 0}, {"window_set_stayontop", 1}, {"window_get_stayontop", 0},
        {"window_set_sizeable", 1}, {"window_get_sizeable", 0}, {"window_set_caption", 1}, {"window_get_caption", 0},
        {"window_set_cursor", 1}, {"window_get_cursor", 0}, {"window_set_color", 1}, {"window_set_colour", 1},
        {"window_get_color", 0}, {"window_get_colour", 0}, {"window_set_min_width", 1}, {"window_set_max_width", 1},
        {"window_set_min_height", 1}, {"window_set_max_height", 1}, {"window_set_position", 2},
        {"window_set_size", 2}, {"window_set_rectangle", 4}, {"window_center", 0}, {"window_default", 0},
        {"window_get_x", 0}, {"window_get_y", 0}, {"window_get_width", 0}, {"window_get_height", 0},
        {"window_get_visible_rects", 4}, {"window_mouse_get_x", 0}, {"window_mouse_get_y", 0},
        {"window_mouse_set", 2}, {"window_view_mouse_get_x", 1}, {"window_view_mouse_get_y", 1},
        {"window_view_mouse_set", 3}, {"window_views_mouse_get_x", 0}, {"window_views_mouse_get_y", 0},
        {"window_views_mouse_set", 2}, {"screen_save", 1}, {"screen_save_part", 5}, {"draw_getpixel", 2},
        {"draw_getpixel_ext", 2}, {"draw_set_color", 1}, {"draw_set_colour", 1}, {"draw_set_alpha", 1},
        {"draw_get_color", 0}, {"draw_get_colour", 0}, {"draw_get_alpha", 0}, {"make_color", 3}, {"make_colour", 3},
        {"make_color_rgb", 3}, {"make_colour_rgb", 3}, {"make_color_hsv", 3}, {"make_colour_hsv", 3},
        {"color_get_red", 1}, {"colour_get_red", 1}, {"color_get_green", 1}, {"colour_get_green", 1},
        {"color_get_blue", 1}, {"colour_get_blue", 1}, {"color_get_hue", 1}, {"colour_get_hue", 1},
        {"color_get_saturation", 1}, {"colour_get_saturation", 1}, {"color_get_value", 1}, {"colour_get_value", 1},
        {"merge_color", 3}, {"merge_colour", 3}, {"draw_set_blend_mode", 1}, {"draw_set_blend_mode_ext", 2},
        {"draw_set_color_write_enable", 4}, {"draw_set_colour_write_enable", 4}, {"draw_set_alpha_test", 1},
        {"draw_set_alpha_test_ref_value", 1}, {"draw_get_alpha_test", 0}, {"draw_get_alpha_test_ref_value", 0},
        {"draw_clear", 1}, {"draw_clear_alpha", 2}, {"draw_point", 2}, {"draw_line", 4}, {"draw_line_width", 5},
        {"draw_rectangle", 5}, {"draw_roundrect", 5}, {"draw_roundrect_ext", 7}, {"draw_triangle", 7},
        {"draw_circle", 4}, {"draw_ellipse", 5}, {"draw_arrow", 5}, {"draw_button", 5}, {"draw_healthbar", 11},
        {"draw_path", 4}, {"draw_point_color", 3}, {"draw_point_colour", 3}, {"draw_line_color", 6},
        {"draw_line_colour", 6}, {"draw_line_width_color", 7}, {"draw_line_width_colour", 7},
        {"draw_rectangle_color", 9}, {"draw_rectangle_colour", 9}, {"draw_roundrect_color", 7},
        {"draw_roundrect_colour", 7}, {"draw_roundrect_color_ext", 9}, {"draw_roundrect_colour_ext", 9},
        {"draw_triangle_color", 10}, {"draw_triangle_colour", 10}, {"draw_circle_color", 6},
        {"draw_circle_colour", 6}, {"draw_ellipse_color", 7}, {"draw_ellipse_colour", 7},
        {"draw_set_circle_precision", 1}, {"draw_primitive_begin", 1}, {"draw_primitive_begin_texture", 2},
        {"draw_primitive_end", 0}, {"draw_vertex", 2}, {"draw_vertex_color", 4}, {"draw_vertex_colour", 4},
        {"draw_vertex_texture", 4}, {"draw_vertex_texture_color", 6}, {"draw_vertex_texture_colour", 6},
        {"sprite_get_uvs", 2}, {"background_get_uvs", 2}, {"font_get_uvs", 2}, {"sprite_get_texture", 2},
        {"background_get_texture", 1}, {"font_get_texture", 1}, {"texture_exists", 1},
        {"texture_set_interpolation", 1}, {"texture_set_interpolation_ext", 2}, {"texture_set_blending", 1},
        {"texture_set_repeat", 1}, {"texture_set_repeat_ext", 2}, {"texture_get_width", 1},
        {"texture_get_height", 1}, {"texture_preload", 1}, {"texture_set_priority", 2}, {"texture_global_scale", 1},
        {"texture_get_uvs", 1}, {"draw_set_font", 1}, {"draw_set_halign", 1}, {"draw_set_valign", 1},
        {"string_width", 1}, {"string_height", 1}, {"string_width_ext", 3}, {"string_height_ext", 3},
        {"draw_text", 3}, {"draw_text_ext", 5}, {"draw_text_transformed", 6}, {"draw_text_ext_transformed", 8},
        {"draw_text_color", 8}, {"draw_text_colour", 8}, {"draw_text_transformed_color", 11},
        {"draw_text_transformed_colour", 11}, {"draw_text_ext_color", 10}, {"draw_text_ext_colour", 10},
        {"draw_text_ext_transformed_color", 13}, {"draw_text_ext_transformed_colour", 13}, {"draw_self", 0},
        {"draw_sprite", 4}, {"draw_sprite_ext", 9}, {"draw_sprite_pos", 11}, {"draw_sprite_stretched", 6},
        {"draw_sprite_stretched_ext", 8}, {"draw_sprite_part", 8}, {"draw_sprite_part_ext", 12},
        {"draw_sprite_general", 16}, {"draw_sprite_tiled", 4}, {"draw_sprite_tiled_ext", 8}, {"draw_background", 3},
        {"draw_background_ext", 8}, {"draw_background_stretched", 5}, {"draw_background_stretched_ext", 7},
        {"draw_background_part", 7}, {"draw_background_part_ext", 11}, {"draw_background_general", 15},
        {"draw_background_tiled", 3}, {"draw_background_tiled_ext", 7}, {"shader_enable_corner_id", 1},
        {"tile_get_x", 1}, {"tile_get_y", 1}, {"tile_get_left", 1}, {"tile_get_top", 1}, {"tile_get_width", 1},
        {"tile_get_height", 1}, {"tile_get_depth", 1}, {"tile_get_visible", 1}, {"tile_get_xscale", 1},
        {"tile_get_yscale", 1}, {"tile_get_blend", 1}, {"tile_get_alpha", 1}, {"tile_get_background", 1},
        {"tile_set_visible", 2}, {"tile_set_background", 2}, {"tile_set_region", 5}, {"tile_set_position", 3},
        {"tile_set_depth", 2}, {"tile_set_scale", 3}, {"tile_set_blend", 2}, {"tile_set_alpha", 2},
        {"tile_get_count", 0}, {"tile_get_id", 1}, {"tile_get_ids", 0}, {"tile_get_ids_at_depth", 1},
        {"tile_add", 8}, {"tile_exists", 1}, {"tile_delete", 1}, {"tile_layer_hide", 1}, {"tile_layer_show", 1},
        {"tile_layer_delete", 1}, {"tile_layer_shift", 3}, {"tile_layer_find", 3}, {"tile_layer_delete_at", 3},
        {"tile_layer_depth", 2}, {"surface_create", 2}, {"surface_create_ext", 3}, {"surface_create_special", 3},
        {"surface_resize", 3}, {"surface_free", 1}, {"surface_exists", 1}, {"surface_get_width", 1},
        {"surface_get_height", 1}, {"surface_get_texture", 1}, {"surface_set_target", 1},
        {"surface_set_target_ext", 2}, {"surface_reset_target", 0}, {"draw_surface", 3}, {"draw_surface_ext", 8},
        {"draw_surface_stretched", 5}, {"draw_surface_stretched_ext", 7}, {"draw_surface_part", 7},
        {"draw_surface_part_ext", 11}, {"draw_surface_general", 15}, {"draw_surface_tiled", 3},
        {"draw_surface_tiled_ext", 7}, {"surface_save", 2}, {"surface_save_part", 6}, {"surface_getpixel", 3},
        {"surface_getpixel_ext", 3}, {"surface_copy", 4}, {"surface_copy_part", 8}, {"skeleton_animation_set", 1},
        {"skeleton_animation_get", 0}, {"skeleton_animation_mix", 3}, {"skeleton_animation_set_ext", 2},
        {"skeleton_animation_get_ext", 1}, {"skeleton_animation_get_duration", 1},
        {"skeleton_animation_get_frames", 1}, {"skeleton_animation_clear", 1}, {"skeleton_skin_set", 2},
        {"skeleton_skin_get", 2}, {"skeleton_attachment_set", 2}, {"skeleton_attachment_get", 2},
        {"skeleton_attachment_create", 8}, {"skeleton_collision_draw_set", 1}, {"skeleton_bone_data_get", 2},
        {"skeleton_bone_data_set", 2}, {"skeleton_bone_state_get", 2}, {"skeleton_bone_state_set", 2},
        {"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_instance", 11},
        {"draw_skeleton_collision", 9}, {"skeleton_animation_list", 2}, {"skeleton_skin_list", 2},
        {"skeleton_slot_data", 2}, {"skeleton_animation_get_frame", 1}, {"skeleton_animation_set_frame", 2},
        {"skeleton_get_minmax", 0}, {"skeleton_get_num_bounds", 0}, {"skeleton_get_bounds", 1},
        {"draw_enable_swf_aa", 1}, {"draw_set_swf_aa_level", 1}, {"draw_get_swf_aa_level", 0}
    };
    static_assert(sizeof rows / sizeof rows[0] == 297, "one row per name of the group");
    for (const auto& r : rows) {
        const int index = Code_Function_Find(r.name);
        ASSERT_GE(index, 0) << r.name;
        const BuiltinFunctionEntry* e = Code_Function_Entry(index);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->argumentCount, r.arguments) << r.name;
    }
}

TEST(GraphicBuiltins, ColourRows)
{
    KeptValues kept(DrawColourWord, DrawAlphaByte);  // the draw colour the rows set
    const struct {
        const char* name;
        std::initializer_list<Val> args;
        double expected;
    } cases[] = {
        {"make_colour_rgb", {255, 0, 0}, 255},
        {"make_color_rgb", {0, 0, 255}, 16711680},
        {"make_colour", {256, 0, 0}, 256},  // spills into green
        {"colour_get_red", {16711935}, 255},
        {"colour_get_green", {-1}, 0},
        {"colour_get_red", {-1}, -1},
        {"color_get_blue", {16711680}, 255},
        {"merge_colour", {0, 16777215, 0.5}, 8421504},
        {"make_colour_hsv", {0, 255, 255}, 255},
        {"colour_get_value", {255}, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(G(c.name, c.args).Real(), c.expected) << c.name;

    G("draw_set_alpha", {0.5});
    G("draw_set_colour", {0x123456});
    EXPECT_EQ(G("draw_get_colour").Real(), 0x123456);
    EXPECT_NEAR(G("draw_get_alpha").Real(), 127.0 / 255.0, 1e-6);
    EXPECT_EQ(Graphic_MakeColourRgb(300, 0, 0), 300);
}

TEST(GraphicBuiltins, DrawSwitches)
{
    G("draw_set_circle_precision", {30});
    EXPECT_EQ(CirclePrecision, 28);
    Draw_ResetCirclePrecision();
    G("draw_set_swf_aa_level", {3});
    EXPECT_EQ(G("draw_get_swf_aa_level").Real(), 1.0);
    G("draw_set_swf_aa_level", {-1});
    EXPECT_EQ(G("draw_get_swf_aa_level").Real(), 0.0);
    G("draw_set_swf_aa_level", {1});
    const Val reference = G("draw_get_alpha_test_ref_value");
    G("draw_set_alpha_test_ref_value", {128});
    EXPECT_EQ(G("draw_get_alpha_test_ref_value").Real(), 128);
    G("draw_set_alpha_test_ref_value", {reference});  // the render state a later draw would test against
}

TEST(GraphicBuiltins, TextureValuesAndUvs)
{
    for (int value : {-1, 0}) {
        Val uvs = G("texture_get_uvs", {value});
        const double expected[8] = {0, 0, 1, 1, 0, 0, 1, 1};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(At(uvs, i), expected[i]) << value << " " << i;
    }
    // An entry on a page that is not loaded: its offsets and coverage still
    // count. Entries are followed only in the archive or in blocks of the
    // engine's allocator, so the entry lives in one as a run-time entry does.
    auto* entry = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
    *entry = TPageEntry{256, 0, 48, 16, 3, 4, 48, 16, 64, 32, 999};
    Val uvs = G("texture_get_uvs", {Val::Raw(Value_Pointer(entry))});
    const double cropped[8] = {0, 0, 1, 1, 3, 4, 0.75, 0.5};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(At(uvs, i), cropped[i]) << i;
    // texture_exists reads its value as a texture id: an entry of a page is none,
    // even on a page that exists.
    const int32_t page = Texture_CreateBlank(8, 8, false, false, 0);
    ASSERT_TRUE(Texture_IsValid(page));
    *entry = TPageEntry{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
    struct Exists {
        Val value;
        double expected;
    } exists[] = {{page, 1}, {-1, 0}, {Val::Raw(Value_Pointer(entry)), 0}};
    for (const Exists& e : exists) EXPECT_EQ(G("texture_exists", {e.value}).Real(), e.expected);
    Texture_Free(page);
    // An entry on a page of no width or height: its rectangle is measured
    // by 1 / 0 as on any page (infinite, and 0 times that not a number).
    const int32_t flat = Texture_WrapHandle(BackendTexture_Construct(0, 0, 1), 0, 0);
    // Its own share is its used width 0 times the texel width 1 / 0: not a number.
    EXPECT_TRUE(std::isnan(G("texture_get_width", {flat}).Real()));
    EXPECT_TRUE(std::isnan(G("texture_get_height", {flat}).Real()));
    // texture_get_width and _height take a value for an id only when it is
    // one: a number past 32 bits names no texture (cut down, it would name this one).
    EXPECT_EQ(G("texture_get_width", {double(flat) + 4294967296.0}).Real(), 1.0);
    EXPECT_EQ(G("texture_get_height", {double(flat) + 4294967296.0}).Real(), 1.0);
    *entry = TPageEntry{2, 0, 4, 4, 1, 1, 4, 4, 8, 8, int16_t(flat)};
    uvs = G("texture_get_uvs", {Val::Raw(Value_Pointer(entry))});
    const double unmeasured[8] = {INFINITY, NAN, INFINITY, INFINITY, 1, 1, 0.5, 0.5};
    for (int i = 0; i < 8; ++i)
        if (std::isnan(unmeasured[i]))
            EXPECT_TRUE(std::isnan(At(uvs, i))) << i;
        else
            EXPECT_EQ(At(uvs, i), unmeasured[i]) << i;
    Texture_Free(flat);
    MemoryManager_FreeBlock(entry);

    ErrorCapture errors;
    G("texture_global_scale", {3});
    EXPECT_EQ(errors.Count(), 1u);
    G("texture_global_scale", {0});
    EXPECT_EQ(errors.Count(), 2u);
    G("texture_global_scale", {4});
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(TextureScale, 4);
    TextureScale = 1;
    Val missing = G("sprite_get_texture", {9999, 0});
    EXPECT_EQ(errors.Last(), "Trying to get texture from non-existing sprite.");
    EXPECT_EQ(missing.Kind(), uint32_t(VALUE_UNDEFINED));
    G("font_get_uvs", {9999, 0});
    EXPECT_EQ(errors.Last(), "trying to get texture from non-existing font");
    G("draw_sprite_ext", {9999, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_EQ(errors.Last(), "Trying to draw non-existing sprite.");
    // With no caller a negative sub-image has no image_index to come from:
    // it is frame 0, and the sprite is checked as ever. draw_self draws nothing.
    for (const char* row : {"draw_sprite", "sprite_get_texture", "sprite_get_uvs"}) {
        const size_t count = errors.Count();
        if (std::string(row) == "draw_sprite") G(row, {9999, -1, 0, 0});
        else G(row, {9999, -1});
        EXPECT_EQ(errors.Count(), count + 1) << row;
    }
    {
        const size_t count = errors.Count();
        G("draw_self");
        EXPECT_EQ(errors.Count(), count);
    }
    // draw_sprite_pos checks its sprite only for its kind: a missing one is
    // reported as by the other rows rather than used.
    const size_t before = errors.Count();
    G("draw_sprite_pos", {9999, 0, 0, 0, 8, 0, 8, 8, 0, 8, 1});
    EXPECT_EQ(errors.Count(), before + 1);
    EXPECT_EQ(errors.Last(), "Trying to draw non-existing sprite.");
    G("draw_background_tiled_ext", {9999, 0, 0, 1, 1, 0xFFFFFF, 1});
    EXPECT_EQ(errors.Last(), "Trying to draw non-existing background.");
    G("draw_path", {3, 0, 0, 1});
    EXPECT_EQ(errors.Last(), "Trying to drawn non-existing path.");
}

class TileBuiltins : public ::testing::Test {
protected:
    void SetUp() override
    {
        room = new CRoomData();
        ActiveRoom = room;
        background = Background_CreateBlank();
    }
    void TearDown() override
    {
        ActiveRoom = nullptr;
        delete room;
        Background_ResetAll();
    }
    CRoomData* room = nullptr;
    int32_t background = -1;
};

TEST_F(TileBuiltins, AddReadChangeAndDelete)
{
    ErrorCapture errors;
    // No tiles: the id lists are left unset.
    EXPECT_EQ(G("tile_get_ids").Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(G("tile_get_ids", {5}).Kind(), uint32_t(VALUE_UNDEFINED));   // and no report either
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(G("tile_add", {9999, 0, 0, 8, 8, 0, 0, 500}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Background does not exist.");
    ASSERT_TRUE(Background_IsValid(background));
    double id = G("tile_add", {background, 1, 2, 8, 8, 10, 20, 500}).Real();
    double other = G("tile_add", {background, 0, 0, 8, 8, 40, 20, 500}).Real();
    EXPECT_NE(id, other);
    EXPECT_EQ(G("tile_get_alpha", {id}).Real(), 1);
    EXPECT_EQ(G("tile_get_blend", {id}).Real(), 16777215);
    EXPECT_EQ(G("tile_get_top", {id}).Real(), 2);
    G("tile_set_position", {id, 5, 6});
    EXPECT_EQ(G("tile_get_y", {id}).Real(), 6);
    EXPECT_EQ(G("tile_get_count").Real(), 2);
    Val atDepth = G("tile_get_ids_at_depth", {1000});
    EXPECT_EQ(At(atDepth, 0), 0);
    Val ids = G("tile_get_ids_at_depth", {500});
    EXPECT_EQ(At(ids, 1), other);
    G("tile_get_ids", {5});
    EXPECT_EQ(errors.Last(), "Incorrect argument count");
    EXPECT_EQ(G("tile_layer_find", {500, 42, 22}).Real(), other);
    G("tile_delete", {id});
    EXPECT_EQ(G("tile_exists", {id}).Real(), 0);
    size_t before = errors.Count();
    EXPECT_EQ(G("tile_get_x", {id}).Real(), 0);
    EXPECT_EQ(errors.Count(), before + 1);
    EXPECT_EQ(errors.Last(), "Tile does not exist.");
}

// The id lists are one row however many tiles the room holds: more than one
// element index reaches among them (32000 a row) still answer one row.
TEST_F(TileBuiltins, TheIdListsAreOneRowHoweverManyTiles)
{
    const int32_t n = 32002;  // one at another depth: 32001 at depth 5
    // Laid in the room's tile array as a room's tiles are when it starts.
    room->tiles = static_cast<RoomTile*>(KW_ALLOC(sizeof(RoomTile) * size_t(n)));
    room->tileCount = room->tileCapacity = n;
    for (int32_t i = 0; i < n; ++i) {
        room->tiles[i] = RoomTile{};
        room->tiles[i].id = 100000 + i;
        room->tiles[i].depth = i == 0 ? 7.0f : 5.0f;
    }
    EXPECT_EQ(G("tile_get_count").Real(), n);
    struct Row {
        const char* name;
        std::vector<Val> args;
        double length, first;
    } rows[] = {
        {"tile_get_ids", {}, double(n), 100000},
        {"tile_get_ids_at_depth", {5}, double(n - 1), 100001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Val ids = Builtins_CallNamed(nullptr, nullptr, row.name, row.args.data(), row.args.size());
        ASSERT_EQ(ids.Kind(), uint32_t(VALUE_ARRAY));
        EXPECT_EQ(Call("array_height_2d", {ids}).Real(), 1);
        EXPECT_EQ(Call("array_length_1d", {ids}).Real(), row.length);
        const std::vector<int32_t> read = Reals(ids);  // the first row
        EXPECT_EQ(read.size(), size_t(row.length));
        if (read.empty()) continue;
        EXPECT_EQ(read.front(), row.first);
        EXPECT_EQ(read.back(), 100000 + n - 1);
    }
}

TEST(GraphicBuiltins, SkeletonRowsWithoutSkeletons)
{
    ErrorCapture errors;
    EXPECT_EQ(G("skeleton_animation_set", {"walk"}).Real(), 0);
    EXPECT_EQ(G("skeleton_animation_get").Text(), "");
    // Without a state the setters answer -1, the getters 0.
    const struct {
        const char* name;
        double answer;
    } bones[] = {{"skeleton_bone_data_set", -1}, {"skeleton_bone_state_set", -1}, {"skeleton_bone_data_get", 0},
                 {"skeleton_bone_state_get", 0}};
    for (const auto& b : bones) EXPECT_EQ(G(b.name, {"bone", 0}).Real(), b.answer) << b.name;
    Val bounds = G("skeleton_get_bounds", {99});
    EXPECT_EQ(At(bounds, 0), 0);
    Val minmax = G("skeleton_get_minmax");
    EXPECT_EQ(At(minmax, 3), 0);
    EXPECT_EQ(G("skeleton_animation_list", {0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "skeleton_animation_list: Sprite is not a Skeleton");
    EXPECT_EQ(G("draw_skeleton_instance", {12345, "", "", 0, 0, 0, 1, 1, 0, 0, 1}).Real(), -1);
}

TEST(GraphicBuiltins, SkeletonListsOfASkeletalSpriteCheckTheirList)
{
    ErrorCapture errors;
    // A skeletal sprite whose skeleton did not load: its lists stay empty.
    auto* rig = new CSprite;
    rig->kind = SPRITE_KIND_SKELETAL;
    rig->skeleton = new CSkeletonAsset;
    const int32_t index = Sprite_Append(rig);
    const int32_t list = DsList_NewIndex();
    DS_Lists.slots[list] = new CDS_List();
    for (const char* row : {"skeleton_animation_list", "skeleton_skin_list", "skeleton_slot_data"}) {
        size_t before = errors.Count();
        EXPECT_EQ(G(row, {index, list}).Real(), -1) << row;
        EXPECT_EQ(errors.Count(), before) << row;
        EXPECT_EQ(G(row, {index, list + 50}).Real(), -1) << row;
        EXPECT_EQ(errors.Last(), "Data structure with index does not exist.") << row;
    }
    EXPECT_EQ(DS_Lists.Get(list)->Size(), 0);
    G("skeleton_skin_list", {index + 7, list});
    EXPECT_EQ(errors.Last(), "skeleton_skin_list: Sprite is not a Skeleton");
    delete DS_Lists.slots[list];
    DS_Lists.slots[list] = nullptr;
    // Removing the sprite would leave its slot counted: tests that number
    // their sprites from 0 must find the table as empty as it was.
    Sprite_ResetAll();
}

}  // namespace

namespace {

TEST(GraphicBuiltins, MeasuringRowsTakeOnlyStringsAndIntegers)
{
    // draw_text accepts any value; the measuring rows read a string and
    // integer spacing and width, and report what those getters refuse.
    ErrorCapture errors;
    G("string_width", {"ab"});
    G("string_width_ext", {"ab", 2, -1});
    EXPECT_EQ(errors.Count(), 0u);
    G("string_width", {12});
    EXPECT_EQ(errors.Count(), 1u);
    G("string_width_ext", {"ab", Val::Array(), -1});
    EXPECT_EQ(errors.Count(), 2u);
    G("string_height_ext", {"ab", Val::Array(), -1});
    EXPECT_EQ(errors.Count(), 3u);
}

TEST(GraphicBuiltins, DrawnTextOfAnyValue)
{
    const struct {
        Val value;
        std::string text;
    } cases[] = {{12, "12"}, {0.5, "0.50"}, {"", ""}, {std::string(3000, 'x'), std::string(3000, 'x')}};
    for (const auto& c : cases) {
        char* text = nullptr;
        Value_ToTextBuffer(&c.value.v, 1024, &text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.text);
        Mem_Free(text);
    }
}

}  // namespace

namespace {

TEST(GraphicBuiltins, DisplaySettingsAndWindowStubs)
{
    DisplayResetCountdown = 0;
    G("display_reset", {4, 1});
    EXPECT_EQ(RequestedMultisample, 4);
    EXPECT_TRUE(DisplayVSync);
    EXPECT_EQ(DisplayResetCountdown, 1);  // the device resets at the next frame
    G("display_reset", {3, 0});
    EXPECT_EQ(RequestedMultisample, 0);
    EXPECT_FALSE(DisplayVSync);
    DisplayResetCountdown = 0;

    G("display_set_windows_vertex_buffer_method", {2});
    EXPECT_EQ(G("display_get_windows_vertex_buffer_method").Real(), 2);
    G("display_set_windows_vertex_buffer_method", {7});
    EXPECT_EQ(G("display_get_windows_vertex_buffer_method").Real(), 2);
    G("display_set_windows_vertex_buffer_method", {0});
    EXPECT_EQ(G("display_get_windows_vertex_buffer_method").Real(), 0);

    G("window_set_showborder", {1});
    EXPECT_EQ(G("window_get_showborder").Real(), 0);
    EXPECT_EQ(G("display_get_orientation").Real(), 0);
    // Without a window the client size kept by the device code is the answer.
    ClientWidth = 320;
    ClientHeight = 200;
    EXPECT_EQ(G("window_get_width").Real(), 320);
    EXPECT_EQ(G("window_get_height").Real(), 200);
    ClientWidth = ClientHeight = 0;
    G("window_set_caption", {"Lawnsiege test"});
    EXPECT_EQ(G("window_get_caption").Text(), "Lawnsiege test");
}

// The rectangle is taken as reals: its fractions stay, and one far beyond
// any screen covers the whole monitor.
TEST(GraphicBuiltins, VisibleRectsKeepTheRectangleAsGiven)
{
    struct Row {
        double x1, y1, x2, y2;
        bool wholeMonitor;
    };
    const Row rows[] = {{10.5, 20.25, 100.75, 200.5, false}, {-1e20, -1e20, 1e20, 1e20, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x1);
        Val rects = G("window_get_visible_rects", {row.x1, row.y1, row.x2, row.y2});
        ASSERT_EQ(rects.Kind(), VALUE_ARRAY);
        const double left = At(rects, 4), top = At(rects, 5), right = At(rects, 6), bottom = At(rects, 7);
        ASSERT_LT(left, right);
        ASSERT_LT(top, bottom);
        if (row.wholeMonitor) {
            EXPECT_EQ(At(rects, 0), left);
            EXPECT_EQ(At(rects, 1), top);
            EXPECT_EQ(At(rects, 2), right);
            EXPECT_EQ(At(rects, 3), bottom);
        } else {
            EXPECT_EQ(At(rects, 0), std::max(row.x1, left));
            EXPECT_EQ(At(rects, 1), std::max(row.y1, top));
            EXPECT_EQ(At(rects, 2), std::min(row.x2, right));
            EXPECT_EQ(At(rects, 3), std::min(row.y2, bottom));
        }
    }
}

}  // namespace
