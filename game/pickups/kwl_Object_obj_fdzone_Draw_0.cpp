// obj_fdzone Draw: nothing; the zone is invisible.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_fdzone_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
