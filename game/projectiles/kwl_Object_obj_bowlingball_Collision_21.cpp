// obj_bowlingball with obj_enemy_dragon: the heavy strike: one blow, the charge ends and the ball is gone two steps later.
#include "game/projectiles/bowlingball_strike.h"

using namespace kwl;

void kwl_Object_obj_bowlingball_Collision_21(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bowlingball_Strike(c, true);
}
