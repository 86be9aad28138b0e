// obj_firewall Alarm 0: a flame puff somewhere along the drawn length, then
// the players inside are slowed and counted; the seventh contact burns.
// Re-armed every two or three steps, paused or not.
#include "game/effects/effects_common.h"

using namespace kwl;

namespace {

void Touch(Ctx& c)
{
    Effect_SlowPlayer(c, 0.88);
    if (!Effect_CountContact(c)) return;
    // A burn on a player still hurt or down is lost.
    if (Is(Get(c, V::hurt), 0) && Is(Get(c, V::dead), 0)) Effect_BurnPlayer(c, 9);
}

}  // namespace

void kwl_Object_obj_firewall_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Effect_Paused()) {
        Set(c, V::randovar_x, Random(c, 1));
        const Val d = Val(64) * GetB(c, KWL_BVAR("image_xscale")) * Get(c, V::born_fd) * Get(c, V::randovar_x);
        const double angle = GetB(c, KWL_BVAR("image_angle")).real();
        InstanceCreate(c, X(c) + LengthdirX(d.real(), angle), Y(c) + LengthdirY(d.real(), angle), Obj::obj_flame);
        for (With w(c, Obj::obj_player); w; w.Next())
            if (Effect_PlayerInZone(c)) Touch(c);
    }
    c.At(2);
    SetAlarm(c, 0, Effect_Choose(c, {2, 3}));
}
