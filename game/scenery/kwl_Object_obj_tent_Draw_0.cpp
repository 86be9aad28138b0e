// obj_tent Draw: its square shadow under whatever transform is in force (the
// identity the props leave), never turned; then the model.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_tent_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - 50, y - 50, 1, x + 50, y + 50, 1, Texture(c, Bg::bg_shadow), 1, 1});
    c.At(4);
    Prop_DrawAs(c, Obj::obj_tent);
}
