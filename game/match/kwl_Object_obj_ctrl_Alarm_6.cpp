// obj_ctrl Alarm 6: starts the match's music, looped, on the music emitter
// (whose gain already holds the music option).
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_Alarm_6(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val track = Ctrlp(V::music_current_track);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"),
                {Get(c, V::sfx_music), GetOf(Obj::obj_ctrlp, V::music_track, ArrayIndex_Make(0, track.i32())), Val(1),
                 Val(1)});
}
