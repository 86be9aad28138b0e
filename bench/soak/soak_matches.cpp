// The soak: bots-only matches on NORMAL, one after another through the four
// maps, for a given number of seconds, each started from the menu on a fresh
// load of the game's data as the match runner starts it. Prints one line per
// match (its result and any runtime error) and, every report interval, the
// process's current and peak resident memory, so that a leak shows as a
// rising line. Ends with status 1 when any match reported a runtime error
// or did not start; stalled matches are counted apart. A run of matches
// that do not start (a broken archive) ends the soak, saying why. Run by
// scripts/soak; not part of the test suite. A stalled match is described:
// the enemies still alive, where they are and how far each moved over the
// match's last StuckWindow steps, so that an enemy stuck against scenery
// shows as one that did not move.
// With "idle" as the fifth argument slot 1 is a keyboard player who stands
// idle and only holds Space while a choice screen is up, as a new player
// does; a defeat within QuickLossSteps is then counted as a quick loss.
// A map number (1 to 4) as the sixth argument plays that map only, to soak
// one room's layout after a change to it ("-" as the fifth keeps the bots).
// Each match plays from a seed of its own (the seed the game's randomize
// takes), printed on its line: the first match's seed is the seventh
// argument, or one from the system when it is "-" or missing, and match n
// takes that seed + n - 1. A printed seed, with one match and the match's
// map, plays that match again.
//   soak_matches [seconds] [report interval in seconds] [data.win] [most matches] [idle|-] [map] [first seed|-]
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "engine/base/memory_manager.h"
#include "engine/input/io_state.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/runner/layer_hooks.h"
#include "tests/support/match_runner.h"

namespace {

// Steps run between two looks at the clock: a few hundred milliseconds.
constexpr int64_t ChunkSteps = 600;
// A match that has not ended by then is stopped and reported as stalled: the
// bots' matches on NORMAL end well under this (a match of 50 000 steps is
// a quarter of an hour of play), so a match this long is itself a fault.
constexpr int64_t MatchStepLimit = 100000;

// Steps before the limit at which the enemies' places are noted, to be
// compared with their places when the match is stopped.
constexpr int64_t StuckWindow = 12000;
// An enemy that moved less than this (room pixels) over that window is stuck.
constexpr double StuckDistance = 64;

// Matches in a row that did not start, after which the soak stops: one on
// each map of a round. Starts that fail on every map do not come by trying
// again, and trying at once floods the log (a broken archive gave 209,905
// lines in 80 s, some 650 starts a second).
constexpr int32_t FailedStartsToStop = 4;

// A defeat before this many steps (a minute of play) is a quick loss.
constexpr int64_t QuickLossSteps = 3600;
constexpr int32_t VkSpace = 32;

using Clock = std::chrono::steady_clock;

struct Place {
    float x = 0, y = 0;
};

// Every enemy alive, by instance id.
std::map<int32_t, Place> EnemyPlaces()
{
    std::map<int32_t, Place> places;
    const int32_t count = MatchRunner::Count(Obj::obj_enemy);
    for (int32_t n = 0; n < count; ++n)
        if (CInstance* e = MatchRunner::Find(Obj::obj_enemy, n)) places[e->id] = {e->x, e->y};
    return places;
}

// One line per enemy still alive at a stall: its kind, place, health and how
// far it went since `before` was noted.
void DescribeStall(const std::map<int32_t, Place>& before)
{
    const int32_t count = MatchRunner::Count(Obj::obj_enemy);
    std::printf("  stall: %d enemies alive, %d players\n", count, MatchRunner::Count(Obj::obj_player));
    for (int32_t n = 0; n < count; ++n) {
        CInstance* e = MatchRunner::Find(Obj::obj_enemy, n);
        if (!e) continue;
        const auto was = before.find(e->id);
        const kwl::Val hp = MatchRunner::Read(e, V::hp);
        char moved[64] = "new since the note";
        bool stuck = false;
        if (was != before.end()) {
            const double d = std::hypot(e->x - was->second.x, e->y - was->second.y);
            std::snprintf(moved, sizeof moved, "moved %.0f", d);
            stuck = d < StuckDistance;
        }
        std::printf("  stall enemy %s at %.0f,%.0f hp %.1f, %s%s\n", Object_GetName(e->object_index), e->x, e->y,
                    hp.isReal() ? hp.real() : -1.0, moved, stuck ? " STUCK" : "");
        // The walls its mask meets where it stands and a step away in eight
        // directions (what the walk by masks tests), then the walls whose
        // boxes its box overlaps.
        {
            kwl::Ctx c(e, e, "soak");
            std::string blocked;
            for (int32_t k = -1; k < 8; ++k) {
                const double dx = k < 0 ? 0 : 8 * std::cos(k * M_PI / 4), dy = k < 0 ? 0 : -8 * std::sin(k * M_PI / 4);
                const int32_t wall =
                    kwl::CallBuiltin(c, KWL_BUILTIN("instance_place"), {e->x + dx, e->y + dy, Obj::obj_wall}).i32();
                char part[96];
                std::snprintf(part, sizeof part, " %s:%s", k < 0 ? "here" : std::to_string(k * 45).c_str(),
                              wall < 0 ? "free" : Object_GetName(InstanceIdMap_Get().Find(wall) ? InstanceIdMap_Get().Find(wall)->object_index : -1));
                blocked += part;
                if (wall >= 0) blocked += "#" + std::to_string(wall);
            }
            std::printf("    mask meets%s; size %.0f scale %.2f\n", blocked.c_str(), MatchRunner::Read(e, V::size).isReal() ? MatchRunner::Read(e, V::size).real() : -1.0, e->image_xscale);
            // What steers it: its motion direction (the potential-field walk
            // turns from it), its facing, its body's speed, and its target
            // with whether a wall lies on the line to it (the walk goes
            // around walls only then).
            const kwl::Val target = MatchRunner::Read(e, V::target_id);
            CInstance* t = target.isReal() ? InstanceIdMap_Get().Find(target.i32()) : nullptr;
            const double vx = kwl::GetB(c, KWL_BVAR("phy_linear_velocity_x")).real();
            const double vy = kwl::GetB(c, KWL_BVAR("phy_linear_velocity_y")).real();
            const double rotation = kwl::GetB(c, KWL_BVAR("phy_rotation")).real();
            if (t) {
                const int32_t wall = kwl::CallBuiltin(c, KWL_BUILTIN("collision_line"), {e->x, e->y, t->x, t->y, Obj::obj_wall, 1, 1}).i32();
                std::printf("    direction %.0f facing %.0f body speed %.1f; target %s at %.0f,%.0f, line %s%s\n", e->direction, -rotation,
                            std::hypot(vx, vy), Object_GetName(t->object_index), t->x, t->y,
                            wall < 0 ? "clear" : "blocked by ", wall < 0 ? "" : (Object_GetName(InstanceIdMap_Get().Find(wall)->object_index) + std::string("#") + std::to_string(wall)).c_str());
            } else {
                std::printf("    direction %.0f facing %.0f body speed %.1f; no target\n", e->direction, -rotation, std::hypot(vx, vy));
            }
        }
        // The walls whose boxes its box overlaps: what it is stuck in.
        const int32_t walls = MatchRunner::Count(Obj::obj_wall);
        for (int32_t w = 0; w < walls; ++w) {
            CInstance* wall = MatchRunner::Find(Obj::obj_wall, w);
            if (!wall || wall->bbox_left > e->bbox_right || wall->bbox_right < e->bbox_left ||
                wall->bbox_top > e->bbox_bottom || wall->bbox_bottom < e->bbox_top)
                continue;
            std::printf("    in the box of %s %d at %.0f,%.0f (box %d..%d x %d..%d)\n", Object_GetName(wall->object_index),
                        wall->id, wall->x, wall->y, wall->bbox_left, wall->bbox_right, wall->bbox_top, wall->bbox_bottom);
        }
    }
    for (int32_t n = 1; n <= 4; ++n)
        if (CInstance* p = MatchRunner::Find(Obj::obj_player, n - 1))
            std::printf("  stall player at %.0f,%.0f\n", p->x, p->y);
}

// VmRSS and VmHWM of this process, in kB (0 when unreadable).
struct Memory {
    long currentKb = 0;
    long peakKb = 0;
};

Memory ReadMemory()
{
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) m.currentKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.peakKb = std::atol(line.c_str() + 6);
    }
    return m;
}

// SIGINT or SIGTERM ends the soak after the chunk of steps under way, with
// its summary. Installed again once each match has started: the sound and
// pad libraries the match starts put in handlers of their own.
volatile std::sig_atomic_t stopAsked = 0;

void OnStop(int) { stopAsked = 1; }

void CatchStop()
{
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Seeds are kept in 0 .. 2^31 - 1, which the game's 32-bit seed takes as they are.
constexpr uint32_t SeedMask = 0x7FFFFFFFu;

// The first match's seed: the text given (decimal, 0 .. 2^31 - 1), or one
// from the system for "-" or none; false for any other text.
bool FirstSeed(const char* text, uint32_t* seed)
{
    if (!text || std::string(text) == "-") {
        *seed = std::random_device()() & SeedMask;
        return true;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || value > SeedMask) return false;
    *seed = uint32_t(value);
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv)
{
    const double limit = argc > 1 ? std::atof(argv[1]) : 3600;
    const double interval = argc > 2 ? std::atof(argv[2]) : 60;
    const char* data = argc > 3 ? argv[3] : KW_GAME_DATA;
    const int32_t mostMatches = argc > 4 ? std::atoi(argv[4]) : 0;
    const bool idlePlayer = argc > 5 && std::string(argv[5]) == "idle";
    const int32_t onlyMap = argc > 6 ? std::atoi(argv[6]) : 0;
    uint32_t firstSeed = 0;
    if (!FirstSeed(argc > 7 ? argv[7] : nullptr, &firstSeed)) {
        std::fprintf(stderr, "soak: the first seed must be a number from 0 to %u, or \"-\": %s\n", SeedMask, argv[7]);
        return 2;
    }
    std::map<int32_t, std::array<int32_t, 3>> perMap;  // matches, stalls, quick losses
    Runner_InstallLayerHooks();
    const Clock::time_point start = Clock::now();
    double nextReport = 0;
    auto report = [&](const char* when) {
        const Memory m = ReadMemory();
        std::printf("memory at %7.1f s (%s): rss %ld kB, peak %ld kB, engine blocks %lld (%lld kB)\n", Seconds(start),
                    when, m.currentKb, m.peakKb, static_cast<long long>(MemoryManager_HeadedCount()),
                    static_cast<long long>(MemoryManager_TotalBytes() / 1024));
        std::fflush(stdout);
    };
    report("start");
    std::printf("seeds: the first match plays from seed %u, match n from seed %u + n - 1\n", firstSeed, firstSeed);
    std::fflush(stdout);
    nextReport = interval;
    int32_t matches = 0;
    int32_t failed = 0;
    int32_t stalls = 0;
    bool stopped = false;
    int32_t failedStartsInARow = 0;
    int64_t totalSteps = 0;
    while (Seconds(start) < limit && !stopped && failedStartsInARow < FailedStartsToStop &&
           (mostMatches <= 0 || matches < mostMatches)) {
        const int32_t map = onlyMap >= 1 && onlyMap <= 4 ? onlyMap : 1 + matches % 4;
        const int32_t seed = int32_t((firstSeed + uint32_t(matches)) & SeedMask);
        ++matches;
        // How to play this match again, alone.
        const auto again = [&] {
            std::printf("  again: SOAK_SEED=%d scripts/soak %s %.0f %.0f 1 %s %d\n", seed, FolderOf(data).c_str(),
                        limit, interval, idlePlayer ? "idle" : "-", map);
        };
        const Clock::time_point matchStart = Clock::now();
        // The runner frees the whole game at the end of this scope: the
        // memory read after it is the one that must stay flat.
        {
            MatchRunner runner(data);
            runner.SetSeed(seed);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.map = map;
            if (idlePlayer) setup.bots = 3;
            if (!runner.Start(setup)) {
                ++failed;
                std::printf("match %d on map %d from seed %d did not start: %s\n", matches, map, seed,
                            runner.Error().c_str());
                again();
                if (++failedStartsInARow == FailedStartsToStop)
                    std::printf("soak: stopped, %d matches in a row did not start (the last: %s)\n", failedStartsInARow,
                                runner.Error().c_str());
                std::fflush(stdout);
                continue;
            }
            failedStartsInARow = 0;
            CatchStop();
            std::map<int32_t, Place> noted;
            bool placesNoted = false;
            while (runner.Report().steps < MatchStepLimit && !runner.Report().Ended() &&
                   runner.Report().errors.empty() && Seconds(start) < limit && !stopped) {
                if (idlePlayer) {
                    // The idle player's only key: Space held on a choice screen.
                    for (int64_t k = 0; k < ChunkSteps && !runner.Report().Ended(); ++k) {
                        if (MatchRunner::Count(Obj::obj_upgrade_screen) + MatchRunner::Count(Obj::obj_dream_screen) > 0)
                            IO_OnKeyDown(VkSpace, 0, false);
                        else
                            IO_OnKeyUp(VkSpace, 0);
                        runner.Run(1);
                    }
                    IO_OnKeyUp(VkSpace, 0);
                } else {
                    runner.Run(ChunkSteps);
                }
                if (!placesNoted && runner.Report().steps >= MatchStepLimit - StuckWindow) {
                    noted = EnemyPlaces();
                    placesNoted = true;
                }
                stopped = stopAsked != 0;
                if (Seconds(start) >= nextReport) {
                    report("in a match");
                    nextReport += interval;
                }
            }
            const MatchReport& r = runner.Report();
            totalSteps += r.steps;
            const bool cutByClock = !r.Ended() && r.errors.empty() && r.steps < MatchStepLimit;
            if (!r.errors.empty()) ++failed;
            const bool stalled = !r.Ended() && r.errors.empty() && r.steps >= MatchStepLimit;
            if (stalled) ++stalls;
            const bool quickLoss = r.defeat && r.steps < QuickLossSteps;
            if (!cutByClock && !stopped) {
                ++perMap[map][0];
                if (stalled) ++perMap[map][1];
                if (quickLoss) ++perMap[map][2];
            }
            std::printf("match %d on map %d from seed %d%s in %.1f s: %s\n", matches, map, seed,
                        stopped       ? " (stopped by a signal)"
                        : cutByClock ? " (cut short at the end of the soak)"
                        : stalled    ? " (STALLED: no end by the step limit)"
                        : quickLoss  ? " (QUICK LOSS)"
                                     : "",
                        Seconds(matchStart), r.Summary().c_str());
            if (stalled) DescribeStall(noted);
            if (!r.errors.empty() || stalled || quickLoss) again();
            std::fflush(stdout);
        }
        report("after a match");
    }
    report("end");
    for (const auto& [map, counts] : perMap)
        std::printf("map %d: %d matches, %d stalled, %d lost within %lld steps\n", map, counts[0], counts[1], counts[2],
                    static_cast<long long>(QuickLossSteps));
    std::printf("soak: %d matches, %lld steps, %d with a runtime error or no start, %d stalled, in %.0f s\n", matches,
                static_cast<long long>(totalSteps), failed, stalls, Seconds(start));
    return failed ? 1 : 0;
}
