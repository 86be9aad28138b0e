// obj_enemy with obj_boxingglove_l: a fast left glove hurts by 8, pushes, rolls
// the melee superpowers and flashes on every contact.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_9(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::fast), 1)) return;
    if (Is(Get(c, V::dead), 0)) {
        Set(c, V::hp, Get(c, V::hp) - Val(8));
        Set(c, V::hitflash, 1);
        Enemy_KnockFromOther(c, 7);
        Enemy_MeleeSuperpowers(c);
        c.At(2);
        const Val flash =
            InstanceCreate(c, GetOtherB(c, KWL_BVAR("x")).real(), GetOtherB(c, KWL_BVAR("y")).real(), Obj::obj_explosion);
        SetOn(flash.i32(), V::size, 15);
    }
    c.At(3);
    CallScript(c, Scr::scr_enem_kill, {});
}
