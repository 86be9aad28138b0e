// obj_enemy with obj_sword: a hurting sword cuts enemies below height 32 on
// every contact; once per cool-down the hit is timed (ammunition, the melee
// superpowers).
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::hurtstuff), 1)) return;
    if (Is(Get(c, V::dead), 0) && Below(Get(c, V::z), 32)) {
        Set(c, V::hp, Get(c, V::hp) - Val(2.8));
        Set(c, V::hitflash, 1);
        if (Enemy_TimedHit(c, V::sworddmgtimer, V::ammo_3, 0.05)) Enemy_MeleeSuperpowers(c);
        Enemy_KnockFromOther(c, 10);
    }
    c.At(2);
    CallScript(c, Scr::scr_enem_kill, {});
}
