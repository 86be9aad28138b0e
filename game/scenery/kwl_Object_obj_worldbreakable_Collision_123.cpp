// obj_worldbreakable with the wizard boss's big bolt: 3 off hp, two shards, the break test.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_123(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Hit(c, 3);
}
