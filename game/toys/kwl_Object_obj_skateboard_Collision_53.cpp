// obj_skateboard Collision with obj_collide: a push off walls, props and
// other toys that grows with the board's speed.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_skateboard_Collision_53(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Toy_PushFromContact(c, GetB(c, KWL_BVAR("phy_speed")).real() * 10);
}
