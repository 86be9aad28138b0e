// obj_swingset Draw: the frame's model, unscaled and unturned.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_swingset_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Prop_DrawBegin(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), Get(c, V::z), Get(c, V::tex)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
