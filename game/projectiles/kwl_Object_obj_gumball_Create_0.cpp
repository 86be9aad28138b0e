// obj_gumball Create: 4 damage, a life that only runs on the ground, one of five colours.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_gumball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Start(c, 4, 2);
    c.At(2);
    Set(c, V::tex, Projectile_ColourTexture(c));
    c.At(3);
    Set(c, V::my_mdl, Model(V::mdl_gumball_ball));
}
