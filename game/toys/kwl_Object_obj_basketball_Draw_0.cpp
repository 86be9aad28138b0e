// obj_basketball Draw: shadow, take prompt, the rolling model and the kick glow.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_basketball_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_Draw(c, Ball_Basket());
}
