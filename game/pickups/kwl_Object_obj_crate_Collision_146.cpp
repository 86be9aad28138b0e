// obj_crate with lightning.
#include "game/pickups/crate_hit.h"

using namespace kwl;

void kwl_Object_obj_crate_Collision_146(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Crate_Hit(c, 1);
}
