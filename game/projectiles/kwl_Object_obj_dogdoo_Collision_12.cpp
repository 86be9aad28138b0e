// obj_dogdoo with obj_enemy: once armed it explodes: fire and damage on every enemy within 160.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Get(c, V::timey).real(), 5)) return;
    if (Is(GetOf(Obj::obj_ctrl, V::anticlip2), 0)) {
        Lobbed_BlastSound(c, V::sfx1, 0.9, 0.2);
        Lobbed_Sound(c, V::sfx4, 0.7, 0.4, Snd::snd_monster_hurt);
        SetOn(Obj::obj_ctrl, V::anticlip2, 1);
        SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 2);
    }
    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    const Val blast = InstanceCreate(c, x, y, Obj::obj_explosion);
    for (With w(c, blast.i32()); w; w.Next()) Set(c, V::size, 32);
    Lobbed_FlameScatter(c, x, y, false);
    c.At(4);
    for (With w(c, Obj::obj_enemy); w; w.Next()) {
        if (!Lt(PointDistance(c, X(c), Y(c), GetOtherB(c, KWL_BVAR("x")).real(), GetOtherB(c, KWL_BVAR("y")).real()), 160))
            continue;
        Enemy_KnockFromOther(c, 50);
        Set(c, V::onfire, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(10));
        Set(c, V::hitflash, 1);
        CallScript(c, Scr::scr_enem_kill, {});
    }
    c.At(5);
    InstanceDestroy(c);
}
