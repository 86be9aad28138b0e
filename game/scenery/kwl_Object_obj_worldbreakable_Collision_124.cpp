// obj_worldbreakable with the alien boss's bolt: 5 off hp, two shards, the break test.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_124(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Hit(c, 5);
}
