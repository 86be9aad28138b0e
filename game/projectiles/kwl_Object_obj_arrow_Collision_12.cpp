// obj_arrow with obj_enemy: sticks in the first live enemy, with the gated hurt cry; the enemy deals its own damage.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_arrow_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::stuck), 0) || !Is(GetOther(c, V::dead), 0)) return;
    Set(c, V::stuck, 1);
    Set(c, V::stuck_id, GetOtherB(c, KWL_BVAR("id")));
    c.At(3);
    Enemy_HurtSound(c);
}
