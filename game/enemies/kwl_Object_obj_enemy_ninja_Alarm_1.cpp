// obj_enemy_ninja Alarm 1: now and then decides to dash; otherwise lunges
// sideways, alternating sides; always turns to face its target at once.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ninja_Alarm_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) {
        if (Gt(Random(c, 1).real(), 0.9)) Set(c, V::dash, 1);
        if (!Above(Get(c, V::dash), 0)) {
            Set(c, V::lunge, 1);
            const Val side = Val(2200) * Get(c, V::juke_dir);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 1800, side});
            Set(c, V::juke_dir, Get(c, V::juke_dir) * Val(-1));
        }
        c.At(2);
        Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
        SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::target_rot));
    }
    c.At(3);
    if (!Above(Get(c, V::dash), 0))
        SetAlarm(c, 1, Val(30) + Random(c, 25));
    else
        SetAlarm(c, 1, Val(55) + Random(c, 25));
}
