// obj_dogdoo Create: falling from hand height; its first fumes in 30 steps.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    SetAlpha(c, 1);
    Set(c, V::timey, 0);
    Set(c, V::z, 31);
    Set(c, V::drop, -1);
    Set(c, V::tex, Model(V::tex_dogdoo));
    SetAlarm(c, 0, 30);
}
