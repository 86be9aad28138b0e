// obj_enemy_corpse Create: the stain starts unseen at full opacity, turned by
// a random whole angle.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_corpse_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::born_fd, 0);
    c.At(2);
    Set(c, V::fd, 1);
    c.At(3);
    Set(c, V::sz, 1);
    c.At(4);
    Set(c, V::rot, Irandom(c, 360));
}
