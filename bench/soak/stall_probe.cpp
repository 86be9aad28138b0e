// The stall probe: one enemy placed where a soak saw one stall, followed step
// by step. A bots-only match on the given map is started; the enemy is
// created at the given point, every other enemy is removed as it comes, and
// the four players are held in a row at the given point with full health, so
// the enemy hunts them from where it stands. Each line gives its place,
// motion direction, facing, body velocity, its side-step and lunge, its
// target line (the wall met on it, -4 none) and the wall its mask meets,
// then the static bodies its body touches with each contact's normal. With
// PROBE_STILL set the enemy starts at rest (no creation kick) at full speed,
// turned to PROBE_ROT when that is set; with PROBE_TARGET it chases player 1;
// PROBE_SEGMENTS cuts the worm's tail to that many segments; with PROBE_BORN
// a boss is born on its next step.
// Not part of the test suite; built on demand (target stall_probe).
//   stall_probe map object x y players_x players_y steps [print every n steps]
// Example: stall_probe 1 25 1300 750 1950 1500 1500 20 (the wizard boss
// walking into the west face of the suburb's east house).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "bench/soak/probe_contacts.h"
#include "engine/runner/layer_hooks.h"
#include "game/kwl/kwl.h"
#include "tests/support/match_runner.h"

using namespace kwl;

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: stall_probe map object x y players_x players_y steps [every]\n");
        return 2;
    }
    const int map = std::atoi(argv[1]);
    const int kind = std::atoi(argv[2]);  // object index
    const double ex = std::atof(argv[3]), ey = std::atof(argv[4]);
    const double px = std::atof(argv[5]), py = std::atof(argv[6]);
    const int steps = std::atoi(argv[7]);
    const int every = argc > 8 ? std::atoi(argv[8]) : 1;
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = map;
    if (!runner.Start(setup)) { std::printf("no start %s\n", runner.Error().c_str()); return 1; }
    runner.Run(60);
    CInstance* p1 = runner.Player(1);
    Ctx c0(p1, p1, "probe");
    const int32_t id = CallBuiltin(c0, KWL_BUILTIN("instance_create"), {ex, ey, kind}).i32();
    if (std::getenv("PROBE_STILL")) {
        CInstance* n = InstanceIdMap_Get().Find(id);
        Ctx cn(n, n, "probe");
        SetB(cn, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(cn, KWL_BVAR("phy_linear_velocity_y"), 0.0);
        MatchRunner::Write(n, V::spd_fd, Val(1));
        if (const char* r = std::getenv("PROBE_ROT")) SetB(cn, KWL_BVAR("phy_rotation"), std::atof(r));
        if (std::getenv("PROBE_TARGET")) MatchRunner::Write(n, V::target_id, Val(p1->id));
    }
    // PROBE_SEGMENTS=n: the worm's tail cut to its first n segments, the
    // last one destroyed at a time as its end is in play.
    if (const char* keep = std::getenv("PROBE_SEGMENTS"))
        for (int32_t left = MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); left > std::atoi(keep); --left) {
            CInstance* last = nullptr;
            for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n) {
                CInstance* t = MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n);
                if (t && (!last || MatchRunner::Read(t, V::numb).real() > MatchRunner::Read(last, V::numb).real())) last = t;
            }
            if (!last) break;
            Ctx ct(last, last, "probe");
            CallBuiltin(ct, KWL_BUILTIN("instance_destroy"), {});
        }
    // PROBE_BORN: a boss born on its next step, the worm's tail with it.
    if (std::getenv("PROBE_BORN")) {
        MatchRunner::Write(InstanceIdMap_Get().Find(id), V::born_fd, Val(1));
        for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n)
            MatchRunner::Write(MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n), V::born_fd, Val(1));
    }
    CInstance* e = nullptr;
    for (int s = 0; s < steps; ++s) {
        // Only the probe's enemy: every other is removed, players pinned and kept alive.
        for (int32_t n = MatchRunner::Count(Obj::obj_enemy) - 1; n >= 0; --n) {
            CInstance* o = MatchRunner::Find(Obj::obj_enemy, n);
            if (o && o->id != id && o->object_index != Obj::obj_enemy_boss_worm_tail) {
                Ctx c(o, o, "probe");
                CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
            }
        }
        runner.HoldPlayers(px, py);
        runner.Step();
        e = nullptr;
        for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy); ++n)
            if (CInstance* o = MatchRunner::Find(Obj::obj_enemy, n); o && o->id == id) e = o;
        if (!e) { std::printf("step %d: gone\n", s); break; }
        if (s % every) continue;
        Ctx c(e, e, "probe");
        const double vx = GetB(c, KWL_BVAR("phy_linear_velocity_x")).real();
        const double vy = GetB(c, KWL_BVAR("phy_linear_velocity_y")).real();
        auto num = [&](VariableId v) { Val r = MatchRunner::Read(e, v); return r.isReal() ? r.real() : -999.0; };
        const int32_t tgt = int32_t(num(V::target_id));
        CInstance* t = InstanceIdMap_Get().Find(tgt);
        const double tx = t ? t->x : -1, ty = t ? t->y : -1;
        const int32_t wall = t ? CallBuiltin(c, KWL_BUILTIN("collision_line"), {e->x, e->y, tx, ty, Obj::obj_wall, 1, 1}).i32() : -9;
        const int32_t here = CallBuiltin(c, KWL_BUILTIN("instance_place"), {e->x, e->y, Obj::obj_wall}).i32();
        std::printf("step %d: at %.2f,%.2f dir %.1f rot %.1f v %.2f,%.2f strafe %.2f lunge %.2f juke %.0f born %.0f state %.0f line %d here %d box %d..%d x %d..%d hp %.0f stuck %.0f walk_turned %.0f walk_side %.0f\n", s, e->x, e->y,
                    e->direction, GetB(c, KWL_BVAR("phy_rotation")).real(), vx, vy, num(V::strafe), num(V::lunge), num(V::juke_dir), num(V::born), num(V::state), wall, here,
                    e->bbox_left, e->bbox_right, e->bbox_top, e->bbox_bottom, num(V::hp), num(V::stuck), num(V::walk_turned),
                    num(V::walk_side));
        // The static bodies its body touches, with the contact's normal.
        Probe_PrintTouching(e, true, true);
        // The worm's head drags its tail: where each segment is and the wall its mask meets.
        for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy_boss_worm_tail); ++n)
            if (CInstance* t = MatchRunner::Find(Obj::obj_enemy_boss_worm_tail, n)) {
                Ctx ct(t, t, "probe");
                std::printf("  tail %d at %.2f,%.2f here %d\n", n, t->x, t->y,
                            CallBuiltin(ct, KWL_BUILTIN("instance_place"), {t->x, t->y, Obj::obj_wall}).i32());
            }
    }
    return 0;
}
