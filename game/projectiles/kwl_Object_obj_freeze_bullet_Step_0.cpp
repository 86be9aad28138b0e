// obj_freeze_bullet Step_0: its life runs out.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_freeze_bullet_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    c.At(2);
    Projectile_Fade(c, 0.08);
}
