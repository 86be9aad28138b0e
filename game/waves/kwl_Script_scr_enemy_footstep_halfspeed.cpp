// scr_enemy_footstep_halfspeed: the feet swing at half the rate; footmove
// swings between -1 and 1 (faster during a lunge) and footstep turns at
// each end. A footstep of neither 1 nor -1 never swings.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_footstep_halfspeed(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Enemy_SwingFeet(c, Val(0.05) + Val(0.25) * Get(c, V::lunge));
    return result;
}
