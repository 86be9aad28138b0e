// obj_enemy with obj_boxingglove_l: a fast left glove hurts by 8, pushes, rolls
// the melee superpowers and flashes on every contact.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_9(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Enemy_GloveHit(c);
}
