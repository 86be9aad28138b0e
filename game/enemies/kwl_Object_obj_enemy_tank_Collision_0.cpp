// obj_enemy_tank with obj_player: hurts and shoves the player on every
// contact step; a bump outside a dash brings the next dash close.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double s = GetB(c, KWL_BVAR("phy_rotation")).real();
    for (With w(c, int32_t(GetOtherB(c, KWL_BVAR("id")).real())); w; w.Next()) {
        CallScript(c, Scr::scr_player_hurt, {35});
        ApplyImpulse(c, X(c), Y(c), LengthdirX(-30, -s), LengthdirY(-30, -s));
    }
    c.At(2);
    if (Is(Get(c, V::rhinoing), 0) && Below(Get(c, V::rhino_charge), 0.9)) Set(c, V::rhino_charge, 0.9);
}
