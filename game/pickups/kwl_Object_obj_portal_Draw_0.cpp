// obj_portal Draw: a shadow square on the ground and a tall wall of the
// swirling texture above it, turned toward the player in first person.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_portal_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});

    c.At(2);
    const double x = X(c);
    const double y = Y(c);
    const double b = GetReal(c, V::born);
    const double p = GetReal(c, V::pulse);
    const double s = b * (18 + 2 * p);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"), {x - s, y - s, 2, x + s, y + s, 2, Texture(c, Bg::bg_shadow), 1, 1});

    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {3});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});

    c.At(4);
    const bool billboard = Gt(GetOf(Obj::obj_ctrl, V::cam_fpsmode).real(), 0);
    if (billboard) {
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
        const double px = GetOfB(Obj::obj_player, KWL_BVAR("x")).real();
        const double py = GetOfB(Obj::obj_player, KWL_BVAR("y")).real();
        // Single precision, as the angle is computed.
        const float angle = float(PointDirection(c, x, y, px, py)) + 180.0f - 45.0f;
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {double(angle)});
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    }

    c.At(5);
    const double k = 1 + 60 / GetReal(c, V::spawn_rate);
    const double t = GetReal(c, V::spawn_timer) / GetReal(c, V::spawn_rate);
    const double pop = GetReal(c, V::pop);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                {x + b * (-p - 12 * k + t), y + b * (-p - 15 * k + t), 66 + b * (2 * p + 59 * pop - 6),
                 x + b * (p + 15 * k - t), y + b * (p + 12 * k - t), 66 + b * (-2 * p - 59 * pop + 6), Get(c, V::my_tex), 1,
                 1});
    c.At(6);
    if (billboard) CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});

    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
}
