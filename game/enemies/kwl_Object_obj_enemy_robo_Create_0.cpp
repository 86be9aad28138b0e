// obj_enemy_robo Create: the robot's record, its battle cry as the first
// enemy of a wave, its box body, and it starts facing its target.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 13);
    Set(c, V::spd, 14);
    Set(c, V::size, 16);
    Set(c, V::my_mdl, Model(V::mdl_enemy_robo_top));
    Set(c, V::move_dir, 10);
    Set(c, V::move_dir_2, 1);
    Set(c, V::state, 1);
    SetAlarm(c, 3, 10);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_robo_yell);
    c.At(4);
    Enemy_MakeBody(c, {true, Get(c, V::size).real() * 0.66, 7, 0.1, 4, 2, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
}
