// obj_boomerang Step: out on a curve, home to the launch point, coasting; dropped it falls, slows and fades.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_boomerang_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Lobbed_Add(c, V::timey, 1);
    Set(c, V::rot, Get(c, V::rot) + Get(c, V::rot_spd));
    if (Gt(Get(c, V::wait4dmg).real(), 0)) Lobbed_Add(c, V::wait4dmg, -0.25);
    c.At(4);
    const double t = Get(c, V::timey).real();
    if (Is(Get(c, V::hit), 1)) {
        if (Gt(Get(c, V::rot_spd).real(), 0)) Lobbed_Add(c, V::rot_spd, -1);
        if (Gt(Lobbed_Z(c), 2)) {
            Lobbed_Add(c, V::z, -2);
        } else {
            Lobbed_ScaleVelocity(c, 0.97);
            SetAlpha(c, Alpha(c) - 0.1);
        }
    } else {
        c.At(5);
        if (Eq(t, 100)) SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
        if (!Gt(t, 60)) {
            SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) - Val(4));
            Lobbed_LocalImpulse(c, 250, 0);
        } else if (Lt(t, 100)) {
            const double xs = GetB(c, KWL_BVAR("xstart")).real();
            const double ys = GetB(c, KWL_BVAR("ystart")).real();
            SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), xs, ys));
            Lobbed_LocalImpulse(c, 250, 0);
        } else if (!Lt(t, 180)) {
            Set(c, V::hit, 1);
        }
    }
    c.At(6);
    if (!Gt(Alpha(c), 0)) InstanceDestroy(c);
}
