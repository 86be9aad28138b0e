// scr_get_loadout: rebuilds the match controller's loadout (self obj_ctrl) after a
// choice: row n holds in column 0 the weapon kind whose wep_pool row is
// chosen (column 2) with slot n (column 3), 0 when none has it, and 1 in
// column 1. Rows 1 to wep_pool_amount.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_get_loadout(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const int32_t slots = Get(c, V::wep_pool_amount).i32();
    const int32_t kinds = Get(c, V::wep_amt).i32();
    for (int32_t n = 1; n <= slots; ++n) {
        c.At(2);
        Set(c, V::loadout, n, 0, 0);
        Set(c, V::loadout, n, 1, 1);
        for (int32_t k = 1; k <= kinds; ++k) {
            c.At(5);
            if (Eq(Get(c, V::wep_pool, k, 2), Val(1)) && Eq(Get(c, V::wep_pool, k, 3), Val(n))) Set(c, V::loadout, n, 0, k);
        }
    }
    return result;
}
