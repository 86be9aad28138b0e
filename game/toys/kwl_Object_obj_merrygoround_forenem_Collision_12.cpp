// obj_merrygoround_forenem Collision with obj_enemy: the ring knocks the
// enemy outward, away from the roundabout's bars.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_merrygoround_forenem_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, GetOtherB(c, KWL_BVAR("id")).i32()); w; w.Next()) Toy_PushFromContact(c, 8);
}
