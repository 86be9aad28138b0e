// The kinds of the Graphic group's answers as an author reads them: each row
// calls a built-in by name through the table, as compiled code does, and
// asks typeof of what came back, on the paths where the answer's kind
// differs (an existing and a missing resource, a kind of sprite the row
// refuses).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/skeleton_sprite.h"
#include "engine/assets/sprite.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/assets/texture.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_io.h"
#include "engine/world/game_step.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/kept_values.h"

namespace {

class GraphicResultKinds : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        if (Code_Function_Find("draw_get_alpha") < 0) Graphic_RegisterBuiltins();
        Sprite_ResetAll();
        Background_ResetAll();
    }
    void TearDown() override
    {
        Font_ResetAll();
        Sprite_ResetAll();
        Background_ResetAll();
        NullGraphicsTest::TearDown();
    }

    static std::string KindOf(const Val& v) { return ::Call("typeof", {v}).Text(); }

    static void ExpectKinds(const std::vector<KindRow>& rows)
    {
        ErrorCapture reports;  // the failure paths report; the game goes on
        ExpectResultKinds(nullptr, rows);
    }

    // A bitmap sprite of one 4 x 4 frame.
    static int32_t BitmapSprite()
    {
        const int32_t index = Sprite_CreateBlank();
        std::vector<uint32_t> pixels(16, 0xFFFFFFFFu);
        TBitmap* image = Bitmap_FromPixelBlock(pixels.data(), 4, 4);
        EXPECT_TRUE(Sprite_FromIndex(index)->AppendBitmapFrame(image, false, false, true));
        delete image;
        return index;
    }
    static int32_t SpriteOfKind(int32_t kind)
    {
        auto* sprite = new CSprite;
        sprite->kind = kind;
        if (kind == SPRITE_KIND_SKELETAL) sprite->skeleton = new CSkeletonAsset;
        return Sprite_Append(sprite);
    }
};

constexpr int kMissing = 9999;

TEST_F(GraphicResultKinds, ColourBlendAndDrawStateRows)
{
    KeptValues kept(DrawEventsEnabled);
    const double colour = Draw_GetColour() & 0xFFFFFF;
    ExpectKinds({
        {"draw_set_color", {colour}, "undefined"},
        {"draw_set_colour", {colour}, "undefined"},
        {"draw_set_alpha", {1}, "undefined"},
        {"draw_get_color", {}, "number"},
        {"draw_get_colour", {}, "number"},
        {"draw_get_alpha", {}, "number"},
        {"make_color", {1, 2, 3}, "number"},
        {"make_colour", {1, 2, 3}, "number"},
        {"make_color_rgb", {1, 2, 3}, "number"},
        {"make_colour_rgb", {1, 2, 3}, "number"},
        {"make_color_hsv", {1, 2, 3}, "number"},
        {"make_colour_hsv", {1, 2, 3}, "number"},
        {"color_get_red", {255}, "number"},
        {"colour_get_red", {255}, "number"},
        {"color_get_green", {255}, "number"},
        {"colour_get_green", {255}, "number"},
        {"color_get_blue", {255}, "number"},
        {"colour_get_blue", {255}, "number"},
        {"color_get_hue", {255}, "number"},
        {"colour_get_hue", {255}, "number"},
        {"color_get_saturation", {255}, "number"},
        {"colour_get_saturation", {255}, "number"},
        {"color_get_value", {255}, "number"},
        {"colour_get_value", {255}, "number"},
        {"merge_color", {0, 255, 0.5}, "number"},
        {"merge_colour", {0, 255, 0.5}, "number"},
        {"draw_set_blend_mode", {0}, "undefined"},
        {"draw_set_blend_mode_ext", {5, 6}, "undefined"},
        {"draw_set_color_write_enable", {1, 1, 1, 1}, "undefined"},
        {"draw_set_colour_write_enable", {1, 1, 1, 1}, "undefined"},
        {"draw_set_alpha_test", {0}, "undefined"},
        {"draw_set_alpha_test_ref_value", {0}, "undefined"},
        {"draw_get_alpha_test", {}, "number"},
        {"draw_get_alpha_test_ref_value", {}, "number"},
        {"draw_clear", {0}, "undefined"},
        {"draw_clear_alpha", {0, 1}, "undefined"},
        {"draw_set_circle_precision", {24}, "undefined"},
        {"draw_enable_drawevent", {1}, "undefined"},
        {"shader_enable_corner_id", {0}, "undefined"},
        {"draw_enable_swf_aa", {0}, "undefined"},
        {"draw_set_swf_aa_level", {1}, "undefined"},
        {"draw_get_swf_aa_level", {}, "number"},
    });
}

TEST_F(GraphicResultKinds, ShapeAndUserPrimitiveRowsAnswerNothing)
{
    ExpectKinds({
        {"draw_point", {1, 2}, "undefined"},
        {"draw_line", {1, 2, 3, 4}, "undefined"},
        {"draw_line_width", {1, 2, 3, 4, 2}, "undefined"},
        {"draw_rectangle", {1, 2, 3, 4, 0}, "undefined"},
        {"draw_roundrect", {1, 2, 30, 40, 0}, "undefined"},
        {"draw_roundrect_ext", {1, 2, 30, 40, 5, 5, 0}, "undefined"},
        {"draw_triangle", {1, 2, 3, 4, 5, 1, 0}, "undefined"},
        {"draw_circle", {10, 10, 5, 0}, "undefined"},
        {"draw_ellipse", {1, 2, 30, 40, 1}, "undefined"},
        {"draw_arrow", {1, 2, 30, 40, 5}, "undefined"},
        {"draw_button", {1, 2, 30, 40, 1}, "undefined"},
        {"draw_healthbar", {1, 2, 30, 4, 50, 0, 255, 65280, 0, 1, 1}, "undefined"},
        {"draw_path", {kMissing, 0, 0, 1}, "undefined"},
        {"draw_point_color", {1, 2, 255}, "undefined"},
        {"draw_point_colour", {1, 2, 255}, "undefined"},
        {"draw_line_color", {1, 2, 3, 4, 255, 0}, "undefined"},
        {"draw_line_colour", {1, 2, 3, 4, 255, 0}, "undefined"},
        {"draw_line_width_color", {1, 2, 3, 4, 2, 255, 0}, "undefined"},
        {"draw_line_width_colour", {1, 2, 3, 4, 2, 255, 0}, "undefined"},
        {"draw_rectangle_color", {1, 2, 3, 4, 1, 2, 3, 4, 0}, "undefined"},
        {"draw_rectangle_colour", {1, 2, 3, 4, 1, 2, 3, 4, 0}, "undefined"},
        {"draw_roundrect_color", {1, 2, 30, 40, 1, 2, 0}, "undefined"},
        {"draw_roundrect_colour", {1, 2, 30, 40, 1, 2, 0}, "undefined"},
        {"draw_roundrect_color_ext", {1, 2, 30, 40, 5, 5, 1, 2, 0}, "undefined"},
        {"draw_roundrect_colour_ext", {1, 2, 30, 40, 5, 5, 1, 2, 0}, "undefined"},
        {"draw_triangle_color", {1, 2, 3, 4, 5, 1, 1, 2, 3, 0}, "undefined"},
        {"draw_triangle_colour", {1, 2, 3, 4, 5, 1, 1, 2, 3, 0}, "undefined"},
        {"draw_circle_color", {10, 10, 5, 1, 2, 0}, "undefined"},
        {"draw_circle_colour", {10, 10, 5, 1, 2, 0}, "undefined"},
        {"draw_ellipse_color", {1, 2, 30, 40, 1, 2, 0}, "undefined"},
        {"draw_ellipse_colour", {1, 2, 30, 40, 1, 2, 0}, "undefined"},
        {"draw_primitive_begin", {4}, "undefined"},
        {"draw_vertex", {0, 0}, "undefined"},
        {"draw_vertex_color", {8, 0, 255, 1}, "undefined"},
        {"draw_vertex_colour", {8, 8, 255, 1}, "undefined"},
        {"draw_vertex_texture", {0, 8, 0, 1}, "undefined"},
        {"draw_vertex_texture_color", {0, 0, 0, 0, 255, 1}, "undefined"},
        {"draw_vertex_texture_colour", {8, 0, 1, 0, 255, 1}, "undefined"},
        {"draw_primitive_end", {}, "undefined"},
        {"draw_primitive_begin_texture", {4, -1}, "undefined"},
        {"draw_primitive_end", {}, "undefined"},
    });
}

TEST_F(GraphicResultKinds, TextRowsMeasureInNumbersAndDrawNothingBack)
{
    ExpectKinds({
        {"draw_set_font", {-1}, "undefined"},
        {"draw_set_halign", {0}, "undefined"},
        {"draw_set_valign", {0}, "undefined"},
        {"string_width", {"ab"}, "number"},
        {"string_height", {"ab"}, "number"},
        {"string_width_ext", {"ab", -1, -1}, "number"},
        {"string_height_ext", {"ab", -1, -1}, "number"},
        {"draw_text", {0, 0, "ab"}, "undefined"},
        {"draw_text_ext", {0, 0, "ab", -1, -1}, "undefined"},
        {"draw_text_transformed", {0, 0, "ab", 1, 1, 0}, "undefined"},
        {"draw_text_ext_transformed", {0, 0, "ab", -1, -1, 1, 1, 0}, "undefined"},
        {"draw_text_color", {0, 0, "ab", 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_colour", {0, 0, "ab", 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_transformed_color", {0, 0, "ab", 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_transformed_colour", {0, 0, "ab", 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_ext_color", {0, 0, "ab", -1, -1, 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_ext_colour", {0, 0, "ab", -1, -1, 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_ext_transformed_color", {0, 0, "ab", -1, -1, 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
        {"draw_text_ext_transformed_colour", {0, 0, "ab", -1, -1, 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
    });
}

TEST_F(GraphicResultKinds, SpriteAndBackgroundDrawingRowsAnswerNothing)
{
    const double s = BitmapSprite(), b = Background_CreateBlank(), vector = SpriteOfKind(SPRITE_KIND_VECTOR);
    std::vector<KindRow> rows;
    for (double sprite : {s, vector, double(kMissing)}) {
        const std::vector<KindRow> drawn = {
            {"draw_sprite", {sprite, 0, 1, 2}, "undefined"},
            {"draw_sprite_ext", {sprite, 0, 1, 2, 1, 1, 0, 255, 1}, "undefined"},
            {"draw_sprite_pos", {sprite, 0, 0, 0, 4, 0, 4, 4, 0, 4, 1}, "undefined"},
            {"draw_sprite_stretched", {sprite, 0, 0, 0, 8, 8}, "undefined"},
            {"draw_sprite_stretched_ext", {sprite, 0, 0, 0, 8, 8, 255, 1}, "undefined"},
            {"draw_sprite_part", {sprite, 0, 0, 0, 2, 2, 5, 5}, "undefined"},
            {"draw_sprite_part_ext", {sprite, 0, 0, 0, 2, 2, 5, 5, 1, 1, 255, 1}, "undefined"},
            {"draw_sprite_general", {sprite, 0, 0, 0, 2, 2, 5, 5, 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
            {"draw_sprite_tiled", {sprite, 0, 0, 0}, "undefined"},
            {"draw_sprite_tiled_ext", {sprite, 0, 0, 0, 1, 1, 255, 1}, "undefined"},
        };
        rows.insert(rows.end(), drawn.begin(), drawn.end());
    }
    for (double background : {b, double(kMissing)}) {
        const std::vector<KindRow> drawn = {
            {"draw_background", {background, 1, 2}, "undefined"},
            {"draw_background_ext", {background, 1, 2, 1, 1, 0, 255, 1}, "undefined"},
            {"draw_background_stretched", {background, 0, 0, 8, 8}, "undefined"},
            {"draw_background_stretched_ext", {background, 0, 0, 8, 8, 255, 1}, "undefined"},
            {"draw_background_part", {background, 0, 0, 2, 2, 5, 5}, "undefined"},
            {"draw_background_part_ext", {background, 0, 0, 2, 2, 5, 5, 1, 1, 255, 1}, "undefined"},
            {"draw_background_general", {background, 0, 0, 2, 2, 5, 5, 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
            {"draw_background_tiled", {background, 0, 0}, "undefined"},
            {"draw_background_tiled_ext", {background, 0, 0, 1, 1, 255, 1}, "undefined"},
        };
        rows.insert(rows.end(), drawn.begin(), drawn.end());
    }
    rows.push_back({"draw_self", {}, "undefined"});
    ExpectKinds(rows);
}

// The texture getters hand out pointers; a missing resource leaves the
// answer unset, a sprite they cannot take answers the number -1.
TEST_F(GraphicResultKinds, TextureAndUvRowsAnswerPointersArraysAndNumbers)
{
    const double s = BitmapSprite(), b = Background_CreateBlank(), vector = SpriteOfKind(SPRITE_KIND_VECTOR),
                 rig = SpriteOfKind(SPRITE_KIND_SKELETAL);
    const double font = Font_CreateFromSprite(int32_t(s), 48, false, 0);
    ASSERT_TRUE(Font_IsValid(int32_t(font)));
    const Val texture = Builtins_CallNamed(nullptr, nullptr, "sprite_get_texture", {s, 0});
    KeptValues kept(TextureScale);
    ExpectKinds({
        {"sprite_get_uvs", {s, 0}, "array"},
        {"sprite_get_uvs", {kMissing, 0}, "undefined"},
        {"sprite_get_uvs", {vector, 0}, "undefined"},
        {"background_get_uvs", {b, 0}, "array"},
        {"background_get_uvs", {kMissing, 0}, "undefined"},
        {"font_get_uvs", {font, 0}, "array"},
        {"font_get_uvs", {kMissing, 0}, "undefined"},
        {"sprite_get_texture", {s, 0}, "ptr"},
        {"sprite_get_texture", {s, -1}, "ptr"},
        {"sprite_get_texture", {kMissing, 0}, "undefined"},
        {"sprite_get_texture", {vector, 0}, "number"},
        {"sprite_get_texture", {rig, 0}, "number"},
        {"background_get_texture", {b}, "ptr"},
        {"background_get_texture", {kMissing}, "undefined"},
        {"font_get_texture", {font}, "ptr"},
        {"font_get_texture", {kMissing}, "undefined"},
        {"texture_exists", {texture}, "number"},
        {"texture_exists", {-1}, "number"},
        {"texture_set_interpolation", {0}, "undefined"},
        {"texture_set_interpolation_ext", {0, 0}, "undefined"},
        {"texture_set_blending", {1}, "undefined"},
        {"texture_set_repeat", {0}, "undefined"},
        {"texture_set_repeat_ext", {0, 0}, "undefined"},
        {"texture_get_width", {texture}, "number"},
        {"texture_get_height", {texture}, "number"},
        {"texture_preload", {texture}, "undefined"},
        {"texture_set_priority", {texture, 1}, "undefined"},
        {"texture_global_scale", {1}, "undefined"},
        {"texture_get_uvs", {texture}, "array"},
        {"texture_get_uvs", {-1}, "array"},
    });
}

TEST_F(GraphicResultKinds, SurfaceAndScreenRows)
{
    const double id = Builtins_CallNamed(nullptr, nullptr, "surface_create", {16, 16}).Real();
    const double other = Builtins_CallNamed(nullptr, nullptr, "surface_create", {8, 8}).Real();
    ASSERT_GE(id, 0);
    ASSERT_GE(other, 0);
    const std::string file = testing::TempDir() + "graphic_result_kinds.png";
    Path_AddToWhitelist(&WriteWhitelist, file.c_str(), false);
    ExpectKinds({
        {"surface_create", {kMissing, kMissing}, "number"},
        {"surface_create_ext", {1, 2, 3}, "number"},
        {"surface_resize", {id, 32, 32}, "number"},
        {"surface_resize", {id, 0, 32}, "undefined"},
        {"surface_resize", {kMissing, 32, 32}, "undefined"},
        {"surface_resize", {double(ApplicationSurfaceId), 64, 64}, "number"},
        {"surface_exists", {id}, "number"},
        {"surface_exists", {kMissing}, "number"},
        {"surface_get_width", {id}, "number"},
        {"surface_get_width", {kMissing}, "number"},
        {"surface_get_height", {id}, "number"},
        {"surface_get_texture", {id}, "ptr"},
        {"surface_get_texture", {kMissing}, "ptr"},
        {"surface_set_target", {id}, "number"},
        {"surface_reset_target", {}, "number"},
        {"surface_set_target_ext", {0, id}, "number"},
        {"surface_reset_target", {}, "number"},
        {"surface_reset_target", {}, "number"},
        {"draw_surface", {id, 0, 0}, "undefined"},
        {"draw_surface_ext", {id, 0, 0, 1, 1, 0, 255, 1}, "undefined"},
        {"draw_surface_stretched", {id, 0, 0, 8, 8}, "undefined"},
        {"draw_surface_stretched_ext", {id, 0, 0, 8, 8, 255, 1}, "undefined"},
        {"draw_surface_part", {id, 0, 0, 4, 4, 0, 0}, "undefined"},
        {"draw_surface_part", {kMissing, 0, 0, 4, 4, 0, 0}, "undefined"},
        {"draw_surface_part_ext", {id, 0, 0, 4, 4, 0, 0, 1, 1, 255, 1}, "undefined"},
        {"draw_surface_general", {id, 0, 0, 4, 4, 0, 0, 1, 1, 0, 1, 2, 3, 4, 1}, "undefined"},
        {"draw_surface_tiled", {id, 0, 0}, "undefined"},
        {"draw_surface_tiled_ext", {id, 0, 0, 1, 1, 255, 1}, "undefined"},
        {"surface_save", {id, file}, "undefined"},
        {"surface_save_part", {id, file, 0, 0, 4, 4}, "undefined"},
        {"surface_getpixel", {id, 1, 1}, "number"},
        {"surface_getpixel", {id, -1, 1}, "number"},
        {"surface_getpixel", {kMissing, 1, 1}, "undefined"},
        {"surface_getpixel_ext", {id, 1, 1}, "number"},
        {"surface_getpixel_ext", {kMissing, 1, 1}, "undefined"},
        {"surface_copy", {id, 0, 0, other}, "undefined"},
        {"surface_copy_part", {id, 0, 0, other, 0, 0, 4, 4}, "undefined"},
        {"surface_free", {other}, "undefined"},
        {"screen_save", {file}, "undefined"},
        {"screen_save_part", {file, 0, 0, 4, 4}, "undefined"},
        {"draw_getpixel", {1, 1}, "number"},
        {"draw_getpixel_ext", {1, 1}, "number"},
    });
    std::remove(file.c_str());
}

TEST_F(GraphicResultKinds, DisplayAndWindowRows)
{
    // UserResized: window_set_rectangle marks the window as sized by the game.
    KeptValues kept(RequestedMultisample, DisplayVSync, WindowMinWidth, WindowMaxWidth, WindowMinHeight,
                    WindowMaxHeight, CursorConstant, CursorEntry, UserResized);
    const std::string caption = Window_GetCaption();
    ExpectKinds({
        {"display_get_width", {}, "number"},
        {"display_get_height", {}, "number"},
        {"display_get_colordepth", {}, "number"},
        {"display_get_frequency", {}, "number"},
        {"display_get_orientation", {}, "number"},
        {"display_test_all", {640, 480, 60, 32}, "number"},
        {"display_reset", {0, 0}, "undefined"},
        {"display_mouse_get_x", {}, "number"},
        {"display_mouse_get_y", {}, "number"},
        {"display_mouse_set", {0, 0}, "undefined"},
        {"display_get_windows_vertex_buffer_method", {}, "number"},
        {"display_get_windows_alternate_sync", {}, "number"},
        {"display_set_windows_vertex_buffer_method", {0}, "number"},
        {"display_set_windows_alternate_sync", {0}, "number"},
        {"display_set_ui_visibility", {0}, "number"},
        {"window_set_visible", {1}, "undefined"},
        {"window_get_visible", {}, "number"},
        {"window_set_fullscreen", {0}, "undefined"},
        {"window_get_fullscreen", {}, "number"},
        {"window_set_showborder", {1}, "undefined"},
        {"window_get_showborder", {}, "number"},
        {"window_set_showicons", {1}, "undefined"},
        {"window_get_showicons", {}, "number"},
        {"window_set_stayontop", {1}, "undefined"},
        {"window_get_stayontop", {}, "number"},
        {"window_set_sizeable", {1}, "undefined"},
        {"window_get_sizeable", {}, "number"},
        {"window_set_caption", {caption}, "undefined"},
        {"window_get_caption", {}, "string"},
        {"window_set_cursor", {double(CursorConstant)}, "undefined"},
        {"window_get_cursor", {}, "number"},
        {"window_set_color", {0}, "undefined"},
        {"window_set_colour", {0}, "undefined"},
        {"window_get_color", {}, "number"},
        {"window_get_colour", {}, "number"},
        {"window_set_min_width", {double(WindowMinWidth)}, "undefined"},
        {"window_set_max_width", {double(WindowMaxWidth)}, "undefined"},
        {"window_set_min_height", {double(WindowMinHeight)}, "undefined"},
        {"window_set_max_height", {double(WindowMaxHeight)}, "undefined"},
        {"window_set_position", {0, 0}, "undefined"},
        {"window_set_size", {640, 480}, "undefined"},
        {"window_set_rectangle", {0, 0, 640, 480}, "undefined"},
        {"window_center", {}, "undefined"},
        {"window_default", {}, "undefined"},
        {"window_get_x", {}, "number"},
        {"window_get_y", {}, "number"},
        {"window_get_width", {}, "number"},
        {"window_get_height", {}, "number"},
        {"window_get_visible_rects", {0, 0, 10, 10}, "array"},
        {"window_mouse_get_x", {}, "number"},
        {"window_mouse_get_y", {}, "number"},
        {"window_mouse_set", {0, 0}, "undefined"},
        {"window_view_mouse_get_x", {0}, "number"},
        {"window_view_mouse_get_y", {0}, "number"},
        {"window_view_mouse_set", {0, 0, 0}, "undefined"},
        {"window_views_mouse_get_x", {}, "number"},
        {"window_views_mouse_get_y", {}, "number"},
        {"window_views_mouse_set", {0, 0}, "undefined"},
    });
}

TEST_F(GraphicResultKinds, LegacyTileRows)
{
    CRoomData room;
    ActiveRoom = &room;
    const double b = Background_CreateBlank();
    ExpectKinds({
        {"tile_get_ids", {}, "undefined"},           // a room without tiles answers nothing
        {"tile_get_ids_at_depth", {5}, "undefined"},
        {"tile_add", {kMissing, 0, 0, 8, 8, 0, 0, 5}, "number"},
    });
    const double id = Builtins_CallNamed(nullptr, nullptr, "tile_add", {b, 0, 0, 8, 8, 0, 0, 5}).Real();
    std::vector<KindRow> rows;
    for (double tile : {id, double(kMissing)}) {
        for (const char* getter : {"tile_get_x", "tile_get_y", "tile_get_left", "tile_get_top", "tile_get_width",
                                   "tile_get_height", "tile_get_depth", "tile_get_visible", "tile_get_xscale",
                                   "tile_get_yscale", "tile_get_blend", "tile_get_alpha", "tile_get_background",
                                   "tile_exists"})
            rows.push_back({getter, {tile}, "number"});
        const std::vector<KindRow> setters = {
            {"tile_set_visible", {tile, 1}, "undefined"},
            {"tile_set_background", {tile, b}, "undefined"},
            {"tile_set_region", {tile, 0, 0, 8, 8}, "undefined"},
            {"tile_set_position", {tile, 1, 2}, "undefined"},
            {"tile_set_depth", {tile, 5}, "undefined"},
            {"tile_set_scale", {tile, 1, 1}, "undefined"},
            {"tile_set_blend", {tile, 255}, "undefined"},
            {"tile_set_alpha", {tile, 1}, "undefined"},
        };
        rows.insert(rows.end(), setters.begin(), setters.end());
    }
    const std::vector<KindRow> roomRows = {
        {"tile_get_count", {}, "number"},
        {"tile_get_id", {0}, "number"},
        {"tile_get_id", {kMissing}, "number"},
        {"tile_get_ids", {}, "array"},
        {"tile_get_ids", {5}, "undefined"},  // with an argument: reported, no answer
        {"tile_get_ids_at_depth", {5}, "array"},
        {"tile_get_ids_at_depth", {6}, "array"},
        {"tile_layer_find", {5, 1, 2}, "number"},
        {"tile_layer_find", {6, 1, 2}, "number"},
        {"tile_layer_hide", {5}, "undefined"},
        {"tile_layer_show", {5}, "undefined"},
        {"tile_layer_shift", {5, 1, 1}, "undefined"},
        {"tile_layer_depth", {5, 6}, "undefined"},
        {"tile_layer_delete_at", {6, 0, 0}, "undefined"},
        {"tile_layer_delete", {6}, "undefined"},
        {"tile_delete", {kMissing}, "undefined"},
    };
    rows.insert(rows.end(), roomRows.begin(), roomRows.end());
    ExpectKinds(rows);
    ActiveRoom = nullptr;
}

// Without a skeleton each row gives its default: -1 for the setters and
// drawers, 0 for the numeric getters, a string without text for the names,
// and the two arrays with nothing in them.
TEST_F(GraphicResultKinds, SkeletonRowsWithoutASkeleton)
{
    const double bitmap = BitmapSprite(), rig = SpriteOfKind(SPRITE_KIND_SKELETAL);
    const int32_t list = DsList_NewIndex();
    DS_Lists.slots[list] = new CDS_List();
    std::vector<KindRow> rows = {
        {"skeleton_animation_set", {"walk"}, "number"},
        {"skeleton_animation_get", {}, "string"},
        {"skeleton_animation_mix", {"a", "b", 1}, "number"},
        {"skeleton_animation_set_ext", {"walk", 1}, "number"},
        {"skeleton_animation_get_ext", {1}, "string"},
        {"skeleton_animation_get_duration", {"walk"}, "number"},
        {"skeleton_animation_get_frames", {"walk"}, "number"},
        {"skeleton_animation_clear", {0}, "number"},
        {"skeleton_skin_set", {"skin", 0}, "number"},
        {"skeleton_skin_get", {0, 0}, "string"},
        {"skeleton_attachment_set", {"slot", "name"}, "number"},
        {"skeleton_attachment_get", {"slot", 0}, "string"},
        {"skeleton_attachment_create", {"name", bitmap, 0, 0, 0, 1, 1, 0}, "number"},
        {"skeleton_collision_draw_set", {1}, "number"},
        {"skeleton_bone_data_get", {"bone", double(list)}, "number"},
        {"skeleton_bone_data_set", {"bone", double(list)}, "number"},
        {"skeleton_bone_state_get", {"bone", double(list)}, "number"},
        {"skeleton_bone_state_set", {"bone", double(list)}, "number"},
        {"draw_skeleton", {rig, "a", "s", 0, 0, 0, 1, 1, 0, 255, 1}, "number"},
        {"draw_skeleton_time", {rig, "a", "s", 0, 0, 0, 1, 1, 0, 255, 1}, "number"},
        {"draw_skeleton_instance", {12345, "a", "s", 0, 0, 0, 1, 1, 0, 255, 1}, "number"},
        {"draw_skeleton_collision", {rig, "a", 0, 0, 0, 1, 1, 0, 255}, "number"},
        {"skeleton_animation_get_frame", {0}, "number"},
        {"skeleton_animation_set_frame", {0, 1}, "number"},
        {"skeleton_get_minmax", {}, "array"},
        {"skeleton_get_num_bounds", {}, "number"},
        {"skeleton_get_bounds", {0}, "array"},
    };
    for (double sprite : {rig, bitmap})
        for (const char* lister : {"skeleton_animation_list", "skeleton_skin_list", "skeleton_slot_data"})
            rows.push_back({lister, {sprite, double(list)}, "number"});
    ExpectKinds(rows);
    // The bounds answer [0, ""]: a count, then a name.
    const Val bounds = Builtins_CallNamed(nullptr, nullptr, "skeleton_get_bounds", {0});
    RValue* name = Value_ArrayElementOrNull(const_cast<RValue*>(&bounds.v), ArrayIndex_Make(0, 1));
    ASSERT_NE(name, nullptr);
    Val element;
    Value_CopyReference(&element.v, name);
    EXPECT_EQ(KindOf(element), "string");
    delete DS_Lists.slots[list];
    DS_Lists.slots[list] = nullptr;
}

// The high-score table is drawn with the text rows and answers nothing.
TEST_F(GraphicResultKinds, TheHighScoreTableIsDrawnAndAnswersNothing)
{
    if (Code_Function_Find("draw_highscore") < 0) Interaction_RegisterBuiltins();
    ExpectKinds({{"draw_highscore", {0, 0, 200, 105}, "undefined"}});
}

}  // namespace
