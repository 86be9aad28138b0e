// obj_bullet_alien Collision_52: a house is a wall to it.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_alien_Collision_52(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Impact(c, 0);
}
