// obj_pony Draw: the base at the resting place, the rider where the body is.
#include "game/scenery/prop_fade.h"
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_pony_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Prop_DrawBegin(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Get(c, V::my_mdl_2), Get(c, V::x_start), Get(c, V::y_start), 0, Get(c, V::tex)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), 0, Get(c, V::tex)});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
