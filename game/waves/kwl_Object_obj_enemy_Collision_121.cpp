// obj_enemy with obj_water_bullet: a moving water shot hurts once (more with
// superpower 4), cries when fast and splashes while few splashes exist.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_121(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(GetOtherB(c, KWL_BVAR("phy_speed")).real(), 0.1)) return;
    const double bonus = GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(4, 2)).real();
    if (!Enemy_TakeHit(c, 1.5 + 0.9 * bonus)) return;
    c.At(2);
    for (With w(c, int32_t(GetOtherB(c, KWL_BVAR("id")).real())); w; w.Next()) {
        if (Gt(GetB(c, KWL_BVAR("phy_speed")).real(), 1.2)) Enemy_HurtSound(c);
        if (InstanceNumber(c, Obj::obj_waterspatter) < 30 - Tolerance)
            InstanceCreate(c, X(c), Y(c), Obj::obj_waterspatter);
    }
    c.At(3);
    if (Is(Get(c, V::dead), 0)) CallScript(c, Scr::scr_enem_kill, {});
}
