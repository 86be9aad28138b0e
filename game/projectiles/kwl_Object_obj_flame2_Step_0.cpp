// obj_flame2 Step: only ages; it ends only if something else spends its alpha.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame2_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    c.At(2);
    Lobbed_Add(c, V::timey, 1);
    c.At(3);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
