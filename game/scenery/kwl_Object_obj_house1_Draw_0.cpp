// obj_house1 Draw: the house model turned to its placed angle; while faded
// (and the camera is not first-person) it only darkens what lies behind it.
#include "game/pickups/pickup_common.h"
#include "game/scenery/prop_fade.h"

using namespace kwl;

void kwl_Object_obj_house1_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(2);
    const double alpha = GetB(c, KWL_BVAR("image_alpha")).real();
    if (Lt(alpha, 1) && Is(GetOf(Obj::obj_ctrl, V::cam_fpsmode), 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {3});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        if (Gt(alpha, 0.4)) {
            const Val look = Choose(c, {Bg::bg_gray33, Bg::bg_rock});
            Set(c, V::tex, Texture(c, look.i32()));
        } else {
            Set(c, V::tex, Texture(c, Bg::bg_gray66));
        }
    } else {
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
        Set(c, V::tex, Get(c, V::my_tex));
    }
    c.At(10);
    Prop_TurnToBody(c);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), 0, Get(c, V::tex)});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
}
