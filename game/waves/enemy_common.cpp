// The shared helpers of the wave and enemy code (see enemy_common.h).
#include "game/waves/enemy_common.h"

#include "game/scenery/room_boundaries.h"

namespace kwl {

Val Random(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {n});
}
Val Irandom(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("irandom"), {n});
}

Val InstanceCreate(Ctx& c, double x, double y, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
}

bool InstanceExists(Ctx& c, int32_t target) { return IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {target})); }

double InstanceNumber(Ctx& c, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_number"), {object}).real();
}

void InstanceDestroy(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {}); }

void ApplyImpulse(Ctx& c, double px, double py, double ix, double iy)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"), {px, py, ix, iy});
}

void PlayOn(Ctx& c, const Val& emitter, int32_t sound, double priority)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, priority});
}

double PointDistance(Ctx& c, double x1, double y1, double x2, double y2)
{
    return CallBuiltin(c, KWL_BUILTIN("point_distance"), {x1, y1, x2, y2}).real();
}

// A target that no longer exists reads as the room origin, without a report.
static double TargetCoordinate(Ctx& c, BuiltinVar& axis)
{
    const Val target = Get(c, V::target_id);
    if (!target.isReal()) return 0;
    const Val v = GetOfB(target.i32(), axis);
    return v.isUndefined() ? 0 : v.real();
}
double TargetX(Ctx& c) { return TargetCoordinate(c, KWL_BVAR("x")); }
double TargetY(Ctx& c) { return TargetCoordinate(c, KWL_BVAR("y")); }

bool SuperpowerActive(int32_t k) { return Is(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(k, 2)), 1); }

void Enemy_ChooseTarget(Ctx& c, bool recordBoombox)
{
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    const double x = X(c);
    const double y = Y(c);
    if (InstanceExists(c, Obj::obj_boombox)) {
        Set(c, V::target_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_boombox}));
        if (recordBoombox) Set(c, V::target_is_boombox, 1);
        return;
    }
    if (recordBoombox) Set(c, V::target_is_boombox, 0);
    Set(c, V::target_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_player}));
    // Down players are passed over; the fourth nearest stands whatever its state.
    for (int32_t n = 2; n <= 4; ++n) {
        if (!Is(GetOf(int32_t(Get(c, V::target_id).real()), V::dead), 1)) break;
        Set(c, V::target_id, CallScript(c, Scr::instance_nth_nearest, {x, y, Obj::obj_player, n}));
    }
}

void Enemy_HurtSound(Ctx& c)
{
    if (!Is(GetOf(Obj::obj_ctrl, V::anticlip2), 0)) return;
    Enemy_Sfx4(c, Snd::snd_monster_hurt, Val(0.7) + Random(c, 0.4));
    SetOn(Obj::obj_ctrl, V::anticlip2, 1);
    SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 2);
}

void Enemy_BattleCry(Ctx& c, int32_t sound)
{
    if (!Is(GetOf(Obj::obj_ctrl, V::battlecried), 0)) return;
    SetOn(Obj::obj_ctrl, V::battlecried, 1);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, 1});
    PlayOn(c, emitter, sound);
    if (!Is(GetGlobal(V::is_ps4), 1)) return;
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!Is(Get(c, V::ai_on), 0)) continue;
        const Val pad = GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, Get(c, V::controller_id).i32()));
        PlayOn(c, pad, sound, 1);
    }
}

void Enemy_BackIntoRoom(Ctx& c)
{
    double x = X(c);
    double y = Y(c);
    if (!Room_BackInside(c, &x, &y)) return;
    // The ghost's sensor body passes the edges both ways.
    if (Is(GetB(c, KWL_BVAR("object_index")), Obj::obj_enemy_ghost)) return;
    // Its step gives the body this position.
    SetB(c, KWL_BVAR("x"), x);
    SetB(c, KWL_BVAR("y"), y);
}

bool Enemy_WallToTarget(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    const double tx = TargetX(c);
    const double ty = TargetY(c);
    const Val wall = CallBuiltin(c, KWL_BUILTIN("collision_line"), {x, y, tx, ty, Obj::obj_wall, 1, 1});
    return Gt(wall.real(), 0.5);
}

void Wave_ClosingBursts(Ctx& c)
{
    const Val centre = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion);
    SetOn(centre.i32(), V::size, 48);
    SetOn(centre.i32(), V::z, 40);
    for (int32_t i = 0; i < 5; ++i) {
        c.At(4);
        Set(c, V::randomdir, Random(c, 360));
        Set(c, V::randomdist, Random(c, 100));
        const double dist = 20 + Get(c, V::randomdist).real();
        const double dir = Get(c, V::randomdir).real();
        const Val flash = InstanceCreate(c, X(c) + LengthdirX(dist, dir), Y(c) + LengthdirY(dist, dir), Obj::obj_implosion);
        SetOn(flash.i32(), V::size, Val(16) + Val(0.1) * Get(c, V::randomdist));
        SetOn(flash.i32(), V::z, Val(20) + Random(c, 60));
    }
}

}  // namespace kwl
