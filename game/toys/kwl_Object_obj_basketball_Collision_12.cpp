// obj_basketball Collision with obj_enemy: a freshly kicked ball strikes.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_basketball_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_StrikeEnemy(c, false);
}
