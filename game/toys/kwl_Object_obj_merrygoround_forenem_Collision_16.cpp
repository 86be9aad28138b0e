// obj_merrygoround_forenem Collision with obj_enemy_ghost: the ring stops
// ghosts but, this handler being empty, never knocks them back.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_merrygoround_forenem_Collision_16(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
