// obj_enemy_boss_alien Alarm_0, every 100 steps: the target choice; a born
// alien too close to its player or too far from it teleports, and now and
// then it teleports anyway.
#include "game/bosses/alien_teleport.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_alien_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetGlobal(V::game_pause), 0) && Is(Get(c, V::dead), 0)) {
        const bool boombox = InstanceExists(c, Obj::obj_boombox);
        Enemy_ChooseTarget(c);
        if (!boombox) {
            c.At(3);
            const double d = PointDistance(c, X(c), Y(c), TargetX(c), TargetY(c));
            const bool jump = Lt(d, 120) || Gt(d, 720) || Gt(Random(c, 1).real(), 0.96);
            if (jump && Is(Get(c, V::born), 1)) Alien_Teleport(c);
        }
    }
    c.At(4);
    SetAlarm(c, 0, 100);
}
