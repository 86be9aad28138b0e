// obj_enemy_robo_dummy Destroy: a corpse unless frozen, the kill count, and
// as the tutorial wave's last enemy with no portal left it closes the wave
// itself: bursts, the closing sound, the players' glow and the pause between
// waves, without tickets.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_dummy_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::frozen), 0)) InstanceCreate(c, X(c), Y(c), Obj::obj_enemy_corpse);
    c.At(2);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(3);
    if (!Eq(InstanceNumber(c, Obj::obj_enemy), 1) || !Eq(InstanceNumber(c, Obj::obj_portal), 0)) return;
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound"), {Snd::snd_PortalClose2, 0, 0});
    Wave_ClosingBursts(c);
    c.At(5);
    SetOn(Obj::obj_player, V::super, 1);
    SetOn(Obj::obj_ctrl, V::in_between_waves, 1);
    SetOn(Obj::obj_ctrl, V::waveend_delay, 180);
    SetOn(Obj::obj_ctrl, V::screenshake, 1);
}
