// scr_enemy_footstep: the feet swing of walking enemies; footmove
// swings between -1 and 1 (faster during a lunge) and footstep turns at
// each end. A footstep of neither 1 nor -1 never swings.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_footstep(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Enemy_SwingFeet(c, Val(0.1) + Val(0.5) * Get(c, V::lunge));
    return result;
}
