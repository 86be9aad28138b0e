// obj_enemy_boss_worm Collision with obj_table: the head backs off the prop.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_Collision_102(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_StartStrafe(c);
}
