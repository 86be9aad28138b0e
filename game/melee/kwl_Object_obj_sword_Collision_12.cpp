// obj_sword Collision_12: rumble and sounds while it hurts; the enemy deals the damage.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_sword_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Swung_EnemyHit(c, kSword);
}
