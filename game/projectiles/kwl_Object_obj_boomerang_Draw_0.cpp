// obj_boomerang Draw: its shadow, then the model spinning by rot; a fading one shows on odd steps.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Lobbed_DrawOpens(c, 1)) return;
    const double x = X(c);
    const double y = Y(c);
    c.At(5);
    Lobbed_Shadow(c, x, y, 12);
    c.At(6);
    Lobbed_TurnZ(c, x, y, 0, Get(c, V::rot).real());
    c.At(7);
    Lobbed_DrawModel(c, Model(V::mdl_boomerang), x, y, Lobbed_Z(c), Get(c, V::tex));
}
