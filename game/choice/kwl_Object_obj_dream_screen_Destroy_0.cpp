// obj_dream_screen Destroy: frees the candidate list.
#include "game/choice/choice_screen.h"

void kwl_Object_obj_dream_screen_Destroy_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    choice::Destroy(c);
}
