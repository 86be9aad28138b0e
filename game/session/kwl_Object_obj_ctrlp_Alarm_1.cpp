// obj_ctrlp alarm 1: ends the game (armed 5 steps after the exit's save).
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("game_end"), {});
}
