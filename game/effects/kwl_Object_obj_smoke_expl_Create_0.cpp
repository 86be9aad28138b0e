// obj_smoke_expl Create: a puff of smoke, with the family's values for it.
#include "game/effects/puff_family.h"

using namespace kwl;

void kwl_Object_obj_smoke_expl_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Puff_Create(c, PuffSmoke);
}
