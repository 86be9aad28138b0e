// obj_chopperbullet Step: sinks to the ground, where it puffs dust and ends; else it fades out.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_chopperbullet_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    if (Lt(Get(c, V::z).real(), 0)) {
        c.At(3);
        Set(c, V::z, 0);
        InstanceCreate(c, X(c), Y(c), Obj::obj_footdust);
        InstanceDestroy(c);
    }
    // A second destroy in this step has no further effect.
    c.At(4);
    Projectile_Fade(c, 0.08);
}
