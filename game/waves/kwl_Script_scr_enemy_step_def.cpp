// scr_enemy_step_def: the per-step rules every regular enemy shares (self):
// age, hit flash and lunge decay, fading in and out with the final
// destruction, freezing and thawing, burning, speed growth and the tint.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_step_def(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    Enemy_BackIntoRoom(c);
    c.At(1);
    AddTo(c, V::my_timer, 1);
    c.At(2);
    if (Gt(GetReal(c, V::hitflash), 0)) SubtractFrom(c, V::hitflash, 0.02);
    c.At(3);
    if (Gt(GetReal(c, V::lunge), 0)) SubtractFrom(c, V::lunge, 0.05);
    c.At(4);
    Enemy_Fade(c, 0.08, 0.08);
    c.At(5);
    if (Gt(GetReal(c, V::frozen), 0)) {
        SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
        Set(c, V::frozen, Get(c, V::frozen) - Get(c, V::thaw_rt));
        if (!Gt(GetReal(c, V::frozen), 0)) {
            for (int32_t i = 0; i < 3; ++i) {
                const Val shard = InstanceCreate(c, X(c), Y(c), Obj::obj_iceshard);
                SetOn(shard.i32(), V::sz, 6);
                SetOn(shard.i32(), V::ht, 8);
            }
            Set(c, V::frozen, 0);
            SetB(c, KWL_BVAR("phy_fixed_rotation"), 0);
        }
    }
    c.At(6);
    if (Gt(GetReal(c, V::onfire), 0)) {
        const double rate = SuperpowerActive(34) ? 0.00208333333333333 : 0.00833333333333333;
        SubtractFrom(c, V::onfire, rate);
        Enemy_BurnTick(c);
    }
    c.At(7);
    if (GetGlobalReal(V::players_alive) >= 1 - Tolerance && Lt(GetReal(c, V::spd), 25)) AddTo(c, V::spd, 0.001);
    c.At(8);
    Enemy_Tint(c);
    return result;
}
