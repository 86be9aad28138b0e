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

inline void Tether_ResetRope(Ctx& c)
{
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

}  // namespace kwl
