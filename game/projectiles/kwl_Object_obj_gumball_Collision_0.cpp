// obj_gumball with obj_player: any player touched after 5 steps of life spends it.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_gumball_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Get(c, V::timey).real(), 5)) return;
    c.At(2);
    Projectile_Spend(c, 0.5);
}
