// obj_enemy_dodgeball with obj_player: a living dodgeball knocks a player who
// is up away, sets it on fire, hurts it by 27 and blows up.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dodgeball_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::dead), 0) || !Is(GetOther(c, V::dead), 0)) return;
    for (With w(c, int32_t(GetOtherB(c, KWL_BVAR("id")).real())); w; w.Next()) {
        const double px = X(c);
        const double py = Y(c);
        const double bx = GetOtherB(c, KWL_BVAR("x")).real();
        const double by = GetOtherB(c, KWL_BVAR("y")).real();
        ApplyImpulse(c, px, py, (bx - px) * -180, (by - py) * -180);
        Set(c, V::onfire, 1);
        CallScript(c, Scr::scr_player_hurt, {27});
    }
    c.At(3);
    InstanceDestroy(c);
}
