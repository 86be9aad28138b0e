// obj_worldbreakable with the pillow: 3 off hp while it hurts; breaking wears it.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Swing(c, 3, V::pillowdmgtimer, V::ammo_26);
}
