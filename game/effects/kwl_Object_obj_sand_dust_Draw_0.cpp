// obj_sand_dust Draw: a ball of radius sz; culling and blend mode are left
// as they are.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_sand_dust_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha"))});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(5);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), sz = Get(c, V::sz);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - sz, y - sz, z - sz, x + sz, y + sz, z + sz, Get(c, V::tex), 1, 1, 8});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
