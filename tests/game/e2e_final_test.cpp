// The whole match, bots alone on NORMAL, with the game's own god mode (the
// player step refills hp): from the first wave through the fourth boss wave,
// the final fight (the worm, the wizard and the alien at once), to victory,
// without a runtime error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// The bots fight only what is in range and in sight, and otherwise keep to
// the living players' average, so an enemy that cannot reach them stays
// where it is for good: the snowman and the worm have no collision mask and
// a boss's body is far wider than its mask, so their steps around walls lead
// into walls the body does not pass, and the physics holds them there. When
// nothing dies for this long, the test walks the bots over to an enemy, as a
// player would: each bot is put at a free point near it, in sight of it.
constexpr int64_t StallSteps = 3000;
// Far more than a match takes (about 60000 to 90000 steps).
constexpr int64_t MatchCap = 200000;

bool Blocked(Ctx& c, double x1, double y1, double x2, double y2)
{
    return CallBuiltin(c, KWL_BUILTIN("collision_line"), {x1, y1, x2, y2, Obj::obj_wall, 1, 1}).real() >= 0;
}

bool Free(Ctx& c, double x, double y)
{
    return CallBuiltin(c, KWL_BUILTIN("collision_circle"), {x, y, 20, Obj::obj_wall, 1, 1}).real() < 0 &&
           CallBuiltin(c, KWL_BUILTIN("collision_circle"), {x, y, 20, Obj::obj_enemy, 1, 1}).real() < 0;
}

// False when no free point near the enemy has it in sight.
bool WalkBotsTo(MatchRunner& runner, CInstance* enemy)
{
    Ctx c(runner.Ctrl(), runner.Ctrl(), "e2e_final");
    int32_t placed = 0;
    for (int32_t k = 0; k < 48 && placed < 4; ++k) {
        const double distance = 110 + 40 * (k / 16);
        const double direction = 22.5 * (k % 16);
        const double x = enemy->x + LengthdirX(distance, direction);
        const double y = enemy->y + LengthdirY(distance, direction);
        if (!Free(c, x, y) || Blocked(c, x, y, enemy->x, enemy->y)) continue;
        const int32_t bot = runner.Player(++placed)->id;
        SetOnB(bot, KWL_BVAR("phy_position_x"), x);
        SetOnB(bot, KWL_BVAR("phy_position_y"), y);
    }
    return placed > 0;
}

std::string Enemies()
{
    std::string text;
    for (int32_t e = 0; e < MatchRunner::Count(Obj::obj_enemy); ++e) {
        CInstance* enemy = MatchRunner::Find(Obj::obj_enemy, e);
        text += std::string(enemy->object->name) + " at " + std::to_string(enemy->x) + "," + std::to_string(enemy->y) +
                " hp " + std::to_string(MatchRunner::Read(enemy, V::hp).real()) + "\n";
    }
    return text;
}

TEST(MatchFinal, BotsAloneOnNormalReachTheFinalFightAndWin)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
    SetGlobal(V::godmode, 1);
    int64_t finalFightAt = -1, lastProgress = 0;
    int32_t progress = -1, walks = 0;
    while (runner.Report().steps < MatchCap) {
        runner.Run(500);
        const MatchReport& r = runner.Report();
        ASSERT_TRUE(r.errors.empty()) << r.errors.front() << "\n" << r.Summary();
        if (r.Ended()) break;
        if (finalFightAt < 0 && r.bossWaves == 4) finalFightAt = r.steps;
        const int32_t now = r.enemiesKilled + r.bossWavesBeaten + r.regularWaves + r.period;
        const int32_t alive = MatchRunner::Count(Obj::obj_enemy);
        if (now != progress || alive == 0) {
            progress = now;
            lastProgress = r.steps;
        } else if (r.steps - lastProgress >= StallSteps) {
            for (int32_t e = 0; e < alive; ++e)
                if (WalkBotsTo(runner, MatchRunner::Find(Obj::obj_enemy, (walks + e) % alive))) break;
            ++walks;
            lastProgress = r.steps;
        }
    }
    const MatchReport& r = runner.Report();
    std::printf("[ final ] %s; final fight from step %lld; bots walked over %d times\n", r.Summary().c_str(),
                static_cast<long long>(finalFightAt), walks);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.victory) << r.Summary() << "\n" << Enemies();
    EXPECT_FALSE(r.defeat);
    EXPECT_GE(finalFightAt, 0);
    EXPECT_EQ(r.bossWaves, 4);
    EXPECT_EQ(r.bossWavesBeaten, 4);
    EXPECT_EQ(MatchRunner::Read(runner.Ctrl(), V::boss_type).real(), 4);
}

}  // namespace
