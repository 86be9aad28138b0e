// obj_worldbreakable with the baseball bat: 5 off hp while it hurts; breaking wears it.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Swing(c, 5, V::batdmgtimer, V::ammo_22);
}
