// The engine's side of physics: the room's world, the body an instance of a
// physics object gets from its object's shape, and the phy_* variables.
#include <cmath>
#include <cstdio>

#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joints.h"
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/error_report.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

CPhysicsWorld* PhysicsWorld_Owning(const b2World* world);

namespace {

constexpr double kPiSingle = 3.1415927f;

void ReportFor(const char* format, const CInstance* instance, bool fatal)
{
    char text[512];
    const char* name = instance->object && instance->object->name ? instance->object->name : "<undefined>";
    std::snprintf(text, sizeof text, format, name);
    Error_ReportRuntime(text, fatal);
}

}  // namespace

// ---- The room's world -----------------------------------------------------------------

void Physics_RoomWorldCreate(CRoomData* room)
{
    Physics_RoomWorldDestroy(room);
    // The rate the world step is given: in layer mode the game clock's, which
    // a script may have changed since the archive set it.
    room->physicsWorld = new CPhysicsWorld(room->pixelsToMetres, Physics_FrameRate(room));
    room->physicsWorld->SetGravity(float(room->gravityX), float(room->gravityY));
}

void Physics_RoomWorldCopy(CRoomData* room, const CRoomData* source)
{
    Physics_RoomWorldDestroy(room);
    if (source && source->physicsWorld) room->physicsWorld = new CPhysicsWorld(*source->physicsWorld);
}

void Physics_RoomWorldDestroy(CRoomData* room)
{
    if (!room || !room->physicsWorld) return;
    CPhysicsWorld* world = room->physicsWorld;
    room->physicsWorld = nullptr;
    if (ActiveRoom == room) world->DestroyRoomBodies(room);
    delete world;
}

// ---- Instance bodies -------------------------------------------------------------------

void Physics_CreateInstanceBody(CInstance* instance, CRoomData* room)
{
    CPhysicsWorld* world = room ? room->physicsWorld : nullptr;
    CObjectDef* object = instance->object;
    if (!world || !object) return;
    const float scale = world->pixelToMetre;
    const float* p = object->shapePoints;
    const int32_t count = p ? object->shapePointCount : 0;
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    float offsetX = 0.0f, offsetY = 0.0f;
    if (object->physicsShape == 0) {
        if (count < 2) {
            ReportFor("Corrupt shape data for %s\n", instance, false);
            PhysicsFixture_Delete(fixture->id);
            return;
        }
        float s = instance->image_xscale;
        if (std::fabs(instance->image_xscale - instance->image_yscale) >= 0.0001f) {
            ReportFor("Image scale for physics object using circle collision should not vary across axes: %s\n",
                      instance, false);
            s = 1.0f;
        }
        offsetX = -p[0] * s;
        offsetY = -p[1] * s;
        PhysicsFixture_SetCircle(fixture, p[2] * s * scale);
    } else {
        PhysicsFixture_SetPolygon(fixture);
        const float xs = instance->image_xscale, ys = instance->image_yscale;
        const bool mirrored = xs * ys < 0.0f;
        for (int32_t k = 0; k < count; ++k) {
            int32_t i = mirrored ? count - 1 - k : k;
            PhysicsFixture_AddPoint(fixture, p[2 * i] * xs * scale, p[2 * i + 1] * ys * scale);
        }
    }
    fixture->definition.density = object->density;
    fixture->definition.restitution = object->restitution;
    fixture->definition.friction = object->friction;
    fixture->definition.isSensor = object->physicsSensor != 0;
    fixture->groupIndex = int16_t(object->collisionGroup);
    fixture->linearDamping = object->linearDamping;
    fixture->angularDamping = object->angularDamping;
    fixture->awake = object->awake != 0;
    fixture->kinematic = object->kinematic != 0;
    world->BindFixture(fixture, instance, offsetX, offsetY);
    PhysicsFixture_Delete(fixture->id);
}

void Physics_DestroyInstanceBody(CInstance* instance)
{
    CPhysicsObject* object = instance ? instance->physicsObject : nullptr;
    if (!object) return;
    if (object->body) {
        // Through the world that holds the body: at the end of a kept room or
        // of the game that is not always the active room's, and a body
        // destroyed through another world would be unlinked from a list it is
        // not in.
        if (CPhysicsWorld* world = PhysicsWorld_Owning(object->body->GetWorld())) {
            // An object change and a rebuild of the body come here too, and
            // take the body's joints out of the id map as the instance's end
            // does: Box2D destroys them with the body, and an id left naming
            // one would lead the joint built-ins to freed memory.
            PhysicsJoint_DeleteAttached(world, object->body);
            world->DestroyBody(object);
        }
    }
    delete object;
    instance->physicsObject = nullptr;
}

// Mend: a deactivated instance kept its body in the world: asleep it went on
// falling, its instance moved with it, and its contacts ran its collision
// events, as they ran other instances' with it. Its body is disabled while
// it sleeps (Box2D keeps it where it is, with its velocity, and takes it out
// of every contact and query), and woken it takes up what phy_active says.
// The world never steps while a script runs (collision events come after
// its step), so Box2D's lock is never met here.
void Physics_FollowInstanceActivation(CInstance* instance)
{
    CPhysicsObject* object = instance ? instance->physicsObject : nullptr;
    if (!object || !object->body) return;
    object->body->SetEnabled(object->active && !instance->deactivated);
}

// ---- phy_* variables -------------------------------------------------------------------

bool Physics_GetInstanceVariable(CInstance* instance, int32_t variable, int32_t arrayIndex, double* out)
{
    CPhysicsWorld* world = Physics_ActiveWorld();
    float x = 0.0f, y = 0.0f;
    switch (variable) {
    case PHY_COLLISION_POINTS:
        if (!world) return false;
        *out = world->GetCollisionPointCount(instance);
        return true;
    case PHY_COLLISION_X:
    case PHY_COLLISION_Y:
        if (!world || !world->GetCollisionPoint(instance, arrayIndex, &x, &y)) return false;
        *out = variable == PHY_COLLISION_X ? x : y;
        return true;
    case PHY_COL_NORMAL_X:
    case PHY_COL_NORMAL_Y:
        if (!world || !world->GetCollisionNormal(instance, arrayIndex, &x, &y)) return false;
        *out = variable == PHY_COL_NORMAL_X ? x : y;
        return true;
    default:
        break;
    }
    CPhysicsObject* object = instance ? instance->physicsObject : nullptr;
    if (!object || !object->body) return false;
    const b2Body* body = object->body;
    const double s = world ? world->pixelToMetre : 1.0;
    // Speeds per step: with no whole step a second (a layer game's clock
    // below one frame) the world does not step, and a body moves nothing per
    // step, where its velocity over 0 would read as infinite (not a number
    // at rest).
    const double n = Physics_FrameRate(ActiveRoom);
    switch (variable) {
    case PHY_ROTATION: *out = body->GetAngle() * 180.0 / kPiSingle; return true;
    case PHY_POSITION_X: *out = body->GetPosition().x / s; return true;
    case PHY_POSITION_Y: *out = body->GetPosition().y / s; return true;
    case PHY_ANGULAR_VELOCITY: *out = body->GetAngularVelocity() * 180.0 / kPiSingle; return true;
    case PHY_LINEAR_VELOCITY_X: *out = body->GetLinearVelocity().x / s; return true;
    case PHY_LINEAR_VELOCITY_Y: *out = body->GetLinearVelocity().y / s; return true;
    case PHY_SPEED_X: *out = n ? body->GetLinearVelocity().x / s / n : 0.0; return true;
    case PHY_SPEED_Y: *out = n ? body->GetLinearVelocity().y / s / n : 0.0; return true;
    case PHY_SPEED: {
        double vx = n ? body->GetLinearVelocity().x / s / n : 0.0, vy = n ? body->GetLinearVelocity().y / s / n : 0.0;
        *out = std::sqrt(vx * vx + vy * vy);
        return true;
    }
    case PHY_ANGULAR_DAMPING: *out = body->GetAngularDamping(); return true;
    case PHY_LINEAR_DAMPING: *out = body->GetLinearDamping(); return true;
    case PHY_BULLET: *out = body->IsBullet() ? 1 : 0; return true;
    case PHY_FIXED_ROTATION: *out = body->IsFixedRotation() ? 1 : 0; return true;
    // Mend: what the script set, also while a deactivation holds the body
    // disabled (the body's flag read 0 for every sleeper).
    case PHY_ACTIVE: *out = object->active ? 1 : 0; return true;
    case PHY_MASS: *out = body->GetMass(); return true;
    case PHY_INERTIA: *out = body->GetInertia(); return true;
    case PHY_COM_X: *out = body->GetWorldCenter().x / s; return true;
    case PHY_COM_Y: *out = body->GetWorldCenter().y / s; return true;
    case PHY_DYNAMIC: *out = body->GetType() == b2_dynamicBody ? 1 : 0; return true;
    case PHY_KINEMATIC: *out = body->GetType() == b2_kinematicBody ? 1 : 0; return true;
    case PHY_SLEEPING: *out = body->IsAwake() ? 0 : 1; return true;
    case PHY_POSITION_XPREVIOUS: *out = object->previousX / s; return true;
    case PHY_POSITION_YPREVIOUS: *out = object->previousY / s; return true;
    default: return false;
    }
}

bool Physics_SetInstanceVariable(CInstance* instance, int32_t variable, double value)
{
    CPhysicsObject* object = instance ? instance->physicsObject : nullptr;
    if (!object || !object->body) return false;
    b2Body* body = object->body;
    CPhysicsWorld* world = Physics_ActiveWorld();
    const float s = world ? world->pixelToMetre : 1.0f;
    const float n = float(Physics_FrameRate(ActiveRoom));
    const b2Vec2 at = body->GetPosition();
    const b2Vec2 v = body->GetLinearVelocity();
    const float f = float(value);
    switch (variable) {
    case PHY_ROTATION: object->SetRotation(f); return true;
    case PHY_POSITION_X: object->SetPosition(f * s, at.y); return true;
    case PHY_POSITION_Y: object->SetPosition(at.x, f * s); return true;
    case PHY_ANGULAR_VELOCITY: object->SetAngularVelocity(f); return true;
    case PHY_LINEAR_VELOCITY_X: object->SetLinearVelocity(f * s, v.y); return true;
    case PHY_LINEAR_VELOCITY_Y: object->SetLinearVelocity(v.x, f * s); return true;
    case PHY_SPEED_X: object->SetLinearVelocity(f * s * n, v.y); return true;
    case PHY_SPEED_Y: object->SetLinearVelocity(v.x, f * s * n); return true;
    case PHY_ANGULAR_DAMPING: body->SetAngularDamping(f); return true;
    case PHY_LINEAR_DAMPING: body->SetLinearDamping(f); return true;
    case PHY_BULLET: body->SetBullet(value > 0.5); return true;
    case PHY_FIXED_ROTATION: PhysicsBody_SetFixedRotation(body, value > 0.5); return true;
    // Mend: kept for the instance's waking; set on while it sleeps, it
    // enabled the sleeper's body, and set off, waking enabled it again.
    case PHY_ACTIVE:
        object->active = value > 0.5;
        Physics_FollowInstanceActivation(instance);
        return true;
    default: return false;
    }
}
