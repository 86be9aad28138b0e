// obj_ctrl Alarm 11: rebuilds the path-finding grid of the walls every three
// seconds once something arms it (nothing in the game does).
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_Alarm_11(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("mp_grid_destroy"), {GetGlobal(V::AI_grid)});
    c.At(2);
    SetGlobal(V::AI_grid, CallBuiltin(c, KWL_BUILTIN("mp_grid_create"),
                                      {Val(0), Val(0), BGet(c, VarRoomWidth()) / Val(16),
                                       BGet(c, VarRoomHeight()) / Val(16), Val(16), Val(16)}));
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("mp_grid_add_instances"), {GetGlobal(V::AI_grid), Val(Obj::obj_wall), Val(1)});
    c.At(4);
    SetAlarm(c, 11, 180);
}
