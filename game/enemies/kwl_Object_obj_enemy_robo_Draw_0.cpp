// obj_enemy_robo Draw: the two-part robot facing its target, with its lunge glow.
#include "game/enemies/robot_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Robot_Draw(c, false);
}
