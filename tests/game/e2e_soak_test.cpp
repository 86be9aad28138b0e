// What the soak (scripts/soak) relies on, checked in seconds: match after
// match in one process, the runner gives back what a match took (the
// archive's texture pages, the loaded models), and the null device's call
// log does not grow with the steps of a long match; each match plays from
// the seed it is given, so that a printed seed plays it again; an enemy
// beyond a room's edge comes back, so that its wave can end, and a player,
// so that it stays in its teammates' reach; an enemy held by a wall it
// steers around gets away, so that its wave can end; and the soak itself
// stops when matches do not start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/physics/physics_queries.h"
#include "engine/services/random.h"
#include "engine/world/instance.h"
#include "game/kwl/kwl.h"
#include "game/waves/enemy_common.h"
#include "tests/support/child_environment.h"
#include "tests/support/match_digest.h"
#include "tests/support/match_runner.h"

namespace {

// Plays a short bots-only match; returns the null device's call count after
// its last step (-1 when the device is not the null one).
int64_t PlayShortMatch(int32_t map)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = map;
    EXPECT_TRUE(runner.Start(setup)) << runner.Error();
    runner.Run(900, false);
    EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    const NullDevice* device = dynamic_cast<const NullDevice*>(GfxDevice);
    return device ? int64_t(device->calls.size()) : -1;
}

// Starts a bots-only match on the map, undrawn, and plays it past its first
// choice screen, which pauses the match; the runner's error or the pause that
// stays is said when it fails.
::testing::AssertionResult StartPastTheFirstChoice(MatchRunner& runner, int32_t map)
{
    using namespace kwl;
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = map;
    if (!runner.Start(setup)) return ::testing::AssertionFailure() << runner.Error();
    runner.Run(60, false);
    for (int32_t s = 0; s < 600 && !Is(GetGlobal(V::game_pause), 0); ++s) runner.Run(1, false);
    if (!Is(GetGlobal(V::game_pause), 0)) return ::testing::AssertionFailure() << "the first choice screen stays";
    return ::testing::AssertionSuccess();
}

// Destroys every enemy but the one a row follows (with the worm's tail, its
// own, where asked): the waves' others would reach the players first.
void RemoveOtherEnemies(int32_t id, bool keepWormTail)
{
    using namespace kwl;
    for (int32_t n = MatchRunner::Count(Obj::obj_enemy) - 1; n >= 0; --n) {
        CInstance* o = MatchRunner::Find(Obj::obj_enemy, n);
        if (o && o->id != id && !(keepWormTail && o->object_index == Obj::obj_enemy_boss_worm_tail)) {
            Ctx c(o, o, "test");
            CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
    }
}

#ifdef KW_SOAK_PROGRAM
// The soak on an archive no match can start from (the game's data.win cut
// short), as scripts/soak starts it: it tried again some 650 times a second
// until its time was up (209,905 lines in 80 s); it stops after one failed
// start on each map, saying why, and ends with status 1.
TEST(SoakStarts, MatchesThatDoNotStartEndTheSoakSayingWhy)
{
    char pattern[] = "/tmp/lawnsiege-soak-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern, archive = folder + "/data.win", log = folder + "/soak.log";
    {
        std::ifstream in(KW_GAME_DATA, std::ios::binary);
        std::vector<char> head(100000);
        in.read(head.data(), std::streamsize(head.size()));
        std::ofstream(archive, std::ios::binary).write(head.data(), in.gcount());
    }
    // Ten seconds of soak, were it to go on trying; its files in the
    // folder, as the script's go to one of their own.
    std::vector<std::string> arguments = {KW_SOAK_PROGRAM, "10", "60", archive, "0", "-", "0", "1"};
    std::vector<std::string> environment = ChildEnvironment(
        {"LAWNSIEGE_OFFSCREEN=1", "ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + folder + "/data", "HOME=" + folder});
    std::vector<char*> argv, envp = ChildEnvironmentPointers(environment);
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) _exit(127);
        dup2(out, 1);
        dup2(out, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(status)) << text.substr(0, 4000);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    size_t notStarted = 0;
    for (size_t at = text.find(" did not start: "); at != std::string::npos; at = text.find(" did not start: ", at + 1))
        ++notStarted;
    EXPECT_EQ(notStarted, 4u);
    EXPECT_NE(text.find("soak: stopped, 4 matches in a row did not start (the last: the engine does not load data.win "
                        "with the compiled game)"),
              std::string::npos)
        << text.substr(0, 4000);
    EXPECT_NE(text.find("soak: 4 matches, 0 steps, 4 with a runtime error or no start"), std::string::npos);
}
#endif

TEST(SoakMemory, MatchAfterMatchGivesBackTheEngineMemoryAndKeepsTheDeviceLogShort)
{
    const int64_t firstCalls = PlayShortMatch(1);
    const int64_t afterFirst = MemoryManager_TotalBytes();
    const int64_t secondCalls = PlayShortMatch(2);
    const int64_t afterSecond = MemoryManager_TotalBytes();
    // A match's texture pages alone are over 100 MB; a few tables may grow a
    // little from one match to the next.
    EXPECT_LT(afterSecond - afterFirst, 256 * 1024) << afterFirst << " then " << afterSecond;
    // One frame's calls, not 900 frames' worth.
    ASSERT_GE(firstCalls, 0);
    EXPECT_LT(firstCalls, 2000);
    EXPECT_LT(secondCalls, 2000);
}

// The game's randomize takes the seed the runner is given; the same seed
// plays the same match again and another seed another match (the soak's
// matches on one map were one match played again).
TEST(SoakSeeds, AMatchPlaysFromItsOwnSeedAndThatSeedPlaysItAgain)
{
    struct Played {
        uint32_t seed;
        std::string digest;
    };
    const auto play = [](int32_t seed) {
        MatchRunner runner(KW_GAME_DATA);
        runner.SetSeed(seed);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = 1;
        EXPECT_TRUE(runner.Start(setup)) << runner.Error();
        Played played{Random_GetSeed(), ""};
        runner.Run(600, false);
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
        played.digest = MatchDigest_Compute().Hex();
        return played;
    };
    const Played first = play(1234567), again = play(1234567), other = play(1234568);
    EXPECT_EQ(first.seed, 1234567u);
    EXPECT_EQ(other.seed, 1234568u);
    EXPECT_EQ(again.digest, first.digest);
    EXPECT_NE(other.digest, first.digest);
}

// An enemy whose centre a step carried past a room's thin edge was held
// outside by that edge for good, its walks too short to carry it back, and
// its wave never ended: each is put back inside, the regular kinds by their
// common step, the bosses by theirs. Each row is one enemy created beyond an
// edge, the players held inside with full health and every other enemy
// removed; a row's enemy has its centre in the room within a few steps of
// its first fighting step (a boss fights once born, some 430 steps on), and
// no wall's body holds its centre there: put one pixel inside, under a wall
// along the edge (the camp's north edge, the school's north-west corner), an
// enemy stood in the wall's body or was pushed out again, and a player was
// held in it for good; put where its centre alone was clear (on the seam of
// two of the camp's barriers, in the slit between one of the suburb's rocks
// and its east edge), the walls took its body's centre in again for good.
// A player is held outside alike, out of its teammates' reach, when a push
// (a landed foot's box near an edge) carries it past an edge: its step puts
// its body back inside (the mend of the room's edges). A player row puts
// player 1 (up, down or riding) beyond an edge, the others held inside; it
// is in after its first step and stays in, clear of every wall's body. The
// foot's row lands a foot whose box reaches past the void's north and west
// edges over player 1: pushed out by the box, it is in again on the next
// step, and in once the foot is gone. Each row's body, put back, is free to
// move: put where its centre was clear one pixel inside the suburb's south
// edge under the toll booth, a player's body was pushed by the edge into the
// slit between them, exactly as wide as the body, and held there for good.
// A body put back stays in through the rest of its step: a wizard's sidestep
// after a hit, by its position, at full speed and lunge (16 a step) carried it
// past the suburb's south edge again after each put-back, and it stood beyond
// for as long as the sidestep lasted; a sidestepping row, created inside or
// beyond the edge, is in after its first step, is pressed into the edge by
// its sidestep, and stays in for 60 steps of it.
TEST(SoakStalls, AnEnemyBeyondARoomsEdgeComesBackIn)
{
    using namespace kwl;
    struct Row {
        const char* what;
        int32_t map, object;
        double x, y;      // where it is created
        double px, py;    // where the players are held
        bool boss;  // fights once born, before only materialises where it is
        bool passes = false;  // a sensor body, which the edges do not hold: left where it floats
        int32_t down = 0, riding = 0;  // player 1 put there (obj_player): downed, on a skateboard
        // A foot (obj_footstomp) landing at once at (x, y), turned by dir,
        // over player 1 standing at (sx, sy).
        double dir = 0, sx = 0, sy = 0;
        bool sidestep = false;  // sidesteps after a hit (runaway) at full speed (spd 25) and lunge
    };
    const Row rows[] = {
        {"a dodgeball in the slot between the camp's east edge and the big rock there", 2, Obj::obj_enemy_dodgeball,
         2574, 1200, 2300, 1200, false},
        {"a ninja beyond the camp's east edge, nothing between it and the players", 2, Obj::obj_enemy_ninja, 2590, 1450,
         2300, 1450, false},
        {"a snowman beyond the camp's east edge", 2, Obj::obj_enemy_tank, 2590, 1450, 2300, 1450, false},
        {"a robot beyond the camp's east edge", 2, Obj::obj_enemy_robo, 2590, 1450, 2300, 1450, false},
        {"a foot minion beyond the camp's north edge", 2, Obj::obj_enemy_footminion, 1200, -20, 1200, 300, false},
        {"the wizard boss beyond the camp's east edge", 2, Obj::obj_enemy_boss_wizard, 2600, 1450, 2300, 1450, true},
        {"a ghost beyond the camp's east edge", 2, Obj::obj_enemy_ghost, 2700, 1450, 2300, 1450, false, true},
        {"a player beyond the void's north edge", 4, Obj::obj_player, 1280, -20, 1200, 300, false},
        {"a player on a skateboard beyond the camp's east edge", 2, Obj::obj_player, 2590, 1450, 2300, 1450, false,
         false, 0, 1},
        {"a downed player beyond the suburb's south edge", 1, Obj::obj_player, 1280, 2580, 1200, 2300, false, false,
         1},
        {"a player beyond the school's west edge", 3, Obj::obj_player, -20, 1280, 300, 1280, false},
        {"a player beyond both edges at the school's north-west corner", 3, Obj::obj_player, -20, -20, 300, 300, false},
        {"a robot beyond both edges at the school's north-west corner", 3, Obj::obj_enemy_robo, -20, -20, 300, 300,
         false},
        {"a player beyond the camp's north edge where two of its barriers meet", 2, Obj::obj_player, 1052, -20, 1200,
         300, false},
        {"a robot beyond the camp's north edge where two of its barriers meet", 2, Obj::obj_enemy_robo, 1052, -20, 1200,
         300, false},
        {"a player beyond the suburb's east edge, one pixel in inside a rock by a slit", 1, Obj::obj_player, 2580,
         1952, 2300, 1700, false},
        {"a player beyond the suburb's east edge at the big rock that runs past it", 1, Obj::obj_player, 2580, 1966,
         2300, 1700, false},
        {"a player beyond the suburb's east edge south of that rock", 1, Obj::obj_player, 2580, 1998, 2300, 1700,
         false},
        {"a player beyond the suburb's north edge behind its barriers", 1, Obj::obj_player, 1600, -20, 1600, 300,
         false},
        {"a player beyond the suburb's south edge under its toll booth, a slit as wide as its body", 1,
         Obj::obj_player, 1015, 2580, 1200, 2300, false},
        {"a foot minion beyond the suburb's south edge under its toll booth", 1, Obj::obj_enemy_footminion, 975, 2580,
         1200, 2300, false},
        {"a landed foot over a player in the void's north-west corner", 4, Obj::obj_footstomp, 24, 101, 1200, 300,
         false, false, 0, 0, 58, 13, 63},
        {"a wizard by the suburb's south edge, its sidestep after a hit past the edge", 1, Obj::obj_enemy_wizard, 1370,
         2530, 400, 2545, false, false, 0, 0, 0, 0, 0, true},
        {"a wizard beyond the suburb's south edge, its sidestep after a hit past the edge", 1, Obj::obj_enemy_wizard,
         1370, 2575, 400, 2545, false, false, 0, 0, 0, 0, 0, true},
    };
    const auto in = [](const CInstance* e) { return e->x > 0 && e->x < 2560 && e->y > 0 && e->y < 2560; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartPastTheFirstChoice(runner, row.map));
        CInstance* p1 = runner.Player(1);
        ASSERT_NE(p1, nullptr);
        Ctx c0(p1, p1, "test");
        const bool player = row.object == Obj::obj_player, foot = row.object == Obj::obj_footstomp;
        if (player || foot) {
            SetB(c0, KWL_BVAR("phy_position_x"), player ? row.x : row.sx);
            SetB(c0, KWL_BVAR("phy_position_y"), player ? row.y : row.sy);
            SetB(c0, KWL_BVAR("phy_linear_velocity_x"), 0.0);
            SetB(c0, KWL_BVAR("phy_linear_velocity_y"), 0.0);
            if (row.riding) MatchRunner::Write(p1, V::sk8ing, Val(1));
            if (row.down) CallScript(c0, Scr::scr_player_die, {});
        }
        if (foot) {
            const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {row.x, row.y, row.object}).i32();
            CInstance* f = InstanceIdMap_Get().Find(id);
            ASSERT_NE(f, nullptr);
            MatchRunner::Write(f, V::dir, Val(row.dir));
            MatchRunner::Write(f, V::delay_stomp, Val(0));
            MatchRunner::Write(f, V::z, Val(0));
            // Up to its rise out of sight (some 200 steps).
            int32_t out = 0, outside = -1;
            for (int32_t s = 0; s < 400 && InstanceIdMap_Get().Find(id); ++s) {
                runner.HoldPlayers(row.px, row.py, 2);
                runner.Step();
                if (in(p1)) {
                    outside = -1;
                    continue;
                }
                ++out;
                if (outside >= 0) {
                    ADD_FAILURE() << "outside at steps " << outside << " and " << s;
                    break;
                }
                outside = s;
            }
            EXPECT_EQ(InstanceIdMap_Get().Find(id), nullptr) << "the foot is not gone";
            EXPECT_GT(out, 0) << "the box never pushed the player out";
            EXPECT_TRUE(in(p1)) << p1->x << ", " << p1->y;
            EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
            continue;
        }
        const int32_t id =
            player ? p1->id : CallBuiltin(c0, KWL_BUILTIN("instance_create"), {row.x, row.y, row.object}).i32();
        int32_t fights = row.boss ? -1 : 0, inside = -1;
        const auto sidestep = [&] {
            CInstance* e = InstanceIdMap_Get().Find(id);
            if (!row.sidestep || !e) return;
            MatchRunner::Write(e, V::runaway, Val(1));
            MatchRunner::Write(e, V::spd, Val(25));
            MatchRunner::Write(e, V::lunge, Val(1));
        };
        for (int32_t s = 0; s < 900 && inside < 0; ++s) {
            RemoveOtherEnemies(id, false);
            runner.HoldPlayers(row.px, row.py, player ? 2 : 1);
            sidestep();
            runner.Step();
            CInstance* e = InstanceIdMap_Get().Find(id);
            ASSERT_NE(e, nullptr) << "gone at step " << s;
            if (row.passes) {
                EXPECT_GT(e->x, 2600) << "put back in";
                inside = fights;
                break;
            }
            if (fights < 0) {
                EXPECT_FALSE(in(e)) << "in while materialising, at step " << s;
                if (MatchRunner::Read(e, V::born).real() == 1) fights = s;
                continue;
            }
            if (in(e)) inside = s;
        }
        ASSERT_GE(fights, 0);
        EXPECT_GE(inside, fights);
        EXPECT_LE(inside, fights + (player || row.sidestep ? 0 : 5))
            << "in at step " << inside << ", fighting from " << fights;
        CInstance* back = InstanceIdMap_Get().Find(id);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(Physics_PointInStaticBody(back, back->x, back->y))
            << "its centre back in a wall's body at " << back->x << ", " << back->y;
        if (player) {
            EXPECT_EQ(MatchRunner::Read(p1, V::dead).real(), row.down);
            EXPECT_EQ(MatchRunner::Read(p1, V::sk8ing).real(), row.riding);
        }
        double nearest = 2560;  // of the centre to an edge, while a row sidesteps
        for (int32_t s = 0; (player || row.sidestep) && s < 60; ++s) {
            if (!player) RemoveOtherEnemies(id, false);
            runner.HoldPlayers(row.px, row.py, player ? 2 : 1);
            sidestep();
            runner.Step();
            ASSERT_EQ(InstanceIdMap_Get().Find(id), back);
            const double x = back->x, y = back->y;
            nearest = std::min({nearest, x, y, 2560 - x, 2560 - y});
            EXPECT_TRUE(in(back)) << "out again at step " << s << ": " << back->x << ", " << back->y;
            EXPECT_FALSE(Physics_PointInStaticBody(back, back->x, back->y))
                << "its centre in a wall's body at step " << s << ": " << back->x << ", " << back->y;
            if (!in(back) || Physics_PointInStaticBody(back, back->x, back->y)) break;
        }
        if (row.sidestep) {
            EXPECT_LT(nearest, 15) << "its sidestep never pressed it into the edge";
        }
        // Free to move: pushed each way from where it stands, it goes at least
        // two of them (a sidestep over).
        back = InstanceIdMap_Get().Find(id);
        ASSERT_NE(back, nullptr);
        if (row.sidestep) MatchRunner::Write(back, V::runaway, Val(0));
        const double fromX = back->x, fromY = back->y;
        int32_t ways = 0;
        for (int32_t way = 0; way < 4; ++way) {
            Ctx cb(back, back, "test");
            SetB(cb, KWL_BVAR("phy_position_x"), fromX);
            SetB(cb, KWL_BVAR("phy_position_y"), fromY);
            for (int32_t s = 0; s < 20; ++s) {
                SetB(cb, KWL_BVAR("phy_linear_velocity_x"), way == 0 ? 60.0 : way == 1 ? -60.0 : 0.0);
                SetB(cb, KWL_BVAR("phy_linear_velocity_y"), way == 2 ? 60.0 : way == 3 ? -60.0 : 0.0);
                runner.HoldPlayers(row.px, row.py, player ? 2 : 1);
                runner.Step();
            }
            ASSERT_EQ(InstanceIdMap_Get().Find(id), back);
            ways += std::hypot(back->x - fromX, back->y - fromY) > 5;
        }
        EXPECT_GE(ways, 2) << "held where it was put back, at " << fromX << ", " << fromY;
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// The walk around walls tests places by the masks, and the walls hold the
// bodies. A dodgeball pushed to rest in the ring between the school flagpole's
// body (8 across) and its mask (32), or against the camp's turned rock with
// its own turned box past its round body, found no way free one step ahead and
// turned on the spot for good, the wall on the line to its target: it steps
// towards the nearest place out of the walls' masks (a robot alike, by the
// walk every kind shares). The wizard boss's sidestep, always to the left of
// its target and started again by every touch of a prop, pressed it for good
// into the corner a potted plant makes with a house (the camp's log cabin, the
// suburb's north-east house): held so, it sidesteps to the other side. The
// worm boss's back-off, always to the left of its facing and started again by
// every touch of a house, pressed its head against the potted plant at a
// house's corner while its thrust pressed it against the house (the suburb's
// north-east house and its plant, the north house and the plant by its south
// wall), for good: pressed so, it backs off to the other side; its thrust, at
// its target and far harder than its walk around walls, pressed it for good
// against a wall none of its prop handlers meets (a concrete barrier across
// its way): pressed so, it backs off as a touch of a prop makes it. A dragon's
// round body is wider than its box (55.4 over 32): the walk led it into the 47
// between the suburb's north house and the car below it, which its box passes
// and its body does not, and each step pushed it into the corner of the two;
// held so, it walks by its body against the walls' bodies. The walk turns on
// the spot always anticlockwise: west of the suburb's north-east house it
// followed the house's wall north into the pocket the potted plant at its
// corner closes, turned away from it and came round to the wall again, for
// good (under the north house alike, by the plant at its south wall); gone
// round once, it turns the other way. The wizard boss's sidestep, at right
// angles to its target's direction, undid the walk's slide along a house
// wall with its target beyond at a slant: it sidesteps to the other side.
// Its body wider than its mask, the walk slid it along a barrier across its
// way to the point nearest its target and pressed it in there for good, the
// way ahead free by the mask: pressed square so, it walks by its body. The
// room's edges hold the bodies as walls do, and the walk, steering around
// walls alone, found its way under the suburb's toll booth past the south
// edge: it pressed a snowman or a lunch lady, bodies wider than their masks,
// into the corner of the booth and the edge for good; the edges count with
// the walls' bodies for the walk by body, and a step into an edge the body
// touches walks by the body too (a robot at the suburb's east edge pressed
// into it for good, its way past the big rock there taken as free beyond the
// edge); walking by its body, pushed to rest with its mask in a wall's (an
// enemy wizard under the toll booth barrier), it found no place free and
// turned on the spot for good: it steps out of the masks, as the walk does.
// The worm's head and segments put at rest where they lay and turned as
// they were, from the head's on.
void LayWorm(CInstance* head, double x, double y, const float (*tail)[2], const float* turns)
{
    using namespace kwl;
    auto lay = [](CInstance* i, double px, double py, double rot) {
        Ctx c(i, i, "test");
        SetB(c, KWL_BVAR("phy_position_x"), px);
        SetB(c, KWL_BVAR("phy_position_y"), py);
        SetB(c, KWL_BVAR("phy_rotation"), rot);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
        SetB(c, KWL_BVAR("phy_angular_velocity"), 0.0);
    };
    lay(head, x, y, turns[0]);
    for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n) {
        CInstance* t = MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n);
        const int32_t numb = MatchRunner::Read(t, V::numb).i32();
        lay(t, tail[numb - 1][0], tail[numb - 1][1], turns[numb]);
    }
}

// Each row puts one enemy at rest where a soak found it held (a boss born on its next step, the
// worm's tail with it, cut to the segments a soak left), every other enemy
// removed, the players held with full health where they stood; it reaches them
// (a dodgeball is gone: blown up on one, or shot) within the row's steps. A
// worm whose tail a soak found caught on a prop has its segments put where
// they lay, the head's line to its target clear; given their turns too, the
// worm is laid so again once born (its birth knocks it about), as it lay.
TEST(SoakStalls, AnEnemyHeldByAWallItSteersAroundGetsAway)
{
    using namespace kwl;
    struct Row {
        const char* what;
        int32_t map, object;
        double x, y;    // where it is put, at rest
        double px, py;  // where the players are held
        int32_t steps;  // to reach them
        bool inMask = true;  // put in a wall's mask (else between two walls' bodies, its mask clear)
        int32_t segments = 6;  // the worm's tail cut to its first ones, as its ends are shot off in play
        double rot = 0;        // turned so (phy_rotation), walking by its body (stuck), as a soak left it
        const float (*tail)[2] = nullptr;  // where the worm's segments lie, from the head's on
        const float* turns = nullptr;      // and how they are turned (phy_rotation), the head's first
    };
    // Its segments from the head's along the north-east house's north wall,
    // the fourth in the notch under the potted plant at the house's corner,
    // the two on it and the end north of the plant.
    const float caught[6][2] = {{1569, 650}, {1516, 678}, {1459, 705}, {1452, 771}, {1436, 705}, {1433, 647}};
    // Its first segment in the corner of the suburb's north house and the
    // potted plant by its south wall, the head's thrust at its target beyond
    // the house pressing it there through their link (seed 20471040).
    const float pressed[6][2] = {{1091.24f, 654.27f}, {1150.51f, 654.24f}, {1163.75f, 712.2f},
                                 {1125.16f, 758.15f}, {1089.41f, 806.35f}, {1083.33f, 866.05f}};
    const float pressedTurns[7] = {-126.6f, -335.5f, -180.2f, -102.8f, -50.0f, -53.4f, -84.2f};
    // Wrapped round the camp's scaled rock east of the head, three segments
    // in its mask, two links over it (seed 20470237).
    const float wrappedTurns[7] = {-170.6f, -171.4f, -178.4f, -258.2f, -230.4f, -231.2f, -89.1f};
    const float wrapped[6][2] = {{1019.42f, 1318.46f}, {1081.92f, 1330.25f}, {1093.62f, 1260.83f},
                                 {1131.05f, 1218.54f}, {1168.7f, 1171.68f}, {1167.82f, 1231.59f}};
    const Row rows[] = {
        {"a dodgeball in the school flagpole's mask", 3, Obj::obj_enemy_dodgeball, 1462, 1295, 769, 2120, 600},
        {"a dodgeball against the camp's turned rock, in its mask", 2, Obj::obj_enemy_dodgeball, 556, 1792, 1881, 775,
         600},
        {"a robot in the school flagpole's mask", 3, Obj::obj_enemy_robo, 1468, 1302, 769, 2120, 900},
        {"the wizard boss in the corner of the camp's log cabin and its potted plant", 2, Obj::obj_enemy_boss_wizard,
         578, 669, 746, 186, 900},
        {"the wizard boss in the corner of the suburb's north-east house and its potted plant", 1,
         Obj::obj_enemy_boss_wizard, 1426, 805, 1942, 1093, 900},
        {"the worm boss in the corner of the suburb's north-east house and its potted plant", 1,
         Obj::obj_enemy_boss_worm, 1459, 772, 2041, 1475, 900},
        {"the worm boss in the corner of the suburb's north house and the potted plant by its south wall", 1,
         Obj::obj_enemy_boss_worm, 1100, 663, 1188, 362, 900},
        {"a dragon in the gap between the suburb's north house and the car below it", 1, Obj::obj_enemy_dragon, 879,
         669, 2260, 611, 900, false},
        {"the worm boss with one segment left under the middle of a barrier on the suburb's south road", 1,
         Obj::obj_enemy_boss_worm, 1278, 2076, 1248, 1760, 900, true, 1},
        {"a dodgeball west of the suburb's north-east house, the potted plant at its north-west corner", 1,
         Obj::obj_enemy_dodgeball, 1440, 820, 2109, 931, 600, false},
        {"a dodgeball under the suburb's north house, east of the potted plant by its south wall", 1,
         Obj::obj_enemy_dodgeball, 1105, 663, 1211, 394, 600, false},
        {"the wizard boss against the east wall of the suburb's west house, its target beyond at a slant", 1,
         Obj::obj_enemy_boss_wizard, 686, 1235, 17, 265, 900},
        {"the wizard boss under the middle of a barrier on the suburb's south road, its target straight beyond", 1,
         Obj::obj_enemy_boss_wizard, 838, 2110, 838, 1800, 900},
        {"a robot at the suburb's east edge north of the big rock that runs past it, its target south of the rock", 1,
         Obj::obj_enemy_robo, 2552, 1794, 2500, 2120, 900, false},
        {"an enemy wizard beyond the suburb's east edge north of that rock, its target south of it", 1,
         Obj::obj_enemy_wizard, 2570, 1794, 2500, 2120, 900, false},
        {"an enemy wizard walking by its body under the suburb's toll booth barrier, its mask in the barrier's", 1,
         Obj::obj_enemy_wizard, 833, 2546.65, 212, 2038, 900, true, 6, -140.7},
        {"a snowman in the corner of the suburb's toll booth and the south edge", 1, Obj::obj_enemy_tank, 1100, 2539,
         216, 2396, 900, false},
        {"a lunch lady in the corner of the suburb's toll booth and the south edge", 1, Obj::obj_enemy_spewer, 1100,
         2539, 216, 2396, 900, false},
        {"the worm boss with its tail caught in the notch of the suburb's north-east house and its potted plant", 1,
         Obj::obj_enemy_boss_worm, 1623, 623, 1891, 486, 900, true, 6, 0, caught},
        {"the worm boss with its first segment pressed into the corner of the suburb's north house and its plant", 1,
         Obj::obj_enemy_boss_worm, 1145.13, 678.31, 704, 55, 1500, true, 6, 0, pressed, pressedTurns},
        {"the worm boss with its tail wrapped round the camp's scaled rock", 2, Obj::obj_enemy_boss_worm, 960.25,
         1309.41, 441, 1224, 1500, true, 6, 0, wrapped, wrappedTurns},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartPastTheFirstChoice(runner, row.map));
        runner.HoldPlayers(row.px, row.py);
        runner.Step();
        CInstance* p1 = runner.Player(1);
        ASSERT_NE(p1, nullptr);
        Ctx c0(p1, p1, "test");
        const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {row.x, row.y, row.object}).i32();
        CInstance* e = InstanceIdMap_Get().Find(id);
        ASSERT_NE(e, nullptr);
        for (int32_t left = MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); left > row.segments; --left) {
            CInstance* last = nullptr;
            for (int32_t n = 0; n < left; ++n) {
                CInstance* t = MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n);
                if (t && (!last || MatchRunner::Read(t, V::numb).real() > MatchRunner::Read(last, V::numb).real())) last = t;
            }
            ASSERT_NE(last, nullptr);
            Ctx ct(last, last, "test");
            CallBuiltin(ct, KWL_BUILTIN("instance_destroy"), {});
        }
        {
            // At rest (no creation kick), at full speed, after its target.
            Ctx c(e, e, "test");
            SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
            SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
            MatchRunner::Write(e, V::spd_fd, Val(1));
            MatchRunner::Write(e, V::target_id, Val(p1->id));
            if (row.rot != 0) {
                SetB(c, KWL_BVAR("phy_rotation"), row.rot);
                SetB(c, KWL_BVAR("image_angle"), -row.rot);  // the mask turned with it, as a step turns it
                MatchRunner::Write(e, V::stuck, Val(1));
            }
            if (row.tail)
                for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n) {
                    CInstance* t = MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n);
                    const int32_t numb = MatchRunner::Read(t, V::numb).i32();
                    ASSERT_TRUE(numb >= 1 && numb <= row.segments);
                    Ctx ct(t, t, "test");
                    SetB(ct, KWL_BVAR("phy_position_x"), double(row.tail[numb - 1][0]));
                    SetB(ct, KWL_BVAR("phy_position_y"), double(row.tail[numb - 1][1]));
                }
            if (row.object == Obj::obj_enemy_boss_wizard || row.object == Obj::obj_enemy_boss_worm) {
                MatchRunner::Write(e, V::born_fd, Val(1));  // born on its next step
                // The worm's tail, which its birth holds still, with it.
                for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n)
                    MatchRunner::Write(MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n), V::born_fd, Val(1));
            } else {
                EXPECT_EQ(IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {row.x, row.y, Obj::obj_wall})),
                          row.inMask)
                    << "its mask in a wall's";
                EXPECT_FALSE(Physics_PointInStaticBody(e, float(row.x), float(row.y))) << "put in a wall's body";
            }
        }
        double nearest = 1e9;
        int32_t reached = -1;
        for (int32_t s = 0; s < row.steps && reached < 0; ++s) {
            RemoveOtherEnemies(id, true);
            if (row.turns && s == 1) LayWorm(e, row.x, row.y, row.tail, row.turns);
            runner.HoldPlayers(row.px, row.py);
            runner.Step();
            e = InstanceIdMap_Get().Find(id);
            if (!e) {
                reached = s;
                break;
            }
            for (int32_t k = 1; k <= 4; ++k)
                if (CInstance* p = runner.Player(k)) nearest = std::min(nearest, double(std::hypot(e->x - p->x, e->y - p->y)));
            if (nearest < 250) reached = s;
        }
        EXPECT_GE(reached, 0) << "held: at " << (e ? e->x : 0) << ", " << (e ? e->y : 0) << ", " << nearest
                              << " from the nearest player";
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// The step out of the walls' masks is for an enemy the walk holds at rest:
// one that a push still carries through a wall's mask is left to the push,
// and the walk only turns it on the spot, as it does without the step out
// (the robots knocked into a mask in the school's and the suburb's first
// waves walked on by themselves two steps later). The walk by body is for an
// enemy the walk holds as well: one that a push carries along the room's
// edge, the walk's step going into the edge, takes the walk's step and does
// not walk by its body (stuck), as without the walk by body (a foot minion
// carried along the school's south edge east of the bleachers walked by its
// body for some ninety steps more, seed 7000), and one that a push carries
// along a wall, the walk's step going square into the wall (a foot minion
// carried off a wall of the suburb's at 2.15 pixels a step walked by its
// body, seed 7008). Each row puts one enemy in the school flagpole's mask,
// or against the school's south edge or a barrier on the suburb's south road
// where a step of the match pushes it to touch it, with the given motion and
// heading, and takes one step of its walk around walls towards the players
// (or straight beyond the wall it touches).
TEST(SoakStalls, AnEnemyAPushCarriesThroughAWallsMaskIsLeftToThePush)
{
    using namespace kwl;
    struct Row {
        const char* what;
        int32_t object;
        double x, y, vx, vy;  // its place and its body's velocity (pixels a second)
        bool stepsOut;         // takes a step of the walk's length (else stays where it is)
        int32_t touch = 0;     // steps of the match it walks first, towards the players, to touch a wall or the edge
        double heading = -1;   // its motion direction, when given
        int32_t map = 3;
        double px = 769, py = 2120;  // where the players are held
        bool squareIn = false;       // its walk's target straight beyond the wall it touches (else the players)
        double turned = 0;           // its walk's turns so far (walk_turned)
        bool turnsBack = false;      // its walk turns the other way after this step (walk_side -1)
    };
    const Row rows[] = {
        {"a dodgeball carried through the mask", Obj::obj_enemy_dodgeball, 1462, 1295, -70, -27, false},
        {"a dodgeball at rest in the mask", Obj::obj_enemy_dodgeball, 1462, 1295, 0, 0, true},
        {"a robot carried through the mask", Obj::obj_enemy_robo, 1468, 1302, 30, -50, false},
        {"a robot at rest in the mask", Obj::obj_enemy_robo, 1468, 1302, 0, 0, true},
        {"a foot minion carried east along the south edge, its walk's step into the edge at a slant",
         Obj::obj_enemy_footminion, 1218, 2552, 120, 0, true, 1, 256.6},
        {"a foot minion carried east along a barrier on the suburb's south road, its walk's step square into it",
         Obj::obj_enemy_footminion, 838, 2085, 120, 0, true, 1, 90, 1, 808, 1800, true},
        {"a dodgeball at rest in the open, its walk's turns short of a whole turn", Obj::obj_enemy_dodgeball, 1000,
         1900, 0, 0, true, 0, -1, 3, 769, 2120, false, -350, true},
        {"a dodgeball a push carries in the open, its walk's turns short of a whole turn", Obj::obj_enemy_dodgeball,
         1000, 1900, 216, 0, true, 0, -1, 3, 769, 2120, false, -350, false},
    };
    constexpr double length = 1.5;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = row.map;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        runner.HoldPlayers(row.px, row.py);
        runner.Step();
        CInstance* p1 = runner.Player(1);
        ASSERT_NE(p1, nullptr);
        Ctx c0(p1, p1, "test");
        const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {row.x, row.y, row.object}).i32();
        CInstance* e = InstanceIdMap_Get().Find(id);
        ASSERT_NE(e, nullptr);
        Ctx c(e, e, "test");
        if (row.touch > 0) {
            SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
            SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
            MatchRunner::Write(e, V::target_id, Val(p1->id));
            MatchRunner::Write(e, V::spd_fd, Val(1));  // at full speed
            for (int32_t s = 0; s < row.touch; ++s) {
                runner.HoldPlayers(row.px, row.py);
                runner.Step();
            }
            float nx[4], ny[4];
            ASSERT_EQ(Physics_StaticContactNormals(e, nx, ny, 4), 1) << "touches a wall or the edge";
            MatchRunner::Write(e, V::stuck, Val(0));
        }
        const double x = e->x, y = e->y;
        double tx = p1->x, ty = p1->y;
        if (row.squareIn) {
            float nx[4], ny[4];
            ASSERT_EQ(Physics_StaticContactNormals(e, nx, ny, 4), 1);
            tx = x + 400 * nx[0];
            ty = y + 400 * ny[0];
        }
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), row.vx);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), row.vy);
        if (row.heading >= 0) SetB(c, KWL_BVAR("direction"), row.heading);
        if (row.turned != 0) {
            // Headed 20 degrees anticlockwise of its target: the walk's step turns 20 clockwise.
            SetB(c, KWL_BVAR("direction"), PointDirection(c, x, y, tx, ty) + 20);
            MatchRunner::Write(e, V::walk_turned, Val(row.turned));
        }
        ASSERT_EQ(IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {x, y, Obj::obj_wall})),
                  row.touch == 0 && row.turned == 0);
        Enemy_WalkAroundWalls(c, tx, ty, Val(length));
        EXPECT_NEAR(std::hypot(e->x - x, e->y - y), row.stepsOut ? length : 0, 1e-3);
        EXPECT_FALSE(Holds(c, V::stuck, 1)) << "walks by its body";
        EXPECT_EQ(Holds(c, V::walk_side, -1), row.turnsBack) << "turns the other way";
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// The wizard boss turns its sidestep to the other side only where the
// step's whole push, its walk and its sidestep, presses it into two static
// bodies at once. Sliding down a house wall towards players beyond its foot,
// its sidestep pressing into the wall, it slides on when a rock touches it
// from behind: it keeps to the wall (its sidestep to the left), as it does
// without the turn.
TEST(SoakStalls, TheWizardBossSlidingAlongAWallKeepsToIt)
{
    using namespace kwl;
    MatchRunner runner(KW_GAME_DATA);
    ASSERT_TRUE(StartPastTheFirstChoice(runner, 4));  // the void: no scenery but what the test makes
    const double px = 966, py = 1787;
    runner.HoldPlayers(px, py);
    runner.Step();
    CInstance* p1 = runner.Player(1);
    ASSERT_NE(p1, nullptr);
    Ctx c0(p1, p1, "test");
    // A house reaching from x 904 to 1096; the wizard's body (46.2 across
    // from its centre) against its west wall.
    CallBuiltin(c0, KWL_BUILTIN("instance_create"), {1000, 1000, Obj::obj_house1});
    const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {857, 1000, Obj::obj_enemy_boss_wizard}).i32();
    CInstance* e = InstanceIdMap_Get().Find(id);
    ASSERT_NE(e, nullptr);
    {
        Ctx c(e, e, "test");
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
        MatchRunner::Write(e, V::target_id, Val(p1->id));
        MatchRunner::Write(e, V::born_fd, Val(1));  // born on its next step
    }
    for (int32_t s = 0; s < 60; ++s) {
        RemoveOtherEnemies(id, false);
        // A rock pressed 6 into its back (north of it) on step 40.
        if (s == 40) CallBuiltin(c0, KWL_BUILTIN("instance_create"), {e->x, e->y - 46.2 - 10.875 + 6, Obj::obj_rock});
        runner.HoldPlayers(px, py);
        runner.Step();
        e = InstanceIdMap_Get().Find(id);
        ASSERT_NE(e, nullptr);
        if (s > 20) {
            EXPECT_NEAR(e->x, 857.75, 0.5) << "step " << s << " at " << e->x << ", " << e->y;
        }
    }
    EXPECT_GT(e->y, 1050) << "held";
    EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
}

// The wizard boss turns its sidestep to the other side where it undoes the
// walk's slide along a wall only where its body is at rest along the wall: a
// blast carrying it along a wall of the school's at 2.14 pixels a step turned
// it twice (seed 7001). Each row puts the wizard boss against the east wall
// of the suburb's west house, its target beyond at a slant, born on its next
// step, and gives it the row's motion on its first step of the fight.
TEST(SoakStalls, TheWizardBossCarriedAlongAWallKeepsItsSide)
{
    using namespace kwl;
    struct Row {
        const char* what;
        double vx, vy;  // its body's velocity (pixels a second)
        bool turns;     // its sidestep to the other side
    };
    const Row rows[] = {
        {"at rest", 0, 0, true},
        {"carried north along the wall", 0, -128.4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartPastTheFirstChoice(runner, 1));
        const double px = 17, py = 265;
        runner.HoldPlayers(px, py);
        runner.Step();
        CInstance* p1 = runner.Player(1);
        ASSERT_NE(p1, nullptr);
        Ctx c0(p1, p1, "test");
        const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {686, 1235, Obj::obj_enemy_boss_wizard}).i32();
        CInstance* e = InstanceIdMap_Get().Find(id);
        ASSERT_NE(e, nullptr);
        {
            Ctx c(e, e, "test");
            SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
            SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
            MatchRunner::Write(e, V::target_id, Val(p1->id));
            MatchRunner::Write(e, V::born_fd, Val(1));
        }
        for (int32_t s = 0; s < 120 && !Is(MatchRunner::Read(e, V::born), 1); ++s) {
            RemoveOtherEnemies(id, false);
            runner.HoldPlayers(px, py);
            runner.Step();
            e = InstanceIdMap_Get().Find(id);
            ASSERT_NE(e, nullptr);
        }
        ASSERT_TRUE(Is(MatchRunner::Read(e, V::born), 1)) << "born";
        {
            Ctx c(e, e, "test");
            SetB(c, KWL_BVAR("phy_linear_velocity_x"), row.vx);
            SetB(c, KWL_BVAR("phy_linear_velocity_y"), row.vy);
        }
        runner.HoldPlayers(px, py);
        runner.Step();
        e = InstanceIdMap_Get().Find(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Is(MatchRunner::Read(e, V::juke_dir), -1), row.turns) << "its sidestep's side";
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// The worm boss backs off to the other side only where its back-off holds
// it: backing off a lone house wall at a slant, its back-off sliding it along
// the wall, it keeps its side (the side changed at every step its push had a
// part into the wall, and the head crept down the wall turn by turn).
TEST(SoakStalls, TheWormBossBackingOffALoneWallKeepsItsSide)
{
    using namespace kwl;
    MatchRunner runner(KW_GAME_DATA);
    ASSERT_TRUE(StartPastTheFirstChoice(runner, 4));  // the void: no scenery but what the test makes
    const double px = 600, py = 1300;                  // south-west of the house, beyond its west wall
    runner.HoldPlayers(px, py);
    runner.Step();
    CInstance* p1 = runner.Player(1);
    ASSERT_NE(p1, nullptr);
    Ctx c0(p1, p1, "test");
    // A house reaching from x 904 to 1096; the worm north of it.
    CallBuiltin(c0, KWL_BUILTIN("instance_create"), {1000, 1000, Obj::obj_house1});
    const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {1000, 850, Obj::obj_enemy_boss_worm}).i32();
    CInstance* e = InstanceIdMap_Get().Find(id);
    ASSERT_NE(e, nullptr);
    {
        Ctx c(e, e, "test");  // at rest (no creation kick)
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
    }
    MatchRunner::Write(e, V::spd_fd, Val(1));
    MatchRunner::Write(e, V::target_id, Val(p1->id));
    MatchRunner::Write(e, V::born_fd, Val(1));  // born on its next step, its tail with it
    for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n)
        MatchRunner::Write(MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n), V::born_fd, Val(1));
    int32_t changes = 0;  // to the other side
    double side = 1;
    for (int32_t s = 0; s < 200; ++s) {
        RemoveOtherEnemies(id, true);
        runner.HoldPlayers(px, py);
        runner.Step();
        e = InstanceIdMap_Get().Find(id);
        ASSERT_NE(e, nullptr);
        Ctx c(e, e, "test");
        double d;
        if (!RealIn(c, V::juke_dir, &d) || d != -1) d = 1;  // unset, the left
        changes += d == -1 && side != -1;
        side = d;
    }
    // Once at most: at rest on the wall's top as its first back-off begins.
    EXPECT_LE(changes, 1) << "the back-off's side changed along the wall";
    EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
}

}  // namespace
