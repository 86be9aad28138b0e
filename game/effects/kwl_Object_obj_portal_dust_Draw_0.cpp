// obj_portal_dust Draw: the dust sphere scaled about its centre, in the
// blend mode and alpha in force.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_dust_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(2);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    c.At(3);
    const Val k = Get(c, V::sz) * Get(c, V::born);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, Val(0) - z});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {k, k, k});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_portaldust), x, y, z, Get(c, V::tex)});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
