// obj_dream_screen Create: opens the screen: pauses the match, snapshots the loadout and draws the candidates.
#include "game/choice/choice_screen.h"

void kwl_Object_obj_dream_screen_Create_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    choice::Create(c, choice::Superpower());
}
