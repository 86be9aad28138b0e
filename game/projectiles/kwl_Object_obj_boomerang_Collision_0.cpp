// obj_boomerang with obj_player: from step 61 its thrower catches it back; another player drops it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Get(c, V::timey).real(), 60)) return;
    if (!Eq(Get(c, V::tgt_plyr), GetOtherB(c, KWL_BVAR("id")))) {
        Set(c, V::hit, 1);
        return;
    }
    SetOther(c, V::ammo_9, GetOther(c, V::ammo_9) + Val(1));
    Lobbed_Sound(c, V::sfx6, 0.9, 0.2, Snd::snd_weapon_pickup);
    c.At(3);
    const double x = X(c);
    const double y = Y(c);
    for (int i = 0; i < 5; ++i) {
        const Val rx = Random(c, 40);
        const Val ry = Random(c, 40);
        const Val flash = InstanceCreate(c, x - 20 + rx.real(), y - 20 + ry.real(), Obj::obj_flashy);
        for (With w(c, flash.i32()); w; w.Next()) Set(c, V::z, GetOther(c, V::z));
    }
    c.At(4);
    InstanceDestroy(c);
}
