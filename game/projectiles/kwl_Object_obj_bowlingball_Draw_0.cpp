// obj_bowlingball Draw: blinking in its last 20 steps; the shadow, the ball
// rolled and turned to its heading, and the additive glow while charged.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bowlingball_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double timer = Get(c, V::my_timer).real();
    if (Lt(timer, 20) && Eq(std::fmod(timer, 2.0), 0)) return;
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - 12, y - 12, 1, x + 12, y + 12, 1, Texture(c, Bg::bg_shadow), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    c.At(5);
    Lob_TurnAbout(c, x, y, z, true, Get(c, V::rot).real(), -PhyRotation(c));
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_bowlingball), x, y, z, Texture(c, Bg::bg_bowlingball_tex)});
    c.At(7);
    const double fast = Get(c, V::fast).real();
    if (Gt(fast, 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fast});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_bowlingball), x, y, z, Get(c, V::my_tex_glow)});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    }
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
