// Helpers the player's direct-fire projectiles share: the pause gate of their
// Step events, the life fade, the wall and player caps and the draw set-up.
#pragma once

#include <cmath>

#include "game/waves/enemy_common.h"

namespace kwl {

// Step events do nothing while the match is paused.
inline bool Projectile_Paused() { return !Eq(GetGlobalReal(V::game_pause), 0); }

inline double Alpha(Ctx& c) { return GetB(c, KWL_BVAR("image_alpha")).real(); }
inline void SetAlpha(Ctx& c, double a) { SetB(c, KWL_BVAR("image_alpha"), a); }

// A projectile's start: its life in image_alpha, age 0, flying at height z,
// not yet spent.
inline void Projectile_Fresh(Ctx& c, double life, double z)
{
    SetAlpha(c, life);
    Set(c, V::timey, 0);
    Set(c, V::z, z);
    Set(c, V::hit, 0);
}

// image_alpha -= step; destroyed once it is at most 0 (tolerant test).
inline void Projectile_Fade(Ctx& c, double step)
{
    SetAlpha(c, Alpha(c) - step);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}

// Spent, and the remaining life capped at cap.
inline void Projectile_Spend(Ctx& c, double cap)
{
    Set(c, V::hit, 1);
    if (Gt(Alpha(c), cap)) SetAlpha(c, cap);
}

// The first wall contact of a live projectile spends it; a spent one is not
// changed by a wall.
inline void Projectile_WallHit(Ctx& c, double cap)
{
    if (!Is(Get(c, V::hit), 0)) return;
    Projectile_Spend(c, cap);
}

// The state every member's Create starts with, in its order: damage, life,
// age, height, live flag and the random height rule.
inline void Projectile_Start(Ctx& c, double damage, double life)
{
    Set(c, V::dmg_amt, damage);
    Projectile_Fresh(c, life, 31);
    const Val r = Random(c, 1);
    Set(c, V::drop, r - Val(0.5));
}

// The texture of one of the five gumball and confetti colours.
inline Val Projectile_ColourTexture(Ctx& c)
{
    const Val bg = CallBuiltin(c, KWL_BUILTIN("choose"),
                               {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {bg});
}

}  // namespace kwl
