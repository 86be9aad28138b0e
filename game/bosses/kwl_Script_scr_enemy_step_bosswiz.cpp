// scr_enemy_step_bosswiz: the per-step upkeep every boss shares (self): age,
// hit flash and lunge decay, the body put where the step moved the instance,
// fading in and out with the final destruction, freezing with its burst of
// shards, burning, and the model tint.
#include <cmath>

#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_step_bosswiz(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_timer, Get(c, V::my_timer) + Val(1));
    c.At(2);
    if (Above(Get(c, V::hitflash), 0)) Set(c, V::hitflash, Get(c, V::hitflash) - Val(0.025));
    c.At(3);
    if (Above(Get(c, V::lunge), 0)) Set(c, V::lunge, Get(c, V::lunge) - Val(0.05));
    c.At(4);
    Enemy_GivePhysicsPosition(c);
    c.At(5);
    if (Is(Get(c, V::dead), 1)) {
        // The rest of the upkeep still runs on the instance being destroyed.
        if (Above(Get(c, V::dead_fd), 0))
            Set(c, V::dead_fd, Get(c, V::dead_fd) - Val(0.02));
        else
            InstanceDestroy(c);
    } else if (Below(Get(c, V::dead_fd), 1)) {
        Set(c, V::dead_fd, Get(c, V::dead_fd) + Val(0.05));
    }
    c.At(6);
    if (Above(Get(c, V::frozen), 0)) {
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
        SetB(c, KWL_BVAR("phy_angular_velocity"), 0);
        Set(c, V::frozen, Get(c, V::frozen) - Get(c, V::thaw_rt));
        if (!Above(Get(c, V::frozen), 0)) {
            for (int32_t i = 0; i < 5; ++i) {
                const Val shard = InstanceCreate(c, X(c), Y(c), Obj::obj_iceshard);
                SetOn(shard.i32(), V::sz, 6);
            }
            Set(c, V::frozen, 0);
        }
    }
    c.At(7);
    if (Above(Get(c, V::onfire), 0)) {
        Set(c, V::onfire, Get(c, V::onfire) - Val(0.00833333333333333));
        if (Eq(std::fmod(Get(c, V::my_timer).real(), 10.0), 0)) {
            InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
            Set(c, V::hp, Get(c, V::hp) - Val(1));
            Set(c, V::hitflash, 1);
            if (Is(Get(c, V::dead), 0)) CallScript(c, Scr::scr_enem_kill, {});
        }
    }
    c.At(8);
    const double frozen = Get(c, V::frozen).real();
    const double hitflash = Get(c, V::hitflash).real();
    const double onfire = Get(c, V::onfire).real();
    Val colour(16777215);
    if (Gt(frozen, 0)) {
        colour = CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {150, 255, 255});
    } else if (Gt(hitflash, 0) || Gt(onfire, 0)) {
        const double red = 255 + onfire * -80;
        const double green = (255 + (hitflash + onfire * -0.7) * -170) + onfire * -80;
        colour = CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {red, green, green});
    }
    Set(c, V::mdl_col, colour);
    Value_Assign(&result, Val(0).raw());
    return result;
}
