// obj_enemy_dodgeball with obj_boombox: a living dodgeball takes a second of
// play time off the boombox and blows up.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dodgeball_Collision_147(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::dead), 0)) return;
    for (With w(c, int32_t(GetOtherB(c, KWL_BVAR("id")).real())); w; w.Next()) {
        Set(c, V::timer, Get(c, V::timer) - Val(60));
        if (!Above(Get(c, V::timer), 0)) InstanceDestroy(c);
    }
    c.At(2);
    InstanceDestroy(c);
}
