// obj_enemy_spewer Create: the lunch lady, who keeps her distance and lobs
// goo with her ladle, with her battle cry and a heavy box body.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_spewer_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 56);
    Set(c, V::spd, 22);
    Set(c, V::size, 36);
    Set(c, V::fix_size, 28);
    Set(c, V::bg, Model(V::tex_enemy_lunchlady));
    Set(c, V::my_mdl, Model(V::mdl_enemy_lunchlady));
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::shoot_rate, 190);
    Set(c, V::shoot_now, 140);
    Set(c, V::target_distance, 0);
    Set(c, V::runaway, 0);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_lunchlady_yell);
    c.At(4);
    Enemy_MakeBody(c, {true, Get(c, V::fix_size).real() * 0.66, 24, 0.1, 4, 2, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    c.At(6);
    Set(c, V::state, 1);
    SetAlarm(c, 3, 10);
}
