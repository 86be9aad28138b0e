// obj_chopperbullet Create: the helicopter's shot, 2.5 damage; its creator sets the sink rate.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_chopperbullet_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Start(c, 2.5, 1.5);
    c.At(2);
    Set(c, V::tex, Texture(c, Bg::bg_white));
}
