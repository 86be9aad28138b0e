// The present's hit rule: a hit (gated on the touching instance where the
// touch alone does not hurt) lowers hp; the hit that leaves hp at 0 or below
// charges a swung melee weapon's owner its wear and breaks the present.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// No gate: every touch hits.
inline constexpr VariableId NoGate = -1;
// No wear: the touching weapon is not a worn melee weapon.
inline constexpr VariableId NoWear = -1;

inline void Crate_Hit(Ctx& c, const Val& amount, VariableId gate = NoGate, double gateValue = 1, VariableId wear = NoWear)
{
    if (gate != NoGate && !Is(GetOther(c, gate), gateValue)) return;
    Set(c, V::hp, Get(c, V::hp) - amount);
    if (Gt(GetReal(c, V::hp), 0)) return;
    if (wear != NoWear) {
        const int32_t owner = GetOther(c, V::player_id).i32();
        SetOn(owner, wear, GetOf(owner, wear) - Val(0.05));
    }
    InstanceDestroy(c);
}

}  // namespace kwl
