// obj_footstomp Draw: a flickering red column marks the spot until the foot
// lands; the foot's model is drawn at its height, turned by dir.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_footstomp_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(2);
    if (Above(Get(c, V::z), 0) && Is(Get(c, V::stomped), 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
        const Val alpha = Val(0.4) + Random(c, 0.4);
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        const double r = Get(c, V::sz).real() * Get(c, V::born_fd).real();
        const double top = 10 - 0.25 * Get(c, V::delay_stomp).real();
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                    {x - r, y - r, -10, x + r, y + r, top, Texture(c, Bg::bg_red2), 1, 1, 1, 16});
    }
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::dir)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, Get(c, V::z), Get(c, V::my_tex)});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
