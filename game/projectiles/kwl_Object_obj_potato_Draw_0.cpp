// obj_potato Draw: its shadow while airborne, then the potato stood up and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_potato_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Lobbed_DrawLying(c, Model(V::mdl_potato), 0, Model(V::tex_potato));
}
