// obj_enemy_tank Step: the snowman shakes off freezing, sheds snow when hit,
// burns out twice as fast, turns slowly towards its target, builds up to a
// dash that drags nearby players in, and walks with a bobbing gait.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

bool RoomFor(Ctx& c, int32_t object) { return InstanceNumber(c, object) <= 39 + Tolerance; }

void Spatter(Ctx& c, double sizeBase, bool ownSpeed)
{
    const int32_t spatter = InstanceCreate(c, X(c), Y(c), Obj::obj_snowspatter).i32();
    SetOn(spatter, V::sz, Val(sizeBase) + Random(c, 2));
    if (ownSpeed) SetOn(spatter, V::spd, Val(1) + Random(c, 1));
    SetOn(spatter, V::dir, Random(c, 360));
    const double spd = GetOf(spatter, V::spd).real();
    const double dir = GetOf(spatter, V::dir).real();
    SetOn(spatter, V::xgo, LengthdirX(spd, dir));
    SetOn(spatter, V::ygo, LengthdirY(spd, dir));
}

void StartDash(Ctx& c)
{
    Set(c, V::rhino_charge, 0);
    Set(c, V::rhinoing, 1);
    Enemy_Sfx4(c, Snd::snd_snowman_dash, Val(0.95) + Random(c, 0.1));
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dx = LengthdirX(-10, 180 - rot);
    const double dy = LengthdirY(-10, 180 - rot);
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t flame = InstanceCreate(c, X(c) + dx, Y(c) + dy, Obj::obj_flame_bullet_dragon).i32();
        SetOnB(flame, KWL_BVAR("phy_rotation"), Val(rot + 180 - 30) + Random(c, 60));
        const Val push = Val(100) + Random(c, 250);
        for (With w(c, flame); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, push, 0});
        SetOn(flame, V::z, 10);
    }
}

}  // namespace

void kwl_Object_obj_enemy_tank_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    if (Is(Get(c, V::frozen), 1)) Set(c, V::frozen, 0);
    Enemy_TakePhysicsPosition(c);
    c.At(3);
    if (Above(Get(c, V::hitflash), 0.95) && RoomFor(c, Obj::obj_snowspatter)) Spatter(c, 1, true);
    c.At(4);
    if (Above(Get(c, V::rhinoing), 0)) {
        if (Above(Get(c, V::rhinoing_fd), 0)) Set(c, V::rhinoing_fd, Get(c, V::rhinoing_fd) - Val(0.025));
    } else if (Below(Get(c, V::rhinoing_fd), 1)) {
        Set(c, V::rhinoing_fd, Get(c, V::rhinoing_fd) + Val(0.05));
    }
    c.At(5);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(6);
    if (Above(Get(c, V::onfire), 0)) {
        const double rate = SuperpowerActive(34) ? 0.00208333333333333 : 0.00833333333333333;
        Set(c, V::onfire, Get(c, V::onfire) - Val(rate));
    }
    c.At(7);
    if (Above(Get(c, V::recentlyhitwall), 0)) {
        Set(c, V::recentlyhitwall, Get(c, V::recentlyhitwall) - Val(0.02));
        if (Gt(GetB(c, KWL_BVAR("phy_speed")).real(), 2)) Set(c, V::recentlyhitwall, 0);
    }
    c.At(8);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) {
            const double k = Is(Get(c, V::rhinoing), 0) ? 0.01 + 0.08 * Get(c, V::lunge).real() +
                                                               0.02 * Get(c, V::recentlyhitwall).real()
                                                         : 0.0045;
            const Val difference = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                               {GetB(c, KWL_BVAR("phy_rotation")), Get(c, V::target_rot) + Val(180)});
            SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + difference * Val(k));
            const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
            if (Gt(rot, 360)) SetB(c, KWL_BVAR("phy_rotation"), rot - 360);
            if (Lt(GetB(c, KWL_BVAR("phy_rotation")).real(), -360))
                SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + Val(360));
            c.At(9);
            if (Below(Get(c, V::rhino_charge), 1)) {
                const Val aim = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                            {GetB(c, KWL_BVAR("phy_rotation")), Get(c, V::target_rot)});
                if (Lt(std::fabs(aim.real()), 40)) Set(c, V::rhino_charge, Get(c, V::rhino_charge) + Val(0.003));
            } else {
                StartDash(c);
            }
            c.At(10);
            if (Above(Get(c, V::rhinoing), 0)) {
                Set(c, V::rhinoing, Get(c, V::rhinoing) - Val(0.006));
                CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 6000, 0});
                const double sx = X(c);
                const double sy = Y(c);
                for (With w(c, Obj::obj_player); w; w.Next()) {
                    if (!Is(Get(c, V::dead), 0) || !(PointDistance(c, X(c), Y(c), sx, sy) < 75 - Tolerance)) continue;
                    ApplyImpulse(c, X(c), Y(c), (X(c) - sx) * -8, (Y(c) - sy) * -8);
                }
            } else {
                Set(c, V::rhinoing, 0);
            }
            c.At(11);
            const Val step = Val(0.4) * Get(c, V::spd) + Val(0.2) * Get(c, V::lunge) * Get(c, V::spd);
            Enemy_WalkToTarget(c, step);
            CallScript(c, Scr::scr_enemy_footstep, {});
        }
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(12);
        if (RoomFor(c, Obj::obj_snowspatter)) Spatter(c, 3, false);
        const bool smoke = Gt(Random(c, 1).real(), 0.7);
        if (smoke && RoomFor(c, Obj::obj_smoke_expl)) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
        if (Above(Get(c, V::height), 0.1)) Set(c, V::height, Get(c, V::height) - Val(0.1));
    }
    c.At(13);
    Enemy_GivePhysicsPosition(c);
}
