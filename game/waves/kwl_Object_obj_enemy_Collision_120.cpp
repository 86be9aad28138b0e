// obj_enemy with obj_slingrock: a fast rock hurts once by 6.5.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_120(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(GetOtherB(c, KWL_BVAR("phy_speed")).real(), 1.5)) return;
    c.At(2);
    if (Enemy_TakeHit(c, 6.5)) CallScript(c, Scr::scr_enem_kill, {});
}
