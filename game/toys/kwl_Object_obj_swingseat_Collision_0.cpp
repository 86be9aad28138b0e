// obj_swingseat Collision with obj_player: a dash sends the seat swinging
// across the bar and charges it.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_swingseat_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_DashHit(c, 150, 5, V::sfx1, Snd::snd_fist_swing);
}
