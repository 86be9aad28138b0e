// obj_arrow Step: fades; a stuck arrow rests or rides its enemy, and fades fast once that enemy is gone.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_arrow_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    Set(c, V::fd, Get(c, V::fd) - Val(0.0125));
    SetB(c, KWL_BVAR("image_alpha"), Get(c, V::fd));
    // The destroy does not end the step.
    if (!Gt(Get(c, V::fd).real(), 0)) InstanceDestroy(c);
    if (!Is(Get(c, V::stuck), 1)) return;
    c.At(4);
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
    const int32_t rider = Get(c, V::stuck_id).i32();
    if (InstanceExists(c, rider)) {
        SetB(c, KWL_BVAR("phy_position_x"), GetOfB(rider, KWL_BVAR("x")));
        SetB(c, KWL_BVAR("phy_position_y"), GetOfB(rider, KWL_BVAR("y")));
        // Riding a bare obj_enemy in height; every enemy in play is one of
        // its children, so this never applies.
        if (Is(GetOfB(rider, KWL_BVAR("object_index")), Obj::obj_enemy)) {
            Set(c, V::fd, Get(c, V::fd) - Val(0.025));
            Set(c, V::z, GetOf(rider, V::z) + Val(31));
        }
    } else {
        c.At(5);
        if (Gt(Get(c, V::fd).real(), 1)) Set(c, V::fd, 1);
        Set(c, V::fd, Get(c, V::fd) - Val(0.05));
    }
}
