#include "engine/physics/physics_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/motion_grid.h"
#include "engine/physics/physics_debug_draw.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joints.h"
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_particles.h"
#include "engine/physics/physics_services.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"

namespace {

constexpr float kPiSingle = 3.1415927f;

const char* const kNoWorld = "The current room does not have a physics world representation";
const char* const kNoFixture = "The physics fixture does not exist";
const char* const kNoBody = "The instance does not have an associated physics representation";
const char* const kNoJoint = "A joint does not exist";

void Report(const char* text) { Error_ReportRuntime(text, false); }
void Real(RValue& result, double d) { result = Value_Real(d); }

// Real arguments are read as reals (a numeric text converts) and narrowed to
// single precision only where an operation takes them, after the built-in's
// own scaling: a length scaled once from the real, not from its float.
float Float(RValue* a, int i) { return float(VTGR(a, i)); }
float Metres(RValue* a, int i, float pixelToMetre) { return float(VTGR(a, i) * double(pixelToMetre)); }
float Radians(RValue* a, int i) { return float(VTGR(a, i) * double(kPiSingle) / 180.0); }

CPhysicsWorld* World()
{
    CPhysicsWorld* w = Physics_ActiveWorld();
    if (!w) Report(kNoWorld);
    return w;
}

CPhysicsFixture* Fixture(RValue* args)
{
    CPhysicsFixture* f = PhysicsFixture_Get(VTGI32(args, 0));
    if (!f) Report(kNoFixture);
    return f;
}

// The calling instance's physics object, then the world; null after the report.
CPhysicsObject* Body(CInstance* self, CPhysicsWorld** world)
{
    CPhysicsObject* object = self ? self->physicsObject : nullptr;
    if (!object) {
        Report(kNoBody);
        return nullptr;
    }
    if (world && !(*world = World())) return nullptr;
    return object;
}

void StepWorld(CRoomData* room, double speed, bool anyPath)
{
    if (room && room->physicsWorld) room->physicsWorld->Step(Physics_WholeSteps(speed), anyPath);
}

// ---- World ----------------------------------------------------------------------------

void WorldCreate(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    float scale = Float(args, 0);
    CRoomData* room = ActiveRoom;
    if (!room) {
        Report("No room is available to create a physics world for");
        return;
    }
    int32_t rate = Physics_FrameRate(room);
    if (room->physicsWorld) {
        room->physicsWorld->pixelToMetre = scale;
        room->physicsWorld->updateSpeed = rate;
        return;
    }
    room->physicsWorld = new CPhysicsWorld(scale, rate);
}

void WorldGravity(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsWorld* w = World()) w->SetGravity(Float(args, 0), Float(args, 1));
}

void WorldUpdateSpeed(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsWorld* w = World()) w->updateSpeed = VTGI32(args, 0);
}

void WorldUpdateIterations(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsWorld* w = World()) w->iterations = VTGI32(args, 0);
}

void WorldDrawDebug(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CPhysicsWorld* w = World()) PhysicsDebug_DrawWorld(w, VTGU32(args, 0));
}

void PauseEnable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CPhysicsWorld* w = Physics_ActiveWorld();
    if (!w) {
        Report("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    w->paused = VTGB(args, 0);
}

// ---- Fixtures -------------------------------------------------------------------------

void FixtureCreate(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, PhysicsFixture_Create()->id); }

template <typename Set>
void WithFixture(RValue* args, Set&& set)
{
    if (CPhysicsFixture* f = Fixture(args)) set(f);
}

void FixtureSetKinematic(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [](auto* f) { f->kinematic = true; }); }
void FixtureSetAwake(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->awake = VTGB(a, 1); }); }
void FixtureSetDensity(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->definition.density = Float(a, 1); }); }
void FixtureSetRestitution(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->definition.restitution = Float(a, 1); }); }
void FixtureSetFriction(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->definition.friction = Float(a, 1); }); }
void FixtureSetGroup(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->groupIndex = int16_t(VTGI32(a, 1)); }); }
void FixtureSetSensor(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->definition.isSensor = VTGB(a, 1); }); }
void FixtureSetLinearDamping(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->linearDamping = Float(a, 1); }); }
void FixtureSetAngularDamping(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { f->angularDamping = Float(a, 1); }); }

void FixtureSetCircle(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsFixture* f = Fixture(a);
    CPhysicsWorld* w = f ? World() : nullptr;
    if (w) PhysicsFixture_SetCircle(f, Metres(a, 1, w->pixelToMetre));
}

void FixtureSetBox(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsFixture* f = Fixture(a);
    CPhysicsWorld* w = f ? World() : nullptr;
    if (!w) return;
    // A negative half extent is taken by its size: Box2D would build the box
    // inside out (clockwise), with a negative area and mass.
    // A box of no area is taken: Box2D checks its area only in the mass of
    // a dynamic body (PhysicsFixture_SetBox).
    const float hw = std::fabs(Metres(a, 1, w->pixelToMetre)), hh = std::fabs(Metres(a, 2, w->pixelToMetre));
    PhysicsFixture_SetBox(f, hw, hh);
}

void FixtureSetEdge(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsFixture* f = Fixture(a);
    CPhysicsWorld* w = f ? World() : nullptr;
    if (!w) return;
    const float s = w->pixelToMetre;
    PhysicsFixture_SetEdge(f, Metres(a, 1, s), Metres(a, 2, s), Metres(a, 3, s), Metres(a, 4, s));
}

void FixtureSetPolygon(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [](auto* f) { PhysicsFixture_SetPolygon(f); }); }
void FixtureSetChain(RValue&, CInstance*, CInstance*, int, RValue* a) { WithFixture(a, [&](auto* f) { PhysicsFixture_SetChain(f, VTGB(a, 1)); }); }

void FixtureAddPoint(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsFixture* f = Fixture(a);
    CPhysicsWorld* w = f ? World() : nullptr;
    if (!w) return;
    if (!PhysicsFixture_AddPoint(f, Metres(a, 1, w->pixelToMetre), Metres(a, 2, w->pixelToMetre)))
        Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

void FixtureBind(RValue& result, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(result, PhysicsFixture_BindToTarget(VTGI32(a, 0), VTGI32(a, 1), self, other, 0.0f, 0.0f));
}

void FixtureBindExt(RValue& result, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(result, PhysicsFixture_BindToTarget(VTGI32(a, 0), VTGI32(a, 1), self, other, Float(a, 2), Float(a, 3)));
}

void FixtureDelete(RValue&, CInstance*, CInstance*, int, RValue* a) { PhysicsFixture_Delete(VTGI32(a, 0)); }

// ---- Bodies ---------------------------------------------------------------------------

template <void (CPhysicsObject::*Apply)(float, float, float, float)>
void ApplyAtPoint(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = nullptr;
    CPhysicsObject* o = Body(self, &w);
    if (!o) return;
    (o->*Apply)(Metres(a, 0, w->pixelToMetre), Metres(a, 1, w->pixelToMetre), Float(a, 2), Float(a, 3));
}

void ApplyAngularImpulse(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = nullptr;
    if (CPhysicsObject* o = Body(self, &w)) o->ApplyAngularImpulse(Float(a, 0));
}

void ApplyTorque(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    if (CPhysicsObject* o = Body(self, nullptr)) o->ApplyTorque(Float(a, 0));
}

void MassProperties(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = nullptr;
    CPhysicsObject* o = Body(self, &w);
    if (!o) return;
    o->SetMassData(Float(a, 0), Metres(a, 1, w->pixelToMetre), Metres(a, 2, w->pixelToMetre), Float(a, 3));
}

// The world first; an instance without a body draws nothing, silently.
void DrawDebug(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    CPhysicsWorld* w = World();
    if (w && self && self->physicsObject) PhysicsDebug_DrawObject(self->physicsObject, 1.0f / w->pixelToMetre);
}

void TestOverlap(RValue& result, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(result, 0);
    CPhysicsWorld* w = nullptr;
    if (!Body(self, &w)) return;
    const float x = Metres(a, 0, w->pixelToMetre), y = Metres(a, 1, w->pixelToMetre);
    const float angle = Radians(a, 2);
    int32_t target = VTGI32(a, 3);
    InstanceIterator it;
    InstanceIterator_Begin(&it, target, self, other, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it))
        if (i->Usable() && w->TestOverlap(self, i, x, y, angle)) {
            Real(result, 1);
            return;
        }
}

void RemoveFixture(RValue& result, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(result, -1);
    if (!Physics_ActiveWorld()) {
        Report("Cannot bind a fixture if no physics world exists for the current room");
        return;
    }
    int32_t index = VTGI32(a, 1);
    InstanceIterator it;
    InstanceIterator_Begin(&it, VTGI32(a, 0), self, other, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it))
        if (i->Usable() && i->physicsObject) Real(result, i->physicsObject->RemoveFixture(index) ? 1 : 0);
}

template <float (CPhysicsObject::*Get)(int32_t) const>
void FixtureGet(RValue& result, CInstance* self, CInstance*, int, RValue* a)
{
    Real(result, -1);
    CPhysicsWorld* w = nullptr;
    if (CPhysicsObject* o = Body(self, &w)) Real(result, (o->*Get)(VTGI32(a, 0)));
}

template <void (CPhysicsObject::*Set)(int32_t, float)>
void FixtureSet(RValue& result, CInstance* self, CInstance*, int, RValue* a)
{
    Real(result, 0);
    CPhysicsWorld* w = nullptr;
    if (CPhysicsObject* o = Body(self, &w)) (o->*Set)(VTGI32(a, 0), Float(a, 1));
}

// ---- Joints ---------------------------------------------------------------------------

// -1 self, -2 other, an object index (its first instance, descendants too) or
// an id. Any other negative value names no object: -3 is not "all" here.
CInstance* JointInstance(int32_t which, CInstance* self, CInstance* other)
{
    if (which == -1) return self;
    if (which == -2) return other;
    if (which < 0) return nullptr;
    // The first instance the target names, one destroyed this step included:
    // its body stands until the instance is removed, and its joints go with it.
    InstanceIterator it;
    InstanceIterator_Begin(&it, which, self, other, false);
    return InstanceIterator_Current(&it);
}

// Both bodies and the world, after the reports; null world on failure.
CPhysicsWorld* JointBodies(const char* name, RValue* a, CInstance* self, CInstance* other, b2Body** bodyA,
                           b2Body** bodyB)
{
    char text[256];
    int32_t first = VTGI32(a, 0), second = VTGI32(a, 1);
    CInstance* i1 = JointInstance(first, self, other);
    CInstance* i2 = JointInstance(second, self, other);
    if (!i1 || !i2) {
        std::snprintf(text, sizeof text, "Unable to find instance: %d", i1 ? second : first);
        Report(text);
        return nullptr;
    }
    CPhysicsWorld* w = Physics_ActiveWorld();
    if (!i1->physicsObject || !i2->physicsObject) {
        if (!w) {
            Report(kNoWorld);
        } else {
            std::snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
            Report(text);
        }
        return nullptr;
    }
    if (!w) {
        Report(kNoWorld);
        return nullptr;
    }
    *bodyA = i1->physicsObject->body;
    *bodyB = i2->physicsObject->body;
    PhysicsBody_Wake(*bodyA);
    PhysicsBody_Wake(*bodyB);
    return w;
}

b2Vec2 Point(RValue* a, int i, float s) { return b2Vec2(Metres(a, i, s), Metres(a, i + 1, s)); }

void Made(RValue& result, PhysicsJoint* joint) { Real(result, joint ? joint->id : -1); }

void JointDistance(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_distance_create", a, self, other, &A, &B);
    if (!w) return;
    b2DistanceJointDef d;
    d.Initialize(A, B, Point(a, 2, w->pixelToMetre), Point(a, 4, w->pixelToMetre));
    d.collideConnected = VTGB(a, 6);
    Made(r, PhysicsJoint_Create(w, d));
}

void JointRope(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_rope_distance_create", a, self, other, &A, &B);
    if (!w) return;
    b2DistanceJointDef d;
    d.bodyA = A;
    d.bodyB = B;
    d.localAnchorA = A->GetLocalPoint(Point(a, 2, w->pixelToMetre));
    d.localAnchorB = B->GetLocalPoint(Point(a, 4, w->pixelToMetre));
    d.length = Metres(a, 6, w->pixelToMetre);
    d.minLength = 0.0f;
    d.maxLength = d.length;
    d.collideConnected = VTGB(a, 7);
    Made(r, PhysicsJoint_Create(w, d, true));
}

void JointRevolute(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_revolute_create", a, self, other, &A, &B);
    if (!w) return;
    b2RevoluteJointDef d;
    d.Initialize(A, B, Point(a, 2, w->pixelToMetre));
    d.lowerAngle = Radians(a, 4);
    d.upperAngle = Radians(a, 5);
    d.enableLimit = VTGB(a, 6);
    d.maxMotorTorque = Float(a, 7);
    d.motorSpeed = Float(a, 8);
    d.enableMotor = VTGB(a, 9);
    d.collideConnected = VTGB(a, 10);
    Made(r, PhysicsJoint_Create(w, d));
}

// Box2D makes a prismatic joint's axis a unit axis by its length, whose sum
// of squares overflows for an axis longer than about 1.8e19 (a value beyond a
// float is infinite): the axis then becomes a zero axis, or one of no number
// that sends both bodies to no position. Such an axis is brought down to a
// length Box2D can take first, its direction kept; any other goes as given.
b2Vec2 PrismaticAxis(float x, float y)
{
    if (std::isfinite(x * x + y * y)) return b2Vec2(x, y);
    if (std::isinf(x) || std::isinf(y))
        return b2Vec2(std::isinf(x) ? std::copysign(1.0f, x) : 0.0f, std::isinf(y) ? std::copysign(1.0f, y) : 0.0f);
    const float longest = std::max(std::fabs(x), std::fabs(y));
    return b2Vec2(x / longest, y / longest);
}

void JointPrismatic(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_prismatic_create", a, self, other, &A, &B);
    if (!w) return;
    b2PrismaticJointDef d;
    // The axis as given: the joint makes it a unit axis itself (a zero axis
    // stays zero and so holds the bodies' turn but not their offset).
    d.Initialize(A, B, Point(a, 2, w->pixelToMetre), PrismaticAxis(Float(a, 4), Float(a, 5)));
    const float lower = Metres(a, 6, w->pixelToMetre), upper = Metres(a, 7, w->pixelToMetre);
    // Box2D as built here ends the program on its check that the lower limit
    // is not above the upper one: the joint is made with limits that pass it
    // and then given these (the check reported as Box2D reports it).
    d.lowerTranslation = lower;
    d.upperTranslation = lower <= upper ? upper : lower;
    d.enableLimit = VTGB(a, 8);
    d.maxMotorForce = Float(a, 9);
    d.motorSpeed = Float(a, 10);
    d.enableMotor = VTGB(a, 11);
    d.collideConnected = VTGB(a, 12);
    PhysicsJoint* joint = PhysicsJoint_Create(w, d);
    if (!(lower <= upper)) PhysicsJoint_SetTranslationLimits(joint, lower, upper);
    Made(r, joint);
}

void JointPulley(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_pulley_create", a, self, other, &A, &B);
    if (!w) return;
    const float s = w->pixelToMetre;
    const float ratio = Float(a, 10);
    // Box2D checks the ratio as the definition takes it (above its epsilon)
    // and, as built here, ends the program when it is not, where it would
    // report the check and go on with the ratio as given: the check is
    // reported as Box2D reports it, and the definition takes the ratio after
    // (nothing else of it depends on the ratio). The joint's own check of a
    // ratio of 0 is kept where the joint is made.
    const bool taken = ratio > b2_epsilon;
    PhysicsAssertHook(taken, L"ratio > b2_epsilon");
    b2PulleyJointDef d;
    d.Initialize(A, B, Point(a, 2, s), Point(a, 4, s), A->GetWorldPoint(Point(a, 6, s)), B->GetWorldPoint(Point(a, 8, s)),
                 taken ? ratio : 1.0f);
    d.ratio = ratio;
    d.collideConnected = VTGB(a, 11);
    Made(r, PhysicsJoint_Create(w, d));
}

void JointWheel(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_wheel_create", a, self, other, &A, &B);
    if (!w) return;
    b2WheelJointDef d;
    // The axis as given: its length scales the joint's translation and speed.
    d.Initialize(A, B, Point(a, 2, w->pixelToMetre), b2Vec2(Float(a, 4), Float(a, 5)));
    d.enableMotor = VTGB(a, 6);
    d.maxMotorTorque = Float(a, 7);
    d.motorSpeed = Float(a, 8);
    d.collideConnected = VTGB(a, 11);
    PhysicsJoint* j = PhysicsJoint_Create(w, d);
    PhysicsJoint_SetSpring(j, Float(a, 9), Float(a, 10));
    Made(r, j);
}

void JointGear(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    PhysicsJoint* j1 = PhysicsJoint_Find(VTGI32(a, 2));
    PhysicsJoint* j2 = PhysicsJoint_Find(VTGI32(a, 3));
    if (!j1 || !j2) {
        Report(kNoJoint);
        return;
    }
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_gear_create", a, self, other, &A, &B);
    if (!w) return;
    auto usable = [](b2Joint* j) { return j->GetType() == e_revoluteJoint || j->GetType() == e_prismaticJoint; };
    if (!usable(j1->joint) || !usable(j2->joint)) return;
    b2GearJointDef d;
    d.bodyA = A;
    d.bodyB = B;
    d.joint1 = j1->joint;
    d.joint2 = j2->joint;
    d.ratio = Float(a, 4);
    Made(r, PhysicsJoint_Create(w, d));
}

void JointWeld(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_weld_create", a, self, other, &A, &B);
    if (!w) return;
    b2WeldJointDef d;
    d.Initialize(A, B, Point(a, 2, w->pixelToMetre));
    d.referenceAngle = -Radians(a, 4);
    d.collideConnected = VTGB(a, 7);
    PhysicsJoint* j = PhysicsJoint_Create(w, d);
    PhysicsJoint_SetSpring(j, Float(a, 5), Float(a, 6));
    Made(r, j);
}

void JointFriction(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    Real(r, -1);
    b2Body *A, *B;
    CPhysicsWorld* w = JointBodies("physics_joint_friction_create", a, self, other, &A, &B);
    if (!w) return;
    b2FrictionJointDef d;
    d.Initialize(A, B, Point(a, 2, w->pixelToMetre));
    d.maxForce = Float(a, 4);
    d.maxTorque = Float(a, 5);
    d.collideConnected = VTGB(a, 6);
    Made(r, PhysicsJoint_Create(w, d));
}

PhysicsJoint* FoundJoint(RValue* a)
{
    PhysicsJoint* j = PhysicsJoint_Find(VTGI32(a, 0));
    if (!j) Report(kNoJoint);
    return j;
}

void JointEnableMotor(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (PhysicsJoint* j = FoundJoint(a)) PhysicsJoint_EnableMotor(j, VTGB(a, 1));
}

void JointGetValue(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (PhysicsJoint* j = FoundJoint(a)) Real(r, PhysicsJoint_GetValue(j, VTGI32(a, 1)));
}

void JointSetValue(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (PhysicsJoint* j = FoundJoint(a)) PhysicsJoint_SetValue(j, VTGI32(a, 1), Float(a, 2));
}

void JointDelete(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (World()) PhysicsJoint_Delete(VTGI32(a, 0));
}

struct Row {
    const char* name;
    BuiltinFunction entry;
    int arguments;
};

const Row kRows[] = {
    {"physics_world_create", WorldCreate, 1},
    {"physics_world_gravity", WorldGravity, 2},
    {"physics_world_update_speed", WorldUpdateSpeed, 1},
    {"physics_world_update_iterations", WorldUpdateIterations, 1},
    {"physics_world_draw_debug", WorldDrawDebug, 1},
    {"physics_pause_enable", PauseEnable, 1},
    {"physics_fixture_create", FixtureCreate, 0},
    {"physics_fixture_set_kinematic", FixtureSetKinematic, 1},
    {"physics_fixture_set_awake", FixtureSetAwake, 2},
    {"physics_fixture_set_density", FixtureSetDensity, 2},
    {"physics_fixture_set_restitution", FixtureSetRestitution, 2},
    {"physics_fixture_set_friction", FixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", FixtureSetGroup, 2},
    {"physics_fixture_set_sensor", FixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", FixtureSetLinearDamping, 2},
    {"physics_fixture_set_angular_damping", FixtureSetAngularDamping, 2},
    {"physics_fixture_set_circle_shape", FixtureSetCircle, 2},
    {"physics_fixture_set_box_shape", FixtureSetBox, 3},
    {"physics_fixture_set_edge_shape", FixtureSetEdge, 5},
    {"physics_fixture_set_polygon_shape", FixtureSetPolygon, 1},
    {"physics_fixture_set_chain_shape", FixtureSetChain, 2},
    {"physics_fixture_add_point", FixtureAddPoint, 3},
    {"physics_fixture_bind", FixtureBind, 2},
    {"physics_fixture_bind_ext", FixtureBindExt, 4},
    {"physics_fixture_delete", FixtureDelete, 1},
    {"physics_apply_force", ApplyAtPoint<&CPhysicsObject::ApplyForce>, 4},
    {"physics_apply_impulse", ApplyAtPoint<&CPhysicsObject::ApplyImpulse>, 4},
    {"physics_apply_angular_impulse", ApplyAngularImpulse, 1},
    {"physics_apply_local_force", ApplyAtPoint<&CPhysicsObject::ApplyLocalForce>, 4},
    {"physics_apply_local_impulse", ApplyAtPoint<&CPhysicsObject::ApplyLocalImpulse>, 4},
    {"physics_apply_torque", ApplyTorque, 1},
    {"physics_mass_properties", MassProperties, 4},
    {"physics_draw_debug", DrawDebug, 0},
    {"physics_test_overlap", TestOverlap, 4},
    {"physics_remove_fixture", RemoveFixture, 2},
    {"physics_get_friction", FixtureGet<&CPhysicsObject::GetFriction>, 1},
    {"physics_get_density", FixtureGet<&CPhysicsObject::GetDensity>, 1},
    {"physics_get_restitution", FixtureGet<&CPhysicsObject::GetRestitution>, 1},
    {"physics_set_friction", FixtureSet<&CPhysicsObject::SetFriction>, 2},
    {"physics_set_density", FixtureSet<&CPhysicsObject::SetDensity>, 2},
    {"physics_set_restitution", FixtureSet<&CPhysicsObject::SetRestitution>, 2},
    {"physics_joint_distance_create", JointDistance, 7},
    {"physics_joint_rope_create", JointRope, 8},
    {"physics_joint_revolute_create", JointRevolute, 11},
    {"physics_joint_prismatic_create", JointPrismatic, 13},
    {"physics_joint_pulley_create", JointPulley, 12},
    {"physics_joint_wheel_create", JointWheel, 12},
    {"physics_joint_gear_create", JointGear, 5},
    {"physics_joint_weld_create", JointWeld, 8},
    {"physics_joint_friction_create", JointFriction, 7},
    {"physics_joint_enable_motor", JointEnableMotor, 2},
    {"physics_joint_get_value", JointGetValue, 2},
    {"physics_joint_set_value", JointSetValue, 3},
    {"physics_joint_delete", JointDelete, 1},
};

}  // namespace

void Physics_RegisterBuiltins()
{
    Physics_InstallGameServices();
    Run_Services.physicsWorldStep = StepWorld;
    for (const Row& row : kRows) Code_Function_Register(row.name, row.entry, row.arguments, 0);
    PhysicsParticles_RegisterBuiltins();
}

void Physics_FreeAll()
{
    MPGrid_DestroyAll();
    PhysicsJoint_FreeAll();
    PhysicsFixture_FreeAll();
}
