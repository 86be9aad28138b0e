// obj_tetherball Collision with obj_enemy: a charged ball strikes.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_tetherball_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_Strike(c);
}
