// obj_soccerball Collision with obj_enemy_boss: one kick strikes one boss once.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_soccerball_Collision_13(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_StrikeEnemy(c, true);
}
