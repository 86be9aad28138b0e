// obj_schoolfacade Draw: the model turned to the placed angle; it never fades.
#include "game/scenery/prop_fade.h"

using namespace kwl;

void kwl_Object_obj_schoolfacade_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    Prop_TurnToBody(c);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), 0, Get(c, V::my_tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
