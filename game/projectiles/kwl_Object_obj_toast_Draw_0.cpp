// obj_toast Draw: its shadow in the air, the slice stood up and turned to its heading.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_toast_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lob_Hidden(c, V::my_timey)) return;
    const double z = Get(c, V::z).real();
    if (Gt(z, 0)) Lob_Shadow(c, 7);
    c.At(3);
    const double x = X(c);
    const double y = Y(c);
    Lob_TurnAbout(c, x, y, z, true, 90, -PhyRotation(c));
    Lob_DrawModel(c, V::mdl_toast, x, y, z, Get(c, V::my_tex));
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
