// Rules the physics toys share: the take button of the balls and the board,
// the dash test, the kick glow, the enemy strike, the bounce boost and the
// turn of a model about its own position.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

inline constexpr double TakeReach = 54;
inline constexpr double GamepadFace3 = 32771;
inline constexpr double KeyE = 69;

// True when the player (self of c) pressed the take button this step: its own
// gamepad's face button 3, or E for the player in slot 1.
inline bool Toy_TakePressed(Ctx& c)
{
    const Val pad = Get(c, V::controller_id);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {pad, GamepadFace3}))) return true;
    if (!Eq(GetB(c, KWL_BVAR("id")), GetGlobal(V::player1isme))) return false;
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {KeyE}));
}

// The nearest player to self, or noone.
inline int32_t Toy_NearestPlayer(Ctx& c)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_player}).i32();
}

// A dash sends a toy flying only early in the dash, and never from a downed player.
inline bool Toy_DashHits(const Val& dead, const Val& sprintTimer)
{
    const double factor = 1 - 0.5 * GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(1, 2)).real();
    return Is(dead, 0) && Gt(sprintTimer.real(), 20 * factor);
}

// A new glow colour at random.
inline Val Toy_GlowTexture(Ctx& c)
{
    const Val bg = CallBuiltin(c, KWL_BUILTIN("choose"), {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {bg});
}

// Plays sound on obj_ctrl's emitter at a pitch in [0.9, 1.1), unless the
// same sound is already playing.
inline void Toy_PlayUnlessPlaying(Ctx& c, VariableId emitterVar, int32_t sound)
{
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("audio_is_playing"), {sound}))) return;
    const Val emitter = GetOf(Obj::obj_ctrl, emitterVar);
    const Val pitch = Val(0.9) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    PlayOn(c, emitter, sound);
}

// The strike of a charged toy (self) on the enemy it touches (other): a
// burst, the gated hurt cry, damage, a push along the toy's heading and the
// death check. Returns true when the enemy was alive and is dead after it.
inline bool Toy_StrikeEnemy(Ctx& c, double damage, double force)
{
    bool killed = false;
    const double heading = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
    for (With w(c, enemy); w; w.Next()) {
        if (!Is(Get(c, V::dead), 0)) continue;
        InstanceCreate(c, X(c), Y(c), Obj::obj_explosion_special);
        Enemy_HurtSound(c);
        Set(c, V::hp, Get(c, V::hp) - Val(damage));
        Set(c, V::hitflash, 1);
        ApplyImpulse(c, X(c), Y(c), LengthdirX(force, heading), LengthdirY(force, heading));
        CallScript(c, Scr::scr_enem_kill, {});
        killed = Is(Get(c, V::dead), 1);
    }
    return killed;
}

// The first contact point of the collision being handled.
inline double ContactX(Ctx& c) { return GetB(c, KWL_BVAR("phy_collision_x"), 0).real(); }
inline double ContactY(Ctx& c) { return GetB(c, KWL_BVAR("phy_collision_y"), 0).real(); }

// A push on self from the contact point through its centre, k per pixel.
inline void Toy_PushFromContact(Ctx& c, double k)
{
    const double x = X(c);
    const double y = Y(c);
    ApplyImpulse(c, x, y, (ContactX(c) - x) * -k, (ContactY(c) - y) * -k);
}

// Turns the world transform about the vertical line through (x, y).
inline void Toy_TurnZ(Ctx& c, double x, double y, double z, double angle)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
}

// The floor shadow under a toy, one pixel above the floor.
inline void Toy_Shadow(Ctx& c, double half)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - half, y - half, 1, x + half, y + half, 1, Texture(c, Bg::bg_shadow), 1, 1});
}

// The take prompt above a toy at height z, fading in with fd.
inline void Toy_Prompt(Ctx& c, double fd, double z)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fd * 2});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val icon = Texture(c, GetOf(Obj::obj_ctrlp, V::icon_bg_x).i32());
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                {x - 6, y - 6, z + 16 + fd * 5, x + 6, y + 6, z + 16 + 20.6 + fd * 5, icon, 1, 1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

}  // namespace kwl
