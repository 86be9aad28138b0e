// obj_bowlingball Step: its life, the drop to resting height, the roll, the
// fading glow, and the body turned to face its velocity.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bowlingball_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_timer, Get(c, V::my_timer) - Val(1));
    if (Lt(Get(c, V::my_timer).real(), 0)) InstanceDestroy(c);
    c.At(2);
    if (Gt(Get(c, V::z).real(), 20)) {
        Set(c, V::z, Get(c, V::z) + Val(4) * Get(c, V::drop));
        Set(c, V::drop, Get(c, V::drop) - Val(0.05));
    } else {
        Set(c, V::z, 20);
        Set(c, V::drop, 0);
    }
    c.At(3);
    Set(c, V::rot, Get(c, V::rot) - Val(4) * GetB(c, KWL_BVAR("phy_speed")));
    c.At(4);
    if (Gt(Get(c, V::fast).real(), 0)) {
        Set(c, V::fast, Get(c, V::fast) - Val(0.01));
        Set(c, V::my_tex_glow, Lob_GlowTexture(c));
    }
    c.At(5);
    const double vx = GetB(c, KWL_BVAR("phy_speed_x")).real();
    const double vy = GetB(c, KWL_BVAR("phy_speed_y")).real();
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, 0, 0, vx, vy));
    Enemy_TakePhysicsPosition(c);
}
