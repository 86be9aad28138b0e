#include "engine/physics/physics_queries.h"

#include <cmath>

#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"

namespace {

// The static body belongs to an instance of the object or of a descendant
// (any static body when object is -1).
bool OfObject(const b2Body* body, int32_t object)
{
    if (object < 0) return true;
    const CInstance* instance = CPhysicsWorld::InstanceOf(body);
    if (!instance) return false;
    if (instance->object_index == object) return true;
    CObjectDef* definition = Object_Get(instance->object_index);
    return definition && definition->IsDescendantOf(object);
}

class PointQuery : public b2QueryCallback {
public:
    PointQuery(b2Body* mover, b2Vec2 point) : mover(mover), point(point) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->IsSensor() || fixture->GetBody()->GetType() != b2_staticBody || !fixture->TestPoint(point))
            return true;
        CPhysicsWorld::Filter filter;
        for (b2Fixture* own = mover->GetFixtureList(); own; own = own->GetNext())
            if (!own->IsSensor() && filter.ShouldCollide(fixture, own)) {
                found = true;
                return false;
            }
        return true;
    }

    b2Body* mover;
    b2Vec2 point;
    bool found = false;
};

// Whether a solid fixture of a static body that `own` collides with overlaps
// `own`'s shape placed at `at`.
class OverlapQuery : public b2QueryCallback {
public:
    OverlapQuery(b2Fixture* own, const b2Transform& at, int32_t object, int32_t exceptObject)
        : own(own), at(at), object(object), exceptObject(exceptObject)
    {
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->IsSensor() || fixture->GetBody()->GetType() != b2_staticBody) return true;
        if (!OfObject(fixture->GetBody(), object)) return true;
        if (exceptObject >= 0) {
            const CInstance* holder = CPhysicsWorld::InstanceOf(fixture->GetBody());
            if (holder && holder->object_index == exceptObject) return true;
        }
        CPhysicsWorld::Filter filter;
        if (!filter.ShouldCollide(fixture, own)) return true;
        const b2Shape* shape = fixture->GetShape();
        for (int32_t child = 0; child < shape->GetChildCount(); ++child)
            for (int32_t ownChild = 0; ownChild < own->GetShape()->GetChildCount(); ++ownChild)
                if (b2TestOverlap(shape, child, own->GetShape(), ownChild, fixture->GetBody()->GetTransform(), at)) {
                    found = true;
                    return false;
                }
        return true;
    }

    b2Fixture* own;
    b2Transform at;
    int32_t object;
    int32_t exceptObject;
    bool found = false;
};

// The body's transform with the instance standing at (x, y) (room pixels),
// its angle kept: the instance stands at the body's origin plus its offset
// turned with the body.
b2Transform BodyWhereInstanceStands(const CPhysicsWorld* world, const CPhysicsObject* object, float x, float y)
{
    const float a = object->body->GetAngle(), c = std::cos(a), s = std::sin(a);
    const float ox = object->offsetX * c - object->offsetY * s, oy = object->offsetX * s + object->offsetY * c;
    return b2Transform(b2Vec2((x - ox) * world->pixelToMetre, (y - oy) * world->pixelToMetre), b2Rot(a));
}

}  // namespace

bool Physics_BodyMeetsStaticBodyAt(const CInstance* instance, float x, float y, int32_t objectIndex,
                                   int32_t exceptObject)
{
    CPhysicsWorld* world = Physics_ActiveWorld();
    if (!world || !instance || !instance->physicsObject || !instance->physicsObject->body) return false;
    b2Body* body = instance->physicsObject->body;
    const b2Transform at = BodyWhereInstanceStands(world, instance->physicsObject, x, y);
    for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
        if (own->IsSensor()) continue;
        OverlapQuery query(own, at, objectIndex, exceptObject);
        for (int32_t child = 0; child < own->GetShape()->GetChildCount() && !query.found; ++child) {
            b2AABB box;
            own->GetShape()->ComputeAABB(&box, at, child);
            world->world->QueryAABB(&query, box);
        }
        if (query.found) return true;
    }
    return false;
}

bool Physics_PointInStaticBody(const CInstance* instance, float x, float y)
{
    CPhysicsWorld* world = Physics_ActiveWorld();
    if (!world || !instance || !instance->physicsObject || !instance->physicsObject->body) return false;
    const b2Vec2 point(x * world->pixelToMetre, y * world->pixelToMetre);
    PointQuery query(instance->physicsObject->body, point);
    b2AABB box;
    box.lowerBound = point;
    box.upperBound = point;
    world->world->QueryAABB(&query, box);
    return query.found;
}

bool Physics_BodyExtent(const CInstance* instance, float* left, float* top, float* right, float* bottom)
{
    CPhysicsWorld* world = Physics_ActiveWorld();
    if (!world || !instance || !instance->physicsObject || !instance->physicsObject->body) return false;
    b2Body* body = instance->physicsObject->body;
    const b2Transform at = BodyWhereInstanceStands(world, instance->physicsObject, 0, 0);
    bool any = false;
    b2AABB all;
    for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
        if (own->IsSensor()) continue;
        for (int32_t child = 0; child < own->GetShape()->GetChildCount(); ++child) {
            b2AABB box;
            own->GetShape()->ComputeAABB(&box, at, child);
            if (any) all.Combine(box);
            else all = box;
            any = true;
        }
    }
    if (!any) return false;
    const float k = 1.0f / world->pixelToMetre;
    *left = all.lowerBound.x * k;
    *top = all.lowerBound.y * k;
    *right = all.upperBound.x * k;
    *bottom = all.upperBound.y * k;
    return true;
}

int Physics_StaticContactNormals(const CInstance* instance, float* nx, float* ny, int most, int32_t objectIndex)
{
    CPhysicsWorld* world = Physics_ActiveWorld();
    if (!world || !instance || !instance->physicsObject || !instance->physicsObject->body) return 0;
    b2Body* body = instance->physicsObject->body;
    int count = 0;
    for (b2ContactEdge* edge = body->GetContactList(); edge && count < most; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        const bool ownIsA = contact->GetFixtureA()->GetBody() == body;
        const b2Fixture* own = ownIsA ? contact->GetFixtureA() : contact->GetFixtureB();
        const b2Fixture* other = ownIsA ? contact->GetFixtureB() : contact->GetFixtureA();
        if (own->IsSensor() || other->IsSensor() || other->GetBody()->GetType() != b2_staticBody) continue;
        if (!OfObject(other->GetBody(), objectIndex)) continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // The manifold's normal points from fixture A into fixture B.
        const float sign = ownIsA ? 1.0f : -1.0f;
        nx[count] = sign * manifold.normal.x;
        ny[count] = sign * manifold.normal.y;
        ++count;
    }
    return count;
}
