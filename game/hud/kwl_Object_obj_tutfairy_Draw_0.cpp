// obj_tutfairy Draw: a turning cube inside two coarse turning ellipsoids,
// added onto the scene, flickering in size with the pulse.
#include "game/effects/effects_common.h"

using namespace kwl;

namespace {

void Ellipsoid(Ctx& c, double x, double y, double z, double r, const Val& angle)
{
    Effect_TurnAbout(c, x, y, angle);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - r, y - r, z - r, x + r, y + r, z + r, Get(c, V::tex2), 1, 1, 4});
}

}  // namespace

void kwl_Object_obj_tutfairy_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha")) * Get(c, V::fd)});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(5);
    const Val range = Val(4) * (Get(c, V::sz) / Val(2) + Val(0.5));
    c.At(6);
    Set(c, V::rando, Random(c, range.real()) + Val(13));
    c.At(7);
    const double x = X(c), y = Y(c), z = Get(c, V::z).real(), r = Get(c, V::rando).real();
    c.At(8);
    const Val spin = Get(c, V::spin);
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {spin / Val(2)});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - r, y - r, z - r, x + r, y + r, z + r, Get(c, V::tex), 1, 1});
    c.At(15);
    Ellipsoid(c, x, y, z, r * 2, spin / Val(-3));
    c.At(16);
    Ellipsoid(c, x, y, z, r * 2, spin / Val(4));
    c.At(17);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(19);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(20);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(21);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
