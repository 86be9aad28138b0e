// obj_balloonfx Draw: the balloon model turned about its own vertical axis;
// lighting and the world transform are left as the balloon set them.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_balloonfx_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(2);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y"));
    c.At(3);
    Effect_TurnAbout(c, x, y, Val(0) - Get(c, V::dir));
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha"))});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl), x, y, Get(c, V::z), Get(c, V::tex)});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
