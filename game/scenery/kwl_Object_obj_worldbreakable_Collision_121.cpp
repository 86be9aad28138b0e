// obj_worldbreakable with a water shot: 1 off hp, two shards, the break test.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_121(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Hit(c, 1);
}
