// obj_snowball Step: the lob; coming down it bursts into snow and is gone.
#include "game/projectiles/snowball_burst.h"

using namespace kwl;

void kwl_Object_obj_snowball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_timey, Get(c, V::my_timey) + Val(1));
    if (Gt(Get(c, V::z).real(), 0)) {
        Set(c, V::drop, Get(c, V::drop) - Val(0.1));
        Set(c, V::z, Get(c, V::z) + Val(2) * Get(c, V::drop));
        return;
    }
    c.At(3);
    Set(c, V::z, 0);
    Set(c, V::drop, 0);
    Lob_Burst(c, Obj::obj_snowspatter, 3, Val(2), 45);
    Set(c, V::hit, 1);
    Snowball_ImpactSound(c);
    InstanceDestroy(c);
}
