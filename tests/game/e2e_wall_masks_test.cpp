// The playground's jungle gym and merry-go-round as the enemies and the bots
// meet them in a match on the school map: a line a bot tests before it fires
// (collision_line against obj_wall, as its firing rules call it) is blocked
// wherever it crosses their bodies, not only over a corner of their mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

TEST(WallMasks, ABotsLineOfFireIsBlockedAcrossThePlaygroundEquipment)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = 3;  // the school: one jungle gym, one merry-go-round
    ASSERT_TRUE(runner.Start(setup)) << runner.Error();
    runner.Run(2, false);
    CInstance* bot = runner.Player(1);
    ASSERT_NE(bot, nullptr);
    // Lines inside each body (the jungle gym a disc of radius 72, the
    // merry-go-round's bars 64 from its axle), above the instance's
    // position, where a mask hanging from its corner never reached.
    struct Case {
        int32_t object;
        double y, halfLength;
    } cases[] = {
        {Obj::obj_junglegym, -40, 50},
        {Obj::obj_junglegym, 60, 20},
        {Obj::obj_merrygoround, -30, 40},
        {Obj::obj_merrygoround, 50, 10},
    };
    Ctx c(bot, bot, "test");
    for (const Case& k : cases) {
        CInstance* target = MatchRunner::Find(k.object);
        ASSERT_NE(target, nullptr);
        const double x = double(target->x);
        const double y = double(target->y) + k.y;
        SCOPED_TRACE(std::string(target->object->name) + " line at y offset " + std::to_string(k.y));
        const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_line"),
                                    {x - k.halfLength, y, x + k.halfLength, y, Obj::obj_wall, 1, 1});
        EXPECT_EQ(hit.i32(), target->id);
        // Well clear of the body the line is free of the equipment.
        const Val clear = CallBuiltin(c, KWL_BUILTIN("collision_line"),
                                      {x - 10, y - 150 - k.y, x + 10, y - 150 - k.y, k.object, 1, 1});
        EXPECT_LT(clear.i32(), 0);
    }
}

}  // namespace
