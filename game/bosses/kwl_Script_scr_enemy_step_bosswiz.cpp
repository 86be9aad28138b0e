// scr_enemy_step_bosswiz: the per-step upkeep every boss shares (self): age,
// hit flash and lunge decay, the body put where the step moved the instance,
// fading in and out with the final destruction, freezing with its burst of
// shards, burning, and the model tint.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_step_bosswiz(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    Enemy_BackIntoRoom(c);
    c.At(1);
    Set(c, V::my_timer, Get(c, V::my_timer) + Val(1));
    c.At(2);
    if (Above(Get(c, V::hitflash), 0)) Set(c, V::hitflash, Get(c, V::hitflash) - Val(0.025));
    c.At(3);
    if (Above(Get(c, V::lunge), 0)) Set(c, V::lunge, Get(c, V::lunge) - Val(0.05));
    c.At(4);
    Enemy_GivePhysicsPosition(c);
    c.At(5);
    // The rest of the upkeep still runs on the instance being destroyed.
    Enemy_Fade(c, 0.02, 0.05);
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
        Enemy_BurnTick(c);
    }
    c.At(8);
    Enemy_Tint(c);
    Value_Assign(&result, Val(0).raw());
    return result;
}
