// Helpers the thrown, lobbed and fiery projectiles share: the physics calls
// they make most, the shadow square and model transforms of their Draw
// events, the spray drops of the lying can, balloon and shell, and the
// flashes of a burst.
#pragma once

#include <cmath>

#include "game/projectiles/projectile_common.h"

namespace kwl {

inline double Lobbed_Z(Ctx& c) { return Get(c, V::z).real(); }
inline double Lobbed_PhyRotation(Ctx& c) { return GetB(c, KWL_BVAR("phy_rotation")).real(); }
inline void Lobbed_Add(Ctx& c, VariableId id, double d) { Set(c, id, Get(c, id) + Val(d)); }

// physics_apply_local_impulse at the body's origin along its own axes.
inline void Lobbed_LocalImpulse(Ctx& c, const Val& ix, const Val& iy)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, ix, iy});
}
inline void Lobbed_AngularImpulse(Ctx& c, const Val& a)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {a});
}
// Both components of the body's velocity multiplied by k.
inline void Lobbed_ScaleVelocity(Ctx& c, double k)
{
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), GetB(c, KWL_BVAR("phy_linear_velocity_x")) * Val(k));
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), GetB(c, KWL_BVAR("phy_linear_velocity_y")) * Val(k));
}
inline void Lobbed_StopVelocity(Ctx& c)
{
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
}

// A fading projectile shows only in steps with an odd age.
inline bool Lobbed_Blinked(Ctx& c, double below)
{
    return Lt(Alpha(c), below) && Eq(std::fmod(Get(c, V::timey).real(), 2.0), 0);
}

// A Draw's opening: nothing in the steps a fading projectile skips (false),
// else lighting off for the unlit model.
inline bool Lobbed_DrawOpens(Ctx& c, double below)
{
    if (Lobbed_Blinked(c, below)) return false;
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    return true;
}

// The pitch of one of obj_ctrl's emitters set to base + random(spread), then
// the sound played on it once.
inline void Lobbed_Sound(Ctx& c, VariableId emitterVar, double base, double spread, const Val& sound)
{
    const Val emitter = GetOf(Obj::obj_ctrl, emitterVar);
    const Val pitch = Val(base) + Random(c, spread);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}
// The same with one of the two blast sounds, chosen after the pitch is drawn.
inline void Lobbed_BlastSound(Ctx& c, VariableId emitterVar, double base, double spread)
{
    const Val emitter = GetOf(Obj::obj_ctrl, emitterVar);
    const Val pitch = Val(base) + Random(c, spread);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    const Val sound = CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_grenade_explode, Snd::snd_grenade_explode2});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}

// The shadow: a square of bg_shadow at height 1, culling off while drawn.
inline void Lobbed_Shadow(Ctx& c, double x, double y, double half)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - half, y - half, 1, x + half, y + half, 1, Texture(c, Bg::bg_shadow), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
}
// A turn by angle about the vertical axis through (x, y, z).
inline void Lobbed_TurnZ(Ctx& c, double x, double y, double z, double angle)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
}
// Laid on its side, turned with the body about (x, y, z), lifted by 6.
inline void Lobbed_LaidDown(Ctx& c, double x, double y, double z)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-Lobbed_PhyRotation(c)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z + 6});
}
inline void Lobbed_DrawModel(Ctx& c, const Val& model, double x, double y, double z, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, z, tex});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
// The whole drawing of a projectile that lies on its side (unlit): its
// shadow while airborne, then the model laid down and drawn `lift` above z.
inline void Lobbed_DrawLying(Ctx& c, const Val& model, double lift, const Val& tex)
{
    const double x = X(c);
    const double y = Y(c);
    const double z = Lobbed_Z(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    if (Gt(z, 0)) Lobbed_Shadow(c, x, y, 9);
    Lobbed_LaidDown(c, x, y, z);
    Lobbed_DrawModel(c, model, x, y, z + lift, tex);
}

// One drop sprayed from a lying projectile (other inside the with) along its
// own y axis, give or take 2 degrees; soda drops leave no puddle.
inline void Lobbed_SprayDrop(Ctx& c, double pushBase, double pushSpread, int32_t background, bool soda)
{
    const Val drop = InstanceCreate(c, X(c), Y(c), Obj::obj_water_bullet);
    for (With w(c, drop.i32()); w; w.Next()) {
        const Val turn = Random(c, 4);
        SetB(c, KWL_BVAR("phy_rotation"), GetOtherB(c, KWL_BVAR("phy_rotation")) + Val(90) - Val(2) + turn);
        const Val push = Val(pushBase) + Random(c, pushSpread);
        Lobbed_LocalImpulse(c, push, 0);
        Set(c, V::z, 8);
        const Val arc = Random(c, 0.1);
        Set(c, V::drop, (arc + Val(0.3)) * Val(2));
        Set(c, V::tex, Texture(c, background));
        if (soda) Set(c, V::is_soda, 1);
    }
}

// A flash of a burst at (x, y) at height z, of the given size and rate.
inline void Lobbed_Flash(Ctx& c, int32_t object, double x, double y, const Val& z, double size, double rate)
{
    const Val id = InstanceCreate(c, x, y, object);
    for (With w(c, id.i32()); w; w.Next()) {
        Set(c, V::z, z);
        Set(c, V::size, size);
        Set(c, V::rate, rate);
    }
}

// The ring of flame shots of a burst: heading step × k, then the push, then
// the height.
inline void Lobbed_FlameRing(Ctx& c, double x, double y, const Val& z, int count, double step, double push)
{
    for (int k = 0; k < count; ++k) {
        const Val flame = InstanceCreate(c, x, y, Obj::obj_flame_bullet);
        for (With w(c, flame.i32()); w; w.Next()) {
            SetB(c, KWL_BVAR("phy_rotation"), step * k);
            Lobbed_LocalImpulse(c, push, 0);
            Set(c, V::z, z);
        }
    }
}

// Ten flame puffs in the 100 by 100 square around (x, y); yFirst draws the
// vertical offset before the horizontal one.
inline void Lobbed_FlameScatter(Ctx& c, double x, double y, bool yFirst)
{
    for (int i = 0; i < 10; ++i) {
        Val rx, ry;
        if (yFirst) {
            ry = Random(c, 100);
            rx = Random(c, 100);
        } else {
            rx = Random(c, 100);
            ry = Random(c, 100);
        }
        InstanceCreate(c, x - 50 + rx.real(), y - 50 + ry.real(), Obj::obj_flame);
    }
}

// The id of other, for a with on the touched instance.
inline int32_t Lobbed_OtherId(Ctx& c) { return GetOtherB(c, KWL_BVAR("id")).i32(); }

}  // namespace kwl
