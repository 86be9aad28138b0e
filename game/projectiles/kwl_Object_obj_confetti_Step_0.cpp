// obj_confetti Step: spins, drifts in height, is spent at step 30 and gone at step 50.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_confetti_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::z, Get(c, V::z) + Val(4) * Get(c, V::drop));
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + Get(c, V::rot_spd));
    c.At(2);
    SetAlpha(c, Alpha(c) - 0.05);
    if (!Gt(Alpha(c), 1)) Set(c, V::hit, 1);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
