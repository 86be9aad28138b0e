// obj_statue Draw: a stepped base of three blocks and a four-sided point,
// turned with the body, and the deer head above, turned 45 degrees more and
// scaled 2.4 about the statue's foot.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_statue_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    Prop_TurnToBody(c);
    const struct {
        double half, bottom, top;
        int32_t background;
    } blocks[] = {{50, 0, 5, Bg::bg_grey75}, {48, 5, 55, Bg::bg_gray66}, {45, 55, 60, Bg::bg_grey75}};
    c.At(6);
    for (const auto& b : blocks) {
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - b.half, y - b.half, b.bottom, x + b.half, y + b.half, b.top,
                                                       Texture(c, b.background), 1, 1});
    }
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_cone"),
                {x - 45, y - 45, 40, x + 45, y + 45, 130, Texture(c, Bg::bg_gray66), 1, 1, 1, 4});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {45});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {2.4, 2.4, 2.4});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {GetOf(Obj::obj_ctrlp, V::mdl_head_deer), x, y, 37, Texture(c, Bg::bg_deerhead_statue)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
