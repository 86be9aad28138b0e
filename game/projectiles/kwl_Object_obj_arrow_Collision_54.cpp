// obj_arrow with obj_wall: disarmed and always caught.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_arrow_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::hit, 1);
    c.At(2);
    if (Gt(Get(c, V::fd).real(), 0.5)) Set(c, V::fd, 0.5);
    c.At(3);
    if (Is(Get(c, V::stuck), 0)) Set(c, V::stuck, 1);
}
