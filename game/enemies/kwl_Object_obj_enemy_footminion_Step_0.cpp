// obj_enemy_footminion Step: faces its target, rises and falls through its
// hops, stomps once on each landing (pushing and hurting the players close
// ahead), and is carried forward by its lunge every second step.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void Stomp(Ctx& c)
{
    Set(c, V::stomp, 1);
    Set(c, V::stomp_squish, 1);
    const Val flash = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion);
    SetOn(flash.i32(), V::size, 20);
    SetOn(flash.i32(), V::rate, 3);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx4);
    const Val pitch = Val(0.8) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    PlayOn(c, emitter, Snd::snd_footstomp);
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dx = LengthdirX(10, facing);
    const double dy = LengthdirY(10, facing);
    const double sx = X(c) + dx;
    const double sy = Y(c) + dy;
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!(PointDistance(c, X(c), Y(c), sx, sy) < 65 - Tolerance)) continue;
        ApplyImpulse(c, X(c), Y(c), 300 * dx, 300 * dy);
        if (!Is(Get(c, V::dead), 0) || !Is(Get(c, V::hurt), 0)) continue;
        Set(c, V::hurt, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(14));
        Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
        if (!Above(Get(c, V::hp), 0)) {
            CallScript(c, Scr::scr_player_die, {});
            continue;
        }
        const Val hurtPitch = Val(0.45) + Val(0.55) * Get(c, V::hp) / Get(c, V::max_hp);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {Get(c, V::sfx_p_2), hurtPitch});
        PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_hurt);
        if (Is(Get(c, V::ai_on), 0)) {
            CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {Get(c, V::controller_id), 0.5, 0.5});
            SetAlarm(c, 0, 8);
        }
    }
}

}  // namespace

void kwl_Object_obj_enemy_footminion_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    Enemy_TakePhysicsPosition(c);
    c.At(2);
    if (Above(Get(c, V::lunge), 0)) Set(c, V::lunge, Get(c, V::lunge) + Val(0.03));
    if (Above(Get(c, V::go_delay), 0)) Set(c, V::go_delay, Get(c, V::go_delay) - Val(0.1));
    if (Above(Get(c, V::stomp_squish), 0)) Set(c, V::stomp_squish, Get(c, V::stomp_squish) - Val(0.125));
    if (Below(Get(c, V::stomp_squish), 0)) Set(c, V::stomp_squish, Get(c, V::stomp_squish) + Val(0.125));
    c.At(5);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(6);
    if (Is(Get(c, V::dead), 0) && Is(Get(c, V::frozen), 0)) {
        SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
        if (Above(Get(c, V::jump), 0)) {
            Set(c, V::z, Get(c, V::z) + Val(15) * Get(c, V::jump));
            Set(c, V::jump, Get(c, V::jump) - Val(0.036));
        }
        if (Above(Get(c, V::z), 0)) {
            Set(c, V::z, Get(c, V::z) - Get(c, V::drop));
            Set(c, V::drop, Get(c, V::drop) + Val(0.25));
        } else {
            if (Is(Get(c, V::stomp), 0)) Stomp(c);
            Set(c, V::z, 0);
            Set(c, V::drop, 0);
        }
        c.At(7);
        if (Eq(std::fmod(Get(c, V::my_timer).real(), 2.0), 0) && !Above(Get(c, V::go_delay), 0) &&
            Above(Get(c, V::lunge), 0)) {
            const Val step = Get(c, V::lunge) * Get(c, V::spd);
            if (Is(Get(c, V::state), 1)) {
                CallBuiltin(c, KWL_BUILTIN("mp_potential_step_object"), {TargetX(c), TargetY(c), step, Obj::obj_wall});
            } else {
                Set(c, V::godir, Val(0) - GetB(c, KWL_BVAR("phy_rotation")));
                Set(c, V::gospd, step);
                const double go = Get(c, V::gospd).real();
                const double dir = Get(c, V::godir).real();
                SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(go, dir));
                SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(go, dir));
            }
        }
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(8);
        InstanceCreate(c, X(c), Y(c), Obj::obj_flame_expl);
        const bool smoke = Gt(Random(c, 1).real(), 0.5);
        if (smoke) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
        if (Above(Get(c, V::height), 0.1)) Set(c, V::height, Get(c, V::height) - Val(0.1));
    }
    c.At(9);
    Enemy_GivePhysicsPosition(c);
}
