// obj_rocket Create: full life, flying height, its model; the shooter turns and launches it.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Fresh(c, 1.5, 31);
    c.At(5);
    Set(c, V::my_mdl, Model(V::mdl_bottlerocketrocket));
    c.At(6);
    Set(c, V::tex, Model(V::tex_bottlerocketrocket));
}
