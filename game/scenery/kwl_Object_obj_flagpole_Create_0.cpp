// obj_flagpole Create: the flag still, hoisted, swinging and stretching
// toward 1 first.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_flagpole_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::sz, 0);
    c.At(2);
    Set(c, V::pulse, 1);
    c.At(3);
    Set(c, V::sz2, 0);
    c.At(4);
    Set(c, V::pulse2, 1);
    c.At(5);
    Set(c, V::flag_rise, 0);
}
