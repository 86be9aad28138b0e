// obj_test Draw: the trial object itself draws nothing.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_test_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
