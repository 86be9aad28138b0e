// obj_goop Draw: a closed twelve-sided disc on the ground whose height
// follows growth and scale; leaves lighting and culling on.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_goop_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_BeginZone(c);
    c.At(3);
    const Val h = Get(c, V::z2) * Get(c, V::born_fd) * GetB(c, KWL_BVAR("image_xscale")) * Val(0.2);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                {Get(c, V::x1), Get(c, V::y1), h, Get(c, V::x2), Get(c, V::y2), 0, Get(c, V::tex), 1, 1, 1, 12});
    c.At(5);
    Effect_EndZone(c);
}
