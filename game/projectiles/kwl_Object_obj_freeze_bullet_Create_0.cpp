// obj_freeze_bullet Create_0: a third of a second of life, freezing what it strikes.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_freeze_bullet_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1.5);
    c.At(2);
    Set(c, V::hit, 0);
    c.At(3);
    Set(c, V::freeze, 1);
}
