// obj_bulletlaser Collision_12: the shared hurt cry while it is live; the enemy spends it.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bulletlaser_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::hit), 0)) Enemy_HurtSound(c);
}
