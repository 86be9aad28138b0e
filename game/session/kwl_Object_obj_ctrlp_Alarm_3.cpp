// obj_ctrlp alarm 3: resets the session's platform and user state and goes
// back to the main menu room; options, tables, pads and models survive.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"RESETTING GAME from alarm3!"});
    c.At(2);
    Set(c, V::is_gamestart, 0);
    c.At(3);
    Set(c, V::is_newgame, 0);
    c.At(4);
    Set(c, V::saveexists, 0);
    c.At(5);
    SetGlobal(V::spr_gamerpicture, -1);
    c.At(6);
    SetGlobal(V::playing_index, 0);
    c.At(7);
    BuiltinVar& osType = KWL_BVAR("os_type");
    c.At(8);
    if (Eq(GetB(c, osType), Val(14))) SetGlobal(V::is_ps4, 1);
    c.At(9);
    if (Eq(GetB(c, osType), Val(15))) {
        SetGlobal(V::is_xbone, 1);
        SetGlobal(V::xbone_inited, 0);
        SetGlobal(V::display_name, "nobody yet");
        SetGlobal(V::xbone_suspended, 0);
        SetGlobal(V::xbone_rejoinactive, 0);
        SetGlobal(V::xbone_rejoinactive_signedout, 0);
        SetGlobal(V::showing_account_picker, 0);
    }
    c.At(10);
    Set(c, V::room_protocol, 0);
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("room_goto"), {0});
}
