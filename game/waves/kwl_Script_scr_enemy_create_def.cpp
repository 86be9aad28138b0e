// scr_enemy_create_def: the enemy record's starting values and the first
// target, run first by every enemy's and boss's Create event; the kind then
// sets its own values over these.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_create_def(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::my_timer, 0);
    Set(c, V::frozen, 0);
    Set(c, V::thaw_rt, 0.005);
    Set(c, V::hurt_ht, 0);
    Set(c, V::dead_fd, 0);
    Set(c, V::onfire, 0);
    c.At(2);
    Enemy_ChooseTarget(c);
    // Created while paused: no target is chosen; one that never had a value
    // reads as no instance, so the kind's Create faces the room origin.
    if (Get(c, V::target_id).isUndefined()) Set(c, V::target_id, -4);
    c.At(3);
    Set(c, V::mdl_col, 16777215);
    SetAlarm(c, 0, 120);
    Set(c, V::height, 1.5);
    Set(c, V::size, 16);
    Set(c, V::hitflash, 0);
    Set(c, V::dead, 0);
    Set(c, V::z, 0);
    Set(c, V::lunge, 0);
    SetAlarm(c, 1, 60);
    return result;
}
