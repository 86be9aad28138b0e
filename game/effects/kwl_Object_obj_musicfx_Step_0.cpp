// obj_musicfx Step: ages and rises as the sparkle, but also while paused.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_musicfx_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_AgeAndRise(c, 4, true);
}
