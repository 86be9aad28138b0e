// obj_enemy_dragon Create: a big fire-breather that bursts up close and
// sets fire walls from afar, with its battle cry and a heavy circle body.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dragon_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 70);
    Set(c, V::spd, 28);
    Set(c, V::size, 42);
    Set(c, V::height, 0.5);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Model(V::tex_enemy_dragon));
    Set(c, V::my_mdl, Model(V::mdl_enemy_dragon_body));
    Set(c, V::z, 0);
    Set(c, V::shoot_rate, 420);
    Set(c, V::shoot_now, 150);
    Set(c, V::just_shot, 0);
    Set(c, V::just_walled, 0);
    Set(c, V::target_is_boombox, 0);
    Set(c, V::target_distance, 100);
    Set(c, V::thaw_rt, 0.015);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_dragon_yell);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 20, 0.1, 4, 2, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    c.At(6);
    Set(c, V::state, 2);
    SetAlarm(c, 3, 15);
}
