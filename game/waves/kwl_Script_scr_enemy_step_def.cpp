// scr_enemy_step_def: the per-step rules every regular enemy shares (self):
// age, hit flash and lunge decay, fading in and out with the final
// destruction, freezing and thawing, burning, speed growth and the tint.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_step_def(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    AddTo(c, V::my_timer, 1);
    c.At(2);
    if (Gt(GetReal(c, V::hitflash), 0)) SubtractFrom(c, V::hitflash, 0.02);
    c.At(3);
    if (Gt(GetReal(c, V::lunge), 0)) SubtractFrom(c, V::lunge, 0.05);
    c.At(4);
    if (Is(Get(c, V::dead), 1)) {
        if (Gt(GetReal(c, V::dead_fd), 0))
            SubtractFrom(c, V::dead_fd, 0.08);
        else
            InstanceDestroy(c);
    } else if (Lt(GetReal(c, V::dead_fd), 1)) {
        AddTo(c, V::dead_fd, 0.08);
    }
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
        if (Eq(std::fmod(GetReal(c, V::my_timer), 10.0), 0)) {
            InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
            SubtractFrom(c, V::hp, 1);
            Set(c, V::hitflash, 1);
            if (Is(Get(c, V::dead), 0)) CallScript(c, Scr::scr_enem_kill, {});
        }
    }
    c.At(7);
    if (GetGlobalReal(V::players_alive) >= 1 - Tolerance && Lt(GetReal(c, V::spd), 25)) AddTo(c, V::spd, 0.001);
    c.At(8);
    const double frozen = GetReal(c, V::frozen);
    const double hitflash = GetReal(c, V::hitflash);
    const double onfire = GetReal(c, V::onfire);
    Val colour(16777215);
    if (Gt(frozen, 0)) {
        colour = CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {150, 255, 255});
    } else if (Gt(hitflash, 0) || Gt(onfire, 0)) {
        const double red = 255 - 80 * onfire;
        const double green = 255 - 170 * (hitflash - 0.7 * onfire) - 80 * onfire;
        colour = CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {red, green, green});
    }
    Set(c, V::mdl_col, colour);
    return result;
}
