// obj_enemy_robo_dummy Draw: the two-part robot with its lunge glow and the bobbing indicator.
#include "game/enemies/robot_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_dummy_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Robot_Draw(c, true);
}
