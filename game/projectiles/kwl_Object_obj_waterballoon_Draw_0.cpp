// obj_waterballoon Draw: its shadow while airborne, then the balloon laid down and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Lobbed_DrawLying(c, Model(V::mdl_waterballoon), 2, Get(c, V::tex));
}
