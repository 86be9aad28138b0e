// obj_enemy with obj_pillow: a hurting pillow pushes on every contact and
// hurts only on its timed hit, once per cool-down.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::hurtstuff), 1)) return;
    if (Is(Get(c, V::dead), 0)) {
        if (Enemy_TimedHit(c, V::pillowdmgtimer, V::ammo_26, 0.05)) {
            Set(c, V::hp, Get(c, V::hp) - Val(4.5));
            Set(c, V::hitflash, 1);
            Enemy_MeleeSuperpowers(c);
        }
        Enemy_KnockFromOther(c, 10);
    }
    c.At(2);
    CallScript(c, Scr::scr_enem_kill, {});
}
