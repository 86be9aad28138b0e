// obj_soccerball Collision with obj_collide: the faster the ball, the harder it
// bounces off walls, props and other toys.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_soccerball_Collision_53(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_BounceBoost(c);
}
