// scr_loadsaveexists_ini: asks whether a save exists by loading the whole
// file (on obj_ctrlp); the answer arrives as obj_ctrlp's save/load event,
// which reads only its "exists" section. Nothing starts while a save or a
// load runs.
#include "game/content/save_request.h"

using namespace kwl;

RValue& kwl_Script_scr_loadsaveexists_ini(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        c.At(1);
        if (SaveRequest::Busy()) return result;
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"loading exists data..."});
        SaveRequest::StartLoad(c);
        SetGlobal(V::loading, 1);
        SetGlobal(V::loading_exists, 1);
    }
    return result;
}
