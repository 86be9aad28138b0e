// obj_enemy_robo_dummy Step: bobs its indicator, walks at its target every second step and swings its lower body; burns and sinks while dying.
#include "game/enemies/robot_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_dummy_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Robot_Step(c, true);
}
