// obj_water_bullet Draw: the ball, squashed into a puddle on the ground; blinks below alpha 1. Leaves culling on and lighting off.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_water_bullet_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Alpha(c), 1) && Eq(std::fmod(Get(c, V::timey).real(), 2.0), 0)) return;
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(0.3) + Val(0.15) * Val(Alpha(c))});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, Get(c, V::fd)});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_waterbullet), X(c), Y(c), Get(c, V::z), Get(c, V::tex)});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
