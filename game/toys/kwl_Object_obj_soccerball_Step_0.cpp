// obj_soccerball Step: taken, carried, kicked or thrown by players; flies, lands,
// glows and homes in on the nearest enemy after a kick.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_soccerball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_Step(c, Ball_Soccer());
}
