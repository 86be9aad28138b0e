// A match under full load for the match benchmarks: the first wave under way,
// the players in god mode (the game's own switch: hit points refilled each
// step, so the bots keep fighting) and armed with rapid-fire guns kept full
// (projectiles in flight), the portals kept open and the enemies
// topped up to the match's cap (obj_ctrl.max_enemies) by the portals' own
// spawn script, the kinds drawn as a portal draws them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/weapons/weapon_shot.h"
#include "tests/support/match_runner.h"

namespace MatchLoad {

// Steps between two top-ups: enemies the bots kill meanwhile are replaced
// before the count falls far below the cap.
constexpr int32_t TopUpSteps = 30;

inline int32_t Cap()
{
    CInstance* ctrl = MatchRunner::Find(Obj::obj_ctrl);
    return ctrl ? MatchRunner::Read(ctrl, V::max_enemies).i32() : 0;
}

inline int32_t AllInstances()
{
    kwl::Ctx c(nullptr, nullptr, "match_load");
    return kwl::CallBuiltin(c, KWL_BUILTIN("instance_number"), {kwl::Val(-3)}).i32();  // all
}

// The bots' guns: marshmallow gun, water pistol, gumball machine, narf gun.
constexpr int32_t Guns[4] = {2, 13, 35, 36};

// Gives each bot its gun with full ammunition, as a pick-up does.
inline void Arm(MatchRunner& runner)
{
    for (int32_t n = 1; n <= 4; ++n) {
        CInstance* player = runner.Player(n);
        if (!player) continue;
        const int32_t kind = Guns[n - 1];
        const kwl::Val ammo = kwl::GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4));
        MatchRunner::Write(player, V::weapon, kind);
        MatchRunner::Write(player, Weapons::AmmoVar(kind), ammo);
        MatchRunner::Write(player, V::current_ammo_max, ammo);
    }
}

// The shots the bots fired since they were last armed: each of the four guns
// uses one unit of its ammunition a shot, and Arm fills it again.
inline int32_t ShotsSinceArmed(MatchRunner& runner)
{
    int32_t shots = 0;
    for (int32_t n = 1; n <= 4; ++n) {
        CInstance* player = runner.Player(n);
        if (!player) continue;
        const int32_t kind = Guns[n - 1];
        const double full = kwl::GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4)).real();
        shots += int32_t(full - MatchRunner::Read(player, Weapons::AmmoVar(kind)).real());
    }
    return shots;
}

// Spawns at the open portals in turn until the cap is reached. The portals'
// quotas are raised so that none closes and ends the wave.
inline void TopUp(MatchRunner& runner, int32_t& turn)
{
    Arm(runner);
    const int32_t portals = MatchRunner::Count(Obj::obj_portal);
    for (int32_t p = 0; p < portals; ++p) MatchRunner::Write(MatchRunner::Find(Obj::obj_portal, p), V::spawn_amt, 1e6);
    const int32_t cap = Cap();
    for (int32_t tries = 0; portals > 0 && MatchRunner::Count(Obj::obj_enemy) < cap && tries < 4 * cap; ++tries) {
        CInstance* portal = MatchRunner::Find(Obj::obj_portal, turn++ % portals);
        kwl::Ctx c(portal, portal, "match_load");
        kwl::CallScript(c, Scr::scr_portal_enemy_spawn, {});
    }
}

// Runs a started match past the opening break until the first wave's portals
// are open and have let enemies out. False (with the reason) when they do not.
inline bool IntoFirstWave(MatchRunner& runner, std::string& why)
{
    for (int32_t s = 0; s < 6000 && MatchRunner::Count(Obj::obj_portal) == 0; ++s) runner.Run(1, false);
    for (int32_t s = 0; s < 2000 && MatchRunner::Count(Obj::obj_enemy) < 4; ++s) runner.Run(1, false);
    if (MatchRunner::Count(Obj::obj_portal) == 0 || MatchRunner::Count(Obj::obj_enemy) == 0) {
        why = "the first wave did not open its portals";
        return false;
    }
    return true;
}

// Brings a started match to full load: into the first wave, god mode on, the
// enemies at the cap, then a while of fighting so that projectiles fly.
// False (with the reason in `why`) when there are no portals to spawn at.
inline bool Load(MatchRunner& runner, int32_t& turn, std::string& why)
{
    if (!IntoFirstWave(runner, why)) return false;
    kwl::SetGlobal(V::godmode, 1);
    for (int32_t s = 0; s < 300; s += TopUpSteps) {
        TopUp(runner, turn);
        runner.Run(TopUpSteps, false);
    }
    TopUp(runner, turn);
    return true;
}

// Starts an undrawn match on the benchmark's map (its first argument) and
// brings it to full load. False, with the benchmark skipped and the reason
// given, when it cannot.
inline bool StartLoaded(MatchRunner& runner, benchmark::State& state, int32_t& turn)
{
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = int32_t(state.range(0));
    std::string why;
    if (!runner.Start(setup) || !Load(runner, turn, why)) {
        state.SkipWithError(why.empty() ? runner.Error().c_str() : why.c_str());
        return false;
    }
    return true;
}

// The counters every match benchmark reports at its end.
inline void Count(benchmark::State& state, MatchRunner& runner)
{
    const MatchReport& r = runner.Report();
    if (!r.errors.empty()) state.SkipWithError(r.errors.front().c_str());
    state.counters["enemies"] = double(MatchRunner::Count(Obj::obj_enemy));
    state.counters["instances"] = double(AllInstances());
    // What the four guns fire.
    state.counters["projectiles"] = double(MatchRunner::Count(Obj::obj_bullet) + MatchRunner::Count(Obj::obj_water_bullet));
}

}  // namespace MatchLoad
