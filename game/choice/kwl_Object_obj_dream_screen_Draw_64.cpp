// obj_dream_screen Draw GUI: the choice screen over the paused match.
#include "game/choice/choice_screen.h"

void kwl_Object_obj_dream_screen_Draw_64(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    choice::Draw(c, choice::Superpower());
}
