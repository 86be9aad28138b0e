// obj_bullet Step: climbs or sinks steadily, ages and fades out.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bullet_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::z, Get(c, V::z) + Val(4) * Get(c, V::drop));
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    c.At(2);
    Projectile_Fade(c, 0.08);
}
