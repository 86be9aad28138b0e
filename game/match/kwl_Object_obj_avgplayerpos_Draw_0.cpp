// obj_avgplayerpos Draw: draws nothing (the object only measures the players).
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_avgplayerpos_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
