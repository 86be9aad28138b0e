// scr_init_enemies_boss: the boss table of the match controller (self
// obj_ctrl), set at the start of a match. Row k is boss_kind k.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_enemies_boss(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::boss_amt, 3);
    Set(c, V::boss_pool_amount, 0);
    c.At(2);
    Set(c, V::boss_pool_list, CallBuiltin(c, KWL_BUILTIN("ds_list_create"), {}));
    static const char* const names[] = {"Boss Wizard", "Boss Worm", "Boss Alien"};
    for (int32_t k = 1; k <= 3; ++k) {
        c.At(3);
        Set(c, V::boss_pool, k, 1, names[k - 1]);
        Set(c, V::boss_pool, k, 2, 0);
        Set(c, V::boss_pool, k, 3, 0);
    }
    return result;
}
