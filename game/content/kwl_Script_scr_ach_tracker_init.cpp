// scr_ach_tracker_init: resets the achievement trackers of the calling
// instance (weapons and superpowers collected, kills), counting with its i.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_ach_tracker_init(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (Set(c, V::i, 1); GetReal(c, V::i) <= 41 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        c.At(1);
        Set(c, V::ach_tracker_wep, Get(c, V::i).i32(), 0);
    }
    for (Set(c, V::i, 1); GetReal(c, V::i) <= 40 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
        c.At(3);
        Set(c, V::ach_tracker_super, Get(c, V::i).i32(), 0);
    }
    c.At(4);
    Set(c, V::ach_tracker_wep_total, 41);
    Set(c, V::ach_tracker_super_total, 40);
    Set(c, V::ach_kills_total, 0);
    return result;
}
