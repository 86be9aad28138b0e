// The physics world on 500 dynamic circle and box bodies that fall into a
// walled pit and pile up, with collision events between the two kinds,
// stepped 600 times; beside it the same scene written directly on Box2D
// (its own contact listener counting the solved contacts), for the ratio.
// And collision_line across a room of 2000 instances, by walking them and
// through the collision tree, for lines that hit early and lines that miss.
// BM_PhysicsAtCap: the match's world under full load (bench/match_load.h),
// its step against Box2D stepping a copy of the same bodies.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <unordered_map>

#include "engine/base/console.h"
#include "engine/physics/collision_queries.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_world.h"
#include "tests/support/run_game.h"
#include "engine/runner/layer_hooks.h"
#include "engine/world/instance.h"
#include "engine/world/run_services.h"
#include "bench/match_load.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

enum Object : int32_t { BALL, CRATE, WALL };
enum Code : int32_t { BALL_HIT = 1, CRATE_HIT = 2 };
constexpr int32_t BODIES = 500;
constexpr int32_t STEPS = 600;
constexpr float SCALE = 0.1f;   // metres per pixel

// Body k of the scene: its centre in pixels and whether it is a circle.
void BodyAt(int32_t k, float* x, float* y, bool* circle)
{
    *x = 40.0f + float(k % 25) * 24.0f;
    *y = 40.0f + float(k / 25) * 24.0f;
    *circle = (k % 2) == 0;
}

// The pit: floor and two walls, as (centre x, centre y, half width, half height) in pixels.
const float Walls[3][4] = {{340, 560, 340, 10}, {10, 300, 10, 270}, {670, 300, 10, 270}};

void BM_PhysicsWorldScene(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    RunGame::Recording() = false;
    int64_t events = 0;
    RunGame::Handlers()[BALL_HIT] = [&](CInstance*, CInstance*) { ++events; };
    RunGame::Handlers()[CRATE_HIT] = [&](CInstance*, CInstance*) { ++events; };
    RoomDescription room = RunGame::Room("room0");
    room.width = 700;
    room.height = 600;
    room.speed = 60;
    room.physicsWorld = true;
    room.gravityY = 10.0f;
    room.pixelsToMetres = SCALE;
    // Balls meet crates and walls, crates meet balls and walls; balls pass
    // through balls and crates through crates.
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_ball", {{4, CRATE, BALL_HIT}}),
                                             RunGame::Object("obj_crate", {{4, BALL, CRATE_HIT}, {4, WALL, CRATE_HIT}}),
                                             RunGame::Object("obj_wall", {{4, BALL, CRATE_HIT}})},
                                            {room});
    if (!RunGame::Load(game)) {
        state.SkipWithError("the game did not load");
        return;
    }
    Object_Lists_Rebuild();
    CPhysicsFixture* circle = PhysicsFixture_Create();
    PhysicsFixture_SetCircle(circle, 10.0f * SCALE);
    circle->definition.density = 1.0f;
    CPhysicsFixture* box = PhysicsFixture_Create();
    PhysicsFixture_SetBox(box, 10.0f * SCALE, 10.0f * SCALE);
    box->definition.density = 1.0f;
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* played = new CRoomData();
        played->AssignFrom(Room_Get(0), false);
        ActiveRoom = played;
        CPhysicsWorld* world = played->physicsWorld;
        for (const auto& w : Walls) {
            CInstance* wall = played->CreateInstance(w[0], w[1], WALL);
            CPhysicsFixture* f = PhysicsFixture_Create();
            PhysicsFixture_SetBox(f, w[2] * SCALE, w[3] * SCALE);
            world->BindFixture(f, wall, 0, 0);
            PhysicsFixture_Delete(f->id);
        }
        for (int32_t k = 0; k < BODIES; ++k) {
            float x, y;
            bool round;
            BodyAt(k, &x, &y, &round);
            world->BindFixture(round ? circle : box, played->CreateInstance(x, y, round ? BALL : CRATE), 0, 0);
        }
        state.ResumeTiming();
        for (int32_t s = 0; s < STEPS; ++s) world->Step(60, false);
        steps += STEPS;
        state.PauseTiming();
        Room_DeleteAllInstances(played);
        delete played;
        ActiveRoom = nullptr;
        state.ResumeTiming();
    }
    state.counters["events_per_step"] = double(events) / double(steps ? steps : 1);
    PhysicsFixture_FreeAll();
    RunGame::Unload();
}
BENCHMARK(BM_PhysicsWorldScene)->Unit(benchmark::kMillisecond);

// The same bodies, walls, gravity and step straight on Box2D, with Box2D's
// own filter giving the same pairs that the collision events give above.
constexpr uint16_t BALL_BITS = 1, CRATE_BITS = 2, WALL_BITS = 4;

class CountingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override {}
    void PostSolve(b2Contact*, const b2ContactImpulse*) override { ++solved; }
    int64_t solved = 0;
};

void BM_Box2DScene(benchmark::State& state)
{
    CountingListener listener;
    for (auto _ : state) {
        state.PauseTiming();
        auto owned = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
        b2World& world = *owned;
        world.SetContactListener(&listener);
        for (const auto& w : Walls) {
            b2BodyDef def;
            def.position.Set(w[0] * SCALE, w[1] * SCALE);
            b2PolygonShape shape;
            shape.SetAsBox(w[2] * SCALE, w[3] * SCALE);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.filter.categoryBits = WALL_BITS;
            fixture.filter.maskBits = BALL_BITS | CRATE_BITS;
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
        for (int32_t k = 0; k < BODIES; ++k) {
            float x, y;
            bool round;
            BodyAt(k, &x, &y, &round);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(x * SCALE, y * SCALE);
            b2Body* body = world.CreateBody(&def);
            b2CircleShape c;
            c.m_radius = 10.0f * SCALE;
            b2PolygonShape p;
            p.SetAsBox(10.0f * SCALE, 10.0f * SCALE);
            b2FixtureDef fixture;
            fixture.shape = round ? static_cast<b2Shape*>(&c) : static_cast<b2Shape*>(&p);
            fixture.density = 1.0f;
            fixture.filter.categoryBits = round ? BALL_BITS : CRATE_BITS;
            fixture.filter.maskBits = round ? CRATE_BITS | WALL_BITS : BALL_BITS | WALL_BITS;
            body->CreateFixture(&fixture);
        }
        state.ResumeTiming();
        for (int32_t s = 0; s < STEPS; ++s) world.Step(1.0f / 60.0f, 10, 10);
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
    state.counters["solved_per_step"] =
        double(listener.solved) / double(state.iterations() ? state.iterations() * STEPS : 1);
}
BENCHMARK(BM_Box2DScene)->Unit(benchmark::kMillisecond);

// collision_line across 2000 instances of 16 x 16 pixels in a 50 x 40 grid
// 32 pixels apart; the lines cross the room diagonally. Argument: 0 walk, 1 tree.
void BM_CollisionLine(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    std::vector<PlacedInstanceDescription> placed;
    for (int32_t i = 0; i < 2000; ++i)
        placed.push_back(RunGame::Placed(BALL, 100001 + i, (i % 50) * 32, (i / 50) * 32));
    RoomDescription room = RunGame::Room("room0", placed);
    room.width = 1600;
    room.height = 1280;
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_block", {}, -1, 0), RunGame::Object("obj_probe", {})},
                                            {room});
    game.header.lastInstanceId = 102001;
    if (!RunGame::Load(game)) {
        state.SkipWithError("the game did not load");
        return;
    }
    RunGame::AddSprite(16, 16);
    if (state.range(0)) GameOptions.flags = GAME_OPTION_COLLISION_TREE;
    auto* played = new CRoomData();
    played->AssignFrom(Room_Get(0), true);
    ActiveRoom = played;
    if (state.range(0)) CollisionTree_Rebuild();
    CInstance* probe = played->CreateInstance(-100, -100, 1);
    int64_t hits = 0, k = 0;
    for (auto _ : state) {
        // Second argument 0: diagonals that meet blocks early; 1: vertical
        // lines down the free corridors (x = 20 + 32n) that meet none.
        float x1 = 20.0f + float(k % 40) * 32.0f;
        CInstance* found = state.range(1) ? Collision_Line(probe, x1, 0, x1, 1270, BALL, false, true)
                                          : Collision_Line(probe, x1, 0, 1580.0f - x1, 1270, BALL, false, true);
        hits += found != nullptr;
        ++k;
    }
    state.counters["hit_rate"] = double(hits) / double(k ? k : 1);
    Room_DeleteAllInstances(played);
    delete played;
    ActiveRoom = nullptr;
    RunGame::Unload();
}
BENCHMARK(BM_CollisionLine)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// ---- The match's world at the cap --------------------------------------------------

// A copy of the match's bodies in a world of Box2D's own, brought up to the
// match's state before each step (bodies made and gone, positions and
// velocities the game set, filters changed) and then stepped as the match's
// world steps: the same sub-steps, iterations and pairs.
class ShadowWorld {
public:
    ShadowWorld() : world(b2Vec2(0.0f, 10.0f))
    {
        world.SetContactFilter(&filter);
        world.SetContactListener(&listener);
        world.SetAutoClearForces(false);
    }

    void Sync(const CPhysicsWorld& source)
    {
        world.SetGravity(source.world->GetGravity());
        ++generation;
        for (const b2Body* body = source.world->GetBodyList(); body; body = body->GetNext()) {
            CInstance* instance = CPhysicsWorld::InstanceOf(body);
            Copy& copy = copies[body];
            if (copy.body && (copy.instanceId != (instance ? instance->id : -1) || !SameFixtures(body, copy.body))) {
                world.DestroyBody(copy.body);
                copy.body = nullptr;
            }
            if (!copy.body) {
                copy.body = Make(body);
                copy.instanceId = instance ? instance->id : -1;
            } else {
                Match(body, copy.body);
            }
            copy.seen = generation;
        }
        for (auto it = copies.begin(); it != copies.end();) {
            if (it->second.seen == generation) {
                ++it;
                continue;
            }
            world.DestroyBody(it->second.body);
            it = copies.erase(it);
        }
    }

    void Step(const CPhysicsWorld& source, int32_t frameRate)
    {
        if (frameRate <= 0 || source.updateSpeed <= 0 || source.paused) return;
        const float stepLength = 1.0f / float(source.updateSpeed);
        for (float s = float(source.updateSpeed) / float(frameRate); s > 0.0f; s -= 1.0f)
            world.Step(s > 1.0f ? stepLength : s * stepLength, source.iterations, source.iterations);
        world.ClearForces();
    }

    int64_t Solved() const { return listener.solved; }

private:
    struct Copy {
        b2Body* body = nullptr;
        int32_t instanceId = -1;
        uint64_t seen = 0;
    };
    static bool SameFixtures(const b2Body* a, const b2Body* b)
    {
        const b2Fixture* fa = a->GetFixtureList();
        const b2Fixture* fb = b->GetFixtureList();
        for (; fa && fb; fa = fa->GetNext(), fb = fb->GetNext())
            if (fa->GetType() != fb->GetType() || fa->IsSensor() != fb->IsSensor()) return false;
        return !fa && !fb;
    }

    b2Body* Make(const b2Body* body)
    {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.allowSleep = body->IsSleepingAllowed();
        def.awake = body->IsAwake();
        def.fixedRotation = body->IsFixedRotation();
        def.bullet = body->IsBullet();
        def.enabled = body->IsEnabled();
        def.gravityScale = body->GetGravityScale();
        b2Body* copy = world.CreateBody(&def);
        // Fixtures go in reverse so that the copy's list has the same order.
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
            const b2Fixture* f = *it;
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            const PhysicsFixtureFilter* own = CPhysicsWorld::FilterOf(f);
            filters.push_back(std::make_unique<PhysicsFixtureFilter>(own ? *own : PhysicsFixtureFilter{1, 0xFFFF, 0}));
            fd.userData.pointer = reinterpret_cast<uintptr_t>(filters.back().get());
            copy->CreateFixture(&fd);
        }
        return copy;
    }

    static void Match(const b2Body* body, b2Body* copy)
    {
        if (copy->GetType() != body->GetType()) copy->SetType(body->GetType());
        if (copy->IsEnabled() != body->IsEnabled()) copy->SetEnabled(body->IsEnabled());
        if (!(copy->GetPosition() == body->GetPosition()) || copy->GetAngle() != body->GetAngle())
            copy->SetTransform(body->GetPosition(), body->GetAngle());
        copy->SetLinearVelocity(body->GetLinearVelocity());
        copy->SetAngularVelocity(body->GetAngularVelocity());
        if (copy->IsAwake() != body->IsAwake()) copy->SetAwake(body->IsAwake());
        copy->SetLinearDamping(body->GetLinearDamping());
        copy->SetAngularDamping(body->GetAngularDamping());
        for (const b2Fixture *f = body->GetFixtureList(), *g = copy->GetFixtureList(); f && g;
             f = f->GetNext(), g = g->GetNext()) {
            const PhysicsFixtureFilter* own = CPhysicsWorld::FilterOf(f);
            PhysicsFixtureFilter* mine = CPhysicsWorld::FilterOf(g);
            if (!own || !mine) continue;
            if (own->categoryBits != mine->categoryBits || own->maskBits != mine->maskBits ||
                own->groupIndex != mine->groupIndex) {
                *mine = *own;
                const_cast<b2Fixture*>(g)->Refilter();
            }
        }
    }

    b2World world;
    CPhysicsWorld::Filter filter;  // the match's 32-bit categories
    CountingListener listener;
    std::unordered_map<const b2Body*, Copy> copies;
    std::vector<std::unique_ptr<PhysicsFixtureFilter>> filters;
    uint64_t generation = 0;
};

struct AtCapTimes {
    double own = 0, raw = 0;
    int64_t steps = 0;
    ShadowWorld* shadow = nullptr;
};
AtCapTimes* atCap = nullptr;
void (*MatchWorldStep)(CRoomData*, double, bool) = nullptr;

// In place of the match's world step: the copy is brought up to the match's
// state, the match's world steps, then the copy steps; each step is timed.
// The copy steps second, so that neither finds its bodies fresh in the
// caches from the bringing up.
void TimedWorldStep(CRoomData* room, double speed, bool anyPath)
{
    using Clock = std::chrono::steady_clock;
    CPhysicsWorld* world = atCap && room ? room->physicsWorld : nullptr;
    if (world) atCap->shadow->Sync(*world);
    auto start = Clock::now();
    MatchWorldStep(room, speed, anyPath);
    if (!world || room->physicsWorld != world) return;
    atCap->own += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    atCap->shadow->Step(*world, int32_t(speed));
    atCap->raw += std::chrono::duration<double>(Clock::now() - start).count();
    ++atCap->steps;
}

// Manual time: the match's world step alone (its Box2D steps, the contacts
// recorded, the instances written back, the collision events with the
// game's handlers). Counter raw_us: Box2D stepping the copy.
void BM_PhysicsAtCap(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    int32_t turn = 0;
    if (!MatchLoad::StartLoaded(runner, state, turn)) return;
    ShadowWorld shadow;
    AtCapTimes times;
    times.shadow = &shadow;
    MatchWorldStep = Run_Services.physicsWorldStep;
    Run_Services.physicsWorldStep = TimedWorldStep;
    int32_t n = 0;
    double bodies = 0;
    for (auto _ : state) {
        const double own = times.own;
        atCap = &times;
        runner.Step();
        atCap = nullptr;
        state.SetIterationTime(times.own - own);
        if (ActiveRoom && ActiveRoom->physicsWorld) bodies += ActiveRoom->physicsWorld->world->GetBodyCount();
        if (++n % MatchLoad::TopUpSteps == 0) MatchLoad::TopUp(runner, turn);
    }
    Run_Services.physicsWorldStep = MatchWorldStep;
    MatchLoad::Count(state, runner);
    const double steps = double(times.steps ? times.steps : 1);
    state.counters["own_us"] = times.own / steps * 1e6;
    state.counters["raw_us"] = times.raw / steps * 1e6;
    state.counters["own_per_raw"] = times.raw > 0 ? times.own / times.raw : 0;
    state.counters["bodies"] = bodies / double(n ? n : 1);
}
BENCHMARK(BM_PhysicsAtCap)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
