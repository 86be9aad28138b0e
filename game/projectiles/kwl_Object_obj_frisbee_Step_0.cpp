// obj_frisbee Step: the strike delay; after 50 level steps it sinks, lands and
// fades; while it has energy it glows and steers to the nearest enemy.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_frisbee_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_timey, Get(c, V::my_timey) + Val(1));
    if (Gt(Get(c, V::justhit).real(), 0)) Set(c, V::justhit, Get(c, V::justhit) - Val(0.1));
    c.At(3);
    if (Gt(Get(c, V::my_timey).real(), 50)) {
        if (Gt(Get(c, V::z).real(), 0)) {
            Set(c, V::drop, Get(c, V::drop) - Val(0.1));
            Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
        } else {
            Set(c, V::z, 0);
            Set(c, V::drop, 0);
            Lob_SlowBody(c, 0.92);
            SetB(c, KWL_BVAR("phy_angular_velocity"), GetB(c, KWL_BVAR("phy_angular_velocity")) * Val(0.98));
            Set(c, V::fast, 0);
        }
        Lob_FadeFd(c, 0.035);
    }
    c.At(4);
    if (!Gt(Get(c, V::fast).real(), 0)) return;
    Set(c, V::fast, Get(c, V::fast) - Val(0.008));
    Set(c, V::my_tex_glow, Lob_GlowTexture(c));
    if (!Gt(Get(c, V::fast).real(), 0.25) || !InstanceExists(c, Obj::obj_enemy)) return;
    const double x = X(c);
    const double y = Y(c);
    Set(c, V::target, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_enemy}));
    const int32_t target = Get(c, V::target).i32();
    const double tx = GetOfB(target, KWL_BVAR("x")).real();
    const double ty = GetOfB(target, KWL_BVAR("y")).real();
    if (Lt(PointDistance(c, x, y, tx, ty), 140)) {
        const double fast = Get(c, V::fast).real();
        ApplyImpulse(c, x, y, (tx - x) * fast, (ty - y) * fast);
    }
}
