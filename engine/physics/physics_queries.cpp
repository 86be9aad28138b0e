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
