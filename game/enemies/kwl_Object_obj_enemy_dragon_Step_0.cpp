// obj_enemy_dragon Step: smokes after a heavy hit, faces and walks at its
// target, charges its fire: a breath of flames after a fire wall, a burst
// up close, a fire wall from afar.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void Flame(Ctx& c, double spread)
{
    const int32_t flame = InstanceCreate(c, X(c), Y(c), Obj::obj_flame_bullet_dragon).i32();
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    SetOnB(flame, KWL_BVAR("phy_rotation"), Val(rot - spread / 2) + Random(c, spread));
    const Val push = Val(650) + Random(c, 400);
    for (With w(c, flame); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, push, 0});
}

// A puff that flies off along its own direction at the given speed factor.
void Puff(Ctx& c, int32_t object, double factor)
{
    const int32_t puff = InstanceCreate(c, X(c), Y(c), object).i32();
    SetOn(puff, V::spd, Val(factor) * (Val(1) + Random(c, 1)));
    const double spd = GetOf(puff, V::spd).real();
    const Val dir = GetOf(puff, V::dir);
    const double d = dir.isUndefined() ? 0 : dir.real();
    SetOn(puff, V::xgo, LengthdirX(spd, d));
    SetOn(puff, V::ygo, LengthdirY(spd, d));
}

void Burst(Ctx& c)
{
    Set(c, V::just_shot, 1);
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dx = LengthdirX(40, facing);
    const double dy = LengthdirY(40, facing);
    const double bx = X(c) + dx;
    const double by = Y(c) + dy;
    const Val flash = InstanceCreate(c, bx, by, Obj::obj_explosion);
    SetOn(flash.i32(), V::size, 32);
    const Val inward = InstanceCreate(c, bx, by, Obj::obj_implosion);
    SetOn(inward.i32(), V::size, 32);
    for (int32_t i = 0; i < 10; ++i) Flame(c, 80);
    Enemy_Sfx4(c, Snd::snd_shotgun_shoot_old, Val(0.8) + Random(c, 0.2));
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!(PointDistance(c, X(c), Y(c), bx, by) < 80 - Tolerance)) continue;
        ApplyImpulse(c, X(c), Y(c), 100 * dx, 400 * dy);
        Enemy_HurtPlayer(c, 25);
    }
}

void FireWall(Ctx& c)
{
    Enemy_Sfx4(c, Snd::snd_dragon_roar, Val(0.95) + Random(c, 0.1));
    Set(c, V::just_walled, 1);
    const int32_t wall = InstanceCreate(c, X(c), Y(c), Obj::obj_firewall).i32();
    SetOnB(wall, KWL_BVAR("image_angle"), Val(0) - GetB(c, KWL_BVAR("phy_rotation")));
    SetOnB(wall, KWL_BVAR("image_xscale"), 15);
    Set(c, V::shoot_now, 0);
}

}  // namespace

void kwl_Object_obj_enemy_dragon_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    if (Above(Get(c, V::hitflash), 0.95) && InstanceNumber(c, Obj::obj_smoke_expl) <= 39 + Tolerance)
        Puff(c, Obj::obj_smoke_expl, 3);
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) {
            Enemy_FaceTarget(c);
            const bool far = Above(Get(c, V::target_distance), 180);
            const Val spd = Get(c, V::spd);
            const Val lunge = Get(c, V::lunge);
            const Val step = far ? Val(0.125) * spd + Val(0.5) * lunge * spd : Val(0.05) * spd + Val(0.1) * lunge * spd;
            if (far)
                Enemy_WalkToTarget(c, step);
            else
                Enemy_WalkStraight(c, -GetB(c, KWL_BVAR("phy_rotation")).real(), step);
        }
        c.At(5);
        const double rate = Get(c, V::shoot_rate).real();
        Enemy_Charge(c);
        const bool atBoombox = !Is(Get(c, V::target_is_boombox), 0);
        if (Below(Get(c, V::shoot_now), 20) && !atBoombox) Flame(c, 20);
        if (Above(Get(c, V::just_shot), 0)) Set(c, V::just_shot, Get(c, V::just_shot) - Val(0.01));
        if (Above(Get(c, V::just_walled), 0)) Set(c, V::just_walled, Get(c, V::just_walled) - Val(0.01));
        c.At(6);
        if (Is(Get(c, V::just_shot), 0)) {
            const Val distance = Get(c, V::target_distance);
            if (Below(distance, 80) && !atBoombox && Below(Get(c, V::shoot_now), 0.95 * rate)) {
                Set(c, V::shoot_now, 0.95 * rate);
                Set(c, V::just_shot, 1);
            }
            if (Get(c, V::shoot_now).real() >= rate - Tolerance) {
                if (Below(distance, 80)) {
                    if (!atBoombox) Burst(c);
                } else if (Below(distance, 400)) {
                    FireWall(c);
                }
            }
        }
        CallScript(c, Scr::scr_enemy_footstep_halfspeed, {});
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(7);
        Puff(c, Obj::obj_flame_expl, 5);
        const bool smoke = Gt(Random(c, 1).real(), 0.5);
        if (smoke) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
        if (Above(Get(c, V::height), 0.1)) Set(c, V::height, Get(c, V::height) - Val(0.1));
    }
    c.At(8);
    Enemy_GivePhysicsPosition(c);
}
