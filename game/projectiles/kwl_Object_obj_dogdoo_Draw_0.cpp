// obj_dogdoo Draw: the model turned with the body; fading, it flickers and sinks.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Lobbed_DrawOpens(c, 1)) return;
    const double x = X(c);
    const double y = Y(c);
    c.At(5);
    Lobbed_TurnZ(c, x, y, 0, -Lobbed_PhyRotation(c));
    c.At(6);
    Lobbed_DrawModel(c, Model(V::mdl_dogdoo), x, y, Lobbed_Z(c) - 12 + 12 * Alpha(c), Get(c, V::tex));
}
