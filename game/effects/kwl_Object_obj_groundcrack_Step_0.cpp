// obj_groundcrack Step: ages and fades paused or not; two seconds at full
// strength, then gone within a third of a second.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_groundcrack_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::time, Get(c, V::time) + Get(c, V::rate) * Val(0.0166666666666667));
    c.At(2);
    if (!Lt(Get(c, V::time).real(), 1))
        SetB(c, KWL_BVAR("image_alpha"), GetB(c, KWL_BVAR("image_alpha")) - Val(0.05));
    c.At(3);
    if (!Gt(GetB(c, KWL_BVAR("image_alpha")).real(), 0)) InstanceDestroy(c);
}
