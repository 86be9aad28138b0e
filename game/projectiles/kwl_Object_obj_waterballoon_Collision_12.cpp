// obj_waterballoon with obj_enemy: bursts; with PITCHER the enemy also loses 4.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceDestroy(c);
    c.At(2);
    if (!SuperpowerActive(35)) return;
    c.At(3);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next()) {
        Set(c, V::hp, Get(c, V::hp) - Val(4));
        Set(c, V::hitflash, 1);
        CallScript(c, Scr::scr_enem_kill, {});
    }
}
