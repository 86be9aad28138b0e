// obj_flametrail Create: a flame left behind a rocket, with the family's values for it.
#include "game/effects/puff_family.h"

using namespace kwl;

void kwl_Object_obj_flametrail_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Puff_Create(c, PuffFlameTrail);
}
