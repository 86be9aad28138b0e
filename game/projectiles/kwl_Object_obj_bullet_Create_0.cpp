// obj_bullet Create: a plain bullet, 2 damage, 19 steps of life, a white cube.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bullet_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Start(c, 2, 1.5);
    c.At(2);
    Set(c, V::tex, Texture(c, Bg::bg_white));
    c.At(3);
    Set(c, V::my_mdl, Model(V::mdl_blockbullet));
    c.At(4);
    Set(c, V::sz, 3);
}
