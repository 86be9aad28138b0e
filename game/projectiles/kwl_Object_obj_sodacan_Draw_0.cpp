// obj_sodacan Draw: blinking while it fades; its shadow while airborne, then the can laid down and turned.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lobbed_Blinked(c, 1)) return;
    c.At(2);
    Lobbed_DrawLying(c, Model(V::mdl_sodacan), 2, Get(c, V::tex));
}
