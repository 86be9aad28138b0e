// obj_enemy_boss_worm_tail Collision with obj_player: a segment's touch hurts
// for 15, in every state.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_HurtToucher(c, 15);
}
