// obj_basketball Destroy: breaks into shards in its own texture and leaves a pickup.
#include "game/toys/ball_common.h"

using namespace kwl;

void kwl_Object_obj_basketball_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Ball_Destroy(c, Ball_Basket());
}
