// scr_enem_kill: the one kill rule of every enemy and boss (self). An enemy
// whose health is used up and that is not dying yet starts dying, cries
// through obj_ctrl's death-cry gate and, when frozen, bursts into ice. The
// common step fades it out and destroys it later.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enem_kill(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (Above(Get(c, V::hp), 0)) return result;
    if (!Is(Get(c, V::dead), 0)) return result;
    c.At(1);
    Set(c, V::dead, 1);
    if (Is(GetOf(Obj::obj_ctrl, V::anticlip), 0)) {
        c.At(2);
        Enemy_Sfx4(c, Snd::snd_monster_die_sword, Val(0.7) + Random(c, 0.4));
        SetOn(Obj::obj_ctrl, V::anticlip, 1);
        SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 1);
    }
    if (Above(Get(c, V::frozen), 0)) {
        c.At(3);
        for (int32_t i = 0; i < 5; ++i) InstanceCreate(c, X(c), Y(c), Obj::obj_iceshard);
    }
    return result;
}
