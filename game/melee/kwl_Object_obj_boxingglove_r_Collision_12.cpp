// obj_boxingglove_r Collision_12: a fast glove rumbles, uses a round and cries.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_boxingglove_r_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Glove_EnemyHit(c);
}
