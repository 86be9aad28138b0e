// obj_enemy_boss_wizard Alarm_0, every 100 steps: the target choice; when a
// player is the target the bolt sweep is aimed 50 degrees beside it and a
// player close by makes a born, unfrozen wizard start a stomp.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_wizard_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0)) {
        const bool boombox = InstanceExists(c, Obj::obj_boombox);
        Enemy_ChooseTarget(c);
        if (!boombox) {
            c.At(3);
            Set(c, V::shoot_dir_dir, 1);
            const double d = PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c));
            Set(c, V::shoot_rot, Val(-d) - Val(50) * Get(c, V::shoot_dir_dir));
            c.At(4);
            const Val nearest = CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_player});
            const double px = GetOfB(nearest.i32(), KWL_BVAR("x")).real();
            const double py = GetOfB(nearest.i32(), KWL_BVAR("y")).real();
            if (Lt(PointDistance(c, X(c), Y(c), px, py), 160) && Is(Get(c, V::born), 1) &&
                Is(Get(c, V::frozen), 0) && Is(Get(c, V::stomping), 0)) {
                Set(c, V::stomping, 1);
                Set(c, V::stomping_timer, 30);
            }
        }
    }
    c.At(5);
    SetAlarm(c, 0, 100);
}
