// obj_ctrlp user event 0: applies the saved audio options, the master volume
// to all sound and the music switch to the main menu's first track.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_Other_10(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("audio_master_gain"), {GetGlobal(V::option_mastervolume)});
    c.At(2);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_mm}))) return;
    c.At(3);
    Builtin& gain = KWL_BUILTIN("audio_emitter_gain");
    c.At(4);
    for (With w(c, Obj::obj_mm); w; w.Next()) {
        CallBuiltin(c, gain, {Get(c, V::sfx_mm_music), Val(1) * GetGlobal(V::option_musictog)});
        CallBuiltin(c, gain, {Get(c, V::sfx_mm_music2), Val(0) * GetGlobal(V::option_musictog)});
    }
}
