// obj_lantern Alarm 1: the flicker's dip (also while paused).
#include "game/scenery/night_light.h"

void kwl_Object_obj_lantern_Alarm_1(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Light_Dip(c);
}
