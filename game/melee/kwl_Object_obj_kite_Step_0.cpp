// obj_kite Step_0: climbs, hangs ahead of its player and strikes on request.
#include "game/melee/helpers.h"

using namespace kwl;

void kwl_Object_obj_kite_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Kite_Step(c);
}
