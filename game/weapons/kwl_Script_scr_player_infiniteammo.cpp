// scr_player_infiniteammo: refills every ammunition variable of the player
// from column 4 of the weapon table, copied as it stands. Called by the
// player's Step while its gun cheat is on.
#include "game/weapons/weapon_shot.h"

using namespace kwl;
using namespace Weapons;

RValue& kwl_Script_scr_player_infiniteammo(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_player_infiniteammo");
    result = Value_Real(0);
    c.At(1);
    for (int32_t kind = 1; kind <= 41; ++kind) {
        c.At(kind);
        Set(c, AmmoVar(kind), GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4)));
    }
    return result;
}
