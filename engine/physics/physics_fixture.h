// Fixture definitions: a shape with its material, sensor flag, collision
// group and the body settings that apply when the definition makes a body.
// Scripts build them with the physics_fixture_* built-ins and bind them to
// instances; definitions live in one global map by id for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

struct CInstance;

enum class FixtureShape : int32_t { NONE, CIRCLE, BOX, EDGE, POLYGON, CHAIN };

struct CPhysicsFixture {
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool awake = true;
    std::vector<b2Vec2> points;   // metres
    int32_t pointCapacity = 0;
    bool kinematic = false;
    bool chainLoop = false;
    int32_t id = 0;
    b2FixtureDef definition;      // shape points at the owned shape below
    FixtureShape kind = FixtureShape::NONE;
    std::unique_ptr<b2Shape> shape;
    int16_t groupIndex = 0;       // the collision group; our filter keeps 32-bit bits beside it
};

constexpr int32_t FIXTURE_POLYGON_MAX_POINTS = 8;

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Get(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_FreeAll();

void PhysicsFixture_SetCircle(CPhysicsFixture* fixture, float radius);
void PhysicsFixture_SetBox(CPhysicsFixture* fixture, float halfWidth, float halfHeight);
// The mass Box2D gives a shape, its checks unreported: for sums made before
// Box2D's own, which report them.
void PhysicsShape_ComputeMassUnreported(const b2Shape* shape, b2MassData* massData, float density);
void PhysicsFixture_SetEdge(CPhysicsFixture* fixture, float x1, float y1, float x2, float y2);
void PhysicsFixture_SetPolygon(CPhysicsFixture* fixture);
void PhysicsFixture_SetChain(CPhysicsFixture* fixture, bool loop);
// False for a ninth polygon point, a concave or anticlockwise polygon (after
// reporting it) and for shapes that take no points.
bool PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);
// Hands the collected points to the shape before a bind; false (after the
// report) when they cannot make one.
bool PhysicsFixture_PrepareShape(CPhysicsFixture* fixture, CInstance* instance);
// Binds the definition to every instance of a target; the last fixture
// index, or -1.
int32_t PhysicsFixture_BindToTarget(int32_t id, int32_t target, CInstance* self, CInstance* other, float offsetX,
                                    float offsetY);
