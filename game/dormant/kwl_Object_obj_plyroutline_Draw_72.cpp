// obj_plyroutline Draw Begin: the first player's feet, torso and head drawn
// once more in additive white before the room's draw events, without depth
// writing, so everything drawn after covers it.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

Val P(int32_t player, VariableId id) { return GetOf(player, id); }
Val PB(int32_t player, BuiltinVar& b) { return GetOfB(player, b); }

void Part(Ctx& c, const Val& model, const Val& x, const Val& y, const Val& z)
{
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val texture = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_gray66});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, z, texture});
}

}  // namespace

void kwl_Object_obj_plyroutline_Draw_72(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_player}))) return;
    const int32_t p = Obj::obj_player;
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(7);
    const double px = PB(p, KWL_BVAR("x")).real();
    const double py = PB(p, KWL_BVAR("y")).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-px, -py, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Val(180) - P(p, V::body_rot)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {PB(p, KWL_BVAR("x")), PB(p, KWL_BVAR("y")), 0});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_zwriteenable"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(14);
    const Val x = PB(p, KWL_BVAR("x"));
    const Val y = PB(p, KWL_BVAR("y"));
    const Val z = P(p, V::z);
    const Val foot = P(p, V::footmove);
    const Val deadFd = P(p, V::dead_fd);
    const Val revive = P(p, V::revive);
    const Val sprint = P(p, V::sprint_timer);
    const Val feetZ = z + revive * Val(20);
    Part(c, P(p, V::foot_r_mdl), x + foot * Val(4) + Val(30) * deadFd, y + Val(9), feetZ);
    Part(c, P(p, V::foot_l_mdl), x + foot * Val(-4) + Val(30) * deadFd, y - Val(9), feetZ);
    const Val torsoZ = (z + Val(52) + sprint * Val(-0.25) + foot * Val(1)) * (Val(1) - deadFd * Val(0.5)) +
                       revive * Val(20);
    Part(c, P(p, V::torso_mdl), x, y, torsoZ);
    c.At(17);
    const Val hurt = P(p, V::hurt);
    const Val joined = P(p, V::just_joined_fd);
    const Val s = Val(1) + hurt * Val(0.33);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-px, -py, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {s, s, s});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {P(p, V::head_rot) + Val(2000) * joined});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, hurt * Val(-5)});
    c.At(18);
    const Val headX = x + sprint * Val(-0.3) + foot * Val(1) - Val(30) * deadFd;
    const Val headZ = ((z + Val(50) + sprint * Val(-0.25) + foot * Val(1.5) + Val(200) * joined) * (Val(1) - deadFd) +
                       revive * Val(20)) +
                      (Val(0.8) * GetOf(Obj::obj_ctrl, V::pulse_bounce_sz)) * (Val(1) - deadFd);
    Part(c, P(p, V::head_mdl), headX, y, headZ);
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
