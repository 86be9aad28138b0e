// obj_bullet_wiz_big Collision_130: a player's projectile or shield breaks it after its fifth step.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Collision_130(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Break(c);
}
