// obj_wall_generic Step: the props' shared fade step.
#include "game/scenery/prop_fade.h"

void kwl_Object_obj_wall_generic_Step_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Prop_FadeStep(c);
}
