// obj_pie Step: the lob and the landing splat; a stuck pie rides its enemy's
// front and slows it, or rests where it struck scenery.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_pie_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_timey, Get(c, V::my_timey) + Val(1));
    if (Is(Get(c, V::stuck), 0)) {
        if (Gt(Get(c, V::z).real(), 0)) {
            Set(c, V::drop, Get(c, V::drop) - Val(0.1));
            Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(2));
        } else {
            c.At(2);
            Set(c, V::z, 0);
            Set(c, V::drop, 0);
            Lob_SlowBody(c, 0.92);
            if (Gt(Get(c, V::fd).real(), 0.25)) {
                Set(c, V::fd, 0.25);
                if (!Gt(InstanceNumber(c, Obj::obj_piespatter), 29)) Lob_Burst(c, Obj::obj_piespatter, 4, Val(2), 45);
            }
        }
    }
    c.At(3);
    Lob_FadeFd(c, 0.025);
    if (!Is(Get(c, V::stuck), 1)) return;
    c.At(5);
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
    const int32_t rider = Get(c, V::stuck_id).i32();
    const bool onEnemy = Is(Get(c, V::stuck_to_enemy), 1);
    if (InstanceExists(c, rider)) {
        if (onEnemy) {
            const double reach = GetOf(rider, V::size).real() * 0.8;
            const double heading = -GetOfB(rider, KWL_BVAR("phy_rotation")).real();
            SetB(c, KWL_BVAR("phy_position_x"), GetOfB(rider, KWL_BVAR("x")).real() + LengthdirX(reach, heading));
            SetB(c, KWL_BVAR("phy_position_y"), GetOfB(rider, KWL_BVAR("y")).real() + LengthdirY(reach, heading));
            SetB(c, KWL_BVAR("phy_rotation"), GetOfB(rider, KWL_BVAR("phy_rotation")) + Val(180));
            Set(c, V::fd, Get(c, V::fd) - Val(0.025));
            Set(c, V::z, Get(c, V::stuck_z) + GetOf(rider, V::z));
            for (With w(c, rider); w; w.Next()) Lob_SlowBody(c, 0.96);
        } else {
            SetB(c, KWL_BVAR("phy_position_x"), GetOfB(rider, KWL_BVAR("x")));
            SetB(c, KWL_BVAR("phy_position_y"), GetOfB(rider, KWL_BVAR("y")));
        }
    }
    c.At(6);
    if (onEnemy && !InstanceExists(c, rider)) Lob_CapFd(c, 0.125);
}
