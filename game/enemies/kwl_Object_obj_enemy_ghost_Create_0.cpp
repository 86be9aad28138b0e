// obj_enemy_ghost Create: a pulsing head that flies through the scenery,
// with its looping moan, battle cry and sensor body.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ghost_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::z, 30);
    Set(c, V::hp, 42);
    Set(c, V::spd, Val(5) + CallBuiltin(c, KWL_BUILTIN("choose"), {0, 2, 4}));
    Set(c, V::size, 1);
    Set(c, V::fix_size, 24);
    Set(c, V::bg, Model(V::tex_enemy_ghost));
    Set(c, V::my_mdl, CallBuiltin(c, KWL_BUILTIN("choose"),
                                  {Model(V::mdl_head_deer), Model(V::mdl_head_duck), Model(V::mdl_head_bear),
                                   Model(V::mdl_head_ram), Model(V::mdl_head_bunny)}));
    Set(c, V::height, 50);
    Set(c, V::hurt_ht, 25);
    Set(c, V::hurt_now, 0);
    Set(c, V::hurt_rt, 40);
    Set(c, V::hurt_fd, 0);
    Set(c, V::pulse, 1);
    Set(c, V::pulse_sz, 1);
    Set(c, V::pulse_rt, 0.125);
    c.At(3);
    Set(c, V::sfx_ghosty, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    const Val moan = Get(c, V::sfx_ghosty);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {moan, 0});
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {moan, 1});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {moan, Snd::snd_ghostnoise, 1, 0});
    c.At(4);
    Enemy_BattleCry(c, Snd::snd_ghost_yell);
    c.At(5);
    Enemy_MakeBody(c, {true, Get(c, V::fix_size).real() * 0.66, 16, 0.1, 4, 6, 0.1, true});
    c.At(6);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    c.At(7);
    Set(c, V::target_distance, 0);
    SetAlarm(c, 3, 1);
}
