// obj_slingrock Collision_12: the shared hurt cry when it strikes live and fast; the enemy spends it.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_slingrock_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::hit), 0) || !Gt(GetB(c, KWL_BVAR("phy_speed")).real(), 1.5)) return;
    c.At(2);
    Enemy_HurtSound(c);
}
