// obj_enemy_spewer Step: the lunch lady faces her target, backs off after a
// hit or when close, walks in from afar, and throws a goo ball whenever her
// charge is full and the target is within reach.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

// She backs straight away after a hit, walks in from beyond 250 and backs
// off slowly inside it.
constexpr RangedGait LunchLadyGait{0.025, 180, 0.1, 0.1, 250, 0.1, 0.06, 0.08};

void Throw(Ctx& c)
{
    const double r = GetB(c, KWL_BVAR("phy_rotation")).real();
    const double px = X(c) + LengthdirX(18, 90 - r) + LengthdirX(24, 180 - r);
    const double py = Y(c) + LengthdirY(18, 90 - r) + LengthdirY(24, 180 - r);
    const Val ball = InstanceCreate(c, px, py, Obj::obj_gooball);
    for (With w(c, ball.i32()); w; w.Next()) {
        Enemy_Sfx4(c, Snd::snd_lunchlady_throw, Val(0.95) + Random(c, 0.1));
        Set(c, V::dir, Val(0) - GetOtherB(c, KWL_BVAR("phy_rotation")));
        Set(c, V::spd, GetOther(c, V::target_distance));
        Set(c, V::z, 90);
    }
    Set(c, V::shoot_now, 0);
}

}  // namespace

void kwl_Object_obj_enemy_spewer_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    if (Get(c, V::hitflash).real() >= 0.5 - Tolerance) Set(c, V::runaway, 1);
    c.At(3);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) Enemy_KeepDistance(c, LunchLadyGait);
        c.At(5);
        Enemy_Charge(c);
        if (Enemy_Charged(c) && Below(Get(c, V::target_distance), 750))
            Throw(c);
        CallScript(c, Scr::scr_enemy_footstep, {});
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(6);
        Enemy_DyingBurn(c);
    }
    c.At(7);
    Enemy_GivePhysicsPosition(c);
}
