// The rebuild of a loadout array from its pool; weapons and superpowers keep
// theirs the same way, in their own variables.
#pragma once

#include "game/kwl/kwl.h"

namespace kwl {

struct LoadoutVars {
    VariableId loadout;     // rows 1..slots: kind in column 0, 1 in column 1
    VariableId pool;        // rows 1..kinds: chosen in column 2, slot in column 3
    VariableId slotCount;   // the number of slots
    VariableId kindCount;   // the number of kinds
};

// On obj_ctrl (self): row n of the loadout holds the kind whose pool row is
// chosen with slot n, 0 when none has it.
inline void Loadout_Rebuild(Ctx& c, const LoadoutVars& v)
{
    c.At(1);
    const int32_t slots = Get(c, v.slotCount).i32();
    const int32_t kinds = Get(c, v.kindCount).i32();
    for (int32_t n = 1; n <= slots; ++n) {
        c.At(2);
        Set(c, v.loadout, n, 0, 0);
        Set(c, v.loadout, n, 1, 1);
        for (int32_t k = 1; k <= kinds; ++k) {
            c.At(5);
            if (Eq(Get(c, v.pool, k, 2), Val(1)) && Eq(Get(c, v.pool, k, 3), Val(n))) Set(c, v.loadout, n, 0, k);
        }
    }
}

}  // namespace kwl
