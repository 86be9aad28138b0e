// obj_superarrow with obj_wall: disarmed, life capped at 0.5 and always caught.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::hit, 1);
    c.At(2);
    Lob_CapFd(c, 0.5);
    c.At(3);
    if (Is(Get(c, V::stuck), 0)) Set(c, V::stuck, 1);
}
