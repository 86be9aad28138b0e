// obj_flame_expl Create: a burst of flame, with the family's values for it.
#include "game/effects/puff_family.h"

using namespace kwl;

void kwl_Object_obj_flame_expl_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Puff_Create(c, PuffFlameBurst);
}
