// obj_ctrl key R (debug): saves; once the save has completed the persistent
// controller restarts the room (room_protocol 1).
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_KeyPress_82(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(Ctrlp(V::cheats_enable), 1)) return;
    c.At(2);
    SetOn(Obj::obj_ctrlp, V::room_protocol, 1);
    c.At(3);
    CallScript(c, Scr::scr_savegame_ini, {});
}
