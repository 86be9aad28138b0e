// obj_house1 Step: the props' shared fade step.
#include "game/scenery/prop_fade.h"

void kwl_Object_obj_house1_Step_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Prop_FadeStep(c);
}
