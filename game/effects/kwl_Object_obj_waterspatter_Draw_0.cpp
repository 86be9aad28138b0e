// obj_waterspatter Draw: a culled cube of side 2 x sz. The scaling is added
// to the transform in force, as the game does; it leaves culling on.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_waterspatter_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(3);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), sz = Get(c, V::sz);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, Val(0) - z});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {sz, sz, sz});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl), x, y, z, Get(c, V::tex)});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
