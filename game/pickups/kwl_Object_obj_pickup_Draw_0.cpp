// obj_pickup Draw: turned with its body: the highlight ring, the shadow, the
// weapon model (grey turning white with the highlight, blinking near the end
// of its life), the gumball globe and the button card facing one way.
#include <cmath>

#include "game/pickups/pickup_common.h"

using namespace kwl;

namespace {

constexpr double SilverColour = 12632256;
constexpr double WhiteColour = 16777215;

void Turn(Ctx& c, double x, double y, double angle)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

}  // namespace

void kwl_Object_obj_pickup_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double rotation = GetB(c, KWL_BVAR("phy_rotation")).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    Turn(c, x, y, -rotation);
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    const double fd = GetReal(c, V::fd);
    if (Gt(fd, 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fd * 0.5});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                    {x - 48 * fd, y - 48 * fd, -8, x + 48 * fd, y + 48 * fd, 5, Texture(c, Bg::bg_white), 1, 1, 0, 24});
    }
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const double bounce = GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real();
    const double s = (25 + bounce * 1.5) / 4;
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - 20 + s, y - 20 + s, 1, x + 20 - s, y + 20 - s, 1, Texture(c, Bg::bg_shadow), 1, 1});
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});

    c.At(18);
    const double timer = GetReal(c, V::timer);
    if (Lt(timer, 720) || Eq(std::fmod(timer, 2.0), 0)) {
        if (Gt(fd, 0))
            CallBuiltin(c, KWL_BUILTIN("draw_set_colour"),
                        {CallBuiltin(c, KWL_BUILTIN("merge_colour"), {SilverColour, WhiteColour, fd})});
        else
            CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {SilverColour});
        c.At(21);
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        const int32_t weapon = Get(c, V::wep_numb).i32();
        const double modelZ = GetReal(c, V::z) + 16 + GetReal(c, V::height);
        // A pickup made while the pool was empty has no weapon to show.
        if (weapon != 0)
            CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                    {GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(weapon, 5)), x, y, modelZ,
                     GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(weapon, 6))});
        c.At(23);
        if (Is(Get(c, V::wep_numb), 35)) {
            CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {0.3});
            CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
            CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
            CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
            CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                        {x - 15, y - 15, modelZ + 35, x + 15, y + 15, modelZ + 16, Texture(c, Bg::bg_white), 1, 1, 24});
            CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
        }
        c.At(30);
        CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {WhiteColour});
        if (Gt(fd, 0)) {
            CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fd * 2});
            Turn(c, x, y, rotation);
            CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});
            CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
            const double b = 25 + bounce * 1.5 + GetReal(c, V::wep_height) + fd * 5;
            const Val icon = GetOf(Obj::obj_ctrlp, V::icon_bg_x);
            CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                        {x - 6, y - 6, b, x + 6, y + 6, b + 20.6,
                         CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {icon}), 1, 1});
            CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {0});
        }
    }
    c.At(40);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
