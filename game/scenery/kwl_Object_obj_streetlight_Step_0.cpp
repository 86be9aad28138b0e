// obj_streetlight Step: on below half daylight, the glow fading in or out.
#include "game/scenery/night_light.h"

void kwl_Object_obj_streetlight_Step_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Light_Step(c);
}
