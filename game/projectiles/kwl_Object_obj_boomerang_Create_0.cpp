// obj_boomerang Create: flying, spinning, ready to hurt; the thrower launches it and names itself.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    SetAlpha(c, 1.5);
    Set(c, V::timey, 0);
    Set(c, V::z, 31);
    Set(c, V::hit, 0);
    Set(c, V::rot, 0);
    Set(c, V::rot_spd, 20);
    Set(c, V::tex, Model(V::tex_boomerang));
    Set(c, V::wait4dmg, 0);
}
