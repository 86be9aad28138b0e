// obj_goobubbles Step: rises and shrinks as the stink puffs age.
#include "game/effects/goo_bubble_box.h"

using namespace kwl;

void kwl_Object_obj_goobubbles_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_AgeAndRise(c)) GooBubble_Box(c);
}
