// obj_enemy with obj_arrow: a living enemy takes the arrow's one hit of 15
// with a strong push along the arrow's heading.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_137(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::dead), 0)) return;
    c.At(2);
    if (Enemy_TakeHit(c, 15)) {
        Enemy_KnockAlongOther(c, 3000);
        CallScript(c, Scr::scr_enem_kill, {});
    }
}
