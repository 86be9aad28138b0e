// obj_campfire Create: the first flame (a flame shot) in 40 steps, the first
// smoke in 35 to 55.
#include "game/scenery/campfire.h"

using namespace kwl;

void kwl_Object_obj_campfire_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlarm(c, 0, 40);
    c.At(2);
    const Val wait = Random(c, 20);
    c.At(3);
    SetAlarm(c, 1, wait + Val(35));
    c.At(4);
    Set(c, V::whichflame, 1);
}
