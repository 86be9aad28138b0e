// scr_d3dloadprogress: the progress step of a stepwise model loader; prints
// each loaded model, counts on, and the call that finds the counter at the
// end flags the load done, plays the two finishing sounds on the caller's
// emitter and puts up the static overlay.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

RValue& kwl_Script_scr_d3dloadprogress(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    const Val line = Val("loaded ") + String(Get(c, V::progress)) + Val(" ") + String(GetB(c, KWL_BVAR("current_time")));
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {line});
    c.At(2);
    if (Value_Compare(Get(c, V::progress).raw(), Get(c, V::numb_of_models).raw(), Tolerance) < 0) {
        // Two pointers can order so: a value that is no number stays as it is.
        AddConstant(c, V::progress, 1);
        return result;
    }
    c.At(4);
    Set(c, V::done_loading, 1);
    const Val done = Val("loading DONE! ") + String(GetB(c, KWL_BVAR("current_time")));
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {done});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {Get(c, V::sfx_mm), Snd::snd_staticwoosh, 0, 0});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {Get(c, V::sfx_mm), Snd::snd_mmwoosh, 0, 0});
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    return result;
}
