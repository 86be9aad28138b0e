// obj_enemy_ninja Create: a quick swordsman that approaches at a slant, with
// its battle cry and a small, heavily damped circle body facing its target.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ninja_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 31);
    Set(c, V::spd, 14);
    Set(c, V::size, 24);
    Set(c, V::fix_size, 18);
    Set(c, V::bg, Model(V::tex_ninja));
    Set(c, V::my_mdl, Model(V::mdl_enemy_ninja_upperbody));
    Set(c, V::juke_dir, 1);
    Set(c, V::dash, 0);
    Set(c, V::axe_swing, 0);
    Set(c, V::axe_swing_rot, 0);
    Set(c, V::axe_timer, 60);
    Set(c, V::just_struck_delay, 0);
    Set(c, V::target_rot, 0);
    Set(c, V::target_dist, 100);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_ninja_yell);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::fix_size).real() * 0.66, 4, 0.1, 10, 15, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    c.At(6);
    Set(c, V::move_dir, 10);
    Set(c, V::move_dir_2, 1);
    SetAlarm(c, 3, 1);
    Set(c, V::state, 2);
}
