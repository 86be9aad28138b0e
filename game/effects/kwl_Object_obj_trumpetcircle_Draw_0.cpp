// obj_trumpetcircle Draw: an open additive tube tipped onto its side with
// its axis along the direction of travel, shortening as the ring widens.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_trumpetcircle_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, Val(0) - z});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::dir)});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    c.At(7);
    Effect_BeginFlat(c, 1);
    c.At(8);
    const Val length = Get(c, V::z2) * (Val(1) - Get(c, V::born_fd)) * GetB(c, KWL_BVAR("image_xscale")) * Val(0.3);
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"), {Get(c, V::x1), Get(c, V::y1), z + Get(c, V::z1), Get(c, V::x2),
                                                      Get(c, V::y2), z + length, Get(c, V::tex), 1, 1, 0, 16});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
