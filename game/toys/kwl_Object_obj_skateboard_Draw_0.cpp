// obj_skateboard Draw: shadow, mount prompt and the board's model turned
// with its body.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_skateboard_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Toy_Shadow(c, 12);
    c.At(6);
    const double fd = GetReal(c, V::fd);
    const double z = GetReal(c, V::z);
    if (Gt(fd, 0)) Toy_Prompt(c, fd, z);
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Toy_TurnZ(c, x, y, z, -GetB(c, KWL_BVAR("phy_rotation")).real());
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {GetOf(Obj::obj_ctrlp, V::mdl_skateboard), x, y, z - 10, GetOf(Obj::obj_ctrlp, V::tex_skateboard)});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
