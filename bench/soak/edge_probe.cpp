// The edge probe: bots-only matches on one map; the first step on which an
// enemy's centre lies beyond a room edge prints the enemy, where it was on
// the step before and what its Step had set (direction and length of its
// straight walk, its state, lunge and body velocity). Each match ends with
// its steps and the digest of its state (as the replay tests take it), so
// that two builds' play from the same seeds can be compared. Not part of the
// test suite; built on demand (target edge_probe).
//   edge_probe map first_seed matches steps
#include <cstdio>
#include <cstdlib>
#include <map>
#include "engine/world/instance.h"
#include "engine/runner/layer_hooks.h"
#include "game/kwl/kwl.h"
#include "tests/support/match_digest.h"
#include "tests/support/match_runner.h"

using namespace kwl;

int main(int argc, char** argv)
{
    if (argc < 5) { std::fprintf(stderr, "usage: edge_probe map first_seed matches steps\n"); return 2; }
    const int map = std::atoi(argv[1]);
    const int seed0 = std::atoi(argv[2]);
    const int matches = std::atoi(argv[3]);
    const int steps = std::atoi(argv[4]);
    Runner_InstallLayerHooks();
    for (int m = 0; m < matches; ++m) {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        runner.SetSeed(seed0 + m);
        MatchSetup setup;
        setup.map = map;
        if (!runner.Start(setup)) { std::printf("no start %s\n", runner.Error().c_str()); return 1; }
        struct Was { double x, y; };
        std::map<int32_t, Was> was;
        std::map<int32_t, bool> out;
        for (int s = 0; s < steps && !runner.Report().Ended(); ++s) {
            runner.Run(1);
            std::map<int32_t, Was> now;
            for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy); ++n) {
                CInstance* e = MatchRunner::Find(Obj::obj_enemy, n);
                if (!e) continue;
                now[e->id] = {e->x, e->y};
                const bool beyond = e->x < 0 || e->y < 0 || e->x > 2560 || e->y > 2560;
                if (beyond && !out[e->id]) {
                    Ctx c(e, e, "probe");
                    auto num = [&](VariableId v) { Val r = MatchRunner::Read(e, v); return r.isReal() ? r.real() : -999.0; };
                    const auto w = was.count(e->id) ? was[e->id] : Was{-1, -1};
                    std::printf("seed %d step %d: %d (object %d) out at %.2f,%.2f from %.2f,%.2f godir %.1f gospd %.2f state %.0f lunge %.2f dir %.1f v %.1f,%.1f\n",
                                seed0 + m, s, e->id, e->object_index, e->x, e->y, w.x, w.y, num(V::godir), num(V::gospd), num(V::state),
                                num(V::lunge), e->direction, GetB(c, KWL_BVAR("phy_linear_velocity_x")).real(),
                                GetB(c, KWL_BVAR("phy_linear_velocity_y")).real());
                }
                out[e->id] = beyond;
            }
            was = now;
        }
        std::printf("seed %d: %lld steps, digest %s\n", seed0 + m, (long long)runner.Report().steps,
                    MatchDigest_Compute().Hex().c_str());
    }
    return 0;
}
