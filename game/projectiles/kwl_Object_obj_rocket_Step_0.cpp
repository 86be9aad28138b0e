// obj_rocket Step: thrust, ageing (faster when stalled), a trail puff behind its tail, the end.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Lobbed_Add(c, V::timey, 1);
    Lobbed_LocalImpulse(c, 15, 0);
    SetAlpha(c, Alpha(c) - 0.005);
    if (Lt(GetB(c, KWL_BVAR("phy_speed")).real(), 1)) SetAlpha(c, Alpha(c) - 0.15);
    c.At(5);
    const double back = 180 - Lobbed_PhyRotation(c);
    InstanceCreate(c, X(c) + LengthdirX(15, back), Y(c) + LengthdirY(15, back), Obj::obj_flametrail);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
