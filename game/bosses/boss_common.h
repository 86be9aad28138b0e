// Rules the bosses share: the end of a boss (corpse, kill count, wave end)
// and the sidestep a prop contact starts.
#pragma once

#include <cmath>

#include "engine/physics/physics_queries.h"
#include "game/waves/enemy_common.h"

namespace kwl {

// A boss's Destroy: its corpse, the kill, and the wave's end when it was the
// last enemy (it still counts itself while its Destroy runs) and no portal
// is open.
inline void Boss_End(Ctx& c)
{
    InstanceCreate(c, X(c), Y(c), Obj::obj_enemy_corpse);
    c.At(2);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(3);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && !InstanceExists(c, Obj::obj_portal))
        CallScript(c, Scr::scr_waveend, {});
}

// A contact with a prop starts a sidestep unless one is running.
inline void Boss_StartStrafe(Ctx& c)
{
    if (!Above(Get(c, V::strafe), 0)) Set(c, V::strafe, 1);
}

// A push in direction (degrees) presses the boss's body against a static
// body it touches: its part into that body (along the contact's normal),
// which the body stops, is more than `least` of it (0: any part). With an
// object index, only the bodies of that object and its descendants count.
inline bool Boss_PushIntoWall(Ctx& c, double direction, double least = 0, int32_t walls = -1)
{
    constexpr int Most = 8;
    float nx[Most], ny[Most];
    const int n = Physics_StaticContactNormals(c.self, nx, ny, Most, walls);
    const double sx = LengthdirX(1, direction), sy = LengthdirY(1, direction);
    for (int i = 0; i < n; ++i)
        if (sx * nx[i] + sy * ny[i] > least) return true;
    return false;
}

}  // namespace kwl

namespace kwl {

// The birth cry: once on sfx4 unless it already plays, and on the PS4 the
// human players' pad speakers as well.
inline void Boss_BirthCry(Ctx& c, int32_t sound)
{
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("audio_is_playing"), {sound}))) return;
    Enemy_Sfx4(c, sound, 1);
    if (!Is(GetGlobal(V::is_ps4), 1)) return;
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!Is(Get(c, V::ai_on), 0)) continue;
        const Val pad = GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, Get(c, V::controller_id).i32()));
        PlayOn(c, pad, sound, 1);
    }
}

// obj_implosion or obj_explosion with its size and height.
inline Val Boss_Blast(Ctx& c, int32_t object, double x, double y, double size, const Val& z)
{
    const Val id = InstanceCreate(c, x, y, object);
    SetOn(id.i32(), V::size, size);
    SetOn(id.i32(), V::z, z);
    return id;
}

// A projectile made at (x, y), turned to rotation and pushed along its own
// x axis.
inline Val Boss_Launch(Ctx& c, int32_t object, double x, double y, const Val& rotation, double force)
{
    const Val id = InstanceCreate(c, x, y, object);
    for (With w(c, id.i32()); w; w.Next()) {
        SetB(c, KWL_BVAR("phy_rotation"), rotation);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, force, 0});
    }
    return id;
}

// A shock wave: every player within radius is pushed along the boss's facing;
// a standing player not already hurt also takes the damage.
inline void Boss_ShockWave(Ctx& c, double radius, double impulse, double damage)
{
    const double bx = X(c);
    const double by = Y(c);
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    for (With w(c, Obj::obj_player); w; w.Next()) {
        const double px = X(c);
        const double py = Y(c);
        if (!Lt(PointDistance(c, px, py, bx, by), radius)) continue;
        ApplyImpulse(c, px, py, LengthdirX(impulse, facing), LengthdirY(impulse, facing));
        Enemy_HurtPlayer(c, damage);
    }
}

// Five smoke puffs thrown outwards along their own random headings.
inline void Boss_SmokeRing(Ctx& c, double x, double y, int count)
{
    for (int k = 0; k < count; ++k) {
        const int32_t puff = InstanceCreate(c, x, y, Obj::obj_smoke_expl).i32();
        const Val spd = Val(3) + Random(c, 2);
        SetOn(puff, V::spd, spd);
        const Val z = Val(2) + Random(c, 3);
        SetOn(puff, V::z, z);
        const double dir = GetOf(puff, V::dir).real();
        SetOn(puff, V::xgo, LengthdirX(spd.real(), dir));
        SetOn(puff, V::ygo, LengthdirY(spd.real(), dir));
    }
}

// random(span) - span/2 about a point; the y draw comes first.
struct Scatter {
    double x, y;
};
inline Scatter Boss_Scatter(Ctx& c, double x, double y, double span)
{
    const double ry = Random(c, span).real();
    const double rx = Random(c, span).real();
    return {x + rx - span / 2, y + ry - span / 2};
}

}  // namespace kwl

namespace kwl {

// The models show in every step once born; while materialising only when
// (born_fd x 1000) mod 20 is 0 within the tolerance, a flicker.
inline bool Boss_Shown(Ctx& c)
{
    if (Is(Get(c, V::born), 1)) return true;
    return Eq(std::fmod(Get(c, V::born_fd).real() * 1000, 20.0), 0);
}

inline void Boss_Model(Ctx& c, const Val& model, double x, double y, double z, const Val& texture)
{
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, z, texture});
}

// The floating health heart: an outline and a filling that shrinks to its
// middle with health (k) and by the hit flash (h), standing at height base
// and offset by (dx, dy); the world transform ends at identity.
struct HeartShape {
    double dx, dy;
    double outlineTop, outlineBottom;
    double fillMiddle, fillUp, fillDown;
};
inline void Boss_Heart(Ctx& c, const HeartShape& s)
{
    const double x = X(c);
    const double y = Y(c);
    const double fade = Get(c, V::dead_fd).real();
    const double k = (Get(c, V::hp) / Get(c, V::max_hp)).real();
    const double h = Get(c, V::hitflash).real();
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {s.dx, s.dy, 0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {0.75 * fade});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x - 20, y - 22, s.outlineTop, x + 22, y + 20, s.outlineBottom,
                                                  Texture(c, Bg::bg_128_heart_outline), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fade});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const double half = (20 - h) * k;
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                {x - half, y - half, s.fillMiddle + (s.fillUp - h) * k, x + half, y + half,
                 s.fillMiddle - (s.fillDown - h) * k, Texture(c, Bg::bg_128_heart_fill_red), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-s.dx, -s.dy, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace kwl

namespace kwl {

// One step of materialising: progress, and whatever was done to the boss
// meanwhile undone. The birth cry comes on the 273rd step (born_fd 0.65).
inline void Boss_Materialise(Ctx& c, bool spin, bool cry)
{
    Set(c, V::born_fd, Get(c, V::born_fd) + Val(0.00238095238095238));
    if (spin) SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + Val(10));
    Set(c, V::hp, Get(c, V::max_hp));
    Set(c, V::hitflash, 0);
    Set(c, V::frozen, 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
    if (cry && Is(Get(c, V::born_fd), 0.65)) Boss_BirthCry(c, Snd::snd_wizborn);
}

// The birth: face the target at once, an implosion, the cry, and a shock
// wave of radius 100.
inline void Boss_Arrive(Ctx& c, bool cry)
{
    Set(c, V::born, 1);
    Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::target_rot));
    Boss_Blast(c, Obj::obj_implosion, X(c), Y(c), 80, 30);
    if (cry) Enemy_Sfx4(c, Snd::snd_wizborn2, 1);
    Boss_ShockWave(c, 100, 13000, 25);
}

// The sideways jolt of a fresh hit, then its cool-down of 20 steps.
inline void Boss_HitJolt(Ctx& c, double threshold, const Val& sideA, const Val& sideB, double force)
{
    if (!Lt(Get(c, V::hitflash).real(), threshold) && Is(Get(c, V::hitmove_fd), 0)) {
        const Val side = CallBuiltin(c, KWL_BUILTIN("choose"), {sideA, sideB});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 0, side * Val(force)});
        Set(c, V::hitmove_fd, 1);
    }
    if (Above(Get(c, V::hitmove_fd), 0)) Set(c, V::hitmove_fd, Get(c, V::hitmove_fd) - Val(0.05));
}

// Turns a body towards target_rot by torque, and keeps phy_rotation within
// [-360, 360] by one correction each way.
inline void Boss_TurnToTarget(Ctx& c, double gain)
{
    Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    Enemy_TorqueToTargetRot(c, gain);
}

// A step towards the target: straight when no wall is between, else around
// the walls.
inline void Boss_WalkToTarget(Ctx& c, double speed)
{
    const double x = X(c);
    const double y = Y(c);
    const double tx = TargetX(c);
    const double ty = TargetY(c);
    if (Enemy_WallToTarget(c)) {
        Enemy_WalkAroundWalls(c, tx, ty, Val(speed));
        return;
    }
    Enemy_SawTarget(c);
    Enemy_WalkStraight(c, PointDirection(c, x, y, tx, ty), speed);
}

// The dying boss's first cry and backward kick, random shoves and a shower of
// blasts; the wizard's choices read (1, -1), the worm's (-1, 1).
inline void Boss_DyingBlasts(Ctx& c, const Val& sideA, const Val& sideB)
{
    if (Is(Get(c, V::dead_snd), 0)) {
        Set(c, V::dead_snd, 1);
        Enemy_Sfx4(c, Snd::snd_wizdie, 1);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, -2400000, 0});
    }
    if (Gt(Random(c, 1).real(), 0.8)) {
        const Val a = CallBuiltin(c, KWL_BUILTIN("choose"), {sideA, sideB});
        const Val b = CallBuiltin(c, KWL_BUILTIN("choose"), {sideA, sideB});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, a * Val(15000), b * Val(15000)});
        const Val t = CallBuiltin(c, KWL_BUILTIN("choose"), {sideA, sideB});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {t * Val(4800)});
    }
    const double x = X(c);
    const double y = Y(c);
    const Scatter p1 = Boss_Scatter(c, x, y, 200);
    const Val z1 = Val(20) + Random(c, 50);
    Boss_Blast(c, Obj::obj_implosion, p1.x, p1.y, 40, z1);
    const Scatter p2 = Boss_Scatter(c, x, y, 200);
    const Val z2 = Val(20) + Random(c, 50);
    Boss_Blast(c, Obj::obj_explosion, p2.x, p2.y, 30, z2);
    Enemy_DyingBurn(c, 0.05);
}

// Alarm 1 of the wizard, the alien and a worm segment: the lunge unless
// paused, again after 30 + random(30) x the health fraction (sooner as health
// falls).
inline void Boss_AlarmLunge(Ctx& c)
{
    if (Is(GetGlobal(V::game_pause), 0)) Set(c, V::lunge, 1);
    c.At(2);
    const Val r = Random(c, 30);
    c.At(3);
    SetAlarm(c, 1, Val(30) + r * (Get(c, V::hp) / Get(c, V::max_hp)));
}

// Alarm 2 of the wizard, the alien and a worm segment: an explosion and an
// implosion, both of size 32, 40 units ahead. Nothing in the game arms it.
inline void Boss_BlastAhead(Ctx& c)
{
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double px = X(c) + LengthdirX(40, facing);
    const double py = Y(c) + LengthdirY(40, facing);
    const Val blast = InstanceCreate(c, px, py, Obj::obj_explosion);
    SetOn(blast.i32(), V::size, 32);
    c.At(2);
    const Val implosion = InstanceCreate(c, px, py, Obj::obj_implosion);
    SetOn(implosion.i32(), V::size, 32);
}

// The close of a boss Draw: draw alpha 1 and the identity transform, the
// health heart once born, then white and lighting on.
inline void Boss_DrawEnds(Ctx& c, const HeartShape& heart)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(10);
    if (Is(Get(c, V::born), 1)) Boss_Heart(c, heart);
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}

// The retargeting alarm of the worm and its tail: the target rule, re-armed
// at 100 whether paused or not. Their stomp test can never pass (their
// stomping stays 1), so it is left out.
inline void Boss_AlarmRetarget(Ctx& c)
{
    Enemy_ChooseTarget(c);
    SetAlarm(c, 0, 100);
}

}  // namespace kwl

namespace kwl {

// A boss's body touching a player (other): the player is hurt by damage.
inline void Boss_HurtToucher(Ctx& c, double damage)
{
    for (With w(c, int32_t(GetOtherB(c, KWL_BVAR("id")).real())); w; w.Next())
        CallScript(c, Scr::scr_player_hurt, {damage});
}

// The health a boss (or its weak part) gets for the boss wave: base, then the
// value of waves 1 to 3; any other wave keeps base.
inline void Boss_WaveHealth(Ctx& c, double base, double w1, double w2, double w3)
{
    Set(c, V::hp, base);
    const Val wave = GetOf(Obj::obj_ctrl, V::boss_wave);
    if (Is(wave, 1))
        Set(c, V::hp, w1);
    else if (Is(wave, 2))
        Set(c, V::hp, w2);
    else if (Is(wave, 3))
        Set(c, V::hp, w3);
}

}  // namespace kwl
