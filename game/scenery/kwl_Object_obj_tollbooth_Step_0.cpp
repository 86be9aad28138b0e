// obj_tollbooth Step: the houses' fade (also while paused); the static body
// never moves, so the position is left alone.
#include "game/scenery/prop_fade.h"

void kwl_Object_obj_tollbooth_Step_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Prop_Fade(c);
}
