// scr_init_enemies: the enemy table of the match controller (self obj_ctrl),
// set at the start of a match. Row k is enemy_kind k: its name, the
// introduced flag and a spare 0, and the first schedule period in which the
// kind may be introduced.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

struct EnemyRow {
    const char* name;
    int32_t firstPeriod;
};
const EnemyRow enemies[] = {{"dodgeball", 2}, {"ghost", 2}, {"lunchlady", 4}, {"dragon", 4}, {"wizard", 4},
                            {"abe", 6},       {"snowman", 6}, {"ninja", 2},   {"foot", 2}};

}  // namespace

RValue& kwl_Script_scr_init_enemies(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::enem_amt, 9);
    Set(c, V::enem_pool_amount, 0);
    c.At(2);
    Set(c, V::enemy_pool_list, CallBuiltin(c, KWL_BUILTIN("ds_list_create"), {}));
    for (int32_t k = 1; k <= 9; ++k) {
        c.At(3);
        Set(c, V::enem_pool, k, 1, enemies[k - 1].name);
        Set(c, V::enem_pool, k, 2, 0);
        Set(c, V::enem_pool, k, 3, 0);
        Set(c, V::enem_pool, k, 7, enemies[k - 1].firstPeriod);
    }
    return result;
}
