// scr_loadgame_ini: loads the whole save file (on obj_ctrlp); obj_ctrlp's
// save/load event reads its keys when it arrives. Nothing starts while a save
// or a load runs.
#include "game/content/save_request.h"

using namespace kwl;

RValue& kwl_Script_scr_loadgame_ini(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        c.At(1);
        if (SaveRequest::Busy()) return result;
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"loading..."});
        SaveRequest::StartLoad(c);
        SetGlobal(V::loading, 1);
        SetGlobal(V::loading_exists, 0);
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"end of load script"});
    }
    return result;
}
