// scr_enemy_step_def: the per-step rules every regular enemy shares (self):
// age, hit flash and lunge decay, fading in and out with the final
// destruction, freezing and thawing, burning, speed growth and the tint.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_step_def(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_timer, Get(c, V::my_timer) + Val(1));
    c.At(2);
    if (Above(Get(c, V::hitflash), 0)) Set(c, V::hitflash, Get(c, V::hitflash) - Val(0.02));
    c.At(3);
    if (Above(Get(c, V::lunge), 0)) Set(c, V::lunge, Get(c, V::lunge) - Val(0.05));
    c.At(4);
    if (Is(Get(c, V::dead), 1)) {
        if (Above(Get(c, V::dead_fd), 0))
            Set(c, V::dead_fd, Get(c, V::dead_fd) - Val(0.08));
        else
            InstanceDestroy(c);
    } else if (Below(Get(c, V::dead_fd), 1)) {
        Set(c, V::dead_fd, Get(c, V::dead_fd) + Val(0.08));
    }
    c.At(5);
    if (Above(Get(c, V::frozen), 0)) {
        SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
        Set(c, V::frozen, Get(c, V::frozen) - Get(c, V::thaw_rt));
        if (!Above(Get(c, V::frozen), 0)) {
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
    if (Above(Get(c, V::onfire), 0)) {
        const double rate = SuperpowerActive(34) ? 0.00208333333333333 : 0.00833333333333333;
        Set(c, V::onfire, Get(c, V::onfire) - Val(rate));
        if (Eq(std::fmod(Get(c, V::my_timer).real(), 10.0), 0)) {
            InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
            Set(c, V::hp, Get(c, V::hp) - Val(1));
            Set(c, V::hitflash, 1);
            if (Is(Get(c, V::dead), 0)) CallScript(c, Scr::scr_enem_kill, {});
        }
    }
    c.At(7);
    if (GetGlobalReal(V::players_alive) >= 1 - Tolerance && Below(Get(c, V::spd), 25))
        Set(c, V::spd, Get(c, V::spd) + Val(0.001));
    c.At(8);
    const double frozen = Get(c, V::frozen).real();
    const double hitflash = Get(c, V::hitflash).real();
    const double onfire = Get(c, V::onfire).real();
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
