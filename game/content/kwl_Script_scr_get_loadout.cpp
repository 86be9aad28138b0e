// scr_get_loadout: rebuilds the match controller's loadout (self obj_ctrl) after a
// choice: row n holds in column 0 the weapon kind whose wep_pool row is
// chosen (column 2) with slot n (column 3), 0 when none has it, and 1 in
// column 1. Rows 1 to wep_pool_amount.
#include "game/content/loadout.h"

using namespace kwl;

RValue& kwl_Script_scr_get_loadout(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    Loadout_Rebuild(c, {V::loadout, V::wep_pool, V::wep_pool_amount, V::wep_amt});
    return result;
}
