// The playground's jungle gym and merry-go-round as the enemies and the bots
// meet them in a match on the school map: a line a bot tests before it fires
// (collision_line against obj_wall, as its firing rules call it) is blocked
// wherever it crosses their bodies, not only over a corner of their mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "game/weapons/weapon_shot.h"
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

// Between the merry-go-round's bars a bot stands clear of them (its body of
// 12 is 28 from each bar), and players stand there: the mask is the bars,
// turned with them, so a bot there sees an enemy beyond the ring and fires.
// Each row holds the merry-go-round at a turn, the bot between its bars 40
// from the axle and one robot 150 beyond the ring of 80 on the same bearing,
// the bot's teammates far off; the bot, armed with the marshmallow gun (a
// clear line needed, 600 range), has fired within a second (60 steps).
TEST(WallMasks, ABotBetweenTheMerryGoRoundsBarsFiresAtAnEnemyBeyondTheRing)
{
    struct Row {
        const char* what;
        double turn;     // the merry-go-round's phy_rotation, held
        double bearing;  // from the axle to the bot and on to the robot, degrees (0 east, 90 south)
    };
    const Row rows[] = {
        {"at rest, the bot to the north-west", 0, 225},
        {"turned 45 degrees, the bot due west, where the bars lie at rest", 45, 180},
    };
    constexpr double Pi = 3.14159265358979;
    constexpr int32_t MarshmallowGun = 2;
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = 3;  // the school
    ASSERT_TRUE(runner.Start(setup)) << runner.Error();
    // Bots hold their fire while the schedule counts down to the first wave.
    for (int32_t s = 0; s < 3000 && !(Is(GetGlobal(V::game_pause), 0) &&
                                      !(MatchRunner::Read(runner.Ctrl(), V::portal_schedule_timer).real() > 0));
         ++s)
        runner.Run(1, false);
    ASSERT_TRUE(Is(GetGlobal(V::game_pause), 0));
    ASSERT_FALSE(MatchRunner::Read(runner.Ctrl(), V::portal_schedule_timer).real() > 0);
    CInstance* merry = MatchRunner::Find(Obj::obj_merrygoround);
    CInstance* bot = runner.Player(1);
    ASSERT_NE(merry, nullptr);
    ASSERT_NE(bot, nullptr);
    const double cx = double(merry->x), cy = double(merry->y);
    const auto hold = [](CInstance* who, double x, double y) {
        Ctx c(who, who, "test");
        SetB(c, KWL_BVAR("phy_position_x"), x);
        SetB(c, KWL_BVAR("phy_position_y"), y);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double ux = std::cos(row.bearing * Pi / 180), uy = std::sin(row.bearing * Pi / 180);
        Ctx c0(bot, bot, "test");
        const int32_t robot =
            CallBuiltin(c0, KWL_BUILTIN("instance_create"), {cx + 230 * ux, cy + 230 * uy, Obj::obj_enemy_robo}).i32();
        MatchRunner::Arm(bot, MarshmallowGun);
        const double full = MatchRunner::Read(bot, Weapons::AmmoVar(MarshmallowGun)).real();
        int32_t fired = -1;
        for (int32_t s = 0; s < 60 && fired < 0; ++s) {
            for (int32_t n = MatchRunner::Count(Obj::obj_enemy) - 1; n >= 0; --n) {
                CInstance* o = MatchRunner::Find(Obj::obj_enemy, n);
                if (o && o->id != robot) {
                    Ctx c(o, o, "test");
                    CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
                }
            }
            runner.HoldPlayers(cx + 900, cy - 900);
            hold(bot, cx + 40 * ux, cy + 40 * uy);
            CInstance* e = InstanceIdMap_Get().Find(robot);
            ASSERT_NE(e, nullptr) << "gone at step " << s;
            hold(e, cx + 230 * ux, cy + 230 * uy);
            MatchRunner::Write(e, V::hp, Val(1000));
            Ctx cm(merry, merry, "test");
            SetB(cm, KWL_BVAR("phy_rotation"), row.turn);
            SetB(cm, KWL_BVAR("phy_angular_velocity"), 0.0);
            runner.Step();
            if (MatchRunner::Read(bot, Weapons::AmmoVar(MarshmallowGun)).real() < full) fired = s;
        }
        EXPECT_GE(fired, 0) << "no shot in 60 steps";
        CInstance* e = InstanceIdMap_Get().Find(robot);
        if (e) {
            Ctx c(e, e, "test");
            CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
    }
    EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
}

}  // namespace
