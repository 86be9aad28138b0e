// obj_potato Create: the start of its flat lob and a random spin; the shooter turns and pushes it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_potato_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 32);
    c.At(2);
    Set(c, V::drop, 0.7);
    c.At(3);
    const Val spin = Random(c, 4);
    c.At(4);
    Lobbed_AngularImpulse(c, spin - Val(2));
}
