// obj_enemy_spewer Step: the lunch lady faces her target, backs off after a
// hit or when close, walks in from afar, and throws a goo ball whenever her
// charge is full and the target is within reach.
#include "game/enemies/ranged_common.h"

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
    RangedEnemy_Step(c, LunchLadyGait, 750, Throw);
}
