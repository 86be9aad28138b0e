// obj_worldbreakable with the wooden sword: 2 off hp while it hurts; breaking wears it.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Swing(c, 2, V::sworddmgtimer, V::ammo_3);
}
