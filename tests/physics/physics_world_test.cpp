// The physics world over Box2D: units, sub-steps, impulses and forces, body
// kinds, write-back into instances, collision events from contacts and the
// categories that allow them, the static bodies a point lies in, joints,
// pausing, and the errors on bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <string>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/assets/path.h"
#include "engine/base/memory_manager.h"
#include "engine/physics/physics_builtins.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/physics/physics_debug_draw.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joints.h"
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_particles.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_services.h"
#include "engine/physics/physics_world.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object_lists.h"
#include "engine/world/variable_access.h"
#include "tests/builtins/game_fixture.h"
#include "tests/builtins/numeric_text.h"
#include "tests/support/error_capture.h"
#include "engine/services/buffer_table.h"
#include "engine/services/game_clock.h"
#include "tests/support/test_game.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/builtin_variables_kept.h"
#include "engine/assets/layer_services.h"
#include "engine/runner/run_loop.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The physics built-ins, registered once for the program; answers the world
// step they install in the run services (which loading a RunGame resets).
decltype(RunServices::physicsWorldStep) PhysicsStep_RegisterOnce()
{
    static const auto step = [] {
        Physics_RegisterBuiltins();
        return Run_Services.physicsWorldStep;
    }();
    return step;
}

enum Object : int32_t { BALL, WALL, GHOST, CRATE, WALLPIECE };

class PhysicsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        PhysicsStep_RegisterOnce();
        Physics_InstallGameServices();
    }

    void TearDown() override
    {
        GameFixture::TearDown();
        Object_Lists_Free();
        Physics_FreeAll();
    }

    // Ball and wall handle collisions with each other (codes 0 and 1); the
    // ghost has no collision events; the crate is a physics object with a
    // 10 x 10 box shape; the wall piece is a child of the wall. The room has a world of scale 0.1 at 60 steps a
    // second, without gravity.
    void LoadWorld(int32_t roomSpeed = 60, float gravityY = 0.0f)
    {
        ArchiveDescription d;
        d.header.gameName = "PhysicsGame";
        d.objects.push_back(ScriptedObject("obj_ball", -1, -1, {{EVENT_COLLISION, WALL, 0}}));
        d.objects.push_back(ScriptedObject("obj_wall", -1, -1, {{EVENT_COLLISION, BALL, 1}}));
        d.objects.push_back(ScriptedObject("obj_ghost"));
        ObjectDescription crate = ScriptedObject("obj_crate", -1, 0);
        crate.physicsEnabled = true;
        crate.physicsShape = 1;
        crate.density = 0.5f;
        crate.shapePoints = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        d.objects.push_back(crate);
        d.objects.push_back(ScriptedObject("obj_wallpiece", WALL));
        RoomDescription room;
        room.name = "room0";
        room.speed = roomSpeed;
        room.physicsWorld = true;
        room.gravityX = 0.0f;
        room.gravityY = gravityY;
        room.pixelsToMetres = 0.1f;
        d.rooms.push_back(room);
        d.header.roomOrder.push_back(0);
        ASSERT_TRUE(ScriptedGame_Load(d));
        Object_Lists_Rebuild();
        AddSprite(10, 10);
        played = new CRoomData();
        played->AssignFrom(Room_Get(0), false);
        ActiveRoom = played;
        ActiveRoomIndex = 0;
        ASSERT_NE(played->physicsWorld, nullptr);
    }

    CPhysicsWorld* World() { return played->physicsWorld; }

    int32_t Fixture(const char* shape, float size, float density, bool kinematic = false)
    {
        int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        if (std::string(shape) == "box") CallOn(nullptr, "physics_fixture_set_box_shape", {f, size, size});
        else CallOn(nullptr, "physics_fixture_set_circle_shape", {f, size});
        CallOn(nullptr, "physics_fixture_set_density", {f, density});
        if (kinematic) CallOn(nullptr, "physics_fixture_set_kinematic", {f});
        return f;
    }

    CInstance* Body(int32_t object, float x, float y, int32_t fixture)
    {
        CInstance* i = Place(object, x, y);
        EXPECT_EQ(CallOn(i, "physics_fixture_bind", {fixture, -1}).Real(), 0);
        return i;
    }

    double Var(CInstance* i, int32_t variable, int32_t index = 0)
    {
        double v = std::nan("");
        Physics_GetInstanceVariable(i, variable, index, &v);
        return v;
    }

    b2Body* B(CInstance* i) { return i->physicsObject->body; }
};

TEST_F(PhysicsTest, UnitsBetweenRoomAndWorld)
{
    LoadWorld();
    int32_t circle = Fixture("circle", 16, 1);
    CInstance* ball = Body(BALL, 100, 200, circle);
    EXPECT_FLOAT_EQ(B(ball)->GetFixtureList()->GetShape()->m_radius, 1.6f);
    EXPECT_FLOAT_EQ(B(ball)->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(B(ball)->GetPosition().y, 20.0f);
    EXPECT_NEAR(Var(ball, PHY_POSITION_X), 100, 1e-4);
    EXPECT_TRUE(Physics_SetInstanceVariable(ball, PHY_POSITION_Y, 50));
    EXPECT_FLOAT_EQ(B(ball)->GetPosition().y, 5.0f);
    EXPECT_TRUE(Physics_SetInstanceVariable(ball, PHY_ROTATION, 90));
    EXPECT_NEAR(B(ball)->GetAngle(), kPi / 2, 1e-6);
    EXPECT_NEAR(Var(ball, PHY_ROTATION), 90, 1e-4);
    World()->Step(60, false);
    EXPECT_NEAR(ball->x, 100, 1e-4);
    EXPECT_NEAR(ball->y, 50, 1e-4);
    EXPECT_NEAR(ball->image_angle, -90, 1e-4);

    // An instance turned by 30 degrees makes a body turned by -30 degrees.
    CInstance* turned = Place(GHOST, 0, 0);
    turned->SetImageAngle(30);
    CallOn(turned, "physics_fixture_bind", {circle, -1});
    EXPECT_NEAR(B(turned)->GetAngle(), -kPi / 6, 1e-6);
}

TEST_F(PhysicsTest, TheRoomsSettingsMakeItsWorld)
{
    LoadWorld(30, 10.0f);
    EXPECT_FLOAT_EQ(World()->pixelToMetre, 0.1f);
    EXPECT_EQ(World()->updateSpeed, 30);
    EXPECT_FLOAT_EQ(World()->world->GetGravity().y, 10.0f);
    CallOn(nullptr, "physics_world_create", {0.05});  // a world exists: scale and speed only
    EXPECT_FLOAT_EQ(World()->pixelToMetre, 0.05f);
    EXPECT_FLOAT_EQ(World()->world->GetGravity().y, 10.0f);

    CInstance* ball = Body(GHOST, 0, 0, Fixture("circle", 5, 1));
    B(ball)->SetAwake(false);
    CallOn(nullptr, "physics_world_gravity", {0, 0});
    EXPECT_FALSE(B(ball)->IsAwake());
    CallOn(nullptr, "physics_world_gravity", {1, 0});
    EXPECT_TRUE(B(ball)->IsAwake());
}

// A copy of a room (room_duplicate, room_assign, entering a room) makes a
// world with the source world's scale, update speed, iterations and gravity,
// and nothing the world holds: no bodies, joints, particles or categories,
// not paused.
TEST_F(PhysicsTest, ARoomCopyTakesTheWorldsSettingsAndNothingItHolds)
{
    LoadWorld(30, 10.0f);
    CallOn(nullptr, "physics_world_create", {0.05});
    CallOn(nullptr, "physics_world_gravity", {1, 2});
    CallOn(nullptr, "physics_world_update_speed", {45});
    CallOn(nullptr, "physics_world_update_iterations", {7});
    CallOn(nullptr, "physics_pause_enable", {1});
    CInstance* a = Body(BALL, 0, 0, Fixture("circle", 5, 1));
    CInstance* b = Body(WALL, 100, 0, Fixture("circle", 5, 1));
    CallOn(a, "physics_joint_distance_create", {a->id, b->id, 0, 0, 100, 0, 0});
    CallOn(nullptr, "physics_particle_set_radius", {3});
    CallOn(nullptr, "physics_particle_create", {0, 100, 100, 0, 0, 0xFF, 1, 0});
    ASSERT_EQ(World()->categories[0].key, BALL);
    auto* copy = new CRoomData();
    copy->AssignFrom(played, false);
    const CPhysicsWorld* w = copy->physicsWorld;
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->pixelToMetre, 0.05f);
    EXPECT_EQ(w->updateSpeed, 45);
    EXPECT_EQ(w->iterations, 7);
    EXPECT_FLOAT_EQ(w->world->GetGravity().x, 1.0f);
    EXPECT_FLOAT_EQ(w->world->GetGravity().y, 2.0f);
    EXPECT_FALSE(w->paused);
    EXPECT_EQ(w->world->GetBodyCount(), 0);
    EXPECT_EQ(w->world->GetJointCount(), 0);
    EXPECT_EQ(w->particles.Count(), 0);
    EXPECT_FLOAT_EQ(w->particles.radius, ParticleStore().radius);
    for (const CollisionCategory& category : w->categories) EXPECT_EQ(category.key, -1);
    delete copy;
    ActiveRoom = played;
}

// In layer mode a room's world steps at the game clock's rate, as the world
// step is given: the archive's game speed, or the rate a script set since.
// A rate that is no whole number of steps in range (1.4e10) makes a world
// that does not step rather than an undefined one, and a body in it no speed
// per step.
TEST_F(PhysicsTest, ALayerRoomsWorldTakesTheGameClocksRate)
{
    LoadWorld();
    const bool layers = LayersMode;
    const double fps = MainGameClock.targetFps;
    LayersMode = true;
    struct Case {
        float archived;
        double scripted;   // game_speed set afterwards; 0 for none
        int32_t updateSpeed;
    };
    // Without a positive rate the clock answers 30 frames a second.
    const Case cases[] = {{1.4e10f, 0, 0}, {-3e9f, 0, 30}, {NAN, 0, 30}, {45.9f, 0, 45}, {60, 45, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.archived << " then " << c.scripted);
        MainGameClock.SetFPS(c.archived);   // as the archive's header does
        if (c.scripted > 0) MainGameClock.SetFPS(c.scripted);
        Physics_RoomWorldCreate(ActiveRoom);
        EXPECT_EQ(World()->updateSpeed, c.updateSpeed);
        EXPECT_EQ(Physics_FrameRate(ActiveRoom), c.updateSpeed);
        // The speeds per step of a body moving (30, 40) pixels a second:
        // none where the world does not step.
        CInstance* ball = Body(GHOST, 0, 0, Fixture("circle", 5, 1));
        B(ball)->SetLinearVelocity(b2Vec2(3, 4));
        for (const auto& [name, perSecond] : {std::pair{"phy_speed_x", 30.0f}, {"phy_speed_y", 40.0f}, {"phy_speed", 50.0f}}) {
            RValue speed = Value_Real(-1);
            ASSERT_TRUE(Variable_GetById(ball, BuiltinVariable_Find(name), ARRAY_INDEX_NONE, &speed)) << name;
            EXPECT_FLOAT_EQ(float(speed.real), c.updateSpeed ? perSecond / float(c.updateSpeed) : 0.0f) << name;
        }
    }
    MainGameClock.SetFPS(fps);
    LayersMode = layers;
}

TEST_F(PhysicsTest, SubStepsFollowTheUpdateSpeed)
{
    struct Case {
        int32_t updateSpeed, frameRate;
        std::vector<float> steps;  // seconds of each library step
    };
    const Case cases[] = {
        {60, 30, {1 / 60.0f, 1 / 60.0f}},
        {30, 60, {0.5f / 30.0f}},
        {90, 60, {1 / 90.0f, 0.5f / 90.0f}},
        {60, 0, {}},
    };
    LoadWorld();
    World()->SetGravity(0, 10);
    int32_t circle = Fixture("circle", 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updateSpeed << " per second at " << c.frameRate << " frames");
        CInstance* ball = Body(GHOST, 0, 0, circle);
        World()->updateSpeed = c.updateSpeed;
        World()->Step(c.frameRate, false);
        // Semi-implicit Euler, as Box2D integrates: velocity first, then position.
        float v = 0, y = 0;
        for (float dt : c.steps) {
            v += 10 * dt;
            y += v * dt;
        }
        EXPECT_NEAR(B(ball)->GetPosition().y, y, 1e-6);
        EXPECT_NEAR(B(ball)->GetLinearVelocity().y, v, 1e-5);
        Physics_DestroyInstanceBody(ball);
    }
}

TEST_F(PhysicsTest, ImpulsesForcesAndTorquesGiveTheExpectedVelocities)
{
    LoadWorld();
    // A box of half extent 5 pixels (0.5 m) and density 2: mass 2 kg, inertia 1/3.
    int32_t box = Fixture("box", 5, 2);
    struct Case {
        const char* name;
        const char* builtin;
        std::vector<double> args;
        bool step;
        double vx, vy, omegaDegrees;   // pixels per second and degrees per second
    };
    const double w3 = 3 * 180 / 3.1415927;
    const Case cases[] = {
        {"impulse at the centre", "physics_apply_impulse", {100, 100, 0, -50}, false, 0, -250, 0},
        {"impulse off the centre turns", "physics_apply_impulse", {100, 105, 1, 0}, false, 5, 0, -1.5 * 180 / 3.1415927},
        {"local impulse of a turned body", "physics_apply_local_impulse", {0, 0, 10, 0}, false, 0, 50, 0},
        {"force for one step", "physics_apply_force", {100, 100, 120, 0}, true, 10, 0, 0},
        {"local force for one step", "physics_apply_local_force", {0, 0, 120, 0}, true, 0, 10, 0},
        {"angular impulse", "physics_apply_angular_impulse", {1}, false, 0, 0, w3},
        {"torque for one step", "physics_apply_torque", {60}, true, 0, 0, w3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* crate = Body(GHOST, 100, 100, box);
        if (std::string(c.builtin).find("local") != std::string::npos) Physics_SetInstanceVariable(crate, PHY_ROTATION, 90);
        ASSERT_NEAR(B(crate)->GetMass(), 2, 1e-5);
        const std::vector<double>& a = c.args;
        if (a.size() == 1) CallOn(crate, c.builtin, {a[0]});
        else CallOn(crate, c.builtin, {a[0], a[1], a[2], a[3]});
        if (c.step) World()->Step(60, false);
        EXPECT_NEAR(Var(crate, PHY_LINEAR_VELOCITY_X), c.vx, 1e-3);
        EXPECT_NEAR(Var(crate, PHY_LINEAR_VELOCITY_Y), c.vy, 1e-3);
        EXPECT_NEAR(Var(crate, PHY_ANGULAR_VELOCITY), c.omegaDegrees, 1e-2);
        Physics_DestroyInstanceBody(crate);
    }
    // Forces act for one game step only.
    CInstance* crate = Body(GHOST, 100, 100, box);
    CallOn(crate, "physics_apply_force", {100, 100, 120, 0});
    World()->Step(60, false);
    World()->Step(60, false);
    EXPECT_NEAR(Var(crate, PHY_LINEAR_VELOCITY_X), 10, 1e-3);
}

// A body resting counts towards sleep; an operation that leaves it slower
// than the sleep tolerances keeps an awake body's count (30 steps at rest,
// so 10 more after 20), and only a sleeping body starts again. Through the
// variables and built-ins by name, as a script sets and calls them. The
// slowing row is the game's slowing pattern: the speed times 0.93 each step
// (from 0.06 m/s: below the tolerance from the 26th step, the first of 30 at
// rest). The joint rows wake both bodies of a joint as the joint built-ins
// do: the body and a second one resting beside it, joined from the start
// by a revolute joint with its motor off (or joined by the operation).
TEST_F(PhysicsTest, AnOperationOnAnAwakeBodyKeepsItsCountTowardsSleep)
{
    LoadWorld();
    const int32_t box = Fixture("box", 5, 2);   // mass 2 kg
    enum Partner { ALONE, BESIDE, JOINED };
    struct Row {
        const char* name;
        const char* operation;   // a phy_* variable or a physics_apply_* or physics_joint_* built-in
        std::vector<double> args;   // a joint built-in's after the joint or the two instances
        int32_t steps;           // from the operation until phy_sleeping is 1
        bool asleep = false;     // the body sleeps when the operation comes
        bool slowing = false;    // the variable times 0.93 each step, from args[0]
        Partner partner = ALONE;
    };
    // Far below the tolerances (0.01 m/s, 2 degrees a second) in a world of 0.1 m a pixel.
    const Row rows[] = {
        {"none", "", {}, 10},
        {"a tiny linear velocity x", "phy_linear_velocity_x", {0.01}, 10},
        {"a tiny linear velocity y", "phy_linear_velocity_y", {0.01}, 10},
        {"a tiny speed x", "phy_speed_x", {0.0002}, 10},
        {"a tiny speed y", "phy_speed_y", {0.0002}, 10},
        {"a tiny angular velocity", "phy_angular_velocity", {0.5}, 10},
        {"an impulse", "physics_apply_impulse", {100, 100, 0.001, 0}, 10},
        {"a local impulse", "physics_apply_local_impulse", {0, 0, 0.001, 0}, 10},
        {"an angular impulse", "physics_apply_angular_impulse", {0.0001}, 10},
        {"a force", "physics_apply_force", {100, 100, 0.06, 0}, 10},
        {"a local force", "physics_apply_local_force", {0, 0, 0.06, 0}, 10},
        {"a torque", "physics_apply_torque", {0.001}, 10},
        {"a sleeping body woken by a tiny velocity", "phy_linear_velocity_x", {0.01}, 30, true},
        {"the speed slowed by 0.93 each step", "phy_speed_x", {0.01}, 55, false, true},
        {"a joint made", "physics_joint_revolute_create", {115, 100, 0, 0, 0, 0, 0, 0, 0}, 10, false, false, BESIDE},
        {"a joint's motor speed", "physics_joint_set_value", {7, 0.0001}, 10, false, false, JOINED},
        {"a joint's motor on", "physics_joint_enable_motor", {1}, 10, false, false, JOINED},
        {"a joint deleted", "physics_joint_delete", {}, 10, false, false, JOINED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInstance* crate = Body(GHOST, 100, 100, box);
        CInstance* partner = row.partner == ALONE ? nullptr : Body(GHOST, 130, 100, box);
        const int32_t joint = row.partner != JOINED ? -1
                                                    : int32_t(CallOn(crate, "physics_joint_revolute_create",
                                                                     {crate->id, partner->id, 115, 100, 0, 0, 0, 0, 0, 0, 0})
                                                                  .Real());
        const auto sleeping = [&] { return Variable_GetBuiltinReal(crate, BuiltinVariable_Find("phy_sleeping")); };
        for (int32_t s = 0; s < 20 || (row.asleep && !sleeping()); ++s) World()->Step(60, false);
        ASSERT_EQ(sleeping(), row.asleep ? 1 : 0);
        const std::string operation = row.operation;
        const std::vector<double>& a = row.args;
        const auto operate = [&](double factor) {
            if (operation.rfind("phy_", 0) == 0) {
                Variable_SetBuiltinReal(crate, BuiltinVariable_Find(row.operation), a[0] * factor);
            } else if (row.partner == BESIDE) {
                CallOn(crate, row.operation, {crate->id, partner->id, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
            } else if (row.partner == JOINED) {
                if (a.empty()) CallOn(crate, row.operation, {joint});
                else if (a.size() == 1) CallOn(crate, row.operation, {joint, a[0]});
                else CallOn(crate, row.operation, {joint, a[0], a[1]});
            } else if (a.size() == 1) {
                CallOn(crate, row.operation, {a[0]});
            } else if (!operation.empty()) {
                CallOn(crate, row.operation, {a[0], a[1], a[2], a[3]});
            }
        };
        operate(1);
        double factor = 1;
        int32_t steps = 0;
        while (sleeping() == 0 && steps < 100) {
            World()->Step(60, false);
            ++steps;
            if (row.slowing && sleeping() == 0) operate(factor *= 0.93);
        }
        EXPECT_EQ(steps, row.steps);
        if (partner) {
            EXPECT_EQ(Variable_GetBuiltinReal(partner, BuiltinVariable_Find("phy_sleeping")), 1);
        }
        for (CInstance* body : {crate, partner})
            if (body) Physics_DestroyInstanceBody(body);
    }
}

TEST_F(PhysicsTest, BodyKindsAndFixedRotation)
{
    LoadWorld();
    CInstance* still = Body(GHOST, 0, 0, Fixture("box", 5, 0));
    CInstance* moved = Body(GHOST, 50, 0, Fixture("box", 5, 0, true));
    CInstance* falling = Body(GHOST, 100, 0, Fixture("box", 5, 0.5f, true));
    EXPECT_EQ(B(still)->GetType(), b2_staticBody);
    EXPECT_EQ(B(moved)->GetType(), b2_kinematicBody);
    EXPECT_EQ(B(falling)->GetType(), b2_dynamicBody);

    // Impulses move only dynamic bodies.
    CallOn(still, "physics_apply_impulse", {0, 0, 10, 0});
    CallOn(moved, "physics_apply_impulse", {50, 0, 10, 0});
    EXPECT_EQ(Var(still, PHY_LINEAR_VELOCITY_X), 0);
    EXPECT_EQ(Var(moved, PHY_LINEAR_VELOCITY_X), 0);

    // A static body given a velocity becomes kinematic and moves; (0, 0) leaves it static.
    CInstance* other = Body(GHOST, 0, 100, Fixture("box", 5, 0));
    Physics_SetInstanceVariable(other, PHY_LINEAR_VELOCITY_X, 0);
    EXPECT_EQ(B(other)->GetType(), b2_staticBody);
    Physics_SetInstanceVariable(still, PHY_SPEED_X, 2);  // 2 pixels per step
    EXPECT_EQ(B(still)->GetType(), b2_kinematicBody);
    World()->Step(60, false);
    EXPECT_NEAR(still->x, 2, 1e-4);
    EXPECT_NEAR(Var(still, PHY_SPEED_X), 2, 1e-4);
    EXPECT_NEAR(Var(still, PHY_SPEED), 2, 1e-4);
    EXPECT_NEAR(Var(still, PHY_POSITION_XPREVIOUS), 0, 1e-4);

    // Fixed rotation: an impulse off the centre does not turn the body.
    Physics_SetInstanceVariable(falling, PHY_FIXED_ROTATION, 1);
    CallOn(falling, "physics_apply_impulse", {100, 5, 1, 0});
    EXPECT_EQ(Var(falling, PHY_ANGULAR_VELOCITY), 0);
    EXPECT_EQ(Var(falling, PHY_FIXED_ROTATION), 1);
}

TEST_F(PhysicsTest, FixtureIndicesCountOnOverRemovalsAndLaterBindsKeepTheFirstBody)
{
    LoadWorld();
    const int32_t box = Fixture("box", 5, 0);
    CInstance* i = Body(GHOST, 0, 0, box);
    const int32_t dynamicOne = Fixture("circle", 2, 0.5f);
    EXPECT_EQ(CallOn(i, "physics_fixture_bind", {dynamicOne, -1}).Real(), 1);
    EXPECT_EQ(CallOn(i, "physics_fixture_bind", {box, -1}).Real(), 2);
    EXPECT_EQ(B(i)->GetType(), b2_staticBody);  // the body of the first bind stays
    EXPECT_EQ(CallOn(i, "physics_remove_fixture", {double(i->id), 1}).Real(), 1);
    EXPECT_EQ(CallOn(i, "physics_remove_fixture", {double(i->id), 1}).Real(), 0);
    EXPECT_EQ(CallOn(i, "physics_fixture_bind", {box, -1}).Real(), 3);
    int32_t count = 0;
    for (b2Fixture* f = B(i)->GetFixtureList(); f; f = f->GetNext()) ++count;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(CallOn(nullptr, "physics_fixture_create").Real(), dynamicOne + 1);

    // A bound fixture is a copy of its definition: changing or deleting the
    // definition afterwards leaves it as it was bound.
    const int32_t material = Fixture("circle", 2, 0.25f);
    CallOn(nullptr, "physics_fixture_set_friction", {material, 0.75});
    CallOn(nullptr, "physics_fixture_set_restitution", {material, 0.5});
    const int32_t index = int32_t(CallOn(i, "physics_fixture_bind", {material, -1}).Real());
    CallOn(nullptr, "physics_fixture_set_density", {material, 9});
    CallOn(nullptr, "physics_fixture_set_friction", {material, 0.1});
    CallOn(nullptr, "physics_fixture_set_restitution", {material, 0.9});
    CallOn(nullptr, "physics_fixture_set_circle_shape", {material, 40});
    CallOn(nullptr, "physics_fixture_delete", {material});
    EXPECT_FLOAT_EQ(float(CallOn(i, "physics_get_density", {index}).Real()), 0.25f);
    EXPECT_FLOAT_EQ(float(CallOn(i, "physics_get_friction", {index}).Real()), 0.75f);
    EXPECT_FLOAT_EQ(float(CallOn(i, "physics_get_restitution", {index}).Real()), 0.5f);
    EXPECT_FLOAT_EQ(B(i)->GetFixtureList()->GetShape()->m_radius, 0.2f);   // the newest fixture comes first
}

TEST_F(PhysicsTest, ObjectShapesMakeBodiesAtCreation)
{
    LoadWorld();
    CInstance* crate = Place(CRATE, 100, 100);
    ASSERT_NE(crate->physicsObject, nullptr);
    EXPECT_EQ(B(crate)->GetType(), b2_dynamicBody);
    EXPECT_NEAR(B(crate)->GetMass(), 0.5, 1e-5);  // 1 m x 1 m at density 0.5
    EXPECT_FLOAT_EQ(B(crate)->GetPosition().x, 10.0f);
    Place(CRATE, 200, 100);
    EXPECT_EQ(World()->world->GetBodyCount(), 2);
    Physics_DestroyInstanceBody(crate);
    EXPECT_EQ(crate->physicsObject, nullptr);
    EXPECT_EQ(World()->world->GetBodyCount(), 1);
}

TEST_F(PhysicsTest, CollisionEventsBothWaysOncePerPairPerStep)
{
    LoadWorld();
    struct Seen {
        int32_t self, other, points;
        float x;
    };
    std::vector<Seen> seen;
    auto record = [&](CInstance* self, CInstance* other) {
        seen.push_back({self->object_index, other->object_index, int32_t(Var(self, PHY_COLLISION_POINTS)),
                        float(Var(self, PHY_COLLISION_X))});
    };
    ScriptedGame_SetHandler(0, record);
    ScriptedGame_SetHandler(1, record);

    CInstance* ball = Body(BALL, 100, 100, Fixture("circle", 5, 1));
    CInstance* wall = Body(WALL, 120, 100, Fixture("box", 5, 0));
    CInstance* ghost = Body(GHOST, 140, 100, Fixture("box", 5, 0));
    (void)wall;
    (void)ghost;
    World()->updateSpeed = 120;  // two library steps per game step
    Physics_SetInstanceVariable(ball, PHY_LINEAR_VELOCITY_X, 600);
    int32_t stepsWithContact = 0;
    for (int k = 0; k < 10; ++k) {
        size_t before = seen.size();
        World()->Step(60, false);
        if (seen.size() == before) continue;
        ++stepsWithContact;
        ASSERT_EQ(seen.size() - before, 2u) << "step " << k;
        // One event each way; which comes first follows Box2D's fixture order.
        EXPECT_EQ(seen[before].self, seen[before + 1].other);
        EXPECT_EQ(seen[before].other, seen[before + 1].self);
        EXPECT_NE(seen[before].self, seen[before + 1].self);
        for (size_t n = before; n < seen.size(); ++n) {
            EXPECT_GT(seen[n].points, 0);
            EXPECT_NEAR(seen[n].x, 115, 1.0);  // the wall's left face
        }
    }
    EXPECT_GE(stepsWithContact, 1);
    EXPECT_LT(ball->x, 115);  // stopped by the wall, never reached the ghost
    // Outside an event the contact values have nothing to say.
    EXPECT_EQ(Var(ball, PHY_COLLISION_POINTS), 0);
    double none = 7;
    EXPECT_FALSE(Physics_GetInstanceVariable(ball, PHY_COLLISION_X, 0, &none));
}

// Inside a real collision event: a circle or a smaller box moving right
// along the wall's centre line meets its left face at x 115. The circle
// touches it in one point on the line, the box along its edge in two points,
// at its top and bottom; both events read the one normal of the manifold,
// pointing from the contact's first body (the one whose event comes first)
// to its second.
TEST_F(PhysicsTest, CollisionPointsAndNormalInsideTheEvent)
{
    struct Row {
        const char* shape;
        float size;
        std::vector<double> pointsY;
    };
    const Row rows[] = {{"circle", 5, {100}}, {"box", 3, {97, 103}}};
    float y = 100;
    LoadWorld();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        struct Seen {
            CInstance* self;
            std::vector<double> x, y, normalX, normalY;
        };
        std::vector<Seen> seen;
        CInstance* mover = nullptr;
        // The earlier pairs rest against each other and keep their events: only this pair's count.
        auto record = [&](CInstance* self, CInstance* other) {
            if (self != mover && other != mover) return;
            Seen s{self, {}, {}, {}, {}};
            const int32_t points = int32_t(Var(self, PHY_COLLISION_POINTS));
            for (int32_t n = 0; n < points; ++n) {
                s.x.push_back(Var(self, PHY_COLLISION_X, n));
                s.y.push_back(Var(self, PHY_COLLISION_Y, n) - double(y - 100));
                s.normalX.push_back(Var(self, PHY_COL_NORMAL_X, n));
                s.normalY.push_back(Var(self, PHY_COL_NORMAL_Y, n));
            }
            seen.push_back(s);
        };
        ScriptedGame_SetHandler(0, record);
        ScriptedGame_SetHandler(1, record);
        mover = Body(BALL, 100, y, Fixture(row.shape, row.size, 1));
        Body(WALL, 120, y, Fixture("box", 5, 0));
        Physics_SetInstanceVariable(mover, PHY_LINEAR_VELOCITY_X, 300);
        for (int k = 0; k < 20 && seen.empty(); ++k) World()->Step(60, false);
        ASSERT_EQ(seen.size(), 2u);
        for (const Seen& s : seen) {
            ASSERT_EQ(s.y.size(), row.pointsY.size());
            std::vector<double> ys = s.y;
            std::sort(ys.begin(), ys.end());
            for (size_t n = 0; n < ys.size(); ++n) {
                EXPECT_NEAR(ys[n], row.pointsY[n], 0.25) << n;  // within the shapes' skin
                EXPECT_NEAR(s.x[n], 115, 0.5) << n;
                // The same normal for both events: the first event's self is the contact's first body.
                EXPECT_NEAR(s.normalX[n], seen[0].self == mover ? 1.0 : -1.0, 1e-3) << n;
                EXPECT_NEAR(s.normalY[n], 0.0, 1e-2) << n;
            }
        }
        y += 100;  // the next pair apart from this one
    }
}

// An edge or a chain has no thickness and two sides, whichever way a chain
// runs: a body is pushed out of it towards whichever side its centre lies on.
// Pressed against it by position writes (as the game's walkers place
// themselves, a step at a time) or by its speed, it stays on its own side;
// written with its centre past the line it is pushed out on the far side and
// held there, even while it presses back towards the line: a walker that got
// its centre past a room's boundary stays outside, and a body inside a loop
// stays inside. Boxes are placed and thrown only: pressed on by writes every
// step, a box works its way through even an edge.
TEST_F(PhysicsTest, AnEdgeOrChainHoldsABodyOnTheSideItsCentreLiesOn)
{
    LoadWorld();
    struct Wall {
        const char* what;
        std::vector<std::pair<double, double>> points;  // an edge's two ends, or a chain's points
        int loop;                                       // -1: an edge
    };
    // Each wall's line at y 100 runs across x 0 to 1200; loops close 200 below it.
    const Wall walls[] = {
        {"edge", {{0, 100}, {1200, 100}}, -1},
        {"open chain", {{0, 100}, {600, 100}, {1200, 100}}, 0},
        {"loop clockwise on screen", {{0, 100}, {1200, 100}, {1200, 300}, {0, 300}}, 1},
        {"loop anticlockwise on screen", {{0, 100}, {0, 300}, {1200, 300}, {1200, 100}}, 1},
    };
    const struct {
        double startY, writtenPerStep, speed;
        bool beyond;
    } cases[] = {
        {90, 2, 0, false},     // pressed on it 2 a step, half size 5
        {90, 4.5, 0, false},   // just under the half size a step
        {98, 0, 0, false},     // overlapping, centre short of the line: pushed back
        {102, 0, 0, true},     // centre written past the line: pushed out beyond it
        {102, -2, 0, true},    // and held there while it presses back 2 a step
        {80, 0, 300, false},   // thrown at it from either side
        {120, 0, -300, true},
    };
    float band = 0;
    for (const Wall& wall : walls) {
        CInstance* boundary = Place(WALL, 0, band);
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        if (wall.loop < 0) {
            CallOn(nullptr, "physics_fixture_set_edge_shape", {f, wall.points[0].first, wall.points[0].second,
                                                               wall.points[1].first, wall.points[1].second});
        } else {
            CallOn(nullptr, "physics_fixture_set_chain_shape", {f, wall.loop});
            for (const auto& p : wall.points) CallOn(nullptr, "physics_fixture_add_point", {f, p.first, p.second});
        }
        ASSERT_EQ(CallOn(boundary, "physics_fixture_bind", {f, -1}).Real(), 0) << wall.what;
        float x = 40;
        for (const char* shape : {"circle", "box"}) {
            const int32_t body = Fixture(shape, 5, 1);
            for (const auto& c : cases) {
                if (c.writtenPerStep != 0 && std::string(shape) == "box") continue;
                SCOPED_TRACE(testing::Message() << wall.what << ", " << shape << ": " << c.startY << " "
                                                << c.writtenPerStep << " " << c.speed);
                CInstance* ball = Body(BALL, x, band + float(c.startY), body);
                Physics_SetInstanceVariable(ball, PHY_LINEAR_VELOCITY_Y, c.speed);
                for (int k = 0; k < 60; ++k) {
                    World()->Step(60, false);
                    EXPECT_EQ(ball->y - band > 100, c.beyond) << "step " << k;
                    Physics_SetInstanceVariable(ball, PHY_POSITION_Y, Var(ball, PHY_POSITION_Y) + c.writtenPerStep);
                }
                // Left alone, it rests its half size from the line on its own side.
                World()->Step(60, false);
                EXPECT_NEAR(std::fabs(ball->y - band - 100), 5, 0.2);
                x += 80;  // each body on its own stretch of the line
            }
        }
        band += 400;  // each wall apart from the others
    }
}

// A box sliding along a chain of many short edges keeps its speed and its
// height across the joins, on either side of the chain.
TEST_F(PhysicsTest, ABoxSlidesAlongAChainAcrossItsJoinsFromEitherSide)
{
    LoadWorld(60, 10.0f);
    for (const bool leftToRight : {true, false}) {
        SCOPED_TRACE(leftToRight ? "points left to right" : "points right to left");
        const float band = leftToRight ? 0.0f : 400.0f;
        CInstance* floor = Place(WALL, 0, band);
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        CallOn(nullptr, "physics_fixture_set_chain_shape", {f, 0});
        for (int k = 0; k <= 120; ++k) {
            const double x = leftToRight ? 10.0 * k : 1200.0 - 10.0 * k;
            CallOn(nullptr, "physics_fixture_add_point", {f, x, 100});
        }
        ASSERT_EQ(CallOn(floor, "physics_fixture_bind", {f, -1}).Real(), 0);
        const int32_t box = Fixture("box", 5, 1);
        CallOn(nullptr, "physics_fixture_set_friction", {box, 0});
        CInstance* crate = Body(BALL, 40, band + 95, box);
        for (int k = 0; k < 30; ++k) World()->Step(60, false);   // settle on the floor
        Physics_SetInstanceVariable(crate, PHY_LINEAR_VELOCITY_X, 300);
        for (int k = 0; k < 120; ++k) {
            World()->Step(60, false);
            ASSERT_NEAR(Var(crate, PHY_LINEAR_VELOCITY_X), 300, 1) << "step " << k << " at x " << crate->x;
            ASSERT_NEAR(crate->y, band + 95, 0.5) << "step " << k;
        }
    }
}

// A ball resting on a chain just past a join touches the one edge it lies
// over: the edge before the join gives no contact of its own, so each step
// reports one manifold of one point, as on a single edge.
TEST_F(PhysicsTest, ABallJustPastAChainsJoinTouchesOneEdge)
{
    LoadWorld(60, 10.0f);
    std::vector<int32_t> points;
    CInstance* ball = nullptr;
    ScriptedGame_SetHandler(0, [&](CInstance* self, CInstance*) {
        if (self == ball) points.push_back(int32_t(Var(self, PHY_COLLISION_POINTS)));
    });
    const struct {
        const char* what;
        std::vector<double> xs;  // the chain's points along y 100
        double ballX;
    } rows[] = {
        {"a single edge", {0, 200}, 100.2},
        {"just past the join at 100", {0, 100, 200}, 100.2},
        {"points right to left", {200, 100, 0}, 100.2},
        {"just short of the join", {0, 100, 200}, 99.8},
    };
    float band = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CInstance* floor = Place(WALL, 0, band);
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        CallOn(nullptr, "physics_fixture_set_chain_shape", {f, 0});
        for (double x : row.xs) CallOn(nullptr, "physics_fixture_add_point", {f, x, 100});
        ASSERT_EQ(CallOn(floor, "physics_fixture_bind", {f, -1}).Real(), 0);
        ball = Body(BALL, float(row.ballX), band + 95, Fixture("circle", 5, 1));
        for (int k = 0; k < 20; ++k) World()->Step(60, false);  // at rest on the line
        points.clear();
        World()->Step(60, false);
        EXPECT_EQ(points, std::vector<int32_t>{1});
        band += 400;
    }
}

// Bodies bound while the world steps (balls dropping onto walls, ghosts
// among them, a second wall later) are refiltered only when a category or
// mask changes; every touching pair still gets its two events in each step
// it is solved, one each way and back to back, and never twice in a step.
TEST_F(PhysicsTest, BodiesBoundWhileSteppingGetEveryPairsEventsOncePerStep)
{
    LoadWorld(60, 10.0f);
    struct Seen {
        int32_t self, other;
    };
    std::vector<Seen> seen;
    auto record = [&](CInstance* self, CInstance* other) { seen.push_back({self->id, other->id}); };
    ScriptedGame_SetHandler(0, record);
    ScriptedGame_SetHandler(1, record);
    // Balls first: their category masks nothing until the first wall comes.
    std::vector<CInstance*> balls;
    const int32_t ballFixture = Fixture("circle", 4, 1);
    for (int k = 0; k < 4; ++k) balls.push_back(Body(BALL, 100 + 20 * k, 150, ballFixture));
    Body(WALL, 200, 200, Fixture("box", 20, 0));   // 180..220 across, top at 180
    std::vector<int32_t> hitsPerBall(16, 0);
    for (int step = 0; step < 90; ++step) {
        if (step < 12) {
            balls.push_back(Body(BALL, 185 + 3 * step, 120, ballFixture));
            Body(GHOST, 190 + 2 * step, 130, Fixture("circle", 3, 1));
        }
        if (step == 20) Body(WALL, 130, 200, Fixture("box", 35, 0));   // 95..165, top at 165
        seen.clear();
        World()->Step(60, false);
        ASSERT_EQ(seen.size() % 2, 0u) << "step " << step;
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (size_t n = 0; n < seen.size(); n += 2) {
            EXPECT_EQ(seen[n].self, seen[n + 1].other) << "step " << step;
            EXPECT_EQ(seen[n].other, seen[n + 1].self) << "step " << step;
            std::pair<int32_t, int32_t> pair(std::min(seen[n].self, seen[n].other), std::max(seen[n].self, seen[n].other));
            EXPECT_EQ(std::count(pairs.begin(), pairs.end(), pair), 0) << "step " << step;
            pairs.push_back(pair);
            for (size_t b = 0; b < balls.size(); ++b)
                if (balls[b]->id == seen[n].self || balls[b]->id == seen[n].other) ++hitsPerBall[b];
        }
    }
    // Every ball has come to rest on a wall and met it, the first ones
    // (bound before any wall) included.
    for (size_t b = 0; b < balls.size(); ++b) {
        EXPECT_GT(hitsPerBall[b], 0) << "ball " << b;
        EXPECT_LT(balls[b]->y, 181.0f) << "ball " << b;
    }
}

TEST_F(PhysicsTest, ASensorReportsOnlyTheStepItsOverlapBegins)
{
    LoadWorld();
    int32_t events = 0;
    ScriptedGame_SetHandler(0, [&](CInstance*, CInstance*) { ++events; });
    ScriptedGame_SetHandler(1, [&](CInstance*, CInstance*) { ++events; });
    int32_t sensor = Fixture("circle", 5, 1);
    CallOn(nullptr, "physics_fixture_set_sensor", {sensor, 1});
    CInstance* ball = Body(BALL, 100, 100, sensor);
    Body(WALL, 160, 100, Fixture("box", 20, 0));   // 140..180
    Physics_SetInstanceVariable(ball, PHY_LINEAR_VELOCITY_X, 300);   // 5 pixels a step
    for (int k = 0; k < 20; ++k) World()->Step(60, false);
    EXPECT_EQ(events, 2);   // once each way, on entering
    EXPECT_NEAR(ball->x, 200, 1e-3);   // a sensor stops nothing
}

TEST_F(PhysicsTest, TheSecondSideGetsItsEventAfterTheFirstRemovedItsFixture)
{
    LoadWorld();
    std::vector<int32_t> selves;
    auto remove = [&](CInstance* self, CInstance*) {
        selves.push_back(self->object_index);
        CallOn(self, "physics_remove_fixture", {double(self->id), 0});
    };
    ScriptedGame_SetHandler(0, remove);
    ScriptedGame_SetHandler(1, remove);
    CInstance* ball = Body(BALL, 100, 100, Fixture("circle", 5, 1));
    Body(WALL, 120, 100, Fixture("box", 5, 0));
    Physics_SetInstanceVariable(ball, PHY_LINEAR_VELOCITY_X, 600);
    for (int k = 0; k < 10 && selves.empty(); ++k) World()->Step(60, false);
    ASSERT_EQ(selves.size(), 2u);
    EXPECT_NE(selves[0], selves[1]);
}

// A joint that keeps its bodies apart: once deleted, the two collide again
// (Box2D finds the pair at the end of the next step and solves it in the
// one after), though neither moves and no other body is bound.
TEST_F(PhysicsTest, BodiesAJointKeptApartCollideOnceItIsDeleted)
{
    LoadWorld();
    int32_t events = 0;
    ScriptedGame_SetHandler(0, [&](CInstance*, CInstance*) { ++events; });
    ScriptedGame_SetHandler(1, [&](CInstance*, CInstance*) { ++events; });
    CInstance* wall = Body(WALL, 100, 100, Fixture("box", 10, 0));
    CInstance* ball = Body(BALL, 100, 100, Fixture("circle", 5, 1));
    const int32_t joint = int32_t(
        CallOn(wall, "physics_joint_distance_create", {wall->id, ball->id, 100, 100, 100, 100, 0}).Real());
    ASSERT_GE(joint, 0);
    for (int k = 0; k < 3; ++k) World()->Step(60, false);
    EXPECT_EQ(events, 0);
    CallOn(nullptr, "physics_joint_delete", {joint});
    World()->Step(60, false);
    World()->Step(60, false);
    EXPECT_EQ(events, 2);
}

TEST_F(PhysicsTest, ObjectsWithoutCollisionEventsPassThroughEachOther)
{
    LoadWorld();
    CInstance* ball = Body(BALL, 100, 100, Fixture("circle", 5, 1));
    Body(GHOST, 120, 100, Fixture("box", 5, 0));
    Physics_SetInstanceVariable(ball, PHY_LINEAR_VELOCITY_X, 600);
    for (int k = 0; k < 10; ++k) World()->Step(60, false);
    EXPECT_NEAR(ball->x, 200, 1e-3);
    // Ball and wall share categories that mask each other; the ghost has none.
    int32_t ballCategory = ball->physicsObject->category;
    ASSERT_GE(ballCategory, 0);
    CInstance* wall = Body(WALL, 400, 400, Fixture("box", 5, 0));
    const CollisionCategory& a = World()->categories[ballCategory];
    const CollisionCategory& b = World()->categories[wall->physicsObject->category];
    EXPECT_NE(a.maskBits & b.categoryBits, 0u);
    EXPECT_NE(b.maskBits & a.categoryBits, 0u);
}

// The walls a body cannot push: a point lies in one only inside a solid
// fixture of a static body that the body collides with.
TEST_F(PhysicsTest, APointLiesInAStaticBodyOnlyInsideASolidFixtureTheBodyCollidesWith)
{
    LoadWorld();
    CInstance* ball = Body(BALL, 0, 0, Fixture("circle", 5, 1));
    const struct {
        const char* what;
        int32_t object;
        float density;
        bool kinematic, sensor, edge;
        float px;  // the point's x, the wall's centre at (200 + 100 n, 100)
        bool in;
    } rows[] = {
        {"a static wall, at its centre", WALL, 0, false, false, false, 0, true},
        {"a static wall, just inside its side", WALL, 0, false, false, false, 9.5f, true},
        {"a static wall, just outside its side", WALL, 0, false, false, false, 10.5f, false},
        {"a static body the ball passes through", GHOST, 0, false, false, false, 0, false},
        {"a moving wall", WALL, 1, false, false, false, 0, false},
        {"a kinematic wall", WALL, 0, true, false, false, 0, false},
        {"a sensor wall", WALL, 0, false, true, false, 0, false},
        {"a static edge, on its line", WALL, 0, false, false, true, 0, false},
    };
    float cx = 200;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t f = Fixture("box", 10, row.density, row.kinematic);
        if (row.sensor) CallOn(nullptr, "physics_fixture_set_sensor", {f, 1});
        if (row.edge) CallOn(nullptr, "physics_fixture_set_edge_shape", {f, -10, 0, 10, 0});
        Body(row.object, cx, 100, f);
        EXPECT_EQ(Physics_PointInStaticBody(ball, cx + row.px, 100), row.in);
        cx += 100;
    }
    // Without a body of its own nothing holds it.
    EXPECT_FALSE(Physics_PointInStaticBody(Place(BALL, 0, 0), 200, 100));
    EXPECT_TRUE(Physics_PointInStaticBody(ball, 200, 100));
}

// Where a body would stand clear: moved so that it stands at a place, a body
// meets a static body there when any part of it overlaps a solid fixture of
// one that it collides with (its centre may lie outside), an edge as well;
// asked about one object, only the bodies of it and its descendants, and not
// those of an object left out. The ball's radius is 5, each wall's half side
// 10; the box round its body is 5 each way from its position.
TEST_F(PhysicsTest, ABodyMovedToAPlaceMeetsTheStaticBodiesItWouldOverlapThere)
{
    LoadWorld();
    CInstance* ball = Body(BALL, 0, 0, Fixture("circle", 5, 1));
    const struct {
        const char* what;
        int32_t object;
        float density;
        bool kinematic, sensor, edge;
        float px, py;  // the place, from the wall's centre at (200 + 100 n, 100)
        bool meets;
        int32_t only = -1;     // only bodies of this object and its descendants count
        bool leftOut = false;  // the wall's object is the one not counted
    } rows[] = {
        {"a static wall, its side under the ball's rim", WALL, 0, false, false, false, 14, 0, true},
        {"a static wall, past the ball's rim", WALL, 0, false, false, false, 16, 0, false},
        {"a static wall, its corner under the rim", WALL, 0, false, false, false, 13, 13, true},
        {"a static body the ball passes through", GHOST, 0, false, false, false, 0, 0, false},
        {"a moving wall", WALL, 1, false, false, false, 0, 0, false},
        {"a kinematic wall", WALL, 0, true, false, false, 0, 0, false},
        {"a sensor wall", WALL, 0, false, true, false, 0, 0, false},
        {"a static edge under the rim", WALL, 0, false, false, true, 0, 4, true},
        {"a static edge past the rim", WALL, 0, false, false, true, 0, 6, false},
        {"a wall's child, counted with the walls", WALLPIECE, 0, false, false, false, 14, 0, true, WALL},
        {"a wall, not counted with its children", WALL, 0, false, false, false, 14, 0, false, WALLPIECE},
        {"a wall, not counted with another object", WALL, 0, false, false, false, 14, 0, false, GHOST},
        {"a static wall under the rim, its object not counted", WALL, 0, false, false, false, 14, 0, false, -1, true},
    };
    float cx = 200;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t f = Fixture("box", 10, row.density, row.kinematic);
        if (row.sensor) CallOn(nullptr, "physics_fixture_set_sensor", {f, 1});
        if (row.edge) CallOn(nullptr, "physics_fixture_set_edge_shape", {f, -10, 0, 10, 0});
        Body(row.object, cx, 100, f);
        EXPECT_EQ(Physics_BodyMeetsStaticBodyAt(ball, cx + row.px, 100 + row.py, row.only,
                                                row.leftOut ? row.object : -1),
                  row.meets);
        cx += 100;
    }
    // The ball itself has not moved, and without a body nothing is met.
    EXPECT_EQ(ball->x, 0);
    EXPECT_FALSE(Physics_BodyMeetsStaticBodyAt(Place(BALL, 0, 0), 214, 100));
    // The box round the ball's body, from its position.
    float extent[4] = {0, 0, 0, 0};
    ASSERT_TRUE(Physics_BodyExtent(ball, &extent[0], &extent[1], &extent[2], &extent[3]));
    EXPECT_EQ((std::array<float, 4>{extent[0], extent[1], extent[2], extent[3]}),
              (std::array<float, 4>{-5, -5, 5, 5}));
    EXPECT_FALSE(Physics_BodyExtent(Place(BALL, 0, 0), &extent[0], &extent[1], &extent[2], &extent[3]));
}

// The walls that hold a body in a corner: the touching contacts with solid
// fixtures of static bodies it collides with, each normal from the body into
// the wall; not a body it passes, a moving or a sensor one, nor one it does
// not touch; asked about one object, only the bodies of it and its
// descendants.
TEST_F(PhysicsTest, ABodysContactNormalsPointIntoTheStaticWallsItTouches)
{
    LoadWorld();
    // A ball of radius 5 at rest in the corner of a wall above it and one to
    // its right, each a box reaching 10 from its centre.
    CInstance* ball = Body(BALL, 100, 100, Fixture("circle", 5, 1));
    Body(WALL, 100, 85, Fixture("box", 10, 0));
    Body(WALLPIECE, 115, 100, Fixture("box", 10, 0));
    Body(GHOST, 100, 115, Fixture("box", 10, 0));
    Body(WALL, 85, 100, Fixture("box", 10, 1));
    const int32_t sensor = Fixture("box", 10, 0);
    CallOn(nullptr, "physics_fixture_set_sensor", {sensor, 1});
    Body(WALL, 100, 100, sensor);
    Body(WALL, 200, 200, Fixture("box", 10, 0));
    // A wall whose corner stands 3.5 from the ball, below and to its right:
    // near enough that the world keeps a contact for the pair (their boxes
    // grown by the world's margin meet), but not touching.
    CInstance* near = Body(WALL, 116, 116, Fixture("box", 10, 0));
    World()->Step(60, false);
    bool kept = false;
    for (b2ContactEdge* edge = B(ball)->GetContactList(); edge; edge = edge->next)
        kept |= edge->other == B(near) && !edge->contact->IsTouching();
    EXPECT_TRUE(kept) << "the near wall makes no contact to leave out";
    float nx[8], ny[8];
    const int n = Physics_StaticContactNormals(ball, nx, ny, 8);
    ASSERT_EQ(n, 2);
    bool up = false, right = false;
    for (int k = 0; k < n; ++k) {
        up |= std::fabs(nx[k]) < 1e-3f && std::fabs(ny[k] + 1) < 1e-3f;
        right |= std::fabs(nx[k] - 1) < 1e-3f && std::fabs(ny[k]) < 1e-3f;
    }
    EXPECT_TRUE(up && right) << nx[0] << "," << ny[0] << " " << nx[1] << "," << ny[1];
    EXPECT_EQ(Physics_StaticContactNormals(ball, nx, ny, 1), 1);
    // Asked about one object, the walls of it and its descendants only: both
    // walls are walls, the right one alone a wall piece.
    EXPECT_EQ(Physics_StaticContactNormals(ball, nx, ny, 8, WALL), 2);
    ASSERT_EQ(Physics_StaticContactNormals(ball, nx, ny, 8, WALLPIECE), 1);
    EXPECT_NEAR(nx[0], 1, 1e-3f);
    EXPECT_EQ(Physics_StaticContactNormals(ball, nx, ny, 8, GHOST), 0);
    // Two round bodies: the world takes either as the contact's first, by
    // the order they were made; the normal points into the wall either way.
    CInstance* first = Body(BALL, 300, 300, Fixture("circle", 5, 1));
    Body(WALL, 310, 300, Fixture("circle", 5, 0));
    Body(WALL, 400, 300, Fixture("circle", 5, 0));
    CInstance* second = Body(BALL, 410, 300, Fixture("circle", 5, 1));
    World()->Step(60, false);
    for (CInstance* round : {first, second}) {
        SCOPED_TRACE(round == first ? "made before its wall" : "made after its wall");
        ASSERT_EQ(Physics_StaticContactNormals(round, nx, ny, 8), 1);
        EXPECT_NEAR(nx[0], round == first ? 1 : -1, 1e-3f);
        EXPECT_NEAR(ny[0], 0, 1e-3f);
    }
    // Without a body of its own nothing holds it.
    EXPECT_EQ(Physics_StaticContactNormals(Place(BALL, 0, 0), nx, ny, 8), 0);
}

TEST_F(PhysicsTest, PauseStopsTheWorldButNotItsSettings)
{
    LoadWorld();
    CInstance* ball = Body(GHOST, 100, 100, Fixture("circle", 5, 1));
    Physics_SetInstanceVariable(ball, PHY_LINEAR_VELOCITY_X, 600);
    CallOn(nullptr, "physics_pause_enable", {1});
    World()->Step(60, false);
    EXPECT_FLOAT_EQ(ball->x, 100);
    CallOn(nullptr, "physics_pause_enable", {0});
    World()->Step(60, false);
    EXPECT_NEAR(ball->x, 110, 1e-3);
}

// A record of several manifolds numbers its points across them: a box
// resting on the wall, solved in three library steps, gives three manifolds
// of two points each, and point n is point n - 2m of manifold m: every
// manifold's two points are the box's two bottom corners.
TEST_F(PhysicsTest, CollisionPointsAreCountedAcrossTheRecordsManifolds)
{
    LoadWorld(60, 10.0f);
    std::vector<std::vector<double>> seenX, seenY;
    auto record = [&](CInstance* self, CInstance*) {
        std::vector<double> x, y;
        const int32_t points = int32_t(Var(self, PHY_COLLISION_POINTS));
        for (int32_t n = 0; n < points; ++n) {
            x.push_back(Var(self, PHY_COLLISION_X, n));
            y.push_back(Var(self, PHY_COLLISION_Y, n));
        }
        seenX.push_back(x);
        seenY.push_back(y);
    };
    ScriptedGame_SetHandler(0, record);
    ScriptedGame_SetHandler(1, record);
    Body(BALL, 100, 105, Fixture("box", 5, 1));  // bottom corners at (95, 110) and (105, 110)
    Body(WALL, 100, 120, Fixture("box", 10, 0)); // top at 110: the box rests on it
    for (int k = 0; k < 20; ++k) World()->Step(60, false);
    ASSERT_FALSE(seenX.empty());
    seenX.clear();
    seenY.clear();
    World()->updateSpeed = 180;  // three library steps in one game step
    World()->Step(60, false);
    ASSERT_EQ(seenX.size(), 2u);
    for (size_t e = 0; e < seenX.size(); ++e) {
        SCOPED_TRACE(e);
        ASSERT_EQ(seenX[e].size(), 6u);
        for (size_t m = 0; m < 3; ++m) {
            const double left = std::min(seenX[e][2 * m], seenX[e][2 * m + 1]);
            const double right = std::max(seenX[e][2 * m], seenX[e][2 * m + 1]);
            EXPECT_NEAR(left, 95, 0.5) << "manifold " << m;
            EXPECT_NEAR(right, 105, 0.5) << "manifold " << m;
            EXPECT_NEAR(seenY[e][2 * m], 110, 0.5) << "manifold " << m;
            EXPECT_NEAR(seenY[e][2 * m + 1], 110, 0.5) << "manifold " << m;
        }
    }
}

// A pair in contact over more library steps than a record holds manifolds:
// the ninth and later reports are dropped with a warning each, and the pair
// still gets one event each way with the eight manifolds' points.
TEST_F(PhysicsTest, ManifoldsBeyondEightAreDroppedWithAWarning)
{
    LoadWorld(60, 10.0f);
    struct Seen {
        int32_t points;
        bool pastTheLast, outside;
    };
    std::vector<Seen> seen;
    auto record = [&](CInstance* self, CInstance*) {
        const int32_t points = int32_t(Var(self, PHY_COLLISION_POINTS));
        double x = 0;
        const bool pastTheLast = Physics_GetInstanceVariable(self, PHY_COLLISION_X, points, &x);
        const bool outside = Physics_GetInstanceVariable(self, PHY_COLLISION_X, -1, &x);
        seen.push_back({points, pastTheLast, outside});
    };
    ScriptedGame_SetHandler(0, record);
    ScriptedGame_SetHandler(1, record);
    Body(BALL, 100, 105, Fixture("circle", 5, 1));
    Body(WALL, 100, 120, Fixture("box", 10, 0));   // top at 110: the ball rests on it
    for (int k = 0; k < 20; ++k) World()->Step(60, false);
    ASSERT_FALSE(seen.empty());
    seen.clear();
    World()->updateSpeed = 600;   // ten library steps in one game step
    ConsoleCapture console;
    World()->Step(60, false);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.points, 8);   // one point per manifold, eight manifolds kept
        EXPECT_FALSE(s.pastTheLast);
        EXPECT_FALSE(s.outside);
    }
    EXPECT_EQ(console.Runner(), "WARNING: Too many manifolds in collision\nWARNING: Too many manifolds in collision\n");
}

// Every object with a collision event takes one of 32 categories; the 33rd
// is refused with its message, and its fixture collides with nothing.
TEST_F(PhysicsTest, TheThirtyThirdCategoryIsRefused)
{
    ArchiveDescription d;
    d.header.gameName = "PhysicsGame";
    d.objects.push_back(ScriptedObject("obj_hub"));
    for (int k = 1; k <= 33; ++k)
        d.objects.push_back(
            ScriptedObject(("obj_spoke" + std::to_string(k)).c_str(), -1, -1, {{EVENT_COLLISION, 0, 0}}));
    RoomDescription room;
    room.name = "room0";
    room.speed = 60;
    room.physicsWorld = true;
    room.pixelsToMetres = 0.1f;
    d.rooms.push_back(room);
    d.header.roomOrder.push_back(0);
    ASSERT_TRUE(ScriptedGame_Load(d));
    Object_Lists_Rebuild();
    played = new CRoomData();
    played->AssignFrom(Room_Get(0), false);
    ActiveRoom = played;
    ActiveRoomIndex = 0;
    ErrorCapture errors;
    const int32_t circle = Fixture("circle", 2, 1);
    CInstance* hub = Body(0, 0, 0, circle);
    for (int k = 1; k <= 30; ++k) Body(k, float(10 * k), 0, circle);
    EXPECT_EQ(errors.Count(), 0u);
    CInstance* last = Body(31, 400, 0, circle);
    EXPECT_EQ(errors.Count(), 0u);
    CInstance* refused = Body(32, 500, 0, circle);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), "Unable to assign a collision category for object obj_spoke32.\nConsider using parenting "
                             "to reduce collision overheads where possible.");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(refused->physicsObject->category, -1);
    const PhysicsFixtureFilter* filter = CPhysicsWorld::FilterOf(B(refused)->GetFixtureList());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->categoryBits, 0u);
    EXPECT_EQ(filter->maskBits, 0u);
    EXPECT_EQ(last->physicsObject->category, 31);
    const CollisionCategory& hubs = World()->categories[hub->physicsObject->category];
    EXPECT_EQ(hubs.maskBits, 0xFFFFFFFEu);   // every spoke's bit, its own excepted

    // A child that only inherits its parent's collision events takes the
    // parent's category however long the line of parents: here the first
    // spoke's, 10001 parents up, with every category already taken. The
    // pairs that inheriting the spoke's event with the hub gives are entered
    // here (building them for so many objects would take long).
    const int32_t generations = 10001;
    int32_t deepest = 1;
    for (int32_t k = 0; k < generations; ++k) {
        const int32_t child = Object_Add();
        Object_Get(child)->parentIndex = deepest;
        deepest = child;
    }
    const int32_t listed = CollisionPairList.count;
    auto* pairs = static_cast<CollisionPair*>(MemoryManager_AllocBlock(
        sizeof(CollisionPair) * size_t(listed + generations), __FILE__, __LINE__, false));
    std::copy(CollisionPairList.items, CollisionPairList.items + listed, pairs);
    for (int32_t k = 0; k < generations; ++k)
        pairs[listed + k] = {deepest - k, 0, Object_Get(deepest - k), Object_Get(0), 1};
    MemoryManager_FreeBlock(CollisionPairList.items);
    CollisionPairList = {pairs, listed + generations, listed + generations};
    const size_t before = errors.Count();
    CInstance* descendant = Body(deepest, 600, 0, circle);
    EXPECT_EQ(errors.Count(), before);
    ASSERT_GE(descendant->physicsObject->category, 0);
    EXPECT_EQ(World()->categories[descendant->physicsObject->category].key, 1);
}

// Paths move the bodies that are not dynamic, keeping their angle; a dynamic
// body stays where the simulation has it. The path's end is announced.
TEST_F(PhysicsTest, PathsMoveOnlyBodiesThatAreNotDynamic)
{
    LoadWorld();
    CInstance* kinematic = Body(GHOST, 100, 100, Fixture("box", 5, 0, true));
    CInstance* dynamic = Body(GHOST, 100, 200, Fixture("box", 5, 1));
    Physics_SetInstanceVariable(kinematic, PHY_ROTATION, 30);
    const int32_t path = Path_CreateBlank();
    Path_FromIndex(path)->SetClosed(false);
    Path_FromIndex(path)->AddPoint(0, 0, 100);
    Path_FromIndex(path)->AddPoint(20, 0, 100);
    for (CInstance* i : {kinematic, dynamic}) CallOn(i, "path_start", {path, 10, 0, 0});
    World()->Step(60, true);
    EXPECT_NEAR(kinematic->x, 110, 1e-3);
    EXPECT_NEAR(B(kinematic)->GetPosition().x, 11.0f, 1e-5);
    EXPECT_NEAR(B(kinematic)->GetAngle(), 30 * kPi / 180, 1e-6);
    EXPECT_NEAR(dynamic->x, 100, 1e-3);   // written back from its body, which the path did not move
    EXPECT_NEAR(B(dynamic)->GetPosition().x, 10.0f, 1e-5);
    // A frame rate of 0: no path advances.
    World()->Step(0, true);
    EXPECT_NEAR(kinematic->x, 110, 1e-3);
    Path_DeleteAll();
}

TEST_F(PhysicsTest, RevoluteJointLimitsAndMotor)
{
    LoadWorld();
    CInstance* pin = Body(GHOST, 100, 100, Fixture("box", 5, 0));
    CInstance* arm = Body(GHOST, 100, 100, Fixture("box", 5, 1));
    // Motor at 2 radians per second with a strong torque, no limit.
    int32_t joint = int32_t(CallOn(pin, "physics_joint_revolute_create",
                                   {pin->id, arm->id, 100, 100, 0, 45, 0, 1000, 2, 1, 0}).Real());
    // Ids count up over the whole process from 1: joints of earlier tests came first.
    EXPECT_GE(joint, 1);
    for (int k = 0; k < 30; ++k) World()->Step(60, false);
    EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {joint, 8}).Real(), 1.0, 0.05);  // radians
    EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {joint, 20}).Real(), 45, 1e-3);  // degrees
    // With the limit on the arm stops at 45 degrees.
    CallOn(nullptr, "physics_joint_set_value", {joint, 21, 1});
    for (int k = 0; k < 60; ++k) World()->Step(60, false);
    // Box2D lets a limit give by its angular slop (2 degrees).
    EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {joint, 8}).Real(), kPi / 4, b2_angularSlop + 1e-3);
    EXPECT_EQ(CallOn(nullptr, "physics_joint_get_value", {joint, 21}).Real(), 1);
    CallOn(nullptr, "physics_joint_enable_motor", {joint, 0});
    EXPECT_FALSE(static_cast<b2RevoluteJoint*>(B(arm)->GetJointList()->joint)->IsMotorEnabled());

    // A body that goes takes its joints and their ids with it, however it
    // goes: with its instance, or rebuilt by an object change or as a room
    // takes back a persistent instance it stored. Every joint built-in then
    // answers the id as it answers a deleted joint's, and the other body is
    // left as it was, free of the joint.
    ErrorCapture errors;
    const auto answers = [&](int32_t id) {
        const size_t from = errors.Count();
        const Val value = CallOn(nullptr, "physics_joint_get_value", {id, 8});
        CallOn(nullptr, "physics_joint_set_value", {id, 7, 1});
        CallOn(nullptr, "physics_joint_enable_motor", {id, 1});
        CallOn(pin, "physics_joint_gear_create", {pin->id, pin->id, id, id, 1});
        CallOn(nullptr, "physics_joint_delete", {id});
        std::vector<std::string> seen;
        for (size_t k = from; k < errors.Count(); ++k) seen.push_back(errors.All()[k].message);
        seen.push_back(std::to_string(int(value.v.kind)) + " " + std::to_string(value.v.kind == VALUE_REAL ? value.v.real : 0));
        return seen;
    };
    CInstance* spare = Body(GHOST, 100, 200, Fixture("box", 5, 1));
    const int32_t deleted = int32_t(CallOn(pin, "physics_joint_weld_create", {pin->id, spare->id, 100, 150, 0, 0, 0, 0}).Real());
    CallOn(nullptr, "physics_joint_delete", {deleted});
    const auto asDeleted = answers(deleted);
    ASSERT_EQ(asDeleted.front(), "A joint does not exist");
    const struct {
        const char* what;
        std::function<void(CInstance*)> take;
        bool bodyAfter;   // the instance has a body again
    } paths[] = {
        {"destroyed", [](CInstance* i) { Physics_DestroyInstanceBody(i); }, false},
        {"changed object", [](CInstance* i) { CallOn(i, "instance_change", {int(GHOST), 0}); }, false},
        {"rebuilt", [this](CInstance* i) { i->RecreatePhysicsBody(played); }, true},
    };
    float x = 300;
    int32_t last = deleted;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        CInstance* held = Place(CRATE, x, 100);   // a physics object: its body is made from its object
        ASSERT_NE(held->physicsObject, nullptr);
        CInstance* other = Body(GHOST, x + 30, 100, Fixture("box", 5, 1));
        const int32_t hinge = int32_t(CallOn(held, "physics_joint_revolute_create",
                                             {held->id, other->id, x + 15, 100, 0, 0, 0, 0, 0, 0, 0}).Real());
        ASSERT_GT(hinge, deleted);
        b2Body* otherBody = B(other);
        const b2Fixture* otherFixture = otherBody->GetFixtureList();
        const b2Vec2 otherAt = otherBody->GetPosition();
        const int32_t joints = World()->world->GetJointCount();
        path.take(held);
        EXPECT_EQ(held->physicsObject != nullptr, path.bodyAfter);
        EXPECT_EQ(answers(hinge), asDeleted);
        EXPECT_EQ(World()->world->GetJointCount(), joints - 1);
        ASSERT_NE(other->physicsObject, nullptr);
        EXPECT_EQ(B(other), otherBody);
        EXPECT_EQ(otherBody->GetFixtureList(), otherFixture);
        EXPECT_EQ(otherBody->GetJointList(), nullptr);
        EXPECT_EQ(otherBody->GetPosition(), otherAt);
        // Sent off, it goes where it is sent: nothing holds it back.
        Physics_SetInstanceVariable(other, PHY_LINEAR_VELOCITY_Y, 60);
        for (int k = 0; k < 30; ++k) World()->Step(60, false);
        EXPECT_NEAR(other->y, 130, 0.01);
        EXPECT_NEAR(other->x, x + 30, 0.01);
        x += 100;
        last = hinge;
    }
    // Ids are not reused.
    Physics_DestroyInstanceBody(arm);
    CallOn(nullptr, "physics_joint_get_value", {joint, 8});
    EXPECT_EQ(errors.Last(), "A joint does not exist");
    CInstance* arm2 = Body(GHOST, 100, 100, Fixture("box", 5, 1));
    const int32_t next = last + 1;
    EXPECT_EQ(CallOn(pin, "physics_joint_distance_create", {pin->id, arm2->id, 100, 100, 164, 100, 0}).Real(), next);
    CallOn(nullptr, "physics_joint_set_value", {next, 15, 64});
    EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {next, 15}).Real(), 64, 1e-3);

    // An instance argument names the first instance of its object, or the
    // instance of its id, one destroyed this step included: the joint takes
    // its body, which stands until the instance is removed.
    CInstance* gone = Body(BALL, 300, 100, Fixture("circle", 5, 1));
    CInstance* kept = Body(BALL, 400, 100, Fixture("circle", 5, 1));
    CallOn(gone, "instance_destroy");
    for (int32_t target : {int32_t(BALL), gone->id}) {
        const double made =
            CallOn(pin, "physics_joint_revolute_create", {target, pin->id, 300, 100, 0, 0, 0, 0, 0, 0, 0}).Real();
        if (!gone->physicsObject) {
            EXPECT_EQ(made, -1) << target;
            continue;
        }
        ASSERT_GE(made, 1) << target;
        const b2Body* joined = PhysicsJoint_Find(int32_t(made))->joint->GetBodyA();
        EXPECT_EQ(joined, B(gone)) << target;
        EXPECT_NE(joined, B(kept)) << target;
    }
}

// A gear turns with two joints and reads the first body of each as it steps:
// it goes with either joint, however that goes (deleted, with the body of an
// instance that ends or changes object, with all of the world's joints, also
// when one joint is both of a gear's, the gear next to it in the joint ids), and
// its id then answers as a deleted joint's. The other joint stays; the world
// steps on.
TEST_F(PhysicsTest, AGearGoesWithEitherOfItsJoints)
{
    LoadWorld();
    ErrorCapture errors;
    struct Geared {
        CInstance *pin, *wheel, *rail, *slider;
        int32_t hinge, slide, gear;
    };
    const struct {
        const char* what;
        std::function<void(const Geared&)> take;
        int32_t left;   // 0 neither joint, 1 the slide, 2 the hinge
        bool slideTwice = false;   // the gear turns with the slide as both its joints
    } rows[] = {
        {"the hinge deleted", [](const Geared& g) { CallOn(nullptr, "physics_joint_delete", {g.hinge}); }, 1},
        {"the slide deleted", [](const Geared& g) { CallOn(nullptr, "physics_joint_delete", {g.slide}); }, 2},
        {"the hinge's pin ended",
         [this](const Geared& g) {
             CallOn(g.pin, "instance_destroy");
             played->RemoveDestroyedInstances();
         },
         1},
        {"the slide's rail changed object",
         [](const Geared& g) { CallOn(g.rail, "instance_change", {int(GHOST), 0}); }, 2},
        {"all of the world's joints deleted", [this](const Geared&) { World()->DestroyAllJoints(); }, 0},
        {"all of the world's joints deleted, the gear on the slide twice",
         [this](const Geared&) { World()->DestroyAllJoints(); }, 0, true},
    };
    float y = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t before = World()->world->GetJointCount();
        Geared g;
        g.pin = Body(GHOST, 100, y, Fixture("box", 5, 0));
        g.wheel = Body(GHOST, 150, y, Fixture("circle", 5, 1));
        g.rail = Place(CRATE, 300, y);   // a physics object: its body is made from its object
        g.slider = Body(GHOST, 350, y, Fixture("box", 5, 1));
        g.hinge = int32_t(CallOn(g.pin, "physics_joint_revolute_create", {g.pin->id, g.wheel->id, 150, y, 0, 0, 0, 0, 0, 0, 0}).Real());
        g.slide = int32_t(
            CallOn(g.rail, "physics_joint_prismatic_create", {g.rail->id, g.slider->id, 350, y, 1, 0, 0, 0, 0, 0, 0, 0, 0}).Real());
        g.gear = int32_t(CallOn(g.pin, "physics_joint_gear_create",
                                {g.wheel->id, g.slider->id, row.slideTwice ? g.slide : g.hinge, g.slide, 1})
                             .Real());
        ASSERT_GT(g.gear, g.slide);
        row.take(g);
        const size_t from = errors.Count();
        CallOn(nullptr, "physics_joint_get_value", {g.gear, 7});
        EXPECT_EQ(errors.Count(), from + 1);
        EXPECT_EQ(errors.Last(), "A joint does not exist");
        EXPECT_EQ(PhysicsJoint_Find(g.gear), nullptr);
        EXPECT_EQ(PhysicsJoint_Find(g.hinge) != nullptr, row.left == 2);
        EXPECT_EQ(PhysicsJoint_Find(g.slide) != nullptr, row.left == 1);
        EXPECT_EQ(World()->world->GetJointCount(), row.left ? before + 1 : 0);
        Physics_SetInstanceVariable(g.slider, PHY_LINEAR_VELOCITY_X, 100);
        Physics_SetInstanceVariable(g.wheel, PHY_ANGULAR_VELOCITY, 90);
        for (int k = 0; k < 10; ++k) World()->Step(60, false);
        EXPECT_TRUE(std::isfinite(g.slider->x) && std::isfinite(g.wheel->image_angle));
        y += 100;
    }
}

TEST_F(PhysicsTest, JointValuesByKind)
{
    LoadWorld();
    CInstance* a = Body(GHOST, 100, 100, Fixture("box", 5, 1));
    CInstance* b = Body(GHOST, 200, 100, Fixture("box", 5, 1));
    auto make = [&](const char* name, std::initializer_list<Val> rest) {
        std::vector<Val> args{a->id, b->id};
        args.insert(args.end(), rest);
        // The creation built-ins take 5 to 13 arguments.
        switch (args.size()) {
        case 5: return int32_t(CallOn(a, name, {args[0], args[1], args[2], args[3], args[4]}).Real());
        case 7: return int32_t(CallOn(a, name, {args[0], args[1], args[2], args[3], args[4], args[5], args[6]}).Real());
        case 8: return int32_t(CallOn(a, name, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]}).Real());
        case 13:
            return int32_t(CallOn(a, name, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                                            args[9], args[10], args[11], args[12]}).Real());
        default: return -99;
        }
    };
    auto get = [](int32_t j, int32_t v) { return CallOn(nullptr, "physics_joint_get_value", {j, v}).Real(); };
    auto set = [](int32_t j, int32_t v, double x) { CallOn(nullptr, "physics_joint_set_value", {j, v, x}); };

    int32_t rope = make("physics_joint_rope_create", {100, 100, 200, 100, 150, 0});
    EXPECT_NEAR(get(rope, 22), 150, 1e-3);
    set(rope, 22, 120);
    EXPECT_NEAR(get(rope, 22), 120, 1e-3);
    EXPECT_EQ(get(rope, 15), 0);   // a rope has no plain length
    int32_t weld = make("physics_joint_weld_create", {150, 100, 30, 4, 0.5, 0});
    EXPECT_NEAR(get(weld, 8), -30 * 3.1415927 / 180, 1e-5);   // reference angle
    EXPECT_NEAR(get(weld, 18), 4, 1e-6);
    EXPECT_NEAR(get(weld, 17), 0.5, 1e-6);
    int32_t slide = make("physics_joint_prismatic_create", {150, 100, 1, 0, -10, 10, 1, 50, 2, 0, 0});
    EXPECT_NEAR(get(slide, 14), 50, 1e-4);
    EXPECT_NEAR(get(slide, 11), 0, 1e-4);
    EXPECT_EQ(get(slide, 10), 0);   // not a revolute or wheel joint
    EXPECT_EQ(get(slide, 99), 0);
    int32_t rod = make("physics_joint_distance_create", {100, 100, 200, 100, 0});
    EXPECT_NEAR(get(rod, 15), 100, 1e-3);
    EXPECT_NEAR(get(rod, 2), 200, 1e-3);   // anchor 2 x
    int32_t gear = make("physics_joint_gear_create", {slide, rod, 1});
    EXPECT_EQ(gear, -1);   // a distance joint cannot drive a gear
    // Alone, the rod keeps its bodies a fixed distance apart.
    for (int32_t j : {rope, weld, slide}) CallOn(nullptr, "physics_joint_delete", {j});
    EXPECT_EQ(World()->world->GetJointCount(), 1);
    Physics_SetInstanceVariable(b, PHY_LINEAR_VELOCITY_Y, 300);
    for (int k = 0; k < 10; ++k) World()->Step(60, false);
    EXPECT_NEAR(std::hypot(b->x - a->x, b->y - a->y), 100, 1.0);

    // A prismatic joint takes its axis as given and makes it a unit axis
    // itself; a zero axis stays zero, holding the bodies' turn but not their
    // offset. An axis too long for Box2D's length (its squares past a float,
    // or itself beyond one) keeps its direction, where it became a zero axis
    // or one of no number. The slider starts at (100, 100) per second.
    const struct {
        double axisX, axisY, localX, localY, x, down;  // where the slider is after half a second
    } axes[] = {{0, 2, 0, 1, 300, 50},
                {0, 0, 0, 0, 350, 50},
                {1e20, 0, 1, 0, 350, 0},
                {-3e19, 3e19, -0.70710677, 0.70710677, 300, 0},
                {1e39, -1e39, 0.70710677, -0.70710677, 300, 0},
                {5, -1e300, 0, -1, 300, 50}};
    float y = 600;
    for (const auto& row : axes) {
        SCOPED_TRACE(testing::Message() << "axis " << row.axisX << ", " << row.axisY);
        CInstance* rail = Body(GHOST, 300, y, Fixture("box", 5, 0));
        CInstance* slider = Body(GHOST, 300, y, Fixture("box", 5, 1));
        const int32_t joint = int32_t(CallOn(rail, "physics_joint_prismatic_create",
                                             {rail->id, slider->id, 300, y, row.axisX, row.axisY, 0, 0, 0, 0, 0, 0, 0})
                                          .Real());
        ASSERT_GE(joint, 0);
        const b2Vec2 local = static_cast<b2PrismaticJoint*>(PhysicsJoint_Find(joint)->joint)->GetLocalAxisA();
        EXPECT_FLOAT_EQ(local.x, float(row.localX));
        EXPECT_FLOAT_EQ(local.y, float(row.localY));
        Physics_SetInstanceVariable(slider, PHY_LINEAR_VELOCITY_X, 100);
        Physics_SetInstanceVariable(slider, PHY_LINEAR_VELOCITY_Y, 100);
        for (int k = 0; k < 30; ++k) World()->Step(60, false);
        EXPECT_NEAR(slider->x, row.x, 0.01);
        EXPECT_NEAR(slider->y - y, row.down, 0.01);
        y += 200;
    }
}

// A wheel joint keeps its axis as given: the translation is the anchors'
// offset projected on it, so a longer axis reads a longer travel.
TEST_F(PhysicsTest, AWheelJointMeasuresTravelAlongItsAxisAsGiven)
{
    LoadWorld();
    const struct {
        double axisX, axisY, translation;  // after the wheel moves 20 pixels right
    } rows[] = {{1, 0, 20}, {5, 0, 100}, {0, 3, 0}, {0.6, 0.8, 12}, {0, 0, 0}};
    float y = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "axis " << row.axisX << ", " << row.axisY);
        CInstance* car = Body(GHOST, 100, y, Fixture("box", 5, 1));
        CInstance* wheel = Body(GHOST, 150, y, Fixture("circle", 5, 1));
        const int32_t joint = int32_t(CallOn(car, "physics_joint_wheel_create",
                                             {car->id, wheel->id, 150, y, row.axisX, row.axisY, 0, 0, 0, 0, 0, 0})
                                          .Real());
        ASSERT_GE(joint, 0);
        EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {joint, 11}).Real(), 0, 1e-4);
        Physics_SetInstanceVariable(wheel, PHY_POSITION_X, 170);
        EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {joint, 11}).Real(), row.translation, 1e-3);
        y += 100;
    }
}

TEST_F(PhysicsTest, JointForcesAndTorquesAreInNewtonsAtTheWorldsStepRate)
{
    // A 1 m arm (1 kg) held level by a motor of speed 0 against gravity 10:
    // the pin carries the arm's weight, 10 N upwards, and the motor its moment
    // about the pin, 10 N m. The library's reaction torque counts the motor's
    // impulse as well. The library is asked with the steps per second as its
    // inverse time step (the step is 1 / update speed), so the answers are the
    // same forces and torques at every update speed.
    LoadWorld(60, 10.0f);
    int32_t column = 0;
    for (int32_t speed : {30, 60, 120}) {
        CallOn(nullptr, "physics_world_update_speed", {speed});
        const float x = 100.0f + 100.0f * float(column++);
        CInstance* pin = Body(GHOST, x, 100, Fixture("box", 5, 0));
        CInstance* arm = Body(GHOST, x + 10, 100, Fixture("box", 5, 1));
        int32_t joint = int32_t(CallOn(pin, "physics_joint_revolute_create",
                                       {pin->id, arm->id, x, 100, 0, 0, 0, 1000, 0, 1, 0}).Real());
        ASSERT_GE(joint, 0) << speed;
        for (int k = 0; k < speed; ++k) World()->Step(speed, false);
        const double weight = B(arm)->GetMass() * 10.0;
        ASSERT_NEAR(weight, 10.0, 1e-3);
        auto get = [&](int32_t v) { return CallOn(nullptr, "physics_joint_get_value", {joint, v}).Real(); };
        const struct {
            int32_t id;
            double expected;
        } rows[] = {
            {4, 0.0},     // reaction force x
            {5, -10.0},   // reaction force y: the pin pulls the arm up (y grows downwards)
            {6, -10.0},   // reaction torque
            {9, -10.0},   // motor torque, 1 m arm
            {13, 0.0},    // motor force: not a prismatic joint
        };
        for (const auto& row : rows) EXPECT_NEAR(get(row.id), row.expected, 0.02) << "speed " << speed << " id " << row.id;

        // A 1 kg slider on a vertical axis held by its motor: the motor force is its weight.
        CInstance* rail = Body(GHOST, x, 300, Fixture("box", 5, 0));
        CInstance* slider = Body(GHOST, x, 320, Fixture("box", 5, 1));
        int32_t prismatic = int32_t(CallOn(rail, "physics_joint_prismatic_create",
                                           {rail->id, slider->id, x, 300, 0, 1, 0, 0, 0, 1000, 0, 1, 0}).Real());
        ASSERT_GE(prismatic, 0) << speed;
        for (int k = 0; k < speed; ++k) World()->Step(speed, false);
        EXPECT_NEAR(CallOn(nullptr, "physics_joint_get_value", {prismatic, 13}).Real(), -10.0, 0.02) << speed;
    }
}

// Every joint kind read before its world has stepped with it: the library
// works out the direction of a distance joint's, a pulley's and a gear's
// reaction only as it first solves the joint, and a joint that has not acted
// yet has no reaction. After one step each holds its load, in newtons (and
// newton metres) at the world's rate; a joint between two bodies that never
// move is never solved and keeps reading 0.
TEST_F(PhysicsTest, AJointHasNoReactionBeforeItsWorldStepsWithIt)
{
    // Bodies are 1 m boxes of 1 kg (static without density) under gravity 10.
    LoadWorld(60, 10.0f);
    const auto fixed = [&](float x, float y) { return Body(GHOST, x, y, Fixture("box", 5, 0)); };
    const auto loose = [&](float x, float y) { return Body(GHOST, x, y, Fixture("box", 5, 1)); };
    const auto id = [](const Val& made) { return int32_t(made.Real()); };
    const auto revolute = [&](CInstance* p, CInstance* q, float x, float y, double torque) {
        return id(CallOn(p, "physics_joint_revolute_create", {p->id, q->id, x, y, 0, 0, 0, torque, 0, torque > 0, 0}));
    };
    const auto prismatic = [&](CInstance* p, CInstance* q, float x, float y, double axisX, double axisY) {
        return id(CallOn(p, "physics_joint_prismatic_create",
                         {p->id, q->id, x, y, axisX, axisY, 0, 0, 0, 0, 0, 0, 0}));
    };
    // A gear turning a wheel on a pin with a slider falling on a rail, one
    // metre a radian: the wheel (radius 0.5 m, inertia I = pi / 32 kg m^2)
    // slows the 1 kg slider's fall to 10 / (1 + I), with a load of I times that.
    const double inertia = kPi / 32, kGearLoad = inertia * 10 / (1 + inertia);
    const auto gear = [&](float x, bool onHinge) {
        CInstance* wheel = Body(GHOST, x, 100, Fixture("circle", 5, 1));
        CInstance* slider = loose(x + 20, 100);
        const int32_t hinge = revolute(fixed(x, 100), wheel, x, 100, 0);
        const int32_t slide = prismatic(fixed(x + 20, 100), slider, x + 20, 100, 0, 1);
        return onHinge ? id(CallOn(wheel, "physics_joint_gear_create", {wheel->id, slider->id, hinge, slide, 1}))
                       : id(CallOn(wheel, "physics_joint_gear_create", {slider->id, wheel->id, slide, hinge, 1}));
    };
    const struct {
        const char* kind;
        std::function<int32_t(float x)> make;
        double forceX, forceY, torque;   // after one step
    } rows[] = {
        {"distance, hanging",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = loose(x, 200);
             return id(CallOn(p, "physics_joint_distance_create", {p->id, q->id, x, 100, x, 200, 0}));
         },
         0, -10, 0},
        {"rope, taut",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = loose(x, 200);
             return id(CallOn(p, "physics_joint_rope_create", {p->id, q->id, x, 100, x, 200, 100, 0}));
         },
         0, -10, 0},
        {"revolute, pinned at the centre", [&](float x) { return revolute(fixed(x, 100), loose(x, 200), x, 200, 0); },
         0, -10, 0},
        {"prismatic, a level rail", [&](float x) { return prismatic(fixed(x, 100), loose(x + 10, 100), x, 100, 1, 0); },
         0, -10, -10},
        {"pulley, two equal weights",
         [&](float x) {
             CInstance *p = loose(x, 200), *q = loose(x + 20, 200);
             return id(CallOn(p, "physics_joint_pulley_create", {p->id, q->id, x, 100, x + 20, 100, 0, 0, 0, 0, 1, 0}));
         },
         0, 10, 0},   // the library's sign: along the rope from its ground anchor
        {"wheel, a level axis",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = loose(x + 10, 100);
             return id(CallOn(p, "physics_joint_wheel_create", {p->id, q->id, x + 10, 100, 1, 0, 0, 0, 0, 0, 0, 0}));
         },
         0, -10, 0},
        {"gear, first on the hinge", [&](float x) { return gear(x, true); }, 0, 0, -kGearLoad},
        {"gear, first on the slide", [&](float x) { return gear(x, false); }, 0, -kGearLoad, 0},
        {"weld, a beam",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = loose(x + 10, 100);
             return id(CallOn(p, "physics_joint_weld_create", {p->id, q->id, x, 100, 0, 0, 0, 0}));
         },
         0, -10, -10},
        {"friction, a held block",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = loose(x, 200);
             return id(CallOn(p, "physics_joint_friction_create", {p->id, q->id, x, 200, 1000, 1000, 0}));
         },
         0, -10, 0},
        {"distance between bodies that never move",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = fixed(x, 200);
             return id(CallOn(p, "physics_joint_distance_create", {p->id, q->id, x, 100, x, 200, 0}));
         },
         0, 0, 0},
    };
    const auto get = [](int32_t joint, int32_t value) {
        return CallOn(nullptr, "physics_joint_get_value", {joint, value}).Real();
    };
    std::vector<int32_t> joints;
    float x = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const int32_t joint = row.make(x);
        ASSERT_GT(joint, 0);
        joints.push_back(joint);
        for (int32_t value = JOINT_REACTION_FORCE_X; value <= JOINT_REACTION_TORQUE; ++value)
            EXPECT_EQ(get(joint, value), 0) << "value " << value;
        for (int32_t value = 0; value <= 24; ++value) EXPECT_TRUE(std::isfinite(get(joint, value))) << "value " << value;
        x += 100;
    }
    World()->Step(60, false);
    for (size_t k = 0; k < joints.size(); ++k) {
        SCOPED_TRACE(rows[k].kind);
        EXPECT_NEAR(get(joints[k], JOINT_REACTION_FORCE_X), rows[k].forceX, 0.02);
        EXPECT_NEAR(get(joints[k], JOINT_REACTION_FORCE_Y), rows[k].forceY, 0.02);
        EXPECT_NEAR(get(joints[k], JOINT_REACTION_TORQUE), rows[k].torque, 0.02);
    }
}
// The reaction's direction held no number where the joint before it was:
// Box2D hands a deleted joint's memory to the next joint of its size, and a
// distance joint, a pulley or a gear made there, read before its first step,
// took its reaction along the old direction (no number, here).
struct DistanceDirection : b2DistanceJoint {
    static void Spoil(b2Joint* j) { static_cast<b2DistanceJoint*>(j)->*(&DistanceDirection::m_u) = b2Vec2(NAN, NAN); }
};
struct PulleyDirection : b2PulleyJoint {
    static void Spoil(b2Joint* j) { static_cast<b2PulleyJoint*>(j)->*(&PulleyDirection::m_uB) = b2Vec2(NAN, NAN); }
};
struct GearDirection : b2GearJoint {
    static void Spoil(b2Joint* j)
    {
        static_cast<b2GearJoint*>(j)->*(&GearDirection::m_JvAC) = b2Vec2(NAN, NAN);
        static_cast<b2GearJoint*>(j)->*(&GearDirection::m_JwA) = NAN;
    }
};

TEST_F(PhysicsTest, AJointMadeWhereAnotherWasHasNoReactionFromIt)
{
    LoadWorld(60, 10.0f);
    const auto fixed = [&](float x, float y) { return Body(GHOST, x, y, Fixture("box", 5, 0)); };
    const auto loose = [&](float x, float y) { return Body(GHOST, x, y, Fixture("box", 5, 1)); };
    const struct {
        const char* kind;
        std::function<Val(float x)> make;
        void (*spoil)(b2Joint*);
    } rows[] = {
        {"distance",
         [&](float x) {
             CInstance *p = fixed(x, 100), *q = loose(x, 200);
             return CallOn(p, "physics_joint_distance_create", {p->id, q->id, x, 100, x, 200, 0});
         },
         DistanceDirection::Spoil},
        {"pulley",
         [&](float x) {
             CInstance *p = loose(x, 200), *q = loose(x + 20, 200);
             return CallOn(p, "physics_joint_pulley_create", {p->id, q->id, x, 100, x + 20, 100, 0, 0, 0, 0, 1, 0});
         },
         PulleyDirection::Spoil},
        {"gear",
         [&](float x) {
             CInstance* wheel = Body(GHOST, x, 100, Fixture("circle", 5, 1));
             CInstance *pin = fixed(x, 100), *rail = fixed(x + 20, 100), *slider = loose(x + 20, 100);
             const Val hinge = CallOn(pin, "physics_joint_revolute_create",
                                      {pin->id, wheel->id, x, 100, 0, 0, 0, 0, 0, 0, 0});
             const Val slide = CallOn(rail, "physics_joint_prismatic_create",
                                      {rail->id, slider->id, x + 20, 100, 0, 1, 0, 0, 0, 0, 0, 0, 0});
             return CallOn(wheel, "physics_joint_gear_create", {wheel->id, slider->id, hinge, slide, 1});
         },
         GearDirection::Spoil},
    };
    float x = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const int32_t first = int32_t(row.make(x).Real());
        PhysicsJoint* made = PhysicsJoint_Find(first);
        ASSERT_NE(made, nullptr);
        b2Joint* memory = made->joint;
        row.spoil(memory);
        CallOn(nullptr, "physics_joint_delete", {first});
        const int32_t again = int32_t(row.make(x + 50).Real());
        ASSERT_EQ(PhysicsJoint_Find(again)->joint, memory) << "Box2D gave the new joint other memory";
        for (int32_t value = JOINT_REACTION_FORCE_X; value <= JOINT_REACTION_TORQUE; ++value)
            EXPECT_EQ(CallOn(nullptr, "physics_joint_get_value", {again, value}).Real(), 0) << "value " << value;
        x += 100;
    }
}

TEST_F(PhysicsTest, BadInputIsReportedNeverPassedToBox2D)
{
    LoadWorld();
    ErrorCapture errors;
    int32_t polygon = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    CallOn(nullptr, "physics_fixture_set_polygon_shape", {polygon});
    // Clockwise on screen succeeds; the other way fails at the third point.
    // Eight points round a circle, clockwise on screen (y points down).
    for (int k = 0; k < 8; ++k)
        CallOn(nullptr, "physics_fixture_add_point",
               {polygon, 20 * std::cos(k * kPi / 4), 20 * std::sin(k * kPi / 4)});
    EXPECT_EQ(errors.Count(), 0u);
    CallOn(nullptr, "physics_fixture_add_point", {polygon, 0, 0});  // a ninth point
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");

    int32_t backwards = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    CallOn(nullptr, "physics_fixture_set_polygon_shape", {backwards});
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 10}, {10, 10}, {10, 0}})
        CallOn(nullptr, "physics_fixture_add_point", {backwards, x, y});
    ASSERT_GE(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[errors.Count() - 2].message,
              "ERROR: The polygon shape for fixture " + std::to_string(backwards) + " is concave or ordered anti-clockwise");

    // A hull without area, off a line by a hair, makes no polygon Box2D can
    // finish (its centroid and mass divide by the area): reported as too few
    // points are, no body. (Points on one line make Box2D's box: below.)
    int32_t flat = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    CallOn(nullptr, "physics_fixture_set_polygon_shape", {flat});
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {20.0, 1e-6}})
        CallOn(nullptr, "physics_fixture_add_point", {flat, x, y});
    CInstance* ghost = Place(GHOST, 0, 0);
    EXPECT_EQ(CallOn(ghost, "physics_fixture_bind", {flat, -1}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Too few vertices in polygon shape fixture for obj_ghost");
    EXPECT_EQ(ghost->physicsObject, nullptr);

    int32_t empty = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    EXPECT_EQ(CallOn(ghost, "physics_fixture_bind", {empty, -1}).Real(), -1);
    EXPECT_EQ(errors.Last(), "No fixture shape data present for obj_ghost\n");
    CallOn(nullptr, "physics_fixture_set_density", {9999, 1});
    EXPECT_EQ(errors.Last(), "The physics fixture does not exist");
    EXPECT_EQ(CallOn(ghost, "physics_get_density", {0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "The instance does not have an associated physics representation");

    CInstance* body = Body(BALL, 50, 50, Fixture("circle", 5, 1));
    EXPECT_EQ(CallOn(body, "physics_joint_revolute_create", {body->id, ghost->id, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "physics_joint_revolute_create: An instance does not have an associated physics representation");
    EXPECT_EQ(CallOn(body, "physics_joint_revolute_create", {body->id, 123456, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Unable to find instance: 123456");
    // An instance argument is self, other, an object or an id: -3 names no object.
    Body(BALL, 80, 80, Fixture("circle", 5, 1));
    EXPECT_EQ(CallOn(body, "physics_joint_revolute_create", {-3, body->id, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Unable to find instance: -3");
    EXPECT_EQ(World()->world->GetJointCount(), 0);
}

// Values past a check of Box2D's, which the Box2D built here would end the
// program on where it reports the check and goes on: each check is reported
// in debug mode as Box2D reports it, and the value is kept as Box2D keeps it
// after its check (a joint of one body with itself is not made, and a body
// whose inertia about its centre is not positive takes none); the world
// steps on. Without debug mode nothing is reported.
TEST_F(PhysicsTest, ValuesPastBox2DsChecksAreReportedInDebugModeAndTheGameGoesOn)
{
    LoadWorld();
    ErrorCapture errors;
    struct DefaultHookAfter {
        ~DefaultHookAfter() { PhysicsAssertHook = Physics_DefaultAssertHandler; }
    } defaultHookAfter;
    Physics_EnableAssertHandler();
    CInstance* a = Body(GHOST, 100, 100, Fixture("box", 5, 1));
    CInstance* b = Body(GHOST, 200, 100, Fixture("box", 5, 1));
    const auto lastReport = [&] { return errors.Count() ? errors.Last() : std::string("<none>"); };

    // An inertia of 1 about the origin, with the centre 1 metre away: none about the centre.
    CallOn(a, "physics_mass_properties", {2, 10, 0, 1});
    EXPECT_EQ(lastReport(), "m_I > 0.0f ");
    EXPECT_FLOAT_EQ(B(a)->GetMass(), 2.0f);
    EXPECT_FLOAT_EQ(B(a)->GetLocalCenter().x, 1.0f);
    EXPECT_FLOAT_EQ(B(a)->GetInertia(), 2.0f * 1.0f);   // the centre's part alone: it does not turn
    CallOn(a, "physics_apply_torque", {100});
    World()->Step(60, false);
    EXPECT_EQ(B(a)->GetAngularVelocity(), 0.0f);
    const size_t reports = errors.Count();
    CallOn(a, "physics_mass_properties", {2, 10, 0, 3});
    EXPECT_EQ(errors.Count(), reports);
    EXPECT_FLOAT_EQ(B(a)->GetInertia(), 3.0f);

    // A fixture far from its body's origin: its inertia about the origin
    // holds the centre's part so many times over that the one about the
    // centre rounds to nothing or below. Each way of recomputing the mass
    // reports the check, and the body takes the mass and the centre without
    // a rotational inertia. The fixture a square metre 10 km out.
    const auto farSquare = [&] {
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        CallOn(nullptr, "physics_fixture_set_polygon_shape", {f});
        for (const auto& [x, y] : {std::pair{100000, 0}, {100010, 0}, {100010, 10}, {100000, 10}})
            CallOn(nullptr, "physics_fixture_add_point", {f, x, y});
        CallOn(nullptr, "physics_fixture_set_density", {f, 1});
        return f;
    };
    const auto turnsNot = [&](CInstance* i, float mass, const char* how) {
        const b2Vec2 centre = B(i)->GetLocalCenter();
        EXPECT_FLOAT_EQ(B(i)->GetMass(), mass) << how;
        EXPECT_NEAR(centre.x, 10000.5f, 0.01f) << how;
        EXPECT_NEAR(centre.y, 0.5f, 0.01f) << how;
        EXPECT_EQ(B(i)->GetInertia(), B(i)->GetMass() * b2Dot(centre, centre)) << how;   // none about the centre
        CallOn(i, "physics_apply_torque", {100});
        World()->Step(60, false);
        EXPECT_EQ(B(i)->GetAngularVelocity(), 0.0f) << how;
    };
    CInstance* bound = Place(GHOST, 100, 500);
    EXPECT_EQ(CallOn(bound, "physics_fixture_bind", {farSquare(), -1}).Real(), 0);
    EXPECT_EQ(lastReport(), "m_I > 0.0f ");
    EXPECT_EQ(CallOn(bound, "physics_get_density", {0}).Real(), 1);
    turnsNot(bound, 1, "bound");
    const auto nearAndFar = [&](float x) {
        CInstance* i = Body(GHOST, x, 600, Fixture("box", 5, 1));
        const size_t before = errors.Count();
        EXPECT_EQ(CallOn(i, "physics_fixture_bind", {farSquare(), -1}).Real(), 1);
        EXPECT_EQ(errors.Count(), before);   // the near square's inertia holds
        return i;
    };
    CInstance* grown = Body(GHOST, 400, 600, Fixture("box", 5, 1));
    CallOn(grown, "physics_set_density", {0, 0});   // no mass left, and no inertia to check
    const size_t massless = errors.Count();
    EXPECT_EQ(CallOn(grown, "physics_fixture_bind", {farSquare(), -1}).Real(), 1);
    ASSERT_EQ(errors.Count(), massless + 1);
    EXPECT_EQ(lastReport(), "m_I > 0.0f ");
    turnsNot(grown, 1, "bound to a body");
    CInstance* lightened = nearAndFar(100);
    CallOn(lightened, "physics_set_density", {0, 0});
    EXPECT_EQ(lastReport(), "m_I > 0.0f ");
    turnsNot(lightened, 1, "density");
    CallOn(lightened, "physics_set_density", {0, -1});   // Box2D's check of the density itself
    EXPECT_EQ(lastReport(), "b2IsValid(density) && density >= 0.0f ");
    EXPECT_EQ(CallOn(lightened, "physics_get_density", {0}).Real(), -1);
    CInstance* stripped = nearAndFar(200);
    EXPECT_EQ(CallOn(stripped, "physics_remove_fixture", {stripped->id, 0}).Real(), 1);
    EXPECT_EQ(lastReport(), "m_I > 0.0f ");
    turnsNot(stripped, 1, "removal");
    CInstance* freed = Body(GHOST, 300, 600, Fixture("box", 5, 1));
    const int32_t fixedRotation = BuiltinVariable_Find("phy_fixed_rotation");
    // The getter frees what its result held first: the result starts as a value, not as stack bytes.
    RValue on = Value_Real(1), off = Value_Real(0), read = Value_Real(-1);
    Variable_SetById(freed, fixedRotation, ARRAY_INDEX_NONE, &on);
    const size_t whileFixed = errors.Count();
    CallOn(freed, "physics_fixture_bind", {farSquare(), -1});
    CallOn(freed, "physics_set_density", {0, 0});
    EXPECT_EQ(errors.Count(), whileFixed);   // a body that does not turn has no inertia to check
    Variable_SetById(freed, fixedRotation, ARRAY_INDEX_NONE, &off);
    EXPECT_EQ(lastReport(), "m_I > 0.0f ");
    Variable_GetById(freed, fixedRotation, ARRAY_INDEX_NONE, &read);
    EXPECT_EQ(read.real, 0);
    turnsNot(freed, 1, "rotation freed");

    const int32_t hinge = int32_t(CallOn(a, "physics_joint_revolute_create", {a->id, b->id, 150, 100, -10, 10, 1, 0, 0, 0, 0}).Real());
    CallOn(a, "physics_joint_set_value", {hinge, 19, 30});   // above the upper limit
    EXPECT_EQ(lastReport(), "lower <= upper ");
    EXPECT_NEAR(CallOn(a, "physics_joint_get_value", {hinge, 19}).Real(), 30, 1e-4);
    EXPECT_NEAR(CallOn(a, "physics_joint_get_value", {hinge, 20}).Real(), 10, 1e-4);

    const int32_t rub = int32_t(CallOn(a, "physics_joint_friction_create", {a->id, b->id, 150, 100, 1, 1, 0}).Real());
    CallOn(a, "physics_joint_set_value", {rub, 24, -1});
    EXPECT_EQ(lastReport(), "b2IsValid(force) && force >= 0.0f ");
    CallOn(a, "physics_joint_set_value", {rub, 23, -2});
    EXPECT_EQ(lastReport(), "b2IsValid(torque) && torque >= 0.0f ");
    EXPECT_EQ(CallOn(a, "physics_joint_get_value", {rub, 24}).Real(), -1);
    EXPECT_EQ(CallOn(a, "physics_joint_get_value", {rub, 23}).Real(), -2);

    // A pulley's ratio of 0 or below: Box2D reports it as the definition
    // takes it (and a ratio of 0 again as the joint is made), and the pulley
    // holds the ratio as given.
    CInstance* p = Body(GHOST, 600, 100, Fixture("box", 5, 1));
    CInstance* q = Body(GHOST, 700, 100, Fixture("box", 5, 1));
    const auto pulley = [&](double ratio) {
        return int32_t(
            CallOn(p, "physics_joint_pulley_create", {p->id, q->id, 600, 0, 700, 0, 0, 0, 0, 0, ratio, 0}).Real());
    };
    const auto pulleyOf = [](int32_t id) { return static_cast<const b2PulleyJoint*>(PhysicsJoint_Find(id)->joint); };
    const int32_t crossed = pulley(-1);
    EXPECT_EQ(lastReport(), "ratio > b2_epsilon ");
    ASSERT_GT(crossed, rub);
    EXPECT_EQ(pulleyOf(crossed)->GetRatio(), -1.0f);
    CallOn(p, "physics_joint_delete", {crossed});
    const size_t beforeNone = errors.Count();
    const int32_t none = pulley(0);
    ASSERT_EQ(errors.Count(), beforeNone + 2);
    EXPECT_EQ(errors.All()[beforeNone].message, "ratio > b2_epsilon ");
    EXPECT_EQ(lastReport(), "def->ratio != 0.0f ");
    ASSERT_GT(none, crossed);
    EXPECT_EQ(pulleyOf(none)->GetRatio(), 0.0f);
    EXPECT_FLOAT_EQ(float(CallOn(p, "physics_joint_get_value", {none, 15}).Real()), 100.0f);
    // With a ratio of 0 the first rope alone keeps its length: pulled away, p stays on it.
    CallOn(p, "physics_apply_impulse", {600, 100, 0, 50});
    for (int k = 0; k < 10; ++k) World()->Step(60, false);
    EXPECT_NEAR(pulleyOf(none)->GetCurrentLengthA(), 10.0f, 0.05f);

    const int32_t slide = int32_t(
        CallOn(a, "physics_joint_prismatic_create", {a->id, b->id, 150, 100, 1, 0, 10, -10, 0, 0, 0, 0, 0}).Real());
    EXPECT_EQ(lastReport(), "m_lowerTranslation <= m_upperTranslation ");
    ASSERT_GT(slide, rub);
    const auto* prismatic = static_cast<const b2PrismaticJoint*>(PhysicsJoint_Find(slide)->joint);
    EXPECT_FLOAT_EQ(prismatic->GetLowerLimit(), 1.0f);
    EXPECT_FLOAT_EQ(prismatic->GetUpperLimit(), -1.0f);

    const int32_t joints = World()->world->GetJointCount();
    EXPECT_EQ(CallOn(a, "physics_joint_weld_create", {a->id, a->id, 100, 100, 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(lastReport(), "def->bodyA != def->bodyB ");
    EXPECT_EQ(World()->world->GetJointCount(), joints);

    const int32_t slack = Fixture("box", 5, 1);
    CallOn(nullptr, "physics_fixture_set_linear_damping", {slack, -1});
    CallOn(nullptr, "physics_fixture_set_angular_damping", {slack, -2});
    CInstance* c = Body(GHOST, 300, 300, slack);
    ASSERT_GE(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[errors.Count() - 2].message, "b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f ");
    EXPECT_EQ(lastReport(), "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f ");
    EXPECT_FLOAT_EQ(B(c)->GetLinearDamping(), -1.0f);
    EXPECT_FLOAT_EQ(B(c)->GetAngularDamping(), -2.0f);
    for (int k = 0; k < 5; ++k) World()->Step(60, false);

    // Values beyond a float: not finite, which Box2D checks as it checks a
    // negative one. A damping, a maximum force or torque, a position, an angle.
    const int32_t stiff = Fixture("box", 5, 1);
    CallOn(nullptr, "physics_fixture_set_linear_damping", {stiff, 1e39});
    CInstance* d = Body(GHOST, 300, 400, stiff);
    EXPECT_EQ(lastReport(), "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f ");
    EXPECT_EQ(B(d)->GetLinearDamping(), INFINITY);
    CallOn(a, "physics_joint_set_value", {rub, 24, 1e39});
    EXPECT_EQ(lastReport(), "b2IsValid(force) && force >= 0.0f ");
    EXPECT_EQ(CallOn(a, "physics_joint_get_value", {rub, 24}).Real(), INFINITY);
    CallOn(a, "physics_joint_set_value", {rub, 23, 1e39});
    EXPECT_EQ(lastReport(), "b2IsValid(torque) && torque >= 0.0f ");
    CInstance* far = Place(GHOST, 1e39, 100);
    EXPECT_EQ(CallOn(far, "physics_fixture_bind", {Fixture("box", 5, 1), -1}).Real(), 0);
    EXPECT_EQ(lastReport(), "bd->position.IsValid() ");
    EXPECT_EQ(B(far)->GetPosition().x, INFINITY);
    EXPECT_FLOAT_EQ(B(far)->GetPosition().y, 10.0f);
    CInstance* spun = Place(GHOST, 400, 100);
    spun->SetImageAngle(3e38f);
    EXPECT_EQ(CallOn(spun, "physics_fixture_bind", {Fixture("box", 5, 1), -1}).Real(), 0);
    ASSERT_GE(errors.Count(), 2u);   // the offset turned by that angle is no number either
    EXPECT_EQ(errors.All()[errors.Count() - 2].message, "bd->position.IsValid() ");
    EXPECT_EQ(lastReport(), "b2IsValid(bd->angle) ");
    EXPECT_EQ(B(spun)->GetAngle(), -INFINITY);
    EXPECT_TRUE(std::isnan(B(spun)->GetPosition().x));
    for (int k = 0; k < 5; ++k) World()->Step(60, false);

    // A gear of a body with itself is not made; one whose two joints share
    // their second body holds both its edges in that body's list, and the
    // body's joints are deleted once each when it goes.
    CInstance* e = Body(GHOST, 100, 300, Fixture("box", 5, 1));
    CInstance* f = Body(GHOST, 200, 300, Fixture("box", 5, 1));
    const auto join = [&](const char* name, std::initializer_list<Val> rest) {
        std::vector<Val> args = {e->id, f->id};
        args.insert(args.end(), rest);
        return int32_t(Builtins_CallNamed(e, nullptr, name, args.data(), args.size()).Real());
    };
    const int32_t turn = join("physics_joint_revolute_create", {150, 300, 0, 0, 0, 0, 0, 0, 0});
    const int32_t push = join("physics_joint_prismatic_create", {150, 300, 1, 0, 0, 10, 0, 0, 0, 0, 0});
    const int32_t drag = join("physics_joint_friction_create", {150, 300, 1, 1, 0});
    const size_t beforeGears = errors.Count();
    EXPECT_EQ(CallOn(e, "physics_joint_gear_create", {e->id, e->id, drag, drag, 1}).Real(), -1);   // no gear of these
    EXPECT_EQ(errors.Count(), beforeGears);
    EXPECT_EQ(CallOn(e, "physics_joint_gear_create", {e->id, e->id, turn, push, 1}).Real(), -1);
    EXPECT_EQ(lastReport(), "def->bodyA != def->bodyB ");
    const int32_t gear = int32_t(CallOn(e, "physics_joint_gear_create", {e->id, f->id, turn, push, 1}).Real());
    ASSERT_GT(gear, drag);
    b2Joint* geared = PhysicsJoint_Find(gear)->joint;
    EXPECT_EQ(geared->GetBodyA(), geared->GetBodyB());
    const int32_t jointsBefore = World()->world->GetJointCount();
    Physics_DestroyInstanceBody(f);
    for (int32_t id : {turn, push, drag, gear}) EXPECT_EQ(PhysicsJoint_Find(id), nullptr) << id;
    EXPECT_EQ(World()->world->GetJointCount(), jointsBefore - 4);

    // Chains past Box2D's checks of their points: two (three for a loop),
    // each farther than b2_linearSlop (0.005 m, 0.05 here) from the one
    // before. Each check is reported as Box2D makes it: as the chain is made,
    // and as the fixture copies it (a loop's copy then checks the closing pair
    // too); the chain keeps its points as given, a loop closed onto its
    // start. A chain of no point, which has no edge count, is refused.
    const std::string chainPoints = "b2DistanceSquared(vertices[i-1], vertices[i]) > b2_linearSlop * b2_linearSlop ";
    const std::string loopPoints = "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop ";
    const struct Chain {
        const char* what;
        bool loop;
        std::vector<std::pair<double, double>> points;  // each chain's line at y 100 of its band
        std::vector<std::string> reports;               // "": refused, with the message below
        bool holds;                                     // a ball thrown down at the line stays above it
    } chains[] = {
        {"no point", false, {}, {""}, false},
        {"a loop of no point", true, {}, {""}, false},
        {"a loop of two", true, {{0, 100}, {1200, 100}}, {"count >= 3 "}, true},
        {"a loop of one point", true, {{600, 100}}, {"count >= 3 ", chainPoints}, false},
        {"one point: no edge", false, {{600, 100}}, {"count >= 2 ", "count >= 2 "}, false},
        {"two points closer than the slop", false, {{600, 100}, {600.04, 100}}, {chainPoints, chainPoints}, false},
        {"a loop of two close neighbours", true, {{0, 100}, {0.04, 100}, {1200, 100}, {600, 300}},
         {loopPoints, chainPoints}, true},
        {"a loop closing close to its start", true, {{0, 100}, {1200, 100}, {600, 300}, {0.04, 100}},
         {chainPoints}, true},
        {"the shortest chain", false, {{0, 100}, {1200, 100}}, {}, true},
        {"the shortest loop", true, {{0, 100}, {1200, 100}, {600, 300}}, {}, true},
    };
    const auto bindChain = [&](const Chain& chain, float band) {
        CInstance* wall = Place(WALL, 0, band);
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        CallOn(nullptr, "physics_fixture_set_chain_shape", {f, chain.loop ? 1 : 0});
        for (const auto& [x, y] : chain.points) CallOn(nullptr, "physics_fixture_add_point", {f, x, y});
        return std::pair{wall, CallOn(wall, "physics_fixture_bind", {f, -1}).Real()};
    };
    float chainBand = 1000;
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.what);
        const size_t from = errors.Count();
        const auto [wall, index] = bindChain(chain, chainBand);
        std::vector<std::string> reports;
        for (size_t k = from; k < errors.Count(); ++k) reports.push_back(errors.All()[k].message);
        if (chain.reports == std::vector<std::string>{""}) {
            EXPECT_EQ(index, -1);
            EXPECT_EQ(reports, std::vector<std::string>{"Too few vertices in chain shape fixture for obj_wall"});
            EXPECT_TRUE(errors.LastFatal());
            EXPECT_EQ(wall->physicsObject, nullptr);
            continue;
        }
        EXPECT_EQ(index, 0);
        EXPECT_EQ(reports, chain.reports);
        ASSERT_NE(wall->physicsObject, nullptr);
        const auto* kept = static_cast<const b2ChainShape*>(B(wall)->GetFixtureList()->GetShape());
        const size_t n = chain.points.size();
        ASSERT_EQ(kept->m_count, int32_t(chain.loop ? n + 1 : n));
        for (size_t k = 0; k < size_t(kept->m_count); ++k) {
            const auto& [x, y] = chain.points[k % n];
            EXPECT_FLOAT_EQ(kept->m_vertices[k].x, float(x) * 0.1f) << k;
            EXPECT_FLOAT_EQ(kept->m_vertices[k].y, float(y) * 0.1f) << k;
        }
        // A ball thrown at the line across it, and one rolled over the close points.
        CInstance* thrown = Body(BALL, 300, chainBand + 80, Fixture("circle", 5, 1));
        Physics_SetInstanceVariable(thrown, PHY_LINEAR_VELOCITY_Y, 300);
        CInstance* rolled = Body(BALL, 590, chainBand + 96, Fixture("circle", 5, 1));
        Physics_SetInstanceVariable(rolled, PHY_LINEAR_VELOCITY_X, 200);
        for (int k = 0; k < 60; ++k) World()->Step(60, false);
        EXPECT_EQ(thrown->y - chainBand < 100, chain.holds);
        EXPECT_TRUE(std::isfinite(rolled->x) && std::isfinite(rolled->y));
        chainBand += 400;
    }

    // Polygons past Box2D's check of their hull: points that weld to fewer
    // than three (closer than half of b2_linearSlop, 0.025 here) or a hull of
    // fewer than three corners (points on one line) are reported as Box2D
    // reports them, and the polygon is the box Box2D makes then, 2 x 2
    // metres about the body's origin; the body weighs that box. A corner
    // given twice is welded without a check.
    const struct Polygon {
        const char* what;
        std::vector<std::pair<double, double>> points;
        std::vector<std::string> reports;
        bool box;     // else the 1 x 1 m square of the points
    } polygons[] = {
        {"points on one line", {{0, 0}, {10, 0}, {20, 0}}, {"false "}, true},
        {"two points closer than the weld", {{0, 0}, {0.02, 0}, {10, 10}}, {"false "}, true},
        {"three points welded to one", {{0, 0}, {0.01, 0}, {0.02, 0.01}}, {"false "}, true},
        {"a corner given twice", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, false},
    };
    const auto bindPolygon = [&](const Polygon& polygon, float x) {
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        CallOn(nullptr, "physics_fixture_set_polygon_shape", {f});
        for (const auto& [px, py] : polygon.points) CallOn(nullptr, "physics_fixture_add_point", {f, px, py});
        CallOn(nullptr, "physics_fixture_set_density", {f, 1});
        CInstance* i = Place(GHOST, x, 800);
        return std::pair{i, CallOn(i, "physics_fixture_bind", {f, -1}).Real()};
    };
    float polygonAt = 100;
    for (const Polygon& polygon : polygons) {
        SCOPED_TRACE(polygon.what);
        const size_t from = errors.Count();
        const auto [i, index] = bindPolygon(polygon, polygonAt += 100);
        std::vector<std::string> reports;
        for (size_t k = from; k < errors.Count(); ++k) reports.push_back(errors.All()[k].message);
        EXPECT_EQ(reports, polygon.reports);
        EXPECT_FALSE(errors.LastFatal());
        EXPECT_EQ(index, 0);
        ASSERT_NE(i->physicsObject, nullptr);
        const auto* kept = static_cast<const b2PolygonShape*>(B(i)->GetFixtureList()->GetShape());
        ASSERT_EQ(kept->m_count, 4);
        const b2Vec2 centre = polygon.box ? b2Vec2(0, 0) : b2Vec2(0.5f, 0.5f);
        EXPECT_FLOAT_EQ(kept->m_centroid.x, centre.x);
        EXPECT_FLOAT_EQ(kept->m_centroid.y, centre.y);
        for (int32 k = 0; k < kept->m_count; ++k) {
            EXPECT_FLOAT_EQ(std::fabs(kept->m_vertices[k].x - centre.x), polygon.box ? 1.0f : 0.5f) << k;
            EXPECT_FLOAT_EQ(std::fabs(kept->m_vertices[k].y - centre.y), polygon.box ? 1.0f : 0.5f) << k;
        }
        EXPECT_FLOAT_EQ(B(i)->GetMass(), polygon.box ? 4.0f : 1.0f);
    }
    for (int k = 0; k < 5; ++k) World()->Step(60, false);

    // Boxes of no area, or of less than Box2D's least (b2_epsilon, in square
    // metres): a static or kinematic body takes them as they are; Box2D
    // checks the area only as it sums a dynamic body's mass, reported as it
    // reports it, and the box then weighs its area (none) at its centre,
    // as does one of sides beyond a float, whose area is no number, and,
    // unreported, one of sides within a float whose area, or only the sums of
    // its centre or of its inertia, are beyond one (Box2D would give it a
    // centre or an inertia of no number).
    // A box thinner than the slop has area enough. The world steps on.
    const struct Box {
        const char* what;
        double halfWidth, halfHeight;   // pixels, a tenth of a metre each
        double density;
        bool kinematic;
        b2BodyType type;
        std::vector<std::string> reports;
        float mass;
    } boxes[] = {
        {"no width, static", 0, 10, 0, false, b2_staticBody, {}, 0},
        {"no size, kinematic", 0, 0, 0, true, b2_kinematicBody, {}, 0},
        {"no width, dynamic", 0, 10, 1, false, b2_dynamicBody, {"area > b2_epsilon "}, 0},
        {"no size, dynamic", 0, 0, 2, false, b2_dynamicBody, {"area > b2_epsilon "}, 0},
        {"less than the least area, dynamic", 1e-3, 1e-3, 1, false, b2_dynamicBody, {"area > b2_epsilon "}, 4e-8f},
        {"thinner than the slop, dynamic", 0.01, 10, 1, false, b2_dynamicBody, {}, 0.004f},
        {"beyond a float, dynamic: no number of area", 1e40, 1e40, 1, false, b2_dynamicBody, {"area > b2_epsilon "}, 0},
        {"sides within a float, area beyond one, dynamic", 1e38, 1e38, 1, false, b2_dynamicBody, {}, 0},
        {"area within a float, centre's sums beyond one, dynamic", 1e15, 1e15, 1, false, b2_dynamicBody, {}, 0},
        {"area and centre within a float, inertia's sums beyond one, dynamic", 1e13, 1e13, 1, false, b2_dynamicBody, {}, 0},
        {"beyond a float, static", 1e40, 1e40, 0, false, b2_staticBody, {}, 0},
    };
    const auto bindBox = [&](const Box& box, float x) {
        const int32_t f = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
        CallOn(nullptr, "physics_fixture_set_box_shape", {f, box.halfWidth, box.halfHeight});
        CallOn(nullptr, "physics_fixture_set_density", {f, box.density});
        if (box.kinematic) CallOn(nullptr, "physics_fixture_set_kinematic", {f});
        CInstance* i = Place(GHOST, x, 1000);
        return std::pair{i, CallOn(i, "physics_fixture_bind", {f, -1}).Real()};
    };
    float boxAt = 100;
    std::vector<CInstance*> boxBodies;
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.what);
        const size_t from = errors.Count();
        const auto [i, index] = bindBox(box, boxAt += 100);
        std::vector<std::string> reports;
        for (size_t k = from; k < errors.Count(); ++k) reports.push_back(errors.All()[k].message);
        EXPECT_EQ(reports, box.reports);
        EXPECT_FALSE(errors.LastFatal());
        EXPECT_EQ(index, 0);
        ASSERT_NE(i->physicsObject, nullptr);
        EXPECT_EQ(B(i)->GetType(), box.type);
        EXPECT_NEAR(B(i)->GetMass(), box.mass, box.mass * 1e-5f);
        EXPECT_EQ(B(i)->GetLocalCenter(), b2Vec2(0, 0));
        boxBodies.push_back(i);
    }
    // The other ways Box2D sums a dynamic body's mass: a fixture bound to it,
    // a density changed, another fixture removed. Each reports the check once.
    CInstance* weighed = Body(GHOST, 800, 1000, Fixture("box", 5, 1));
    const float weight = B(weighed)->GetMass();
    const int32_t flat = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    CallOn(nullptr, "physics_fixture_set_box_shape", {flat, 0, 10});
    CallOn(nullptr, "physics_fixture_set_density", {flat, 1});
    const std::vector<std::pair<const char*, std::function<void()>>> sums = {
        {"bound to a dynamic body", [&] { EXPECT_EQ(CallOn(weighed, "physics_fixture_bind", {flat, -1}).Real(), 1); }},
        {"its density changed", [&] { CallOn(weighed, "physics_set_density", {1, 3}); }},
        {"the other fixture removed",
         [&] { EXPECT_EQ(CallOn(weighed, "physics_remove_fixture", {weighed->id, 0}).Real(), 1); }},
    };
    for (const auto& [what, sum] : sums) {
        SCOPED_TRACE(what);
        const size_t from = errors.Count();
        sum();
        ASSERT_EQ(errors.Count(), from + 1);
        EXPECT_EQ(lastReport(), "area > b2_epsilon ");
        EXPECT_FALSE(errors.LastFatal());
        EXPECT_EQ(B(weighed)->GetLocalCenter(), b2Vec2(0, 0));
    }
    EXPECT_EQ(B(weighed)->GetMass(), 0.0f);
    EXPECT_GT(weight, 0.0f);
    boxBodies.push_back(weighed);
    // Where the inertia check fails as well (a square far from the body's
    // origin), the body goes without Box2D's sums, which would check the
    // box's area first and then the inertia: both are reported, in that order.
    CInstance* farAndFlat = Place(GHOST, 900, 1000);
    EXPECT_EQ(CallOn(farAndFlat, "physics_fixture_bind", {farSquare(), -1}).Real(), 0);
    const std::vector<std::pair<const char*, std::function<void()>>> alsoInertia = {
        {"bound to a body whose inertia fails", [&] { CallOn(farAndFlat, "physics_fixture_bind", {flat, -1}); }},
        {"its density changed", [&] { CallOn(farAndFlat, "physics_set_density", {1, 3}); }},
    };
    for (const auto& [what, sum] : alsoInertia) {
        SCOPED_TRACE(what);
        const size_t from = errors.Count();
        sum();
        std::vector<std::string> reports;
        for (size_t k = from; k < errors.Count(); ++k) reports.push_back(errors.All()[k].message);
        EXPECT_EQ(reports, (std::vector<std::string>{"area > b2_epsilon ", "m_I > 0.0f "}));
    }
    for (CInstance* i : boxBodies) Physics_SetInstanceVariable(i, PHY_LINEAR_VELOCITY_X, 100);
    for (int k = 0; k < 5; ++k) World()->Step(60, false);
    for (CInstance* i : boxBodies) EXPECT_TRUE(std::isfinite(i->x) && std::isfinite(i->y)) << i->x << " " << i->y;

    // Without debug mode the same values are kept silently.
    PhysicsAssertHook = Physics_DefaultAssertHandler;
    const size_t before = errors.Count();
    CallOn(a, "physics_joint_set_value", {hinge, 20, -30});
    EXPECT_NEAR(CallOn(a, "physics_joint_get_value", {hinge, 20}).Real(), -30, 1e-4);
    CallOn(b, "physics_mass_properties", {2, 10, 0, 1});
    EXPECT_EQ(CallOn(a, "physics_joint_revolute_create", {b->id, b->id, 100, 100, 0, 0, 0, 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(pulleyOf(pulley(0))->GetRatio(), 0.0f);
    CInstance* silent = Place(GHOST, 400, 500);
    EXPECT_EQ(CallOn(silent, "physics_fixture_bind", {farSquare(), -1}).Real(), 0);
    turnsNot(silent, 1, "silent");
    for (const Chain& chain : chains)
        if (chain.reports != std::vector<std::string>{""}) {
            EXPECT_EQ(bindChain(chain, chainBand).second, 0) << chain.what;
            chainBand += 400;
        }
    for (const Polygon& polygon : polygons) EXPECT_EQ(bindPolygon(polygon, polygonAt += 100).second, 0) << polygon.what;
    for (const Box& box : boxes) EXPECT_EQ(bindBox(box, boxAt += 100).second, 0) << box.what;
    EXPECT_EQ(errors.Count(), before);
}

TEST_F(PhysicsTest, ParticlesFallWithTheWorld)
{
    LoadWorld(60, 10.0f);
    CallOn(nullptr, "physics_particle_set_damping", {0});
    EXPECT_EQ(CallOn(nullptr, "physics_particle_create", {0, 100, 100, 60, 0, 0xFF, 1, 3}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_create", {4, 200, 100, 0, 0, 0, 1, 0}).Real(), 1);  // a wall particle
    World()->Step(60, false);
    const PhysicsParticle& p = World()->particles.particles[0];
    EXPECT_NEAR(p.velocity.y, 10.0f / 60, 1e-6);
    EXPECT_NEAR(p.position.x, 10.0f + 6.0f / 60, 1e-5);
    EXPECT_NEAR(p.position.y, 10.0f + 10.0f / 3600, 1e-5);
    EXPECT_EQ(p.r, 0xFF);
    EXPECT_EQ(p.a, 255);
    EXPECT_EQ(World()->particles.particles[1].position.y, 10.0f);

    // Deleted particles go at the next step; region deletion takes those inside.
    CallOn(nullptr, "physics_particle_delete_region_circle", {200, 100, 5});
    EXPECT_EQ(CallOn(nullptr, "physics_particle_count").Real(), 2);
    World()->Step(60, false);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_count").Real(), 1);
    CallOn(nullptr, "physics_particle_delete", {0});
    World()->Step(60, false);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_count").Real(), 0);
}

// The particle limit reads back as set, a negative one too; only a positive
// limit refuses particles beyond it.
TEST_F(PhysicsTest, TheParticleLimitReadsBackAsSet)
{
    LoadWorld();
    const struct {
        int limit;
        double third;   // the index the third particle gets, -1 refused
    } rows[] = {{2, -1}, {-5, 2}, {0, 2}};
    for (const auto& row : rows) {
        CallOn(nullptr, "physics_particle_set_max_count", {row.limit});
        EXPECT_EQ(CallOn(nullptr, "physics_particle_get_max_count").Real(), row.limit);
        World()->particles.particles.clear();
        for (int i = 0; i < 2; ++i) CallOn(nullptr, "physics_particle_create", {0, 100, 100, 0, 0, 0, 1, 0});
        EXPECT_EQ(CallOn(nullptr, "physics_particle_create", {0, 100, 100, 0, 0, 0, 1, 0}).Real(), row.third) << row.limit;
    }
}

// A region deletes the particles inside it; a box with a negative half
// extent or a circle with a negative radius holds none.
TEST_F(PhysicsTest, ParticleRegionsDeleteOnlyWhatTheyHold)
{
    LoadWorld();
    struct Row {
        const char* name;
        std::vector<double> args;
        int32_t deleted;
    };
    const Row rows[] = {
        {"physics_particle_delete_region_box", {100, 100, 5, 5}, 1},
        {"physics_particle_delete_region_box", {100, 100, -5, -5}, 0},
        {"physics_particle_delete_region_box", {100, 100, -5, 5}, 0},
        {"physics_particle_delete_region_box", {100, 100, 5, -5}, 0},
        {"physics_particle_delete_region_box", {110, 100, 5, 5}, 0},
        {"physics_particle_delete_region_circle", {100, 100, 5}, 1},
        {"physics_particle_delete_region_circle", {100, 100, -5}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " " << row.args[2]);
        ASSERT_EQ(CallOn(nullptr, "physics_particle_create", {0, 101, 99, 0, 0, 0, 1, 0}).Real(), 0);
        if (row.args.size() == 4) CallOn(nullptr, row.name, {row.args[0], row.args[1], row.args[2], row.args[3]});
        else CallOn(nullptr, row.name, {row.args[0], row.args[1], row.args[2]});
        World()->Step(60, false);
        EXPECT_EQ(CallOn(nullptr, "physics_particle_count").Real(), 1 - row.deleted);
        CallOn(nullptr, "physics_particle_delete", {0});
        World()->Step(60, false);
        ASSERT_EQ(CallOn(nullptr, "physics_particle_count").Real(), 0);
    }
}

// No solver stands behind the particles: one falls through a wall particle
// beneath it and through a body, and two at one place stay together.
TEST_F(PhysicsTest, ParticlesPassThroughEachOtherAndThroughBodies)
{
    LoadWorld(60, 10.0f);
    CallOn(nullptr, "physics_particle_set_damping", {0});
    Body(GHOST, 100, 120, Fixture("box", 20, 0));
    CallOn(nullptr, "physics_particle_create", {0, 100, 100, 0, 0, 0, 1, 0});
    CallOn(nullptr, "physics_particle_create", {0, 100, 100, 0, 0, 0, 1, 0});
    CallOn(nullptr, "physics_particle_create", {4, 100, 105, 0, 0, 0, 1, 0});
    for (int i = 0; i < 120; ++i) World()->Step(60, false);
    const auto& all = World()->particles.particles;
    EXPECT_GT(all[0].position.y, 14.0f);  // below the body's bottom edge at 14 m
    EXPECT_EQ(all[0].position.x, all[1].position.x);
    EXPECT_EQ(all[0].position.y, all[1].position.y);
    EXPECT_EQ(all[2].position.y, 10.5f);
}

TEST_F(PhysicsTest, ParticleGroupShapeBuiltinsRegisterTheirArgumentCounts)
{
    struct Case {
        const char* name;
        int arguments;
    };
    for (const Case& c : {Case{"physics_particle_group_begin", 12}, Case{"physics_particle_group_circle", 2},
                          Case{"physics_particle_group_box", 3}, Case{"physics_particle_group_polygon", 1},
                          Case{"physics_particle_group_add_point", 3}, Case{"physics_particle_group_end", 0}}) {
        const int index = Code_Function_Find(c.name);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(Code_Function_Entry(index)->argumentCount, c.arguments) << c.name;
    }
}

TEST_F(PhysicsTest, ParticleGroups)
{
    LoadWorld();
    CallOn(nullptr, "physics_particle_set_radius", {2});   // 0.2 m: particles 0.3 m apart
    CallOn(nullptr, "physics_particle_group_begin", {0, 0, 100, 100, 30, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    CallOn(nullptr, "physics_particle_group_box", {0, 10});
    EXPECT_FLOAT_EQ(World()->particles.definition.halfExtents.x, 0.1f);   // 0 counts as 1 pixel
    EXPECT_FLOAT_EQ(World()->particles.definition.halfExtents.y, 1.0f);
    CallOn(nullptr, "physics_particle_group_circle", {15});
    int32_t a = int32_t(CallOn(nullptr, "physics_particle_group_end").Real());
    int32_t b = int32_t(CallOn(nullptr, "physics_particle_group_end").Real());  // the definition stays
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_NEAR(CallOn(nullptr, "physics_particle_group_get_angle", {a}).Real(), -30, 1e-4);
    EXPECT_NEAR(CallOn(nullptr, "physics_particle_group_get_x", {a}).Real(), 100, 1e-4);
    int32_t n = int32_t(CallOn(nullptr, "physics_particle_group_count", {a}).Real());
    EXPECT_GT(n, 20);   // a circle of 1.5 m on a 0.3 m grid
    EXPECT_NEAR(CallOn(nullptr, "physics_particle_group_get_centre_x", {a}).Real(), 100, 1.0);
    EXPECT_NEAR(CallOn(nullptr, "physics_particle_group_get_mass", {a}).Real(), n * 0.09, 1e-4);

    CallOn(nullptr, "physics_particle_group_join", {a, b});
    EXPECT_EQ(CallOn(nullptr, "physics_particle_group_count", {a}).Real(), 2 * n);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_group_count", {b}).Real(), 0);
    CallOn(nullptr, "physics_particle_group_delete", {a});
    World()->Step(60, false);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_count").Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_group_end").Real(), 0);  // the first free slot again

    // A polygon keeps its first eight points.
    CallOn(nullptr, "physics_particle_group_polygon");
    for (int k = 0; k < 9; ++k) CallOn(nullptr, "physics_particle_group_add_point", {k, k * k});
    EXPECT_EQ(World()->particles.definition.points.size(), 8u);

    // A negative half extent makes an inside-out box: the group is made, empty.
    const int32_t before = int32_t(CallOn(nullptr, "physics_particle_count").Real());
    for (auto [hw, hh] : {std::pair{-10, 10}, std::pair{10, -10}, std::pair{-10, -10}}) {
        CallOn(nullptr, "physics_particle_group_box", {hw, hh});
        int32_t g = int32_t(CallOn(nullptr, "physics_particle_group_end").Real());
        EXPECT_GE(g, 0) << hw << " " << hh;
        EXPECT_EQ(CallOn(nullptr, "physics_particle_group_count", {g}).Real(), 0) << hw << " " << hh;
    }
    EXPECT_EQ(CallOn(nullptr, "physics_particle_count").Real(), before);
}

// Every physics built-in answers the kind its row names, read as an author
// reads it with typeof: ids, counts, values and 1 or 0 are reals, a built-in
// without an answer leaves the result undefined; a failure answers the value
// its built-in sets first (-1, 0) or, where it sets none, nothing.
TEST_F(PhysicsTest, EveryBuiltinGivesTheKindItsRowStates)
{
    LoadWorld();
    ErrorCapture errors;
    const int32_t fixture = Fixture("box", 5, 1);
    CInstance* a = Body(GHOST, 100, 100, fixture);
    CInstance* b = Body(GHOST, 200, 100, Fixture("box", 5, 1));
    CInstance* bare = Place(GHOST, 300, 300);
    const int32_t buffer = Buffer_Create(64, 0, 1);
    struct Row {
        CInstance* self;
        const char* name;
        std::vector<Val> args;
        const char* kind;
    };
    const auto expect = [](std::vector<Row> rows, const char* path) {
        for (const Row& row : rows) {
            const Val answer = Builtins_CallNamed(row.self, nullptr, row.name, row.args.data(), row.args.size());
            EXPECT_EQ(CallOn(nullptr, "typeof", {answer}).Text(), row.kind) << row.name << " " << path;
        }
    };
    const double missing = 999;
    const Val none = -1;
    std::vector<Row> rows = {
        {a, "physics_world_create", {0.1}, "undefined"},
        {a, "physics_world_gravity", {0, 0}, "undefined"},
        {a, "physics_world_update_speed", {60}, "undefined"},
        {a, "physics_world_update_iterations", {10}, "undefined"},
        {a, "physics_world_draw_debug", {0}, "undefined"},
        {a, "physics_pause_enable", {0}, "undefined"},
        {a, "physics_fixture_create", {}, "number"},
        {a, "physics_fixture_bind", {fixture, a->id}, "number"},
        {a, "physics_fixture_bind", {missing, a->id}, "number"},
        {a, "physics_fixture_bind_ext", {fixture, a->id, 1, 1}, "number"},
        {a, "physics_fixture_bind_ext", {missing, a->id, 1, 1}, "number"},
        {a, "physics_test_overlap", {100, 100, 0, b->id}, "number"},
        {bare, "physics_test_overlap", {100, 100, 0, b->id}, "number"},
        {a, "physics_remove_fixture", {a->id, 1}, "number"},
        {a, "physics_remove_fixture", {a->id, missing}, "number"},
        {bare, "physics_draw_debug", {}, "undefined"},
    };
    for (const double id : {double(fixture), missing}) {
        for (const char* name : {"physics_fixture_set_kinematic", "physics_fixture_set_polygon_shape",
                                 "physics_fixture_delete"})
            rows.push_back({a, name, {id}, "undefined"});
        for (const char* name : {"physics_fixture_set_awake", "physics_fixture_set_density",
                                 "physics_fixture_set_restitution", "physics_fixture_set_friction",
                                 "physics_fixture_set_collision_group", "physics_fixture_set_sensor",
                                 "physics_fixture_set_linear_damping", "physics_fixture_set_angular_damping",
                                 "physics_fixture_set_circle_shape", "physics_fixture_set_chain_shape"})
            rows.push_back({a, name, {id, 1}, "undefined"});
        rows.push_back({a, "physics_fixture_set_box_shape", {id, 4, 4}, "undefined"});
        rows.push_back({a, "physics_fixture_set_edge_shape", {id, 0, 0, 4, 4}, "undefined"});
        rows.push_back({a, "physics_fixture_add_point", {id, 4, 4}, "undefined"});
    }
    for (CInstance* self : {a, bare}) {
        for (const char* name : {"physics_apply_force", "physics_apply_impulse", "physics_apply_local_force",
                                 "physics_apply_local_impulse", "physics_mass_properties"})
            rows.push_back({self, name, {1, 0, 0, 1}, "undefined"});
        rows.push_back({self, "physics_apply_angular_impulse", {1}, "undefined"});
        rows.push_back({self, "physics_apply_torque", {1}, "undefined"});
        for (const char* name : {"physics_get_friction", "physics_get_density", "physics_get_restitution"}) {
            rows.push_back({self, name, {0}, "number"});
            rows.push_back({self, name, {missing}, "number"});
        }
        for (const char* name : {"physics_set_friction", "physics_set_density", "physics_set_restitution"})
            rows.push_back({self, name, {0, 0.5}, "number"});
    }
    const std::vector<Row> joints = {
        {a, "physics_joint_distance_create", {a->id, b->id, 100, 100, 200, 100, 0}, "number"},
        {a, "physics_joint_rope_create", {a->id, b->id, 100, 100, 200, 100, 150, 0}, "number"},
        {a, "physics_joint_revolute_create", {a->id, b->id, 150, 100, 0, 0, 0, 0, 0, 0, 0}, "number"},
        {a, "physics_joint_prismatic_create", {a->id, b->id, 150, 100, 1, 0, -10, 10, 1, 50, 2, 0, 0}, "number"},
        {a, "physics_joint_pulley_create", {a->id, b->id, 100, 0, 200, 0, 0, 0, 0, 0, 1, 0}, "number"},
        {a, "physics_joint_wheel_create", {a->id, b->id, 150, 100, 0, 1, 0, 0, 0, 4, 0.5, 0}, "number"},
        {a, "physics_joint_weld_create", {a->id, b->id, 150, 100, 0, 4, 0.5, 0}, "number"},
        {a, "physics_joint_friction_create", {a->id, b->id, 150, 100, 1, 1, 0}, "number"},
        {a, "physics_joint_gear_create", {a->id, b->id, 3, 4, 1}, "number"},
        {a, "physics_joint_gear_create", {a->id, b->id, 1, 2, 1}, "number"},   // a distance and a rope
        {a, "physics_joint_gear_create", {a->id, b->id, missing, 3, 1}, "number"},
        {a, "physics_joint_revolute_create", {a->id, missing, 150, 100, 0, 0, 0, 0, 0, 0, 0}, "number"},
        {a, "physics_joint_revolute_create", {a->id, bare->id, 150, 100, 0, 0, 0, 0, 0, 0, 0}, "number"},
        {a, "physics_joint_get_value", {3, 8}, "number"},
        {a, "physics_joint_get_value", {missing, 8}, "undefined"},
        {a, "physics_joint_set_value", {3, 7, 1}, "undefined"},
        {a, "physics_joint_set_value", {missing, 7, 1}, "undefined"},
        {a, "physics_joint_enable_motor", {3, 1}, "undefined"},
        {a, "physics_joint_enable_motor", {missing, 1}, "undefined"},
        {a, "physics_joint_delete", {3}, "undefined"},
        {a, "physics_joint_delete", {missing}, "undefined"},
        {a, "physics_draw_debug", {}, "undefined"},
    };
    rows.insert(rows.end(), joints.begin(), joints.end());
    // The world's particles.
    const std::vector<Row> particles = {
        {a, "physics_particle_set_radius", {2}, "undefined"},
        {a, "physics_particle_create", {0, 100, 100, 0, 0, 0xFF, 1, 0}, "number"},
        {a, "physics_particle_group_begin", {0, 0, 100, 100, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0}, "undefined"},
        {a, "physics_particle_group_box", {10, 10}, "undefined"},
        {a, "physics_particle_group_circle", {10}, "undefined"},
        {a, "physics_particle_group_end", {}, "number"},
        {a, "physics_particle_group_polygon", {}, "undefined"},
        {a, "physics_particle_group_add_point", {0, 0}, "undefined"},
        {a, "physics_particle_count", {}, "number"},
        {a, "physics_particle_get_data", {buffer, 2}, "number"},
        {a, "physics_particle_get_data", {missing, 2}, "number"},
        {a, "physics_particle_get_data_particle", {0, buffer, 2}, "number"},
        {a, "physics_particle_group_get_data", {0, buffer, 2}, "number"},
        {a, "physics_particle_group_get_data", {missing, buffer, 2}, "number"},
        {a, "physics_particle_set_flags", {0, 0}, "undefined"},
        {a, "physics_particle_set_category_flags", {0, 0}, "undefined"},
        {a, "physics_particle_set_group_flags", {0, 0}, "undefined"},
        {a, "physics_particle_draw", {0, 0, missing, 0}, "undefined"},
        {a, "physics_particle_draw_ext", {0, 0, missing, 0, 1, 1, 0, 0xFFFFFF, 1}, "undefined"},
        {a, "physics_particle_group_join", {0, missing}, "undefined"},
        {a, "physics_particle_delete_region_circle", {0, 0, 1}, "undefined"},
        {a, "physics_particle_delete_region_box", {0, 0, 1, 1}, "undefined"},
        {a, "physics_particle_delete_region_poly", {missing}, "undefined"},
        {a, "physics_particle_delete", {0}, "undefined"},
        {a, "physics_particle_set_max_count", {1000}, "undefined"},
        {a, "physics_particle_set_density", {1}, "undefined"},
        {a, "physics_particle_set_damping", {0}, "undefined"},
        {a, "physics_particle_set_gravity_scale", {1}, "undefined"},
    };
    rows.insert(rows.end(), particles.begin(), particles.end());
    const char* const groupGetters[] = {
        "physics_particle_group_count",       "physics_particle_group_get_mass",
        "physics_particle_group_get_inertia", "physics_particle_group_get_centre_x",
        "physics_particle_group_get_centre_y", "physics_particle_group_get_vel_x",
        "physics_particle_group_get_vel_y",   "physics_particle_group_get_ang_vel",
        "physics_particle_group_get_x",       "physics_particle_group_get_y",
        "physics_particle_group_get_angle",   "physics_particle_get_group_flags"};
    for (const char* name : groupGetters) {
        rows.push_back({a, name, {0}, "number"});
        rows.push_back({a, name, {missing}, "number"});
    }
    const char* const settings[] = {"physics_particle_get_max_count", "physics_particle_get_radius",
                                    "physics_particle_get_density", "physics_particle_get_damping",
                                    "physics_particle_get_gravity_scale"};
    for (const char* name : settings) rows.push_back({a, name, {}, "number"});
    rows.push_back({a, "physics_particle_group_delete", {0}, "undefined"});
    expect(std::move(rows), "with a world");

    // Without a world: what each built-in sets before it reports, or nothing.
    Physics_RoomWorldDestroy(played);
    std::vector<Row> bare_rows = {
        {a, "physics_world_gravity", {0, 0}, "undefined"},
        {a, "physics_pause_enable", {0}, "undefined"},
        {a, "physics_fixture_bind", {fixture, a->id}, "number"},
        {a, "physics_fixture_set_circle_shape", {fixture, 4}, "undefined"},
        {a, "physics_test_overlap", {100, 100, 0, b->id}, "number"},
        {a, "physics_remove_fixture", {a->id, 0}, "number"},
        {a, "physics_get_density", {0}, "number"},
        {a, "physics_set_density", {0, 1}, "number"},
        {a, "physics_joint_revolute_create", {a->id, b->id, 150, 100, 0, 0, 0, 0, 0, 0, 0}, "number"},
        {a, "physics_joint_delete", {1}, "undefined"},
        {a, "physics_particle_create", {0, 100, 100, 0, 0, 0xFF, 1, 0}, "number"},
        {a, "physics_particle_count", {}, "number"},
        {a, "physics_particle_get_data", {buffer, 2}, "number"},
        {a, "physics_particle_group_end", {}, "number"},
        {a, "physics_particle_group_box", {10, 10}, "undefined"},
        {a, "physics_particle_set_radius", {2}, "undefined"},
        {a, "physics_particle_delete", {0}, "undefined"},
    };
    // The group's values and the radius set nothing first: they stay undefined.
    for (const char* name : groupGetters) {
        const std::string n = name;
        const bool setsFirst = n == "physics_particle_group_count" || n == "physics_particle_group_get_mass" ||
                               n == "physics_particle_get_group_flags";
        bare_rows.push_back({a, name, {0}, setsFirst ? "number" : "undefined"});
    }
    for (const char* name : settings)
        bare_rows.push_back({a, name, {}, std::string(name) == "physics_particle_get_radius" ? "undefined" : "number"});
    expect(std::move(bare_rows), "without a world");
    (void)none;
    Buffer_Free(buffer);
}

// A numeric text at a real argument is the number it spells: each real
// argument of every physics built-in in turn, given as "0.25", sets what 0.25
// sets and is reported nowhere; where a script reads the value back, it reads
// 0.25.
TEST_F(PhysicsTest, EveryRealArgumentTakesANumericText)
{
    LoadWorld();
    ErrorCapture errors;
    CInstance* a = Body(GHOST, 100, 100, Fixture("box", 5, 1));
    CInstance* b = Body(GHOST, 200, 100, Fixture("box", 5, 1));
    const b2Vec2 aAt = B(a)->GetPosition();
    const int32_t fixture = Fixture("box", 5, 1);
    using State = std::vector<double>;
    const auto fixtureState = [fixture] {
        const CPhysicsFixture* f = PhysicsFixture_Get(fixture);
        State s = {f->definition.density, f->definition.restitution, f->definition.friction, f->linearDamping,
                   f->angularDamping, double(f->kind)};
        if (const auto* circle = dynamic_cast<const b2CircleShape*>(f->shape.get())) s.push_back(circle->m_radius);
        if (const auto* polygon = dynamic_cast<const b2PolygonShape*>(f->shape.get()))
            for (int32 k = 0; k < polygon->m_count; ++k) s.insert(s.end(), {polygon->m_vertices[k].x, polygon->m_vertices[k].y});
        if (const auto* edge = dynamic_cast<const b2EdgeShape*>(f->shape.get()))
            s.insert(s.end(), {edge->m_vertex1.x, edge->m_vertex1.y, edge->m_vertex2.x, edge->m_vertex2.y});
        for (const b2Vec2& p : f->points) s.insert(s.end(), {p.x, p.y});
        return s;
    };
    // How body a moves after a call, from rest; forces and torques show after a step.
    const auto rest = [&] {
        B(a)->SetTransform(aAt, 0);
        B(a)->SetAwake(false);   // no velocity, force or torque left
        B(a)->ResetMassData();
    };
    const auto motion = [&](bool step) {
        if (step) World()->world->Step(1.0f / 60.0f, 8, 3);
        const b2Body* body = B(a);
        return State{body->GetLinearVelocity().x, body->GetLinearVelocity().y, body->GetAngularVelocity(),
                     body->GetMass(), body->GetLocalCenter().x, body->GetLocalCenter().y, body->GetInertia()};
    };
    // Every value a script reads of the joint, and what it cannot read; the
    // reaction forces and torques, which wait for a step, are left out (a
    // pulley's are not set up before one).
    const auto jointState = [](const Val& made) {
        const PhysicsJoint* j = PhysicsJoint_Find(int32_t(made.Real()));
        State s;
        EXPECT_NE(j, nullptr);
        if (!j) return s;
        for (int32_t v = 0; v <= 24; ++v)
            if ((v < 4 || v > 6) && v != 9 && v != 13)
                s.push_back(CallOn(nullptr, "physics_joint_get_value", {made, v}).Real());
        if (j->joint->GetType() == e_pulleyJoint) s.push_back(static_cast<b2PulleyJoint*>(j->joint)->GetRatio());
        if (j->joint->GetType() == e_gearJoint) s.push_back(static_cast<b2GearJoint*>(j->joint)->GetRatio());
        if (j->joint->GetType() == e_prismaticJoint) {
            const auto* slide = static_cast<b2PrismaticJoint*>(j->joint);
            s.insert(s.end(), {slide->GetLocalAxisA().x, slide->GetLocalAxisA().y, slide->GetLowerLimit(),
                               slide->GetUpperLimit()});
        }
        if (j->joint->GetType() == e_wheelJoint) {
            const b2Vec2 axis = static_cast<b2WheelJoint*>(j->joint)->GetLocalAxisA();
            s.insert(s.end(), {axis.x, axis.y});
        }
        return s;
    };
    ParticleStore& particles = World()->particles;
    const auto particleState = [&particles] {
        State s;
        for (const PhysicsParticle& p : particles.particles)
            s.insert(s.end(), {double(p.flags), p.position.x, p.position.y, p.velocity.x, p.velocity.y, double(p.a)});
        const ParticleGroupDefinition& d = particles.definition;
        s.insert(s.end(), {d.position.x, d.position.y, d.angle, d.linearVelocity.x, d.linearVelocity.y,
                           d.angularVelocity, double(d.colour[3]), d.strength, double(d.shape), d.radius,
                           d.halfExtents.x, d.halfExtents.y});
        for (const b2Vec2& p : d.points) s.insert(s.end(), {p.x, p.y});
        return s;
    };
    const auto fewParticles = [&particles] {
        particles.particles.clear();
        const uint8_t white[4] = {255, 255, 255, 255};
        for (const b2Vec2& at : {b2Vec2(0, 0), b2Vec2(0.12f, 0), b2Vec2(0, 0.12f), b2Vec2(0.5f, 0)})
            particles.Create(0, at, b2Vec2_zero, white, 0);
    };
    const auto read = [](const char* name, std::vector<Val> args = {}, CInstance* self = nullptr) {
        return [=](const Val&) { return State{Builtins_CallNamed(self, nullptr, name, args.data(), args.size()).Real()}; };
    };
    // Two hinges for the gear, between bodies of their own.
    CInstance* c = Body(GHOST, 100, 400, Fixture("box", 5, 1));
    CInstance* d = Body(GHOST, 200, 400, Fixture("box", 5, 1));
    CallOn(nullptr, "physics_joint_revolute_create", {c->id, d->id, 150, 400, 0, 0, 0, 0, 0, 0, 0});
    const Val hinge = CallOn(nullptr, "physics_joint_revolute_create", {c->id, d->id, 150, 400, 0, 0, 0, 0, 0, 0, 0});
    CInstance* bound = nullptr;

    struct Row {
        const char* name;
        std::vector<Val> args;     // 0.25 and then "0.25" go at each real in turn
        std::vector<int> reals;
        std::function<State(const Val& answer)> state;
        std::function<void()> prepare = nullptr;
        bool readsBack = false;    // the state is the script's read-back of the value
        CInstance** self = nullptr;
    };
    const std::function<State(const Val&)> ofFixture = [&](const Val&) { return fixtureState(); };
    const std::function<State(const Val&)> moved = [&](const Val&) { return motion(false); };
    const std::function<State(const Val&)> pushed = [&](const Val&) { return motion(true); };
    const std::function<State(const Val&)> ofParticles = [&](const Val&) { return particleState(); };
    const std::function<State(const Val&)> answer = [](const Val& v) { return State{v.Real()}; };
    const std::function<void()> polygon = [&] { CallOn(nullptr, "physics_fixture_set_polygon_shape", {fixture}); };
    const std::function<void()> fresh = [&] {
        CallOn(nullptr, "physics_fixture_set_box_shape", {fixture, 5, 5});
        bound = Place(GHOST, 300, 300);
    };
    CInstance* self = a;
    const Val A = a->id, Bid = b->id;
    const std::vector<Row> rows = {
        {"physics_world_gravity", {0, 0}, {0, 1}, [&](const Val&) {
             const b2Vec2 g = World()->world->GetGravity();
             return State{g.x, g.y};
         }},
        {"physics_fixture_set_density", {fixture, 1}, {1}, ofFixture},
        {"physics_fixture_set_restitution", {fixture, 1}, {1}, ofFixture},
        {"physics_fixture_set_friction", {fixture, 1}, {1}, ofFixture},
        {"physics_fixture_set_linear_damping", {fixture, 1}, {1}, ofFixture},
        {"physics_fixture_set_angular_damping", {fixture, 1}, {1}, ofFixture},
        {"physics_fixture_set_circle_shape", {fixture, 1}, {1}, ofFixture},
        {"physics_fixture_set_box_shape", {fixture, 1, 2}, {1, 2}, ofFixture},
        {"physics_fixture_set_edge_shape", {fixture, 1, 2, 3, 4}, {1, 2, 3, 4}, ofFixture},
        {"physics_fixture_add_point", {fixture, 1, 2}, {1, 2}, ofFixture, polygon},
        {"physics_fixture_bind_ext", {fixture, -1, 1, 2}, {2, 3}, [&](const Val&) {
             const CPhysicsObject* o = bound->physicsObject;
             return o ? State{o->offsetX, o->offsetY} : State{};
         }, fresh, false, &bound},
        {"physics_apply_force", {100, 90, 30, 40}, {0, 1, 2, 3}, pushed, rest, false, &self},
        {"physics_apply_impulse", {100, 90, 30, 40}, {0, 1, 2, 3}, moved, rest, false, &self},
        {"physics_apply_local_force", {1, 2, 30, 40}, {0, 1, 2, 3}, pushed, rest, false, &self},
        {"physics_apply_local_impulse", {1, 2, 30, 40}, {0, 1, 2, 3}, moved, rest, false, &self},
        {"physics_apply_angular_impulse", {1}, {0}, moved, rest, false, &self},
        {"physics_apply_torque", {1}, {0}, pushed, rest, false, &self},
        {"physics_mass_properties", {2, 1, 2, 30}, {0, 1, 2, 3}, moved, rest, false, &self},
        {"physics_test_overlap", {100, 100, 0, Bid}, {0, 1, 2}, answer, nullptr, false, &self},
        {"physics_set_friction", {0, 1}, {1}, read("physics_get_friction", {0}, a), nullptr, true, &self},
        {"physics_set_density", {0, 1}, {1}, read("physics_get_density", {0}, a), rest, true, &self},
        {"physics_set_restitution", {0, 1}, {1}, read("physics_get_restitution", {0}, a), nullptr, true, &self},
        {"physics_joint_distance_create", {A, Bid, 100, 90, 200, 80, 0}, {2, 3, 4, 5}, jointState},
        {"physics_joint_rope_create", {A, Bid, 100, 90, 200, 80, 150, 0}, {2, 3, 4, 5, 6}, jointState},
        {"physics_joint_revolute_create", {A, Bid, 150, 90, -10, 10, 1, 5, 2, 0, 0}, {2, 3, 4, 5, 7, 8}, jointState},
        {"physics_joint_prismatic_create", {A, Bid, 150, 90, 1, 2, -10, 10, 1, 50, 2, 0, 0},
         {2, 3, 4, 5, 6, 7, 9, 10}, jointState},
        {"physics_joint_pulley_create", {A, Bid, 100, 0, 200, 0, 1, 2, 3, 4, 2, 0}, {2, 3, 4, 5, 6, 7, 8, 9, 10},
         jointState},
        {"physics_joint_wheel_create", {A, Bid, 150, 90, 1, 2, 0, 5, 2, 4, 0.5, 0}, {2, 3, 4, 5, 7, 8, 9, 10},
         jointState},
        {"physics_joint_gear_create", {A, Bid, hinge.Real() - 1, hinge, 2}, {4}, jointState},
        {"physics_joint_weld_create", {A, Bid, 150, 90, 30, 4, 0.5, 0}, {2, 3, 4, 5, 6}, jointState},
        {"physics_joint_friction_create", {A, Bid, 150, 90, 1, 2, 0}, {2, 3, 4, 5}, jointState},
        {"physics_joint_set_value", {hinge, 7, 1}, {2}, read("physics_joint_get_value", {hinge, 7}), nullptr, true},
        {"physics_particle_create", {0, 10, 20, 30, 40, 0xFF, 1, 0}, {1, 2, 3, 4, 6}, ofParticles,
         [&particles] { particles.particles.clear(); }},
        {"physics_particle_delete_region_circle", {0, 0, 1}, {0, 1, 2}, ofParticles, fewParticles},
        {"physics_particle_delete_region_box", {0, 0, 1, 1}, {0, 1, 2, 3}, ofParticles, fewParticles},
        {"physics_particle_draw_ext", {0, 0, 999, 0, 1, 1, 0, 0xFFFFFF, 1}, {4, 5, 6, 8}, ofParticles},
        {"physics_particle_group_begin", {0, 0, 10, 20, 30, 40, 50, 60, 0xFFFFFF, 1, 2, 0},
         {2, 3, 4, 5, 6, 7, 9, 10}, ofParticles},
        {"physics_particle_group_circle", {1}, {0}, ofParticles},
        {"physics_particle_group_box", {1, 2}, {0, 1}, ofParticles},
        {"physics_particle_group_add_point", {1, 2}, {0, 1}, ofParticles,
         [] { CallOn(nullptr, "physics_particle_group_polygon"); }},
        {"physics_particle_set_radius", {1}, {0}, read("physics_particle_get_radius"), nullptr, true},
        {"physics_particle_set_density", {1}, {0}, read("physics_particle_get_density"), nullptr, true},
        {"physics_particle_set_damping", {1}, {0}, read("physics_particle_get_damping"), nullptr, true},
        {"physics_particle_set_gravity_scale", {1}, {0}, read("physics_particle_get_gravity_scale"), nullptr, true},
        // Last: it sets the scale the others take.
        {"physics_world_create", {1}, {0}, [&](const Val&) { return State{World()->pixelToMetre}; }},
    };
    for (const Row& row : rows) {
        for (const int slot : row.reals) {
            SCOPED_TRACE(testing::Message() << row.name << " argument " << slot);
            const State text = ExpectATextReadAsItsNumber(row.args, size_t(slot), errors, [&](const std::vector<Val>& args) {
                if (row.prepare) row.prepare();
                const Val made = Builtins_CallNamed(row.self ? *row.self : nullptr, nullptr, row.name, args.data(), args.size());
                return row.state(made);
            });
            if (row.readsBack) {
                EXPECT_NEAR(text.at(0), 0.25, 1e-6);
            }
        }
    }
}

// A length, point or radius in pixels goes into the world as the real times
// the scale, rounded to single precision once: 10.56 at scale 0.1 is
// 1.05599999 metres, where the scale taken on its single-precision value
// would round twice, to 1.05600011.
TEST_F(PhysicsTest, ScaledValuesAreRoundedOnceFromTheReal)
{
    LoadWorld();
    ErrorCapture errors;
    const double pixels = 10.56;
    const float once = float(pixels * double(World()->pixelToMetre));
    ASSERT_NE(once, float(pixels) * World()->pixelToMetre);   // the rows tell the two apart
    const int32_t fixture = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    const CPhysicsFixture* f = PhysicsFixture_Get(fixture);
    const auto shape = [f] { return f->shape.get(); };
    // Bodies at the origin: a joint's local anchor there is its world anchor.
    CInstance* a = Body(GHOST, 0, 0, Fixture("box", 5, 1));
    CInstance* b = Body(GHOST, 0, 0, Fixture("box", 5, 1));
    const Val A = a->id, Bid = b->id;
    const auto joint = [](const Val& made) { return PhysicsJoint_Find(int32_t(made.Real()))->joint; };
    const ParticleStore& particles = World()->particles;
    struct Row {
        const char* name;
        std::vector<Val> args;   // 10.56 where the row reads
        std::function<float(const Val& answer)> stored;
        CInstance* self = nullptr;
        std::function<void()> prepare = nullptr;
    };
    const Val x = pixels;
    const std::vector<Row> rows = {
        {"physics_fixture_set_circle_shape", {fixture, x},
         [&](const Val&) { return static_cast<const b2CircleShape*>(shape())->m_radius; }},
        {"physics_fixture_set_box_shape", {fixture, x, 1},
         [&](const Val&) { return static_cast<const b2PolygonShape*>(shape())->m_vertices[2].x; }},
        {"physics_fixture_set_box_shape", {fixture, 1, x},
         [&](const Val&) { return static_cast<const b2PolygonShape*>(shape())->m_vertices[2].y; }},
        {"physics_fixture_set_edge_shape", {fixture, x, 0, 0, 0},
         [&](const Val&) { return static_cast<const b2EdgeShape*>(shape())->m_vertex1.x; }},
        {"physics_fixture_set_edge_shape", {fixture, 0, 0, 0, x},
         [&](const Val&) { return static_cast<const b2EdgeShape*>(shape())->m_vertex2.y; }},
        {"physics_fixture_add_point", {fixture, x, 0}, [&](const Val&) { return f->points.back().x; }, nullptr,
         [&] { CallOn(nullptr, "physics_fixture_set_polygon_shape", {fixture}); }},
        {"physics_joint_revolute_create", {A, Bid, x, 0, 0, 0, 0, 0, 0, 0, 0},
         [&](const Val& j) { return static_cast<b2RevoluteJoint*>(joint(j))->GetLocalAnchorA().x; }},
        {"physics_joint_weld_create", {A, Bid, 0, x, 0, 0, 0, 0},
         [&](const Val& j) { return static_cast<b2WeldJoint*>(joint(j))->GetLocalAnchorA().y; }},
        {"physics_joint_rope_create", {A, Bid, 0, 0, 0, 0, x, 0},
         [&](const Val& j) { return static_cast<b2DistanceJoint*>(joint(j))->GetMaxLength(); }},
        {"physics_joint_prismatic_create", {A, Bid, 0, 0, 1, 0, x, 20, 1, 0, 0, 0, 0},
         [&](const Val& j) { return static_cast<b2PrismaticJoint*>(joint(j))->GetLowerLimit(); }},
        {"physics_mass_properties", {2, x, 0, 1000}, [&](const Val&) { return B(a)->GetLocalCenter().x; }, a},
        {"physics_particle_create", {0, x, 0, 0, 0, 0, 1, 0},
         [&](const Val&) { return particles.particles.back().position.x; }},
        {"physics_particle_create", {0, 0, 0, x, 0, 0, 1, 0},
         [&](const Val&) { return particles.particles.back().velocity.x; }},
        {"physics_particle_group_begin", {0, 0, x, 0, 0, 0, 0, 0, 0, 1, 1, 0},
         [&](const Val&) { return particles.definition.position.x; }},
        {"physics_particle_group_begin", {0, 0, 0, 0, 0, 0, x, 0, 0, 1, 1, 0},
         [&](const Val&) { return particles.definition.linearVelocity.y; }},
        {"physics_particle_group_circle", {x}, [&](const Val&) { return particles.definition.radius; }},
        {"physics_particle_group_box", {x, 1}, [&](const Val&) { return particles.definition.halfExtents.x; }},
        {"physics_particle_group_add_point", {0, x}, [&](const Val&) { return particles.definition.points.back().y; },
         nullptr, [] { CallOn(nullptr, "physics_particle_group_polygon"); }},
        {"physics_particle_set_radius", {x}, [&](const Val&) { return particles.radius; }},
    };
    for (const Row& row : rows) {
        if (row.prepare) row.prepare();
        const Val made = Builtins_CallNamed(row.self, nullptr, row.name, row.args.data(), row.args.size());
        const float stored = row.stored(made);
        EXPECT_EQ(stored, once) << row.name << ": " << std::setprecision(9) << stored << " for " << once;
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

TEST_F(PhysicsTest, ParticleBuiltinsWithoutAWorldOrABuffer)
{
    Load({ScriptedObject("obj_any")});
    ErrorCapture errors;
    EXPECT_EQ(CallOn(nullptr, "physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}).Real(), -1);
    EXPECT_EQ(errors.Last(), "physics_particle_create() The current room does not have a physics world representation");
    CallOn(nullptr, "physics_particle_group_box", {1, 1});
    EXPECT_EQ(errors.Last(), "physics_particle_group_box() The current room does not have a physics world representation");
    EXPECT_EQ(CallOn(nullptr, "physics_fixture_set_circle_shape", {int(CallOn(nullptr, "physics_fixture_create").Real()), 16}).Kind(),
              VALUE_UNDEFINED);
    EXPECT_EQ(errors.Last(), "The current room does not have a physics world representation");
    CallOn(nullptr, "physics_pause_enable", {1});
    EXPECT_EQ(errors.Last(), "physics_pause_enable() The current room does not have a physics world representation");
}

TEST_F(PhysicsTest, ParticleDataNeedsABuffer)
{
    LoadWorld();
    ErrorCapture errors;
    CallOn(nullptr, "physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(CallOn(nullptr, "physics_particle_get_data", {5, 2}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Illegal Buffer Index");
}

TEST_F(PhysicsTest, ParticleDataIsWrittenAtTheSeekPositionWhichIsThenSetBack)
{
    LoadWorld();
    CallOn(nullptr, "physics_particle_create", {0, 32, 64, 0, 0, 0, 1, 0});
    const int32_t index = Buffer_Create(64, 0, 1);
    Buffer* buffer = Buffer_Get(index);
    ASSERT_NE(buffer, nullptr);
    buffer->Seek(0, 4);
    EXPECT_EQ(CallOn(nullptr, "physics_particle_get_data", {index, 2}).Real(), -1);
    EXPECT_EQ(buffer->Seek(1, 0), 4);
    RValue x = Value_Real(0), y = Value_Real(0);
    buffer->Peek(4, BUFFER_F32, &x);
    buffer->Peek(8, BUFFER_F32, &y);
    EXPECT_NEAR(x.real, 32, 1e-3);
    EXPECT_NEAR(y.real, 64, 1e-3);
    Buffer_Free(index);
}

// What the debug view drew, as text: "c<colour>", "l x1 y1 x2 y2", "t ...", "e x1 y1 x2 y2 outline".
std::vector<std::string> Drawn;
std::string Num(float v) { return std::to_string(int(std::lround(v))); }

class PhysicsDebugTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        Drawn.clear();
        PhysicsDraw_Access.setColour = [](uint32_t c) { Drawn.push_back("c" + std::to_string(c)); };
        PhysicsDraw_Access.line = [](float a, float b, float c, float d) {
            Drawn.push_back("l " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d));
        };
        PhysicsDraw_Access.triangle = [](float, float, float, float, float, float) { Drawn.push_back("t"); };
        PhysicsDraw_Access.ellipse = [](float a, float b, float c, float d, bool outline) {
            Drawn.push_back("e " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + (outline ? " o" : " f"));
        };
    }
    void TearDown() override
    {
        PhysicsDraw_Access = {};
        PhysicsTest::TearDown();
    }
};

TEST_F(PhysicsDebugTest, WorldViewByFlags)
{
    LoadWorld();
    CInstance* ball = Body(GHOST, 100, 50, Fixture("circle", 5, 1));
    (void)ball;
    CallOn(nullptr, "physics_world_draw_debug", {16});
    CallOn(nullptr, "physics_world_draw_debug", {32});
    EXPECT_TRUE(Drawn.empty());
    CallOn(nullptr, "physics_world_draw_debug", {4});   // centres of mass: the transform's axes, 0.4 m long
    EXPECT_EQ(Drawn, (std::vector<std::string>{"c255", "l 100 50 104 50", "c16711680", "l 100 50 100 54"}));
    Drawn.clear();
    CallOn(nullptr, "physics_world_draw_debug", {1});
    ASSERT_FALSE(Drawn.empty());
    EXPECT_EQ(Drawn.back(), "e 95 45 105 55 f");
    Drawn.clear();
    World()->Step(60, false);
    World()->world->DebugDraw();   // the flags were set back to none
    EXPECT_TRUE(Drawn.empty());
}

// Joints in the world view are segments of one colour, by the joint's kind.
TEST_F(PhysicsDebugTest, WorldViewDrawsJointsAsSegments)
{
    LoadWorld();
    CInstance* pin = Body(GHOST, 100, 100, Fixture("box", 5, 0));
    CInstance* arm = Body(GHOST, 200, 100, Fixture("box", 5, 0));
    CallOn(pin, "physics_joint_revolute_create", {pin->id, arm->id, 150, 100, 0, 0, 0, 0, 0, 0, 0});
    CallOn(pin, "physics_joint_distance_create", {pin->id, arm->id, 100, 110, 200, 90, 0});
    CallOn(nullptr, "physics_world_draw_debug", {2});
    // The newest joint first, as the world lists them.
    const std::string c = "c13421696";
    EXPECT_EQ(Drawn, (std::vector<std::string>{c, "l 100 110 200 90", c, "l 100 100 150 100", c,
                                               "l 150 100 150 100", c, "l 200 100 150 100"}));
}

TEST_F(PhysicsDebugTest, InstanceViewDrawsAroundTheBodyOrigin)
{
    LoadWorld();
    int32_t ring = int32_t(CallOn(nullptr, "physics_fixture_create").Real());
    CallOn(nullptr, "physics_fixture_set_circle_shape", {ring, 5});
    CInstance* pin = Body(GHOST, 100, 100, Fixture("box", 5, 0));
    CInstance* arm = Body(GHOST, 200, 100, ring);
    CallOn(pin, "physics_joint_revolute_create", {pin->id, arm->id, 150, 100, 0, 0, 0, 0, 0, 0, 0});
    static_cast<b2CircleShape*>(B(arm)->GetFixtureList()->GetShape())->m_p.Set(1.0f, 0.0f);  // offset 10 pixels
    CallOn(arm, "physics_draw_debug");
    EXPECT_EQ(Drawn, (std::vector<std::string>{"e 195 95 205 105 o", "l 148 98 152 102", "l 148 102 152 98"}));
    Drawn.clear();
    CallOn(pin, "physics_draw_debug");
    EXPECT_EQ(Drawn.size(), 6u);   // four box edges and the joint's cross
    Drawn.clear();
    CInstance* bodiless = Place(GHOST, 0, 0);
    CallOn(bodiless, "physics_draw_debug");
    EXPECT_TRUE(Drawn.empty());
}

}  // namespace

// ---- Sleepers in a played physics room ---------------------------------------------------

namespace {

enum SleeperObject : int32_t { S_CONTROLLER, S_BOX, S_FLOOR, S_CRATE, S_RETURNER };
enum SleeperCode : int32_t {
    S_CONTROLLER_CREATE = 1,
    S_CONTROLLER_STEP,
    S_BOX_STEP,
    S_BOX_HITS_FLOOR,
    S_FLOOR_HITS_BOX,
    S_RETURNER_STEP,
};
constexpr int32_t kBoxId = 100002;
constexpr int32_t kBoxLayer = 7;

// Where the instance is put to sleep: the controller's Create (before the
// world first steps) or Step, the box's own Step, or a collision event of
// the box and the floor (whichever side the contact gives first).
enum class SleepIn { CONTROLLER_CREATE, CONTROLLER_STEP, BOX_STEP, COLLISION };
// What the woken instance does: falls on from where it slept, rests on the
// floor and collides with it again, or stays where it is (its phy_active off).
enum class Woken { FALLS, RESTS, HELD };

struct SleepRow {
    const char* name;
    bool layersMode;
    SleepIn in;
    int32_t at;   // the controller's step from which it is put to sleep
    // Called with the instance whose event puts it to sleep (and the other
    // of a collision); answers the sleeper.
    std::function<CInstance*(CInstance* self, CInstance* other)> sleep;
    std::function<void(CInstance* controller)> wake;
    Woken woken;
    double activeAsleep = 1;   // phy_active read while asleep
    bool keptRoom = false;     // the controller visits room 1 and back while it sleeps
};

void PrintTo(const SleepRow& row, std::ostream* out) { *out << row.name; }

// Calls the built-in; answers the box.
CInstance* CallThenBox(CInstance* self, CInstance* other, const char* name, std::initializer_list<Val> args)
{
    CallOn(self, other, name, args);
    return InstanceIdMap_Get().Find(kBoxId);
}

double PhyActive(CInstance* instance) { return Variable_GetBuiltinReal(instance, BuiltinVariable_Find("phy_active")); }
void SetPhyActive(CInstance* instance, double v) { Variable_SetBuiltinReal(instance, BuiltinVariable_Find("phy_active"), v); }

// A controller (placed first, at a spot of no region), a dynamic 10 x 10 box
// at (21, 13) above a static floor of two pieces 17 pixels below it, one
// beginning under its middle; box and floor collide.
// Gravity 10 metres per second squared, 0.1 metres a pixel, 60 steps a second.
// With layers the box is alone on layer 7. Path 0 leads 100 pixels right.
class SleeperTest : public RunGameFixture<testing::TestWithParam<SleepRow>> {
protected:
    void TearDown() override
    {
        RunGameFixture::TearDown();
        Path_DeleteAll();
    }

    void Start(const SleepRow& row)
    {
        auto physical = [](ObjectDescription o, std::vector<std::pair<float, float>> points, float density) {
            o.physicsEnabled = true;
            o.physicsShape = 1;
            o.density = density;
            o.shapePoints = std::move(points);
            return o;
        };
        const std::vector<std::pair<float, float>> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        ObjectDescription controller =
            RunGame::Object("obj_controller", {{0, 0, S_CONTROLLER_CREATE}, {3, 0, S_CONTROLLER_STEP}});
        ObjectDescription box = physical(
            RunGame::Object("obj_box", {{3, 0, S_BOX_STEP}, {4, S_FLOOR, S_BOX_HITS_FLOOR}}, -1, 0), square, 0.5f);
        ObjectDescription floor = physical(RunGame::Object("obj_floor", {{4, S_BOX, S_FLOOR_HITS_BOX}}, -1, 0),
                                           {{0, 0}, {300, 0}, {300, 10}, {0, 10}}, 0.0f);
        ObjectDescription crate = physical(RunGame::Object("obj_crate", {}, -1, 0), square, 0.5f);
        ObjectDescription returner = RunGame::Object("obj_returner", {{3, 0, S_RETURNER_STEP}});
        RoomDescription room = RunGame::Room(
            "room0", {RunGame::Placed(S_CONTROLLER, 100001, 600, 400), RunGame::Placed(S_BOX, kBoxId, 21, 13),
                      RunGame::Placed(S_FLOOR, 100003, 0, 40), RunGame::Placed(S_FLOOR, 100005, 26, 40)});
        room.speed = 60;
        room.physicsWorld = true;
        room.gravityY = 10.0f;
        room.pixelsToMetres = 0.1f;
        room.persistent = row.keptRoom;
        RoomDescription away = RunGame::Room("room1", {RunGame::Placed(S_RETURNER, 100004)});
        if (row.layersMode) {
            RoomLayerDescription boxes, rest;
            boxes.name = "boxes";
            boxes.id = kBoxLayer;
            boxes.instanceIds = {kBoxId};
            rest.name = "rest";
            rest.id = 8;
            rest.instanceIds = {100001, 100003, 100005};
            room.layers = {boxes, rest};
            RoomLayerDescription awayLayer;
            awayLayer.name = "away";
            awayLayer.id = 9;
            awayLayer.instanceIds = {100004};
            away.layers = {awayLayer};
            room.flags = away.flags = 2u << 16;
        }
        ArchiveDescription game = RunGame::Game({controller, box, floor, crate, returner}, {room, away});
        game.header.lastInstanceId = 100010;
        ResourceDescription resources;
        PathDescription path;
        path.name = "pth_right";
        path.points = {{0, 0, 100}, {100, 0, 100}};
        resources.paths = {path};
        ArchiveResources_Add(game, resources);
        if (row.layersMode) game.header.major = 2;
        // The path chunk is read for this load alone, as the other tests
        // here load archives without their asset loaders.
        const uint32_t pathTag = Archive_Tag("PATH");
        Archive_RegisterChunkLoader(pathTag, Path_LoadChunk, Path_ResetAll);
        const bool loaded = RunGame::Load(game);
        Archive_RegisterChunkLoader(pathTag, nullptr, nullptr);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(Path_GetCount(), 1);
        RunGame::AddSprite(10, 10);
        Run_Services.physicsWorldStep = PhysicsStep_RegisterOnce();
        if (row.layersMode) {
            if (Code_Function_Find("instance_activate_layer") < 0) Layers_RegisterBuiltins();
            Layers_InstallServices();
        }
        InstallHandlers(row);
        Run_Start();
    }

    void InstallHandlers(const SleepRow& row)
    {
        auto& h = RunGame::Handlers();
        auto sleep = [this, row](CInstance* self, CInstance* other) {
            if (sleeper || woken) return;
            const size_t mark = RunGame::Calls().size();
            CInstance* asleep = row.sleep(self, other);
            if (!asleep || !asleep->deactivated || !asleep->physicsObject) {
                ADD_FAILURE() << "no instance with a body was put to sleep";
                woken = true;
                return;
            }
            sleeper = asleep;
            callsAtSleep = mark;
            sleptX = sleeper->x;
            sleptY = sleeper->y;
            body = sleeper->physicsObject->body;
            sleptAt = body->GetPosition();
            sleptVelocity = body->GetLinearVelocity();
            activeAsleep = PhyActive(sleeper);
        };
        h[S_CONTROLLER_CREATE] = [row, sleep](CInstance* self, CInstance* other) {
            if (row.in == SleepIn::CONTROLLER_CREATE) sleep(self, other);
        };
        h[S_CONTROLLER_STEP] = [this, row, sleep](CInstance* self, CInstance* other) {
            ++frame;
            if (row.in == SleepIn::CONTROLLER_STEP && frame >= row.at) sleep(self, other);
            if (row.keptRoom && frame == row.at + 5) CallOn(self, "room_goto", {1});
            if (frame == kWakeAt && sleeper) {
                row.wake(self);
                woken = true;
                // Where it slept, with the velocity it had.
                wokenAt = body->GetPosition();
                wokenVelocity = body->GetLinearVelocity();
            }
        };
        h[S_BOX_STEP] = [this, row, sleep](CInstance* self, CInstance* other) {
            if (row.in == SleepIn::BOX_STEP && frame >= row.at) sleep(self, other);
        };
        auto collided = [this, row, sleep](CInstance* self, CInstance* other) {
            if (row.in == SleepIn::COLLISION && frame >= row.at) sleep(self, other);
        };
        h[S_BOX_HITS_FLOOR] = collided;
        h[S_FLOOR_HITS_BOX] = collided;
        h[S_RETURNER_STEP] = [](CInstance* self, CInstance*) { CallOn(self, "room_goto", {0}); };
    }

    // The collision events that ran for the instance (as self or other) from a call on.
    int32_t CollisionsOf(const CInstance* instance, size_t from) const
    {
        int32_t n = 0;
        const std::vector<RunGameCall>& calls = RunGame::Calls();
        for (size_t k = from; k < calls.size(); ++k)
            if (calls[k].type == EVENT_COLLISION && (calls[k].self == instance->id || calls[k].other == instance->id))
                ++n;
        return n;
    }

    static constexpr int32_t kWakeAt = 120;

    int32_t frame = 0;
    CInstance* sleeper = nullptr;
    bool woken = false;
    size_t callsAtSleep = 0;
    float sleptX = 0, sleptY = 0;
    b2Body* body = nullptr;
    b2Vec2 sleptAt, sleptVelocity, wokenAt, wokenVelocity;
    double activeAsleep = -1;
    BuiltinVariablesKept variables;   // phy_active is set and read by name
};

TEST_P(SleeperTest, ItsBodyNeitherMovesNorCollidesWhileItSleeps)
{
    const SleepRow& row = GetParam();
    Start(row);
    int32_t frames = 0;
    for (; !sleeper && frames < kWakeAt; ++frames) Run_FrameTick();
    ASSERT_NE(sleeper, nullptr);
    if (row.in != SleepIn::CONTROLLER_CREATE) {
        EXPECT_GT(sleptY, 13.0f) << "the world stepped before it slept";
    }
    EXPECT_EQ(activeAsleep, row.activeAsleep) << "phy_active as it fell asleep";
    // Asleep: where it slept, its body too, and no collision event for it.
    while (!woken) {
        ASSERT_LT(frames++, 4 * kWakeAt);
        Run_FrameTick();
        if (woken) break;
        SCOPED_TRACE(frame);
        ASSERT_EQ(sleeper->x, sleptX);
        ASSERT_EQ(sleeper->y, sleptY);
        ASSERT_EQ(body->GetPosition(), sleptAt);
        ASSERT_EQ(CollisionsOf(sleeper, callsAtSleep), 0);
        ASSERT_EQ(PhyActive(sleeper), row.activeAsleep);
    }
    EXPECT_EQ(ActiveRoomIndex, 0);
    EXPECT_EQ(RunGame::CallsOf(S_RETURNER_STEP).empty(), !row.keptRoom);
    EXPECT_FALSE(sleeper->deactivated);
    EXPECT_EQ(wokenAt, sleptAt);
    EXPECT_EQ(wokenVelocity, sleptVelocity);
    EXPECT_EQ(PhyActive(sleeper), row.activeAsleep) << "phy_active is what the script set";
    const size_t callsAtWake = RunGame::Calls().size();
    switch (row.woken) {
    case Woken::FALLS:
        // The step of the frame that woke it moved it on from there.
        EXPECT_GT(sleeper->y, sleptY);
        EXPECT_LT(sleeper->y, sleptY + 1.0f);
        EXPECT_TRUE(body->IsEnabled());
        break;
    case Woken::RESTS:
        for (int k = 0; k < 3; ++k) Run_FrameTick();
        EXPECT_GT(CollisionsOf(sleeper, callsAtWake), 0);
        EXPECT_NEAR(sleeper->y, sleptY, 0.5f);
        break;
    case Woken::HELD:
        for (int k = 0; k < 60; ++k) Run_FrameTick();
        EXPECT_EQ(sleeper->y, sleptY);
        EXPECT_EQ(body->GetPosition(), sleptAt);
        EXPECT_FALSE(body->IsEnabled());
        EXPECT_EQ(CollisionsOf(sleeper, callsAtWake), 0);
        break;
    }
}

CInstance* SleepByObject(CInstance* self, CInstance* other)
{
    return CallThenBox(self, other, "instance_deactivate_object", {int(S_BOX)});
}
void WakeByObject(CInstance* self) { CallOn(self, "instance_activate_object", {int(S_BOX)}); }
// The box's own event: itself.
CInstance* SleepSelf(CInstance* self, CInstance*)
{
    CallOn(self, "instance_deactivate_object", {-1});
    return self;
}

const SleepRow kSleepRows[] = {
    {"ByObject", false, SleepIn::CONTROLLER_STEP, 5, SleepByObject, WakeByObject, Woken::FALLS},
    {"ByObjectWithLayers", true, SleepIn::CONTROLLER_STEP, 5, SleepByObject, WakeByObject, Woken::FALLS},
    {"ById", false, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) { return CallThenBox(self, other, "instance_deactivate_object", {kBoxId}); },
     [](CInstance* self) { CallOn(self, "instance_activate_object", {kBoxId}); }, Woken::FALLS},
    // The region holds the box, not the floor below it nor the controller.
    {"ByRegion", false, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) {
         return CallThenBox(self, other, "instance_deactivate_region", {0, 0, 100, 30, 1, 1});
     },
     [](CInstance* self) { CallOn(self, "instance_activate_region", {0, 0, 100, 30, 1}); }, Woken::FALLS},
    {"ByRegionWithLayers", true, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) {
         return CallThenBox(self, other, "instance_deactivate_region", {0, 0, 100, 30, 1, 1});
     },
     [](CInstance* self) { CallOn(self, "instance_activate_region", {0, 0, 100, 30, 1}); }, Woken::FALLS},
    {"ByLayer", true, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) { return CallThenBox(self, other, "instance_deactivate_layer", {kBoxLayer}); },
     [](CInstance* self) { CallOn(self, "instance_activate_layer", {kBoxLayer}); }, Woken::FALLS},
    // Asleep on the room's active list, on a path (started as by a `with`
    // over the box): it does not follow it.
    {"ByLayerOnAPath", true, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) {
         CInstance* box = InstanceIdMap_Get().Find(kBoxId);
         CallOn(box, box, "path_start", {0, 2, 0, 0});
         return CallThenBox(self, other, "instance_deactivate_layer", {kBoxLayer});
     },
     [](CInstance* self) { CallOn(self, "instance_activate_layer", {kBoxLayer}); }, Woken::FALLS},
    // All but the controller: the floor sleeps too.
    {"All", false, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) { return CallThenBox(self, other, "instance_deactivate_all", {1}); },
     [](CInstance* self) { CallOn(self, "instance_activate_all"); }, Woken::FALLS},
    {"AllWithLayers", true, SleepIn::CONTROLLER_STEP, 5,
     [](CInstance* self, CInstance* other) { return CallThenBox(self, other, "instance_deactivate_all", {1}); },
     [](CInstance* self) { CallOn(self, "instance_activate_all"); }, Woken::FALLS},
    // Before the world first steps: the world does not write its body's
    // position (13 pixels, 1.3 metres) back as 13.000001.
    {"FromTheStart", false, SleepIn::CONTROLLER_CREATE, 0, SleepByObject, WakeByObject, Woken::FALLS},
    {"FromTheStartWithLayers", true, SleepIn::CONTROLLER_CREATE, 0, SleepByObject, WakeByObject, Woken::FALLS},
    // A kept room left and entered again keeps it asleep.
    {"InAKeptRoom", false, SleepIn::CONTROLLER_STEP, 5, SleepByObject, WakeByObject, Woken::FALLS, 1, true},
    {"InAKeptRoomWithLayers", true, SleepIn::CONTROLLER_STEP, 5, SleepByObject, WakeByObject, Woken::FALLS, 1, true},
    // Resting on the floor's two pieces, put to sleep by the first event of
    // a contact: neither the second event of that contact runs, nor an event
    // of the other contact of that step, nor any after.
    {"ByACollisionEvent", false, SleepIn::COLLISION, 60,
     [](CInstance* self, CInstance* other) {
         return CallThenBox(self, other, "instance_deactivate_object", {self->object_index == S_BOX ? -1 : -2});
     },
     WakeByObject, Woken::RESTS},
    // Its body made again while it sleeps: by an object change in the event
    // that put it to sleep, and for its copy made there.
    {"ChangedAsleep", false, SleepIn::BOX_STEP, 5,
     [](CInstance* self, CInstance* other) {
         SleepSelf(self, other);
         CallOn(self, "instance_change", {int(S_CRATE), 0});
         return self;
     },
     [](CInstance* self) { CallOn(self, "instance_activate_object", {int(S_CRATE)}); }, Woken::FALLS},
    {"CopiedAsleep", false, SleepIn::BOX_STEP, 5,
     [](CInstance* self, CInstance* other) {
         SleepSelf(self, other);
         return InstanceIdMap_Get().Find(int32_t(CallOn(self, "instance_copy", {0}).Real()));
     },
     WakeByObject, Woken::FALLS},
    // phy_active is the script's: kept off, it stays off once woken; set on
    // while asleep, the body stays out of the world until woken.
    {"PhyActiveOffBeforeSleeping", false, SleepIn::BOX_STEP, 5,
     [](CInstance* self, CInstance* other) {
         SetPhyActive(self, 0);
         return SleepSelf(self, other);
     },
     WakeByObject, Woken::HELD, 0},
    {"PhyActiveOffWhileAsleep", true, SleepIn::BOX_STEP, 5,
     [](CInstance* self, CInstance* other) {
         SleepSelf(self, other);
         SetPhyActive(self, 0);
         return self;
     },
     WakeByObject, Woken::HELD, 0},
    {"PhyActiveOnWhileAsleep", false, SleepIn::BOX_STEP, 5,
     [](CInstance* self, CInstance* other) {
         SleepSelf(self, other);
         SetPhyActive(self, 1);
         return self;
     },
     WakeByObject, Woken::FALLS},
};

INSTANTIATE_TEST_SUITE_P(Sleepers, SleeperTest, testing::ValuesIn(kSleepRows),
                         [](const testing::TestParamInfo<SleepRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(PhysicsAssertions, SilentByDefaultAndReportedOnceEnabled)
{
    ErrorCapture errors;
    PhysicsAssertHook = Physics_DefaultAssertHandler;
    PhysicsAssertHook(false, L"count >= 3");
    EXPECT_EQ(errors.Count(), 0u);
    Physics_EnableAssertHandler();
    PhysicsAssertHook(true, L"count >= 3");
    EXPECT_EQ(errors.Count(), 0u);
    PhysicsAssertHook(false, L"count >= 3");
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last(), "count >= 3 ");   // the expression and the (empty) context
    EXPECT_FALSE(errors.LastFatal());
    PhysicsAssertHook = Physics_DefaultAssertHandler;
}

}  // namespace
