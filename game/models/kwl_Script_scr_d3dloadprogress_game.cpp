// scr_d3dloadprogress_game: counts one loaded model; the count that finds
// progress at the end announces the finished load with sound and a static
// flash.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

RValue& kwl_Script_scr_d3dloadprogress_game(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    const Val progress = Get(c, V::progress);
    c.At(2);
    if (Lt(progress.real(), Get(c, V::numb_of_models).real())) {
        // The test reads undefined as 0: undefined and the other values that
        // are no number stay as they are, without an error.
        AddConstant(c, V::progress, 1);
        return result;
    }
    c.At(3);
    const Val text = Val("GAME loading DONE! ") + String(GetB(c, KWL_BVAR("current_time")));
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {text});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound"), {Snd::snd_staticwoosh, 0, false});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound"), {Snd::snd_mmwoosh, 0, false});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    return result;
}
