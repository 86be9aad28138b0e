// obj_fdzone Step: while any player's mask overlaps the zone, the houses and
// walls that share its fd_id fade (their own Step turns fdout into alpha).
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

// The slot's player, when it exists, tested against this zone; a missing
// player leaves the flag as it was.
void TestSlot(Ctx& c, VariableId playerGlobal, VariableId flag)
{
    const Val zone = GetB(c, KWL_BVAR("id"));
    CInstance* zoneInstance = c.self;
    for (With w(c, GetGlobal(playerGlobal).i32()); w; w.Next()) {
        const Val meets = CallBuiltin(c, KWL_BUILTIN("place_meeting"), {X(c), Y(c), zone});
        Variable_SetSelfReal(Obj_(zoneInstance), flag, IsTrue(meets) ? 1.0 : 0.0);
    }
}

void SetProps(Ctx& c, int32_t object, double id, double out)
{
    for (With w(c, object); w; w.Next())
        if (Eq(Get(c, V::fd_id), Val(id))) Set(c, V::fdout, out);
}

}  // namespace

void kwl_Object_obj_fdzone_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    TestSlot(c, V::player1isme, V::fd1);
    c.At(3);
    const double players = GetOf(Obj::obj_ctrl, V::numbofrealplayers).real();
    if (!Lt(players, 2)) TestSlot(c, V::player2isme, V::fd2);
    c.At(6);
    if (!Lt(players, 3)) TestSlot(c, V::player3isme, V::fd3);
    c.At(9);
    if (!Lt(players, 4)) TestSlot(c, V::player4isme, V::fd4);
    c.At(12);
    const bool inside = Is(Get(c, V::fd1), 1) || Is(Get(c, V::fd2), 1) || Is(Get(c, V::fd3), 1) ||
                        Is(Get(c, V::fd4), 1);
    const double id = GetReal(c, V::fd_id);
    const double out = inside ? 1 : 0;
    SetProps(c, Obj::obj_wall_generic, id, out);
    SetProps(c, Obj::obj_house1, id, out);
}
