// obj_boomerang Create: flying, spinning, ready to hurt; the thrower launches it and names itself.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Fresh(c, 1.5, 31);
    c.At(5);
    Set(c, V::rot, 0);
    c.At(6);
    Set(c, V::rot_spd, 20);
    c.At(7);
    Set(c, V::tex, Model(V::tex_boomerang));
    c.At(8);
    Set(c, V::wait4dmg, 0);
}
