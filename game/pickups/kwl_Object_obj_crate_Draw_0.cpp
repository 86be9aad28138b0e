// obj_crate Draw: a falling present hangs from its balloons above a faint
// shadow; a landed one sits turned with its body, its balloons blinking out
// as balloon_fd runs down.
#include <cmath>

#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void TurnAbout(Ctx& c, double x, double y, double angle)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

}  // namespace

void kwl_Object_obj_crate_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    const double x = X(c);
    const double y = Y(c);
    c.At(2);
    if (Is(Get(c, V::born), 0)) {
        TurnAbout(c, x, y, -GetReal(c, V::dir));
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {0.2});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                    {x - 14, y - 14, -5, x + 14, y + 14, 1, Texture(c, Bg::bg_black2), 1, 1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha"))});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                    {Model(V::mdl_present_balloon), x, y, Get(c, V::z), Get(c, V::tex)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    } else {
        c.At(12);
        TurnAbout(c, x, y, -GetB(c, KWL_BVAR("phy_rotation")).real());
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
        const double counter = GetReal(c, V::balloon_fd);
        bool balloons = false;
        if (!Lt(counter, 8))
            balloons = true;
        else if (Gt(counter, 0))
            balloons = Eq(std::fmod(CallBuiltin(c, KWL_BUILTIN("round"), {counter}).real(), 2.0), 0);
        const Val model = Model(balloons ? V::mdl_present_balloon : V::mdl_present);
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, Get(c, V::z), Get(c, V::tex)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    }
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
}
