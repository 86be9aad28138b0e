// obj_streetlight Create: dark, the heal test in 20 steps, the first dip in 50.
#include "game/scenery/night_light.h"

void kwl_Object_obj_streetlight_Create_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Light_Create(c);
}
