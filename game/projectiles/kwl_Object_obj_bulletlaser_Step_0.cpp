// obj_bulletlaser Step_0: pushed along itself each step; a struck beam stops and fades fast.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bulletlaser_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 70, 0});
    SetAlpha(c, Alpha(c) - 0.05);
    c.At(3);
    if (Is(Get(c, V::hit), 1)) {
        // Cleared after the push: a struck beam stays where it is.
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
        SetAlpha(c, Alpha(c) - 0.25);
    }
    c.At(4);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
