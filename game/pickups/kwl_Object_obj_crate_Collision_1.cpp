// obj_crate with the wooden sword in a swing.
#include "game/pickups/crate_hit.h"

using namespace kwl;

void kwl_Object_obj_crate_Collision_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Crate_Hit(c, 2, V::hurtstuff, 1, V::ammo_3);
}
