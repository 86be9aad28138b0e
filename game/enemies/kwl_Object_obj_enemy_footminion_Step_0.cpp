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
    Enemy_Sfx4(c, Snd::snd_footstomp, Val(0.8) + Random(c, 0.2));
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dx = LengthdirX(10, facing);
    const double dy = LengthdirY(10, facing);
    const double sx = X(c) + dx;
    const double sy = Y(c) + dy;
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!(PointDistance(c, X(c), Y(c), sx, sy) < 65 - Tolerance)) continue;
        ApplyImpulse(c, X(c), Y(c), 300 * dx, 300 * dy);
        Enemy_HurtPlayer(c, 14);
    }
}

}  // namespace

void kwl_Object_obj_enemy_footminion_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    if (Above(Get(c, V::lunge), 0)) Set(c, V::lunge, Get(c, V::lunge) + Val(0.03));
    if (Above(Get(c, V::go_delay), 0)) Set(c, V::go_delay, Get(c, V::go_delay) - Val(0.1));
    if (Above(Get(c, V::stomp_squish), 0)) Set(c, V::stomp_squish, Get(c, V::stomp_squish) - Val(0.125));
    if (Below(Get(c, V::stomp_squish), 0)) Set(c, V::stomp_squish, Get(c, V::stomp_squish) + Val(0.125));
    c.At(5);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(6);
    if (Is(Get(c, V::dead), 0) && Is(Get(c, V::frozen), 0)) {
        Enemy_FaceTarget(c);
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
            Enemy_WalkToTarget(c, step);
        }
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(8);
        Enemy_DyingBurn(c);
    }
    c.At(9);
    Enemy_GivePhysicsPosition(c);
}
