// obj_bullet_wiz_big Collision_1: a fast sword bats it and, after its fifth step, breaks it.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Collision_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Sword(c, true);
}
