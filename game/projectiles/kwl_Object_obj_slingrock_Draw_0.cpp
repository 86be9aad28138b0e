// obj_slingrock Draw_0: its model where it is; it blinks in its last moments.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_slingrock_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Alpha(c), 0.7) && Eq(std::fmod(Get(c, V::timey).real(), 2), 0)) return;
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), X(c), Y(c), Get(c, V::z), Get(c, V::tex)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
