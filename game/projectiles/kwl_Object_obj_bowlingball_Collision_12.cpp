// obj_bowlingball with obj_enemy: while charged it strikes every live enemy it touches.
#include "game/projectiles/bowlingball_strike.h"

using namespace kwl;

void kwl_Object_obj_bowlingball_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bowlingball_Strike(c, false);
}
