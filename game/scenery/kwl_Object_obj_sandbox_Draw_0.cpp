// obj_sandbox Draw: the model at its own size, unturned, whatever the placed
// scale and angle.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_sandbox_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), 0, Get(c, V::my_tex)});
}
