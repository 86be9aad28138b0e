// obj_enemy_boss_worm Collision with obj_player: the head bites for 20.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_HurtToucher(c, 20);
}
