// obj_waterripple Draw: a flat white disc at height 1 that fades as it
// grows; alpha blending stays enabled.
#include "game/effects/ring_family.h"

using namespace kwl;

void kwl_Object_obj_waterripple_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_TurnAbout(c, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), GetB(c, KWL_BVAR("image_angle")));
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(0.4) * (Val(1) - Get(c, V::born_fd))});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {Get(c, V::x1), Get(c, V::y1), 1, Get(c, V::x2), Get(c, V::y2), 1,
                                                   Effect_Texture(c, Bg::bg_128circ_w), 1, 1});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
