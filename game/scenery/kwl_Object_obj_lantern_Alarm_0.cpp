// obj_lantern Alarm 0: NIGHT LIGHT's heal of the players in the light's circle.
#include "game/scenery/night_light.h"

void kwl_Object_obj_lantern_Alarm_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Light_Heal(c, false);
}
