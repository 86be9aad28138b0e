// obj_dream_screen Step: re-roll, fades, input (choose, browse, scroll), then easing, pulse and reveal.
#include "game/choice/choice_screen.h"

void kwl_Object_obj_dream_screen_Step_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    choice::Step(c, choice::Superpower());
}
