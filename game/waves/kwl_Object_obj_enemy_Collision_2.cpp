// obj_enemy with obj_bat: a hurting bat hits hard on every contact; once per
// cool-down the hit is timed (ammunition, the melee superpowers, a burst that
// hurts the enemies around).
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::hurtstuff), 1)) return;
    if (Is(Get(c, V::dead), 0)) {
        Set(c, V::hp, Get(c, V::hp) - Val(9));
        Set(c, V::hitflash, 1);
        if (Enemy_TimedHit(c, V::batdmgtimer, V::ammo_22, 0.07)) {
            Enemy_MeleeSuperpowers(c);
            c.At(2);
            const Val flash = InstanceCreate(c, X(c), Y(c), Obj::obj_explosion);
            SetOn(flash.i32(), V::size, 20);
            SetOn(flash.i32(), V::rate, 3);
            SetOn(flash.i32(), V::z, 30);
            const Val inward = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion);
            SetOn(inward.i32(), V::size, 24);
            SetOn(inward.i32(), V::rate, 3);
            SetOn(inward.i32(), V::z, 30);
            CallScript(c, Scr::scr_explode_dmg_nofire, {2, 40, 20});
        }
        c.At(3);
        Enemy_KnockFromOther(c, 80);
    }
    c.At(4);
    CallScript(c, Scr::scr_enem_kill, {});
}
