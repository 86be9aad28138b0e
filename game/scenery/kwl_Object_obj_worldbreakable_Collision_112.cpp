// obj_worldbreakable with a bullet: half its damage off hp, two shards, the break test.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_112(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Breakable_Hit(c, GetOther(c, V::dmg_amt) * Val(0.5));
}
