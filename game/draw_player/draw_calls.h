// The 3D and render-state built-ins that the player's drawing calls many
// times, as small typed wrappers (one built-in call each).
#pragma once

#include "game/player/player_common.h"

namespace draw_player {

using namespace kwl;

// Backgrounds more than one of the drawings use.
inline constexpr int32_t BgBlue = Bg::bg_blue, BgRed2 = Bg::bg_red2;

// v == k: kwl's one equality.
using kwl::Is;

inline void Lighting(Ctx& c, int on) { CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {Val(on)}); }
inline void AlphaBlend(Ctx& c, int on) { CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {Val(on)}); }
inline void BlendMode(Ctx& c, int mode) { CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {Val(mode)}); }
inline void Repeat(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {Val(1)}); }
inline void Alpha(Ctx& c, Val a) { CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {std::move(a)}); }
inline void AlphaTest(Ctx& c, int on) { CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {Val(on)}); }
inline void Culling(Ctx& c, int on) { CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {Val(on)}); }
inline void Colour(Ctx& c, Val colour) { CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {std::move(colour)}); }
inline Val Texture(Ctx& c, int32_t background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(background)});
}
inline void Identity(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {}); }
inline void Translate(Ctx& c, double dx, double dy, double dz)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(dx), Val(dy), Val(dz)});
}
inline void Scale(Ctx& c, double sx, double sy, double sz)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {Val(sx), Val(sy), Val(sz)});
}
inline void RotateX(Ctx& c, double a) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {Val(a)}); }
inline void RotateY(Ctx& c, double a) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {Val(a)}); }
inline void RotateZ(Ctx& c, double a) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Val(a)}); }
// Turns what follows by `angle` about the vertical line through (x, y, pivotZ).
inline void TurnAbout(Ctx& c, double x, double y, double angle)
{
    Translate(c, -x, -y, 0);
    RotateZ(c, angle);
    Translate(c, x, y, 0);
}
inline void ModelDraw(Ctx& c, const Val& model, double x, double y, double z, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, Val(x), Val(y), Val(z), tex});
}
inline void Ellipsoid(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, const Val& tex,
                      int steps)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(1), Val(1), Val(steps)});
}
inline void Cylinder(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, const Val& tex,
                     int closed, int steps)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(1), Val(1), Val(closed), Val(steps)});
}
inline void Cone(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, const Val& tex, int closed,
                 int steps)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cone"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(1), Val(1), Val(closed), Val(steps)});
}
inline void Block(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(1), Val(1)});
}
inline void Wall(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(1), Val(1)});
}
inline void Floor(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(1), Val(1)});
}

}  // namespace draw_player
