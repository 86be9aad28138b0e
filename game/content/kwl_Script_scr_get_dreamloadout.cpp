// scr_get_dreamloadout: rebuilds the match controller's dreamloadout (self
// obj_ctrl) after a choice, as scr_get_loadout does the weapons' one: from
// dream_pool, rows 1 to dream_pool_amount.
#include "game/content/loadout.h"

using namespace kwl;

RValue& kwl_Script_scr_get_dreamloadout(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    Loadout_Rebuild(c, {V::dreamloadout, V::dream_pool, V::dream_pool_amount, V::dream_amt});
    return result;
}
