// obj_enemy_abe Create: the axe man, a slow heavy walker whose axe smashes
// the ground ahead of it, with its battle cry and a circle body.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_abe_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 90);
    Set(c, V::spd, 18);
    Set(c, V::size, 32);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Model(V::tex_abehead));
    Set(c, V::my_mdl, Model(V::mdl_enemy_abehead));
    Set(c, V::hurt_ht, 78);
    Set(c, V::axe_swing, 0);
    Set(c, V::axe_swing_rot, 0);
    Set(c, V::axe_timer, 60);
    Set(c, V::target_rot, 0);
    Set(c, V::target_distance, 0);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_abe_yell);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 20, 0.1, 4, 5, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    Set(c, V::state, 2);
    SetAlarm(c, 3, 1);
    SetAlarm(c, 4, 10);
    Set(c, V::recentlyhitwall, 0);
}
