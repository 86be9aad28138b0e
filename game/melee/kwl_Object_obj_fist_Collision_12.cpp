// obj_fist Collision_12: a strong punch rumbles and cries; a resting fist hurts its owner.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_fist_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Fist_EnemyHit(c);
}
