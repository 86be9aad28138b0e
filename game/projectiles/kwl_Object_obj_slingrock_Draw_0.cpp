// obj_slingrock Draw_0: its model where it is; it blinks in its last moments.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_slingrock_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (Lt(Alpha(c), 0.7) && Eq(std::fmod(Get(c, V::timey).real(), 2), 0)) return;
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), Get(c, V::z), Get(c, V::tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
