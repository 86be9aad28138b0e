// obj_enemy_wizard Create: a bolt-casting wizard that keeps its distance,
// with its battle cry and a circle body facing its target.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_wizard_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 39);
    Set(c, V::spd, 10);
    Set(c, V::size, 20);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Model(V::tex_wizard));
    Set(c, V::my_mdl, Model(V::mdl_enemy_wizard_chest));
    Set(c, V::shoot_rate, 48);
    Set(c, V::shoot_now, 0);
    Set(c, V::target_distance, 0);
    Set(c, V::runaway, 0);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_wizard_yell);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 7, 0.1, 4, 2, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    c.At(6);
    Set(c, V::state, 2);
    SetAlarm(c, 3, 10);
}
