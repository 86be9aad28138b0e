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
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha")) * Get(c, V::fd)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    const Val range = Val(4) * (Get(c, V::sz) / Val(2) + Val(0.5));
    Set(c, V::rando, Random(c, range.real()) + Val(13));
    const double x = X(c), y = Y(c), z = Get(c, V::z).real(), r = Get(c, V::rando).real();
    const Val spin = Get(c, V::spin);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {spin / Val(2)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - r, y - r, z - r, x + r, y + r, z + r, Get(c, V::tex), 1, 1});
    Ellipsoid(c, x, y, z, r * 2, spin / Val(-3));
    Ellipsoid(c, x, y, z, r * 2, spin / Val(4));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
