// scr_init_musicplaylist: the persistent controller's match music, run once
// by its Create event with obj_ctrlp as self. Track order is the playlist's.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_musicplaylist(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::music_current_track, 0);
    c.At(2);
    Set(c, V::music_numberoftracks, 4);
    c.At(3);
    static const int32_t tracks[] = {Snd::snd_music_track2, Snd::snd_music_track5, Snd::snd_music_track4,
                                     Snd::snd_music_track3};
    c.At(4);
    for (int32_t i = 0; i < 4; ++i) {
        c.At(2 + i);
        Set(c, V::music_track, i + 1, tracks[i]);
    }
    return result;
}
