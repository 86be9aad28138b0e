// obj_merrygoround Alarm 1: a fast turn near the players squeaks, at most
// once per allowance and never over another sound on the shared emitter.
#include <cmath>

#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_merrygoround_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double ax = GetOf(Obj::obj_ctrl, V::xaliveAVG).real();
    const double ay = GetOf(Obj::obj_ctrl, V::yaliveAVG).real();
    if (Is(GetGlobal(V::game_pause), 0) && Is(Get(c, V::allow_squeak), 1) &&
        Lt(PointDistance(c, X(c), Y(c), ax, ay), 1000) &&
        Gt(std::fabs(GetB(c, KWL_BVAR("phy_angular_velocity")).real()), 120)) {
        c.At(2);
        Set(c, V::allow_squeak, 0);
        if (Is(GetOf(Obj::obj_ctrl, V::anticlip7), 0) &&
            !IsTrue(CallBuiltin(c, KWL_BUILTIN("audio_is_playing"), {Snd::snd_merrysqueak}))) {
            const Val emitter = GetOf(Obj::obj_ctrl, V::sfx7);
            const Val pitch = Val(0.9) + Random(c, 0.2);
            CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
            PlayOn(c, emitter, Snd::snd_merrysqueak);
            SetOn(Obj::obj_ctrl, V::anticlip7, 1);
            SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 4, 7);
        }
    }
    c.At(9);
    SetAlarm(c, 1, 35);
}
