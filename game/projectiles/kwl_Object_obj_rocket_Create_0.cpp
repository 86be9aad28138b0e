// obj_rocket Create: full life, flying height, its model; the shooter turns and launches it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 1.5);
    c.At(2);
    Set(c, V::timey, 0);
    c.At(3);
    Set(c, V::z, 31);
    c.At(4);
    Set(c, V::hit, 0);
    c.At(5);
    Set(c, V::my_mdl, Model(V::mdl_bottlerocketrocket));
    c.At(6);
    Set(c, V::tex, Model(V::tex_bottlerocketrocket));
}
