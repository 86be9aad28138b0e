// The tetherball and the swing seat hang from their frames by no joint: a
// spring impulse pulls them back to their creation point every step.
#pragma once

#include "game/toys/toy_common.h"

namespace kwl {

inline void Tether_Spring(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    ApplyImpulse(c, x, y, (x - GetReal(c, V::x_start)) * -2, (y - GetReal(c, V::y_start)) * -2);
}

// The charge runs down and the glow flickers while it lasts.
inline void Tether_Discharge(Ctx& c)
{
    if (!Gt(GetReal(c, V::fast), 0)) return;
    Set(c, V::fast, GetReal(c, V::fast) - 0.0125);
    Set(c, V::my_tex_glow, Toy_GlowTexture(c));
}

// The rope from the toy's centre to its hanging point (ax, ay, top): its
// length in space, the ground distance and its slope above the ground.
inline void Tether_HangRope(Ctx& c, double ax, double ay, double top)
{
    const double x = X(c);
    const double y = Y(c);
    Set(c, V::rope_length, CallBuiltin(c, KWL_BUILTIN("point_distance_3d"), {x, y, Get(c, V::z), ax, ay, top}));
    Set(c, V::ball_distance_from_pole, PointDistance(c, x, y, ax, ay));
    Set(c, V::rope_slope,
        CallBuiltin(c, KWL_BUILTIN("darccos"), {Get(c, V::ball_distance_from_pole) / Get(c, V::rope_length)}));
}

// Set-up shared by both: held still in angle, body moved 30 pixels east so it
// swings from the start; the spring centre stays the creation point.
inline void Tether_Create(Ctx& c, double z)
{
    Set(c, V::z, z);
    Set(c, V::spin, 0);
    Set(c, V::fast, 0);
    Set(c, V::my_tex_glow, Toy_GlowTexture(c));
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
    Set(c, V::x_start, GetB(c, KWL_BVAR("x")));
    Set(c, V::y_start, GetB(c, KWL_BVAR("y")));
}

// The body starts 30 pixels east of its spring centre, already swinging,
// with no rope measured yet.
inline void Tether_StartSwung(Ctx& c)
{
    BuiltinVar& px = KWL_BVAR("phy_position_x");
    SetB(c, px, GetB(c, px).real() + 30);
    Set(c, V::rope_length, 0);
    Set(c, V::rope_dir, 0);
    Set(c, V::ball_distance_from_pole, 0);
    Set(c, V::rope_slope, 0);
}

// A dash into the toy: pushed from the contact point (kx, ky per pixel),
// charged, and a swing sound unless it is still playing.
inline void Tether_DashHit(Ctx& c, double kx, double ky, VariableId emitter, int32_t sound)
{
    if (!Toy_DashHits(GetOther(c, V::dead), GetOther(c, V::sprint_timer))) return;
    const double x = X(c);
    const double y = Y(c);
    ApplyImpulse(c, x, y, (x - ContactX(c)) * kx, (y - ContactY(c)) * ky);
    Set(c, V::fast, 1);
    Toy_PlayUnlessPlaying(c, emitter, sound);
}

// The glow and the charged strike: 15 damage, a knock of 3000.
inline bool Tether_Strike(Ctx& c)
{
    if (!Gt(GetReal(c, V::fast), 0.1)) return false;
    return Toy_StrikeEnemy(c, 15, 3000);
}

// Draw, first: the floor shadow, culling off for it and back on after.
inline void Tether_DrawShadow(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Toy_Shadow(c, 16);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
}

// The rope's turn about the toy's centre: tilted by rope_slope - 90 about y,
// then turned by `turn` about the vertical.
inline void Tether_RopeTransform(Ctx& c, double x, double y, double z, const Val& turn)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {GetReal(c, V::rope_slope) - 90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {turn});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
}

// The toy's model, textured by the variable `tex`, turned by spin -
// phy_rotation about its centre.
inline void Tether_DrawModel(Ctx& c, double x, double y, double z, VariableId tex)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Toy_TurnZ(c, x, y, 0, GetReal(c, V::spin) - GetB(c, KWL_BVAR("phy_rotation")).real());
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, tex)});
}

// While charged (fast > 0): `shape` drawn unlit, additive, at alpha fast.
template <typename Shape>
void Tether_DrawGlow(Ctx& c, Shape shape)
{
    const double fast = GetReal(c, V::fast);
    if (!Gt(fast, 0)) return;
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fast});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    shape();
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}

}  // namespace kwl
