// obj_pony Collision with obj_player: the player bounces off, with a jitter.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_pony_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, GetOtherB(c, KWL_BVAR("id")).i32()); w; w.Next()) {
        const double x = X(c);
        const double y = Y(c);
        const Val jx = Random(c, 60);
        const double ix = (x - GetOtherB(c, KWL_BVAR("x")).real()) * 20 + (jx.real() - 30);
        const Val jy = Random(c, 60);
        const double iy = (y - GetOtherB(c, KWL_BVAR("y")).real()) * 20 + (jy.real() - 30);
        ApplyImpulse(c, x, y, ix, iy);
    }
}
