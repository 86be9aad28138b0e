// obj_trashcan Collision with obj_player: shoved away from the touch, 100 per
// pixel from its centre.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_trashcan_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Toy_PushFromContact(c, 100);
}
