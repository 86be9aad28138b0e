// Helpers the thrown, lobbed and special projectiles share: the hit on an
// enemy, the gated hit sound, the spatter bursts, the shadow and the model
// draw about the projectile's own position.
#pragma once

#include "game/projectiles/projectile_common.h"

namespace kwl {

inline double PhyRotation(Ctx& c) { return GetB(c, KWL_BVAR("phy_rotation")).real(); }

// audio_emitter_pitch(emitter, base + random(range)), then the sound on it.
inline void Lob_PitchedSound(Ctx& c, const Val& emitter, double base, double range, int32_t sound)
{
    const Val pitch = Val(base) + Random(c, range);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    PlayOn(c, emitter, sound);
}

// A sound on obj_ctrl.sfx4 through the match-wide gate anticlip2: at most one
// in two steps (the controller's alarm 2 opens the gate again).
inline void Lob_GatedSound(Ctx& c, int32_t sound, double base, double range)
{
    if (!Is(GetOf(Obj::obj_ctrl, V::anticlip2), 0)) return;
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx4), base, range, sound);
    SetOn(Obj::obj_ctrl, V::anticlip2, 1);
    SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 2);
}

// The hit on an enemy, self the projectile and other the enemy: on the enemy
// (a with, the projectile as other) hp -= damage, hitflash, the optional
// flag (onfire or frozen), a push of `push` along the projectile's heading,
// then the kill script.
inline void Lob_StrikeEnemy(Ctx& c, const Val& damage, double push, VariableId flag = -1)
{
    const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
    for (With w(c, enemy); w; w.Next()) {
        Set(c, V::hp, Get(c, V::hp) - damage);
        Set(c, V::hitflash, 1);
        if (flag >= 0) Set(c, flag, 1);
        Enemy_KnockAlongOther(c, push);
        CallScript(c, Scr::scr_enem_kill, {});
    }
}

// n effect pieces at self's position, each at height z flying within
// `spread` degrees of self's heading; the piece keeps its own spd.
inline void Lob_Burst(Ctx& c, int32_t object, int n, const Val& z, double spread)
{
    const double x = X(c);
    const double y = Y(c);
    const double base = -spread - PhyRotation(c);
    for (int k = 0; k < n; ++k) {
        const Val id = InstanceCreate(c, x, y, object);
        for (With w(c, id.i32()); w; w.Next()) {
            Set(c, V::z, z);
            Set(c, V::dir, Val(base) + Random(c, 2 * spread));
            const double dir = Get(c, V::dir).real();
            const double spd = Get(c, V::spd).real();
            Set(c, V::xgo, LengthdirX(spd, dir));
            Set(c, V::ygo, LengthdirY(spd, dir));
        }
    }
}

// The fade flicker: nothing is drawn on even counts while image_alpha < 0.6.
inline bool Lob_Hidden(Ctx& c, VariableId counter)
{
    return Lt(Alpha(c), 0.6) && Eq(std::fmod(Get(c, counter).real(), 2.0), 0);
}

// The shadow square of half-size h one pixel above the ground.
inline void Lob_Shadow(Ctx& c, double h)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - h, y - h, 1, x + h, y + h, 1, Texture(c, Bg::bg_shadow), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
}

// The world transform that turns a model about (x, y, z): a spin of `spinY`
// about y (none when `hasSpin` is false), then `turnZ` about the vertical.
inline void Lob_TurnAbout(Ctx& c, double x, double y, double z, bool hasSpin, double spinY, double turnZ)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    if (hasSpin) CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {spinY});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {turnZ});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
}

// An unlit model at (x, y, z), then lighting on and the identity again.
inline void Lob_DrawModel(Ctx& c, VariableId model, double x, double y, double z, const Val& tex)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(model), x, y, z, tex});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

// One of the five glow colours' textures.
inline Val Lob_GlowTexture(Ctx& c)
{
    const Val bg = CallBuiltin(c, KWL_BUILTIN("choose"), {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    return Texture(c, bg.i32());
}

// Ground slide: velocity times k.
inline void Lob_SlowBody(Ctx& c, double k)
{
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), GetB(c, KWL_BVAR("phy_linear_velocity_x")) * Val(k));
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), GetB(c, KWL_BVAR("phy_linear_velocity_y")) * Val(k));
}

// fd -= step, copied into image_alpha; destroyed at 0 (the step goes on).
inline void Lob_FadeFd(Ctx& c, double step)
{
    Set(c, V::fd, Get(c, V::fd) - Val(step));
    SetB(c, KWL_BVAR("image_alpha"), Get(c, V::fd));
    if (!Gt(Get(c, V::fd).real(), 0)) InstanceDestroy(c);
}

inline void Lob_CapFd(Ctx& c, double cap)
{
    if (Gt(Get(c, V::fd).real(), cap)) Set(c, V::fd, cap);
}

// An arrow against something solid: spent, its fade capped at 0.5, and
// stuck once; in a crate or a breakable prop (`onlyWhileStanding`) only
// while that still has health.
inline void Arrow_Lodge(Ctx& c, bool onlyWhileStanding)
{
    c.At(1);
    Set(c, V::hit, 1);
    c.At(2);
    Lob_CapFd(c, 0.5);
    c.At(3);
    if (onlyWhileStanding && !Gt(GetOther(c, V::hp).real(), 0)) return;
    if (Is(Get(c, V::stuck), 0)) Set(c, V::stuck, 1);
}

}  // namespace kwl
