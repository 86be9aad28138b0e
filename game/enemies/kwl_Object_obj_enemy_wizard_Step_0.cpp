// obj_enemy_wizard Step: faces its target, sidesteps after a hit, walks in
// from afar and backs off when close, and casts a bolt whenever its charge is
// full and the target stands in clear sight within reach.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void Walk(Ctx& c, double direction, const Val& length)
{
    Set(c, V::godir, direction);
    Set(c, V::gospd, length);
    const double go = Get(c, V::gospd).real();
    const double dir = Get(c, V::godir).real();
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(go, dir));
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(go, dir));
}

}  // namespace

void kwl_Object_obj_enemy_wizard_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    Enemy_TakePhysicsPosition(c);
    c.At(2);
    if (Get(c, V::hitflash).real() >= 0.5 - Tolerance) Set(c, V::runaway, 1);
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) {
            SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
            const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
            const Val spd = Get(c, V::spd);
            const Val lunge = Get(c, V::lunge);
            if (Above(Get(c, V::runaway), 0)) {
                Set(c, V::runaway, Get(c, V::runaway) - Val(0.02));
                Walk(c, 90 - rot, Val(0.18) * spd + Val(0.5) * lunge * spd);
            } else if (Above(Get(c, V::target_distance), 150)) {
                const Val step = Val(0.125) * spd + Val(0.5) * lunge * spd;
                if (Is(Get(c, V::state), 1))
                    CallBuiltin(c, KWL_BUILTIN("mp_potential_step_object"),
                                {TargetX(c), TargetY(c), step, Obj::obj_wall});
                else
                    Walk(c, -rot, step);
            } else {
                Walk(c, 180 - rot, Val(0.04) * spd + Val(0.2) * lunge * spd);
            }
        }
        c.At(5);
        if (Below(Get(c, V::shoot_now), Get(c, V::shoot_rate).real()))
            Set(c, V::shoot_now, Get(c, V::shoot_now) + Val(1));
        if (Get(c, V::shoot_now).real() >= Get(c, V::shoot_rate).real() - Tolerance &&
            Below(Get(c, V::target_distance), 450) && Is(Get(c, V::state), 2)) {
            const Val bolt = InstanceCreate(c, X(c), Y(c), Obj::obj_bullet_wiz);
            for (With w(c, bolt.i32()); w; w.Next()) {
                SetB(c, KWL_BVAR("phy_rotation"), GetOtherB(c, KWL_BVAR("phy_rotation")));
                CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 800, 0});
            }
            Set(c, V::shoot_now, 0);
        }
        CallScript(c, Scr::scr_enemy_footstep, {});
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(6);
        InstanceCreate(c, X(c), Y(c), Obj::obj_flame_expl);
        const bool smoke = Gt(Random(c, 1).real(), 0.5);
        if (smoke) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
        if (Above(Get(c, V::height), 0.1)) Set(c, V::height, Get(c, V::height) - Val(0.1));
    }
    c.At(7);
    Enemy_GivePhysicsPosition(c);
}
