// obj_waterballoon Destroy: the burst: a 100-degree fan of ten water drops along its travel, the splash.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double vx = GetB(c, KWL_BVAR("phy_speed_x")).real();
    const double vy = GetB(c, KWL_BVAR("phy_speed_y")).real();
    Set(c, V::pop_dir, -PointDirection(c, 0, 0, vx, vy));
    const double x = X(c);
    const double y = Y(c);
    c.At(2);
    for (int i = 0; i < 10; ++i) {
        const Val drop = InstanceCreate(c, x, y, Obj::obj_water_bullet);
        for (With w(c, drop.i32()); w; w.Next()) {
            SetB(c, KWL_BVAR("phy_rotation"), GetOther(c, V::pop_dir) - Val(50) + Val(i * 11.1111111111111));
            const Val push = Val(30) + Random(c, 5);
            Lobbed_LocalImpulse(c, push, 0);
            Set(c, V::z, GetOther(c, V::z) + Val(4));
            const Val arc = Random(c, 0.2);
            Set(c, V::drop, Val(0.4) + arc);
        }
    }
    c.At(3);
    Lobbed_Sound(c, V::sfx1, 0.9, 0.1, Snd::snd_waterballoon);
}
