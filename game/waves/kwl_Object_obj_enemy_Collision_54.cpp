// obj_enemy with obj_wall: pushes the enemy off the first contact point.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_PushOffWall(c, 16);
}
