// obj_basketball Create: a free ball at rest, unkicked, with the controller's model.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_basketball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_Create(c, Ball_Basket());
}
