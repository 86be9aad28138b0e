// The soak: bots-only matches on NORMAL, one after another through the four
// maps, for a given number of seconds, each started from the menu on a fresh
// load of the game's data as the match runner starts it. Prints one line per
// match (its result and any runtime error) and, every report interval, the
// process's current and peak resident memory, so that a leak shows as a
// rising line. Ends with status 1 when any match reported a runtime error
// or did not start; stalled matches are counted apart. Run by scripts/soak;
// not part of the test suite.
//   soak_matches [seconds] [report interval in seconds] [data.win]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/memory_manager.h"
#include "engine/runner/layer_hooks.h"
#include "tests/support/match_runner.h"

namespace {

// Steps run between two looks at the clock: a few hundred milliseconds.
constexpr int64_t ChunkSteps = 600;
// A match that has not ended by then is stopped and reported as stalled: the
// bots' matches on NORMAL end well under this (a match of 50 000 steps is
// a quarter of an hour of play), so a match this long is itself a fault.
constexpr int64_t MatchStepLimit = 100000;

using Clock = std::chrono::steady_clock;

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

}  // namespace

int main(int argc, char** argv)
{
    const double limit = argc > 1 ? std::atof(argv[1]) : 3600;
    const double interval = argc > 2 ? std::atof(argv[2]) : 60;
    const char* data = argc > 3 ? argv[3] : KW_GAME_DATA;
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
    nextReport = interval;
    int32_t matches = 0;
    int32_t failed = 0;
    int32_t stalls = 0;
    bool stopped = false;
    int64_t totalSteps = 0;
    while (Seconds(start) < limit && !stopped) {
        const int32_t map = 1 + matches % 4;
        ++matches;
        const Clock::time_point matchStart = Clock::now();
        // The runner frees the whole game at the end of this scope: the
        // memory read after it is the one that must stay flat.
        {
            MatchRunner runner(data);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.map = map;
            if (!runner.Start(setup)) {
                ++failed;
                std::printf("match %d on map %d did not start: %s\n", matches, map, runner.Error().c_str());
                std::fflush(stdout);
                continue;
            }
            CatchStop();
            while (runner.Report().steps < MatchStepLimit && !runner.Report().Ended() &&
                   runner.Report().errors.empty() && Seconds(start) < limit && !stopped) {
                runner.Run(ChunkSteps);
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
            std::printf("match %d on map %d%s in %.1f s: %s\n", matches, map,
                        stopped       ? " (stopped by a signal)"
                        : cutByClock ? " (cut short at the end of the soak)"
                        : stalled    ? " (STALLED: no end by the step limit)"
                                     : "",
                        Seconds(matchStart), r.Summary().c_str());
            std::fflush(stdout);
        }
        report("after a match");
    }
    report("end");
    std::printf("soak: %d matches, %lld steps, %d with a runtime error or no start, %d stalled, in %.0f s\n", matches,
                static_cast<long long>(totalSteps), failed, stalls, Seconds(start));
    return failed ? 1 : 0;
}
