// obj_superarrow_fx Step: a fresh colour and 0.04 less life each unpaused
// step; the physics world moves it.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (Effect_Paused()) return;
    Effect_SparkColour(c);
    Set(c, V::fd, Get(c, V::fd) - Val(0.04));
    if (!Gt(Get(c, V::fd).real(), 0)) InstanceDestroy(c);
}
