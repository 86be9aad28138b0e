// The seed probe: a soak's bots-only match played again from its printed
// seed, up to a given step, then its enemies followed step by step: where a
// stalled match's last enemies stood, how they steered and what held them
// (the static bodies each touches, with the contact's normal).
// Not part of the test suite; built on demand (target seed_probe).
//   seed_probe map seed from_step steps [print every n steps]
// With PROBE_PLAYERS set, each player's line too (place, state, weapon, the
// bot's errand); with PROBE_OBJECTS, the pause and the count of each object;
// with PROBE_SOLIDFRAME=n, from the n-th followed step on the enemies' sprite3
// takes its whole 48 x 48 frame as its mask, as the archive did before the
// mask became its stated square (whether a held enemy is held by that mask).
// Example: seed_probe 3 1894127721 90000 600 60
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/assets/sprite.h"
#include "engine/base/memory_manager.h"
#include "bench/soak/probe_contacts.h"
#include "engine/runner/layer_hooks.h"
#include "game/kwl/kwl.h"
#include "tests/support/match_runner.h"

using namespace kwl;

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: seed_probe map seed from_step steps [every]\n");
        return 2;
    }
    const int map = std::atoi(argv[1]);
    const int32_t seed = int32_t(std::atol(argv[2]));
    const long from = std::atol(argv[3]);
    const int steps = std::atoi(argv[4]);
    const int every = argc > 5 ? std::atoi(argv[5]) : 1;
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    runner.SetSeed(seed);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = map;
    if (!runner.Start(setup)) { std::printf("no start %s\n", runner.Error().c_str()); return 1; }
    runner.Run(from);
    std::printf("at step %lld, ended %d\n", static_cast<long long>(runner.Report().steps), runner.Report().Ended());
    const char* solidFrame = std::getenv("PROBE_SOLIDFRAME");
    for (int s = 0; s < steps && !runner.Report().Ended(); ++s) {
        if (solidFrame && s == std::atoi(solidFrame)) {
            CSprite* enemy = Sprite_FromIndex(Sprite_IndexOfName("sprite3"));
            enemy->DecodeMasks();
            for (int32_t i = 0; i < enemy->width * enemy->height; ++i) enemy->masks[0][i] = 1;
            // The overlap test's hulls of the mask are kept once made: made again.
            if (enemy->maskHulls) MemoryManager_FreeBlock(enemy->maskHulls);
            enemy->maskHulls = nullptr;
            std::printf("step %d: sprite3's whole frame solid\n", s);
        }
        runner.Step();
        if (s % every) continue;
        // PROBE_OBJECTS: the pause and how many of each object there are.
        if (std::getenv("PROBE_OBJECTS")) {
            std::printf("step %d: pause %g:", s, GetGlobal(V::game_pause).isReal() ? GetGlobal(V::game_pause).real() : -999.0);
            for (int32_t o = 0; o < 209; ++o)
                if (const int32_t n = MatchRunner::Count(o)) std::printf(" %s %d", Object_GetName(o), n);
            std::printf("\n");
        }
        // PROBE_PLAYERS: each player's line too.
        for (int32_t k = 1; std::getenv("PROBE_PLAYERS") && k <= 4; ++k) {
            CInstance* p = runner.Player(k);
            if (!p) continue;
            auto num = [&](VariableId v) { Val r = MatchRunner::Read(p, v); return r.isReal() ? r.real() : -999.0; };
            CInstance* g = InstanceIdMap_Get().Find(int32_t(num(V::ai_goto_target)));
            CInstance* w = InstanceIdMap_Get().Find(int32_t(num(V::waypoint_id)));
            std::printf("step %d: player %d at %.2f,%.2f dead %.0f hp %.0f weapon %.0f ai_mode %.1f goto %s at %.0f,%.0f "
                        "waypoint at %.0f,%.0f\n", s, k, p->x, p->y, num(V::dead), num(V::hp), num(V::weapon),
                        num(V::ai_mode), g ? Object_GetName(g->object_index) : "-", g ? g->x : -1.0, g ? g->y : -1.0,
                        w ? w->x : -1.0, w ? w->y : -1.0);
            if (p->physicsObject && p->physicsObject->body) {
                const b2Vec2 v = p->physicsObject->body->GetLinearVelocity();
                std::printf("  velocity %.3f,%.3f\n", v.x, v.y);
                Probe_PrintTouching(p, false, false);
            }
        }
        for (int32_t n = 0; n < MatchRunner::Count(Obj::obj_enemy); ++n) {
            CInstance* e = MatchRunner::Find(Obj::obj_enemy, n);
            if (!e) continue;
            Ctx c(e, e, "probe");
            const double vx = GetB(c, KWL_BVAR("phy_linear_velocity_x")).real();
            const double vy = GetB(c, KWL_BVAR("phy_linear_velocity_y")).real();
            auto num = [&](VariableId v) { Val r = MatchRunner::Read(e, v); return r.isReal() ? r.real() : -999.0; };
            CInstance* t = InstanceIdMap_Get().Find(int32_t(num(V::target_id)));
            const int32_t wall = t ? CallBuiltin(c, KWL_BUILTIN("collision_line"), {e->x, e->y, t->x, t->y, Obj::obj_wall, 1, 1}).i32() : -9;
            const int32_t here = CallBuiltin(c, KWL_BUILTIN("instance_place"), {e->x, e->y, Obj::obj_wall}).i32();
            std::printf("step %d: %s %d at %.2f,%.2f dir %.1f rot %.1f v %.2f,%.2f strafe %.2f lunge %.2f stuck %.0f state %.0f hp %.1f tgt %.0f,%.0f line %d here %d\n",
                        s, Object_GetName(e->object_index), e->id, e->x, e->y, e->direction,
                        GetB(c, KWL_BVAR("phy_rotation")).real(), vx, vy, num(V::strafe), num(V::lunge), num(V::stuck), num(V::state), num(V::hp),
                        t ? t->x : -1.0, t ? t->y : -1.0, wall, here);
            // The static bodies its body touches, with the contact's normal.
            Probe_PrintTouching(e, true, false);
        }
    }
    std::printf("at step %lld, ended %d\n", static_cast<long long>(runner.Report().steps), runner.Report().Ended());
    return 0;
}
