// obj_ctrl key 6 (debug): clears the enemy portals and moves the wave
// schedule on by one period.
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_KeyPress_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(Ctrlp(V::cheats_enable), 1)) return;
    c.At(2);
    for (With w(c, Obj::obj_portal); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    c.At(3);
    Set(c, V::portal_schedule_period, Get(c, V::portal_schedule_period) + Val(1));
}
