// Helpers the effect and zone objects share: the pause test, the turn of a
// 3D shape about its own vertical axis, and the built-ins they all call.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// The match holds still while game_pause is anything but the number 0.
inline bool Effect_Paused() { return !Is(GetGlobal(V::game_pause), 0); }

inline Val Effect_Texture(Ctx& c, int32_t background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {background});
}

inline Val Effect_Choose(Ctx& c, Args values)
{
    return CallBuiltin(c, KWL_BUILTIN("choose"), values);
}

// The start of a pulsing effect: its size, age 0, and a rate of its own,
// base + random(spread).
inline void Effect_Start(Ctx& c, double size, double base, double spread)
{
    c.At(1);
    Set(c, V::size, size);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    const Val r = Random(c, spread);
    c.At(4);
    Set(c, V::rate, r + Val(base));
}

// Ages a puff by rate sixtieths (one sixtieth as the game writes it, to 15
// digits), ends it at 1, and lifts it by rise x rate. False while paused.
inline bool Effect_AgeAndRise(Ctx& c, double rise = 1, bool evenPaused = false)
{
    if (!evenPaused && Effect_Paused()) return false;
    const Val rate = Get(c, V::rate);
    Set(c, V::time, Get(c, V::time) + rate * Val(0.0166666666666667));
    if (!Lt(Get(c, V::time).real(), 1)) InstanceDestroy(c);
    Set(c, V::z, Get(c, V::z) + Val(rise) * rate);
    return true;
}

// A collapse (arrow flash, implosion): time grows by rate + time / size x 4,
// so ever faster, and the effect ends when it reaches size.
inline void Effect_CollapseStep(Ctx& c)
{
    if (Effect_Paused()) return;
    const Val time = Get(c, V::time);
    Set(c, V::time, time + (Get(c, V::rate) + time / Get(c, V::size) * Val(4)));
    if (!Lt(Get(c, V::time).real(), Get(c, V::size).real())) InstanceDestroy(c);
}

// The additive-flash drawing shared by the flashes: box, then leave
// lighting on, blending normal and alpha 1.
inline void Effect_FlashBlock(Ctx& c, const Val& w, const Val& h)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(1) - Get(c, V::time)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - w, y - w, z - h, x + w, y + w, z + h, Get(c, V::my_tex), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// Three additive spheres of radius r, 1.5 r and 2 r about (x, y, z), the
// alpha given; leaves lighting on, blending normal and alpha 1.
inline void Effect_Spheres(Ctx& c, const Val& alpha, const Val& r, const Val& z, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y"));
    const Val radii[3] = {r, Val(1.5) * r, Val(2) * r};
    for (const Val& k : radii) {
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - k, y - k, z - k, x + k, y + k, z + k, tex, 1, 1, 8});
    }
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// The explosions' fireball: three additive spheres of radius size x time,
// size x 1.5 x time and size x 2 x time; leaves lighting on, blending
// normal, alpha 1 and texture repeat on.
inline void Effect_Fireball(Ctx& c, const Val& alpha, int32_t steps)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    const Val size = Get(c, V::size), time = Get(c, V::time);
    const Val radii[3] = {size * time, size * Val(1.5) * time, size * Val(2) * time};
    for (const Val& r : radii) {
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {x - r, y - r, z - r, x + r, y + r, z + r, Get(c, V::my_tex), 1, 1, steps});
    }
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// Ages an explosion by rate sixtieths and ends it at 1. False while paused.
inline bool Effect_Age(Ctx& c)
{
    if (Effect_Paused()) return false;
    Set(c, V::time, Get(c, V::time) + Val(0.0166666666666667) * Get(c, V::rate));
    if (!Lt(Get(c, V::time).real(), 1)) InstanceDestroy(c);
    return true;
}

// A picture on an upright quad (healing sparkle, music note) that shrinks
// with age towards (x, y, z) and fades; leaves lighting on and alpha 1.
inline void Effect_Picture(Ctx& c, const Val& tex)
{
    const Val time = Get(c, V::time);
    const Val s = Get(c, V::size) * (Val(1) - time);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(1) - time});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x - s, y - s, z + Val(2) * s, x + s, y + s, z - s, tex, 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// The super-arrow spark's glowing cube, scaled by scale about its centre;
// leaves lighting on, blending normal, alpha 1 and the identity transform.
inline void Effect_SparkCube(Ctx& c, const Val& scale)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, Val(0) - z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scale, scale, scale});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, V::my_tex_glow)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// A fresh glow colour of five for a spark.
inline void Effect_SparkColour(Ctx& c)
{
    const Val colour = Effect_Choose(c, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    Set(c, V::my_tex_glow, Effect_Texture(c, colour.i32()));
}

// A spark is shown when its draw beats (1 - fd) / 2.
inline bool Effect_SparkShows(Ctx& c)
{
    return Gt(Get(c, V::rando_var).real(), (1 - Get(c, V::fd).real()) * 0.5);
}

// World transform: turned by angle about the vertical line through (x, y).
inline void Effect_TurnAbout(Ctx& c, const Val& x, const Val& y, const Val& angle)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

// The state an unlit, unculled, repeating 3D effect draws in.
inline void Effect_BeginFlat(Ctx& c, int32_t blend)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {blend});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
}

// A puff's Draw End: `shape` drawn unlit at alpha 1 - time, repeating its
// texture; then lighting and alpha back.
template <typename Shape>
void Effect_DrawFading(Ctx& c, Shape shape)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(1) - Get(c, V::time)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    shape();
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// A ground zone's Draw opening: turned by image_angle about its centre, in
// the flat state with normal blending.
inline void Effect_BeginZone(Ctx& c)
{
    Effect_TurnAbout(c, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), GetB(c, KWL_BVAR("image_angle")));
    Effect_BeginFlat(c, 0);
}
// ... and its close: lighting and culling on, back to the identity.
inline void Effect_EndZone(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

// A zone's shared contact counter (on the zone, other): one more contact;
// true when it reached the zone's rate, which also starts it again.
inline bool Effect_CountContact(Ctx& c)
{
    SetOther(c, V::hurt_now, GetOther(c, V::hurt_now) + Val(1));
    if (Lt(GetOther(c, V::hurt_now).real(), GetOther(c, V::hurt_rt).real())) return false;
    SetOther(c, V::hurt_now, 0);
    return true;
}

// Self (a player) loses factor of its velocity unless FEARLESS is active.
inline void Effect_SlowPlayer(Ctx& c, double factor)
{
    if (!Is(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(8, 2)), 0)) return;
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), GetB(c, KWL_BVAR("phy_linear_velocity_x")) * Val(factor));
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), GetB(c, KWL_BVAR("phy_linear_velocity_y")) * Val(factor));
}

// Self (a player) overlaps the zone (other) where it stands.
inline bool Effect_PlayerInZone(Ctx& c)
{
    const Val zone = GetOtherB(c, KWL_BVAR("id"));
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {X(c), Y(c), zone}));
}

// A burn on a player (self; other is the fire): hurt, `damage` off, on fire;
// down at 0, else it cries and a human's pad rumbles; a bot is pushed away
// and sometimes dashes off sideways. The caller checks that the player is up
// and not already hurt.
void Effect_BurnPlayer(Ctx& c, double damage);

}  // namespace kwl
