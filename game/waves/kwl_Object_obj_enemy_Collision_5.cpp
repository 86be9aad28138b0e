// obj_enemy with obj_fist (and its two hands): a strike above 0.25 hurts by
// 1 and rolls the melee superpowers on every contact.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(GetOther(c, V::gogogo).real(), 0.25)) return;
    if (Is(Get(c, V::dead), 0)) {
        Set(c, V::hp, Get(c, V::hp) - Val(1));
        Set(c, V::hitflash, 1);
        Enemy_KnockFromOther(c, 5);
        Enemy_MeleeSuperpowers(c);
    }
    c.At(2);
    CallScript(c, Scr::scr_enem_kill, {});
}
