// obj_crate with the pillow in a swing.
#include "game/pickups/crate_hit.h"

using namespace kwl;

void kwl_Object_obj_crate_Collision_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Crate_Hit(c, 4, V::hurtstuff, 1, V::ammo_26);
}
