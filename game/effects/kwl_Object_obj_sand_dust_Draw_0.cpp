// obj_sand_dust Draw: a ball of radius sz; culling and blend mode are left
// as they are.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_sand_dust_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha"))});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), sz = Get(c, V::sz);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - sz, y - sz, z - sz, x + sz, y + sz, z + sz, Get(c, V::tex), 1, 1, 8});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
