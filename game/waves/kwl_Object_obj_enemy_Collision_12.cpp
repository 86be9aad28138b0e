// obj_enemy with obj_enemy: pushes two touching enemies apart.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_KnockFromOther(c, 5);
}
