// obj_flame_bullet Create: a 12-step burning cube drifting up or down; the creator pushes it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1.5);
    c.At(2);
    Set(c, V::z, 34);
    c.At(3);
    Set(c, V::hit, 0);
    c.At(4);
    const Val r = Random(c, 2);
    c.At(5);
    Set(c, V::drop, (r - Val(1)) * Val(1.5));
    c.At(6);
    Set(c, V::tex, Model(V::tex_flame));
    c.At(7);
    Set(c, V::sz, 0);
    c.At(8);
    Set(c, V::is_campfireflame, 0);
}
