// obj_enemy_boss_alien Step: seven seconds of materialising, the arrival,
// then turning, walking, random teleports and bursts of three bolts, and the
// death throes.
#include "game/bosses/alien_teleport.h"

using namespace kwl;

namespace {

Val Health(Ctx& c) { return Get(c, V::hp) / Get(c, V::max_hp); }

void Arrive(Ctx& c)
{
    Set(c, V::born, 1);
    Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::target_rot));
    Boss_Blast(c, Obj::obj_implosion, X(c), Y(c), 80, 30);
    Enemy_Sfx4(c, Snd::snd_wizborn2, 1);
}

void Walk(Ctx& c)
{
    if (!Gt(PointDistance(c, X(c), Y(c), TargetX(c), TargetY(c)), 100)) return;
    const double spd = Get(c, V::spd).real();
    const double v = (spd * 0.125 + Get(c, V::lunge).real() * spd * 0.2) * (1 + (1 - Health(c).real()));
    Boss_WalkToTarget(c, v);
}

void Shoot(Ctx& c)
{
    if (!Is(Get(c, V::am_shooting), 1)) {
        if (Gt(Random(c, 1).real(), 0.94 + 0.045 * Health(c).real())) {
            Set(c, V::am_shooting, 1);
            Set(c, V::burst, 3);
        }
        return;
    }
    if (Lt(Get(c, V::shoot_now).real(), Get(c, V::shoot_rate).real()))
        Set(c, V::shoot_now, Get(c, V::shoot_now) + (Val(1) + (Val(1) - Health(c))));
    if (!Lt(Get(c, V::shoot_now).real(), Get(c, V::shoot_rate).real())) {
        const Val pitch = Val(0.9) + Random(c, 0.1);
        Enemy_Sfx4(c, Snd::snd_alien_shoot, pitch);
        const double r = GetB(c, KWL_BVAR("phy_rotation")).real();
        const double x = X(c);
        const double y = Y(c);
        const int32_t bolt =
            InstanceCreate(c, x + LengthdirX(25, 90 - r), y + LengthdirY(25, 90 - r), Obj::obj_bullet_alien).i32();
        for (With w(c, bolt); w; w.Next()) {
            const Val spread = Random(c, 2);
            SetB(c, KWL_BVAR("phy_rotation"), Val(r - 1) + spread);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 5200, 0});
            Set(c, V::z, 80);
        }
        const int32_t flash = InstanceCreate(c, x + LengthdirX(45, 90 - r) + LengthdirX(45, -r),
                                             y + LengthdirY(45, 90 - r) + LengthdirY(45, -r), Obj::obj_implosion)
                                  .i32();
        SetOn(flash, V::z, 80);
        SetOn(flash, V::my_tex, Texture(c, Bg::bg_blue));
        SetOn(flash, V::rate, 2);
        SetOn(flash, V::size, 16);
        Set(c, V::shoot_now, 0);
        Set(c, V::burst, Get(c, V::burst) - Val(1));
    }
    if (!Above(Get(c, V::burst), 0)) Set(c, V::am_shooting, 0);
}

void Throes(Ctx& c)
{
    if (Is(Get(c, V::dead_snd), 0)) {
        Set(c, V::dead_snd, 1);
        Enemy_Sfx4(c, Snd::snd_wizdie, 1);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, -240000, 0});
    }
    if (Gt(Random(c, 1).real(), 0.8)) {
        const Val a = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        const Val b = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, a * Val(10000), b * Val(10000)});
        const Val t = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {t * Val(2800)});
    }
    const double x = X(c);
    const double y = Y(c);
    const Scatter p1 = Boss_Scatter(c, x, y, 200);
    const Val z1 = Random(c, 50) + Val(20);
    Boss_Blast(c, Obj::obj_implosion, p1.x, p1.y, 40, z1);
    const Scatter p2 = Boss_Scatter(c, x, y, 200);
    const Val z2 = Random(c, 50) + Val(20);
    Boss_Blast(c, Obj::obj_explosion, p2.x, p2.y, 30, z2);
    InstanceCreate(c, x, y, Obj::obj_flame_expl);
    const bool smoke = Gt(Random(c, 1).real(), 0.5);
    if (smoke) InstanceCreate(c, x, y, Obj::obj_smoke_expl);
    if (Above(Get(c, V::height), 0.1)) Set(c, V::height, Get(c, V::height) - Val(0.05));
}

void Active(Ctx& c)
{
    Boss_HitJolt(c, 0.98, -1, 1, 18000);
    CallScript(c, Scr::scr_enemy_step_bosswiz, {});
    if (!Above(Get(c, V::frozen), 0)) Boss_TurnToTarget(c, 0.8);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) Walk(c);
        if (!Above(Get(c, V::tele_delay), 0)) {
            if (Gt(Random(c, 1).real(), 0.9)) {
                Alien_Teleport(c);
                Set(c, V::tele_delay, 180);
            }
        } else {
            Set(c, V::tele_delay, Get(c, V::tele_delay) - Val(1));
        }
        Shoot(c);
        CallScript(c, Scr::scr_enemy_footstep, {});
    } else if (Is(Get(c, V::dead), 1)) {
        Throes(c);
    }
}

void ClampHealth(Ctx& c)
{
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
}

}  // namespace

void kwl_Object_obj_enemy_boss_alien_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(1);
    Enemy_TakePhysicsPosition(c);
    ClampHealth(c);
    c.At(3);
    if (Is(Get(c, V::born), 0)) {
        if (Below(Get(c, V::born_fd), 1))
            Boss_Materialise(c, true, true);
        else
            Arrive(c);
    } else if (Is(Get(c, V::born), 1)) {
        Active(c);
    }
    c.At(4);
    Enemy_GivePhysicsPosition(c);
    ClampHealth(c);
}
