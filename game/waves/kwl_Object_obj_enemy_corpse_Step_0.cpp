// obj_enemy_corpse Step: grows for 10 steps, fades for 80, then goes.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_corpse_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Below(Get(c, V::born_fd), 1))
        Set(c, V::born_fd, Get(c, V::born_fd) + Val(0.1));
    else if (Above(Get(c, V::fd), 0))
        Set(c, V::fd, Get(c, V::fd) - Val(0.0125));
    else
        InstanceDestroy(c);
}
