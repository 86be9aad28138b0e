// obj_ctrl Room End: stops the rumble, frees the match's audio emitters (the
// controller's, the swords', the players' and the ghosts') and keeps the
// match's time lasted on the persistent controller for the menus.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

void FreeEmitter(Ctx& c, VariableId v) { CallBuiltin(c, KWL_BUILTIN("audio_emitter_free"), {Get(c, v)}); }

}  // namespace

void kwl_Object_obj_ctrl_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val("room ending")});
    CallScript(c, Scr::scr_stop_vibration, {});
    c.At(3);
    for (VariableId v : {V::sfx_music, V::sfx1, V::sfx3, V::sfx4, V::sfx5, V::sfx6, V::sfx7, V::sfx8, V::sfx9, V::sfx10})
        FreeEmitter(c, v);
    c.At(4);
    for (With w(c, Obj::obj_sword); w; w.Next()) FreeEmitter(c, V::sfx_sword_hit);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        FreeEmitter(c, V::sfx_p_1);
        FreeEmitter(c, V::sfx_p_2);
    }
    for (With w(c, Obj::obj_enemy_ghost); w; w.Next()) FreeEmitter(c, V::sfx_ghosty);
    c.At(5);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted, 0);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_record, GetOf(Obj::obj_ctrlp, V::stat_timelasted_formatted));
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_minutes, 0);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_seconds, 0);
    SetOn(Obj::obj_ctrlp, V::stat_timelasted_formatted, 0);
}
