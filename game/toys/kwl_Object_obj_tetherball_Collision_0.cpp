// obj_tetherball Collision with obj_player: a dash smacks and charges it.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_tetherball_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_DashHit(c, 150, 150, V::sfx7, Snd::snd_tetherhit);
}
