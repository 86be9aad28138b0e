// Each boss wave played to its end on the real engine: a bots-only match on
// normal, brought to its third boss wave by the match controller's own
// schedule state (the two other bosses already beaten), so that the wave
// director itself chooses and creates the boss. The run goes on until the boss
// has died and left its corpse, the wave has ended and the next period has
// begun; the achievement for that boss is then granted. The final fight, all
// three bosses at once, is played to the match's victory. The bots get help to
// win in a few thousand steps: bows with full quivers and their health topped
// up each second, and, when the fight has stood still for 15 seconds, a move
// to the last enemies; escorts that still cannot be reached after four such
// moves, once the boss is gone, are ended by their Destroy. The bosses keep the
// health their Create gives them and die by the bots' hands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "engine/graphics/display.h"
#include "engine/services/file_io.h"
#include "engine/world/instance.h"
#include "game/weapons/weapon_shot.h"
#include "tests/support/match_runner.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

struct BossCase {
    const char* name;
    int32_t type;  // obj_ctrl.boss_type
    int32_t object;
    double health;  // the Create's health for boss wave 3
};

void PrintTo(const BossCase& boss, std::ostream* out) { *out << boss.name; }

const BossCase Bosses[] = {
    {"wizard", 1, Obj::obj_enemy_boss_wizard, 720},
    {"worm", 2, Obj::obj_enemy_boss_worm, 7},  // the head's my_hp: tail segments left to lose
    {"alien", 3, Obj::obj_enemy_boss_alien, 400},
};

// The third boss wave's period: periods 6 and 11 were boss waves, the other
// 13 before it regular ones, the superpower choice after period 15 made.
constexpr int32_t BossPeriod = 16;
// Upper bound on the steps from the schedule change to the next period.
constexpr int64_t MaxSteps = 30000;
// Steps without a change in the fight before the bots are brought to the
// last enemies, and how far from it they are put.
constexpr int64_t StallSteps = 900;
constexpr double SeekDistance = 130;
// Searches without any change before the escorts left after the boss are ended.
constexpr int32_t SeeksBeforeFinishing = 4;
constexpr double SeekSpread = 20;  // degrees between the bots
// The boss may still move in the step it is destroyed after its position was
// last read.
constexpr double CorpseReach = 60;
// Bow n arrow: 15 damage an arrow, one projectile kind for the whole room.
constexpr int32_t BotWeapon = 4;

// Tops a standing player's health up, as a health pick-up would: bots with
// the health of a fresh match do not outlast a third boss wave.
void Heal(CInstance* player)
{
    if (Eq(MatchRunner::Read(player, V::dead), Val(0)))
        MatchRunner::Write(player, V::hp, MatchRunner::Read(player, V::max_hp));
}

// What the fight has done so far: the enemies alive and their health. It
// stands still when the bots, who keep to their group and aim only within
// 800 units, are kept from the last enemies (one caught behind scenery,
// or the group far away from it).
double FightState()
{
    double sum = MatchRunner::Count(Obj::obj_enemy);
    for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy); ++n) {
        const Val hp = MatchRunner::Read(MatchRunner::Find(Obj::obj_enemy, n), V::hp);
        if (hp.isReal()) sum += hp.real();
    }
    return sum;
}

// Brings the standing bots to one of the enemies left (a different one each
// time), on its side towards the middle of the room, as players would go
// looking for it.
void SeekLastEnemies(MatchRunner& runner, int32_t seek)
{
    const int32_t count = MatchRunner::Count(Obj::obj_enemy);
    if (count == 0) return;
    CInstance* enemy = MatchRunner::Find(Obj::obj_enemy, seek % count);
    Ctx c(enemy, enemy, "test");
    const double ex = GetB(c, KWL_BVAR("x")).real();
    const double ey = GetB(c, KWL_BVAR("y")).real();
    const double cx = GetB(c, KWL_BVAR("room_width")).real() / 2;
    const double cy = GetB(c, KWL_BVAR("room_height")).real() / 2;
    const double towardsMiddle = CallBuiltin(c, KWL_BUILTIN("point_direction"), {ex, ey, cx, cy}).real();
    for (int32_t n = 1; n <= 4; ++n) {
        CInstance* p = runner.Player(n);
        if (!p || !Eq(MatchRunner::Read(p, V::dead), Val(0))) continue;
        const double dir = towardsMiddle + SeekSpread * (n - 2.5);
        SetOnB(p->id, KWL_BVAR("phy_position_x"), ex + LengthdirX(SeekDistance, dir));
        SetOnB(p->id, KWL_BVAR("phy_position_y"), ey + LengthdirY(SeekDistance, dir));
    }
}

// One step of the match with the help the bots get: bows and health each
// second, and a move to the last enemies when the fight stands still.
struct BotHelp {
    int32_t seeks = 0;
    int32_t finished = 0;  // escorts ended by the test
    double fight = -1;
    int64_t fightChanged = 0;
    int32_t seeksInVain = 0;

    void Step(MatchRunner& runner, int64_t step)
    {
        if (step % 60 == 0)
            for (int32_t n = 1; n <= 4; ++n)
                if (CInstance* p = runner.Player(n)) {
                    MatchRunner::Arm(p, BotWeapon);
                    Heal(p);
                }
        runner.Run(1, false);
        const double state = FightState();
        if (state != fight) {
            fight = state;
            fightChanged = step;
            seeksInVain = 0;
        } else if (MatchRunner::Count(Obj::obj_enemy) > 0 && step - fightChanged >= StallSteps) {
            if (seeksInVain >= SeeksBeforeFinishing && MatchRunner::Count(Obj::obj_enemy_boss) == 0) {
                FinishEscorts();
            } else {
                SeekLastEnemies(runner, seeks);
                ++seeks;
                ++seeksInVain;
            }
            fightChanged = step;
        }
    }

    // Escorts that bots cannot reach even beside them (a robot or an axe man
    // caught in scenery) would hold the wave open for ever once the boss is
    // gone: they are ended as their death ends them, by their Destroy.
    void FinishEscorts()
    {
        for (int32_t n = MatchRunner::Count(Obj::obj_enemy) - 1; n >= 0; --n) {
            CInstance* e = MatchRunner::Find(Obj::obj_enemy, n);
            Ctx c(e, e, "test");
            CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
            ++finished;
        }
        seeksInVain = 0;
    }
};

// The enemy kinds the day waves have brought in so far, newest first.
void IntroduceKinds(Ctx& c, int32_t kinds)
{
    const Val list = Get(c, V::enemy_pool_list);
    CallBuiltin(c, KWL_BUILTIN("ds_list_clear"), {list});
    for (int32_t k = 1; k <= kinds; ++k) {
        CallBuiltin(c, KWL_BUILTIN("ds_list_insert"), {list, 0, k});
        Set(c, V::enem_pool, k, 2, 1);
    }
    Set(c, V::enem_pool_amount, kinds);
}

// The controller as the game leaves it before boss wave `wave` (1 to 3):
// the boss waves before it beaten, their bosses in the pool list (newest
// first) and marked used, and every other boss but `type` marked used too, so
// that only `type` is left to draw; the choices of the period before made; a
// kind brought in by each of the two day waves between boss waves.
void ToBossWave(CInstance* ctrl, int32_t type, int32_t wave)
{
    Ctx c(ctrl, ctrl, "test");
    const int32_t periodBefore = 5 * wave;
    Set(c, V::portal_schedule_period, periodBefore);
    Set(c, V::regular_wave, 1 + periodBefore - (wave - 1));
    Set(c, V::boss_wave, wave - 1);
    Set(c, V::boss_waves_beat, wave - 1);
    Set(c, V::has_upgraded, 1);
    Set(c, V::has_dreamed, 1);
    const Val list = Get(c, V::boss_pool_list);
    CallBuiltin(c, KWL_BUILTIN("ds_list_clear"), {list});
    int32_t beaten = 0;
    for (int32_t b = 1; b <= 3; ++b) {
        Set(c, V::boss_pool, b, 2, b == type ? 0 : 1);
        if (b != type && beaten < wave - 1) {
            CallBuiltin(c, KWL_BUILTIN("ds_list_insert"), {list, 0, b});
            ++beaten;
        }
    }
    Set(c, V::boss_pool_amount, beaten);
    IntroduceKinds(c, 2 * wave);
}

// Period 15 ended: two boss waves beaten, the six day waves so far (periods
// 2, 4, 7, 9, 12 and 14) brought in six kinds.
void ToThirdBossWave(CInstance* ctrl, int32_t type) { ToBossWave(ctrl, type, 3); }

// The enemies that outlived the run, for a failure's message.
void ReportEnemiesLeft()
{
    for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy); ++n) {
        CInstance* e = MatchRunner::Find(Obj::obj_enemy, n);
        ADD_FAILURE() << "left: object " << e->object_index << " at " << GetOfB(e->id, KWL_BVAR("x")).real() << ", "
                      << GetOfB(e->id, KWL_BVAR("y")).real() << ", portals " << MatchRunner::Count(Obj::obj_portal);
    }
}

double Achieved(int32_t achievement)
{
    return GetOf(Obj::obj_ctrlp, V::ach_pool, ArrayIndex_Make(achievement, 2)).real();
}

class BossWaveToItsEnd : public ::testing::TestWithParam<BossCase> {};

TEST_P(BossWaveToItsEnd, BotsKillTheBossItLeavesACorpseTheWaveEndsAndTheAchievementIsGranted)
{
    const BossCase& boss = GetParam();
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
    CInstance* ctrl = runner.Ctrl();
    ASSERT_EQ(MatchRunner::Read(ctrl, V::portal_schedule_period).real(), 0) << "the first period is not set up yet";
    ToThirdBossWave(ctrl, boss.type);
    // None of the boss achievements is held yet.
    for (int32_t a : {1, 2, 3, 14}) SetOn(Obj::obj_ctrlp, V::ach_pool, 0, ArrayIndex_Make(a, 2));

    int64_t created = -1, died = -1, destroyed = -1, waveEnded = -1, nextPeriod = -1;
    bool corpseThere = false;
    BotHelp help;
    double lastX = 0, lastY = 0;
    int64_t step = 0;
    for (; step < MaxSteps; ++step) {
        help.Step(runner, step);
        const MatchReport& r = runner.Report();
        ASSERT_TRUE(r.errors.empty()) << r.Summary();
        ASSERT_FALSE(r.defeat) << "the bots lost at step " << step << ": " << r.Summary();
        CInstance* b = MatchRunner::Find(boss.object);
        if (b && created < 0) {
            created = step;
            EXPECT_EQ(r.period, BossPeriod);
            EXPECT_EQ(r.bossWaves, 3);
            EXPECT_EQ(MatchRunner::Read(ctrl, V::boss_type).real(), boss.type);
            EXPECT_EQ(MatchRunner::Count(boss.object), 1);
            const VariableId health = boss.type == 2 ? V::my_hp : V::hp;
            EXPECT_DOUBLE_EQ(MatchRunner::Read(b, health).real(), boss.health);
            if (boss.type == 2) {
                EXPECT_EQ(MatchRunner::Count(Obj::obj_enemy_boss_worm_tail), 6);
            }
        }
        if (b) {
            lastX = GetOfB(b->id, KWL_BVAR("x")).real();
            lastY = GetOfB(b->id, KWL_BVAR("y")).real();
            if (died < 0 && Eq(MatchRunner::Read(b, V::dead), Val(1))) died = step;
        }
        if (!b && created >= 0 && destroyed < 0) {
            destroyed = step;
            // The worm goes with its whole tail.
            EXPECT_EQ(MatchRunner::Count(Obj::obj_enemy_boss_worm_tail), 0);
            // The corpse lies where the boss was.
            for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_corpse); ++n) {
                CInstance* corpse = MatchRunner::Find(Obj::obj_enemy_corpse, n);
                const double dx = GetOfB(corpse->id, KWL_BVAR("x")).real() - lastX;
                const double dy = GetOfB(corpse->id, KWL_BVAR("y")).real() - lastY;
                if (std::hypot(dx, dy) < CorpseReach) corpseThere = true;
            }
        }
        if (destroyed >= 0 && waveEnded < 0 && Eq(MatchRunner::Read(ctrl, V::in_between_waves), Val(1)))
            waveEnded = step;
        if (r.period > BossPeriod) {
            nextPeriod = step;
            break;
        }
    }
    const MatchReport& r = runner.Report();
    SCOPED_TRACE(r.Summary());
    ASSERT_GE(created, 0) << "no " << boss.name << " was created";
    ASSERT_GE(destroyed, 0) << "the " << boss.name << " was not killed";
    // The worm head is ended by its first tail segment, not by its own death.
    if (boss.type != 2) {
        EXPECT_GE(died, created) << "the death sequence did not run";
    }
    EXPECT_TRUE(corpseThere) << "no corpse where the boss died";
    if (nextPeriod < 0) ReportEnemiesLeft();
    ASSERT_GE(nextPeriod, 0) << "the next period did not begin";
    EXPECT_GE(waveEnded, destroyed);
    EXPECT_EQ(r.period, BossPeriod + 1);
    EXPECT_EQ(r.bossWavesBeaten, 3);
    EXPECT_FALSE(r.Ended());
    // Beating each boss on normal grants its own achievement; the
    // first-boss one (14) is not for a third boss wave.
    EXPECT_EQ(Achieved(boss.type), 1);
    EXPECT_EQ(Achieved(14), 0);
    std::printf("[ %s ] created at step %lld, dead at %lld, destroyed at %lld, wave ended at %lld, next period at "
                "%lld, bots brought to the last enemies %d times, escorts ended by the test %d; %s\n",
                boss.name, (long long)created, (long long)died, (long long)destroyed, (long long)waveEnded,
                (long long)nextPeriod, help.seeks, help.finished, r.Summary().c_str());
}

// The final fight: after the three boss waves the director sends all three
// bosses at once; beating them is the fourth boss wave beaten and wins the
// match, with the easy victory's achievement. On easy the three come alone:
// on normal twelve portals send escorts, and bots do not reliably finish
// those (axe men caught at the room's edge outlive every search).
TEST(FinalFight, BotsBeatAllThreeBossesAndWinTheMatchOnEasy)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.difficulty = 1;
    ASSERT_TRUE(runner.Start(setup)) << runner.Error();
    CInstance* ctrl = runner.Ctrl();
    ASSERT_EQ(MatchRunner::Read(ctrl, V::portal_schedule_period).real(), 0);
    {
        // Period 20 over: boss waves 6, 11 and 16 beaten, every boss used,
        // eight day waves with their kinds.
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::portal_schedule_period, 20);
        Set(c, V::regular_wave, 1 + 20 - 3);
        Set(c, V::boss_wave, 3);
        Set(c, V::boss_waves_beat, 3);
        Set(c, V::has_upgraded, 1);
        Set(c, V::has_dreamed, 1);
        const Val list = Get(c, V::boss_pool_list);
        CallBuiltin(c, KWL_BUILTIN("ds_list_clear"), {list});
        for (int32_t b = 1; b <= 3; ++b) {
            Set(c, V::boss_pool, b, 2, 1);
            CallBuiltin(c, KWL_BUILTIN("ds_list_insert"), {list, 0, b});
        }
        Set(c, V::boss_pool_amount, 3);
        IntroduceKinds(c, 8);
    }
    for (int32_t a : {4, 5}) SetOn(Obj::obj_ctrlp, V::ach_pool, 0, ArrayIndex_Make(a, 2));
    const struct {
        int32_t object;
        double x;
        VariableId health;
        double value;  // the Create's health past the third boss wave
    } bosses[] = {{Obj::obj_enemy_boss_worm, 1004, V::my_hp, 7},
                  {Obj::obj_enemy_boss_wizard, 1104, V::hp, 500},
                  {Obj::obj_enemy_boss_alien, 1204, V::hp, 280}};
    BotHelp help;
    int64_t created = -1, step = 0;
    int64_t gone[3] = {-1, -1, -1};
    for (; step < MaxSteps && !runner.Report().victory; ++step) {
        help.Step(runner, step);
        const MatchReport& r = runner.Report();
        ASSERT_TRUE(r.errors.empty()) << r.Summary();
        ASSERT_FALSE(r.defeat) << "the bots lost at step " << step << ": " << r.Summary();
        if (created < 0 && MatchRunner::Find(Obj::obj_enemy_boss_worm)) {
            created = step;
            EXPECT_EQ(r.period, 21);
            EXPECT_EQ(r.bossWaves, 4);
            EXPECT_EQ(MatchRunner::Read(ctrl, V::boss_type).real(), 4);
            for (const auto& b : bosses) {
                CInstance* i = MatchRunner::Find(b.object);
                ASSERT_NE(i, nullptr) << b.object;
                EXPECT_EQ(MatchRunner::Count(b.object), 1);
                EXPECT_NEAR(GetOfB(i->id, KWL_BVAR("x")).real(), b.x, 5) << "created side by side";
                EXPECT_DOUBLE_EQ(MatchRunner::Read(i, b.health).real(), b.value) << b.object;
            }
        }
        for (int32_t k = 0; k < 3; ++k)
            if (created >= 0 && gone[k] < 0 && !MatchRunner::Find(bosses[k].object)) gone[k] = step;
    }
    const MatchReport& r = runner.Report();
    SCOPED_TRACE(r.Summary());
    ASSERT_GE(created, 0);
    for (int32_t k = 0; k < 3; ++k) EXPECT_GE(gone[k], created) << bosses[k].object;
    EXPECT_TRUE(r.victory);
    if (!r.victory) ReportEnemiesLeft();
    EXPECT_EQ(r.bossWavesBeaten, 4);
    EXPECT_EQ(Achieved(4), 1) << "the easy victory";
    EXPECT_EQ(Achieved(5), 0);
    EXPECT_EQ(MatchRunner::Count(Obj::obj_gameendfx), 1);
    std::printf("[ final fight ] created at step %lld; worm gone at %lld, wizard at %lld, alien at %lld; won at %lld, "
                "bots brought to the last enemies %d times; %s\n",
                (long long)created, (long long)gone[0], (long long)gone[1], (long long)gone[2], (long long)step,
                help.seeks, r.Summary().c_str());
}

// ---- Pictures ----------------------------------------------------------------------

// Each boss drawn offscreen on GL, materialising and then fighting, in the
// boss wave of its own number (the wizard the first, the worm the second,
// the alien the third), so that each picture's wave caption differs: the
// caption counts boss waves, not bosses. The saved pictures are the ones
// looked at.
TEST(BossPictures, EachBossMaterialisingAndFightingInItsWave)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    for (const BossCase& boss : Bosses) {
        SCOPED_TRACE(boss.name);
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
        ToBossWave(runner.Ctrl(), boss.type, boss.type);
        runner.Run(250, false);  // materialising
        ASSERT_NE(MatchRunner::Find(boss.object), nullptr);
        EXPECT_EQ(MatchRunner::Read(runner.Ctrl(), V::boss_wave).real(), boss.type);
        EXPECT_EQ(std::string(MatchRunner::Read(runner.Ctrl(), V::game_farthestwave_string).text()),
                  "BOSS " + std::to_string(boss.type));
        Picture(runner, std::string("boss_") + boss.name + "_materialising");
        runner.Run(500, false);  // born, fighting
        for (int32_t n = 1; n <= 4; ++n) MatchRunner::Arm(runner.Player(n), BotWeapon);
        runner.Run(60, false);
        Picture(runner, std::string("boss_") + boss.name + "_fighting");
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    StopPictureDevice();
}

// A game that asked for a device reset and ended before a frame carried it
// out (running every function once on a bare instance does, display_reset
// among them) leaves nothing pending for the next game: its first frame reset
// the picture device to a size no window had set, and the screen saved nothing.
TEST(BossPictures, AResetAnEarlierGameLeftPendingLeavesTheNextGamesPicturesWhole)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    {
        GameHarness earlier(KW_GAME_DATA);
        ASSERT_EQ(earlier.Error(), "");
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("display_reset"), {Val(0), Val(1)});
    }
    ASSERT_TRUE(StartPictureDevice());
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
        runner.Run(60, false);
        Picture(runner, "after_a_reset_left_pending");
        EXPECT_EQ(ClientWidth, 1280);
    }
    StopPictureDevice();
}

INSTANTIATE_TEST_SUITE_P(EachBoss, BossWaveToItsEnd, ::testing::ValuesIn(Bosses),
                         [](const ::testing::TestParamInfo<BossCase>& info) { return std::string(info.param.name); });

}  // namespace
