// obj_sword Collision_54: a hurting weapon sounds on a wall, gated.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_sword_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Swung_WallHit(c, kSword);
}
