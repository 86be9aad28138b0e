// obj_superarrow_fx Step: a fresh colour and 0.04 less life each unpaused
// step; the physics world moves it.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    Effect_SparkColour(c);
    c.At(3);
    Set(c, V::fd, Get(c, V::fd) - Val(0.04));
    c.At(4);
    if (!Gt(Get(c, V::fd).real(), 0)) InstanceDestroy(c);
}
