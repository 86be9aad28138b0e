// obj_lightupshoe_circle Step: widens, and ends at the first step that finds it grown.
#include "game/effects/ring_family.h"

using namespace kwl;

void kwl_Object_obj_lightupshoe_circle_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ring_Step(c, RingLightUpShoe);
}
