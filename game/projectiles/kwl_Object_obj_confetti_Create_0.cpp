// obj_confetti Create: 2 damage, a fixed spin and one of five colours.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_confetti_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Start(c, 2, 2.5);
    c.At(2);
    const Val spin = Random(c, 2);
    c.At(3);
    Set(c, V::rot_spd, (spin - Val(1)) * Val(3));
    c.At(4);
    Set(c, V::tex, Projectile_ColourTexture(c));
}
