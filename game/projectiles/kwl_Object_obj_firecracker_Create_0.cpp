// obj_firecracker Create: a 90-step fuse, a low arc, a random spin and the first pop timer.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_firecracker_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1);
    Set(c, V::timey, 0);
    Set(c, V::z, 34);
    Set(c, V::hit, 0);
    Set(c, V::drop, 0.5);
    Set(c, V::tex, Model(V::tex_firecracker));
    Set(c, V::timey_max, 90);
    c.At(2);
    const Val spin = Random(c, 40);
    Lobbed_AngularImpulse(c, spin - Val(20));
    c.At(3);
    SetAlarm(c, 0, 3);
}
