// obj_boomerang with obj_enemy: a fast flying boomerang hurts and knocks back, at most once in 4 steps.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::hit), 0) || !Gt(Get(c, V::timey).real(), 5) ||
        !Gt(GetB(c, KWL_BVAR("phy_speed")).real(), 3) || !Is(Get(c, V::wait4dmg), 0))
        return;
    Set(c, V::wait4dmg, 1);
    Enemy_HurtSound(c);
    c.At(3);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next()) {
        Set(c, V::hitflash, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(SuperpowerActive(35) ? 15 : 11));
        Enemy_KnockFromOther(c, 10);
        CallScript(c, Scr::scr_enem_kill, {});
    }
}
