// obj_worldbreakable with a player: only a player who is up and in the first
// third of a dash takes 5 off hp (no shards); the player's own event takes more.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetOther(c, V::dead), 0)) return;
    // DOUBLE DASH halves the dash, and the first third with it.
    const double doubleDash = GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(1, 2)).real();
    if (!Gt(GetOther(c, V::sprint_timer).real(), 20 * (1 - 0.5 * doubleDash))) return;
    c.At(3);
    Set(c, V::hp, Get(c, V::hp) - Val(5));
    Breakable_BreakTest(c);
}
