// obj_dogdoo Create: falling from hand height; its first fumes in 30 steps.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1);
    c.At(2);
    Set(c, V::timey, 0);
    c.At(3);
    Set(c, V::z, 31);
    c.At(4);
    Set(c, V::drop, -1);
    c.At(5);
    Set(c, V::tex, Model(V::tex_dogdoo));
    c.At(6);
    SetAlarm(c, 0, 30);
}
