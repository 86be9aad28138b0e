// obj_basketball Collision with obj_player: a player early in a dash kicks the ball
// away and up, even out of another player's hands.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_basketball_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_DashKick(c, Ball_Basket());
}
