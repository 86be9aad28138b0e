// obj_mortarshell Draw: its shadow while airborne, then the ball stood up and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Lobbed_DrawLying(c, Model(V::mdl_mortarshell), 2, Get(c, V::tex));
}
