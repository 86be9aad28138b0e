// obj_bullet_alien Collision_1: a fast sword parries it.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_alien_Collision_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Sword(c, false);
}
