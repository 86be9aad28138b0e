// obj_waterballoon Create: the start of its arc and a small random spin; the thrower launches it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 34);
    c.At(2);
    Set(c, V::drop, 1);
    c.At(3);
    Set(c, V::tex, Model(V::tex_waterballoon));
    c.At(4);
    const Val spin = Random(c, 4);
    c.At(5);
    Lobbed_AngularImpulse(c, spin - Val(2));
}
