// obj_pony Draw: the base at the resting place, the rider where the body is.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_pony_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Get(c, V::my_mdl_2), Get(c, V::x_start), Get(c, V::y_start), 0, Get(c, V::tex)});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), 0, Get(c, V::tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
