#include "engine/physics/physics_queries.h"

#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/world/instance.h"

namespace {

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

}  // namespace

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

int Physics_StaticContactNormals(const CInstance* instance, float* nx, float* ny, int most)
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
