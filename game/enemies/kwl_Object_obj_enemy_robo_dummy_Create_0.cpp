// obj_enemy_robo_dummy Create: the tutorial's weak, slow robot with its
// bobbing indicator and box body; it starts facing its target and makes no
// battle cry.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_robo_dummy_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::pulse, 1);
    Set(c, V::pulse_sz, 1);
    Set(c, V::pulse_rt, 1);
    c.At(2);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(3);
    Set(c, V::hp, 5);
    Set(c, V::spd, 4);
    Set(c, V::size, 16);
    Set(c, V::bg, Texture(c, Bg::bg_robo_tex_3));
    Set(c, V::my_mdl, Model(V::mdl_enemy_robo_top));
    Set(c, V::move_dir, 0);
    Set(c, V::move_dir_2, 1);
    Set(c, V::state, 1);
    SetAlarm(c, 3, 10);
    c.At(4);
    Enemy_MakeBody(c, {true, Get(c, V::size).real() * 0.66, 8, 0.1, 4, 2, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
}
