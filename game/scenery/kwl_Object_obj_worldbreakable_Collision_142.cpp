// obj_worldbreakable with toast: 5 off hp and two shards; a live toast (at or
// above the ground, not yet spent) sets the prop on fire before the break test.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_142(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::hp, Get(c, V::hp) - Val(5));
    Breakable_Shards(c, 2);
    c.At(3);
    if (!Lt(GetOther(c, V::z).real(), 0) && Is(GetOther(c, V::hit), 0)) {
        Set(c, V::onfire, 1);
        SetOther(c, V::hit, 1);
        if (Gt(GetOther(c, V::fd).real(), 0.5)) SetOther(c, V::fd, 0.5);
    }
    c.At(7);
    Breakable_BreakTest(c);
}
