// obj_enemy_footminion Create: a hopping foot that stomps where it lands,
// with its battle cry and a wide box body facing its target.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_footminion_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 30);
    Set(c, V::spd, 25);
    Set(c, V::size, 16);
    Set(c, V::bg, CallBuiltin(c, KWL_BUILTIN("choose"), {Model(V::tex_enemy_footminion), Model(V::tex_enemy_footminion2),
                                                         Model(V::tex_enemy_footminion3)}));
    Set(c, V::my_mdl,
        CallBuiltin(c, KWL_BUILTIN("choose"), {Model(V::mdl_enemy_footminion), Model(V::mdl_enemy_footminion_r)}));
    Set(c, V::stomp_squish, 0);
    Set(c, V::state, 1);
    SetAlarm(c, 3, 10);
    Set(c, V::drop, 0);
    Set(c, V::jump, 0);
    Set(c, V::z, 0);
    Set(c, V::stomp, 0);
    Set(c, V::go_delay, 0);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_foot_yell);
    c.At(4);
    Enemy_MakeBody(c, {true, 32, 20, 0.1, 6, 4, 0.1, false, 12});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
}
