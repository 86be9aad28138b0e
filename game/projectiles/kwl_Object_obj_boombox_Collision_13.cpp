// obj_boombox with obj_enemy_boss: every contact costs 5 steps of play.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_boombox_Collision_13(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::timer, Get(c, V::timer) - Val(5));
    c.At(2);
    if (!Gt(Get(c, V::timer).real(), 0)) InstanceDestroy(c);
}
