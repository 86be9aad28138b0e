// scr_init_xbone: the Xbox One user start from the menu (the caller's i is
// the pad): until a user is signed in, opens the console's account picker for
// that pad; its answer arrives as obj_ctrlp's dialog event. The platform's
// functions report failure here, so on this system it only prints.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_xbone(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"running scr_init_xbone"});
    const Val pad = Get(c, V::i);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val("calling gamepad is ") + String(pad)});
    if (!Eq(GetGlobal(V::xbone_inited), Val(0))) return result;
    c.At(4);
    CallScript(c, Scr::scr_init_xbone_gamepadsonly, {});
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        c.At(6);
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"opening account picker"});
        Set(c, V::async_event_id, CallBuiltin(c, KWL_BUILTIN("xboxone_show_account_picker"), {pad, 0}));
        SetGlobal(V::showing_account_picker, 1);
    }
    return result;
}
