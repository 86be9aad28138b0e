// obj_lightning Alarm 0: new links, and a seeker turns to an enemy within 200
// (or wanders when there is none) and is pushed; re-armed even while paused.
#include "game/projectiles/lightning_links.h"

using namespace kwl;

void kwl_Object_obj_lightning_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Projectile_Paused()) {
        Lightning_LinkTargets(c);
        c.At(2);
        const bool seeker = Is(Get(c, V::seeker), 1);
        if (seeker && InstanceExists(c, Obj::obj_enemy)) {
            const double x = X(c);
            const double y = Y(c);
            const int32_t t = CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_enemy}).i32();
            const double tx = GetOfB(t, KWL_BVAR("x")).real();
            const double ty = GetOfB(t, KWL_BVAR("y")).real();
            if (Lt(PointDistance(c, x, y, tx, ty), 200)) {
                const double toward = PointDirection(c, x, y, tx, ty);
                SetB(c, KWL_BVAR("phy_rotation"), Val(-15 - toward) + Random(c, 30));
                CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 200, 0});
            }
        } else if (seeker) {
            c.At(3);
            const Val turn = Random(c, 120) - Val(60);
            SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + turn);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 200, 0});
        }
    }
    c.At(4);
    SetAlarm(c, 0, Val(16) + Random(c, 10));
}
