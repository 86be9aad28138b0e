#include "engine/physics/physics_fixture.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/physics/physics_world.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/object.h"

namespace {

std::map<int32_t, CPhysicsFixture*> Fixtures;
int32_t NextFixtureId = 1;

const char* ObjectName(const CInstance* instance)
{
    return instance && instance->object && instance->object->name ? instance->object->name : "<undefined>";
}

void ReplaceShape(CPhysicsFixture* f, FixtureShape kind, b2Shape* shape)
{
    f->kind = kind;
    f->shape.reset(shape);
    f->definition.shape = shape;
}

// Points closer than Box2D welds together, or a hull without area: Box2D
// would quietly put a 2 x 2 metre box in its place.
bool DegeneratePolygon(const std::vector<b2Vec2>& p)
{
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j)
            if (b2DistanceSquared(p[i], p[j]) < weld * weld) return true;
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) area += b2Cross(p[i], p[(i + 1) % p.size()]);
    return std::fabs(area) * 0.5f <= b2_epsilon;
}

bool DegenerateChain(const std::vector<b2Vec2>& p, bool loop)
{
    if (p.size() < (loop ? 3u : 2u)) return true;
    for (size_t i = 1; i < p.size(); ++i)
        if (b2DistanceSquared(p[i - 1], p[i]) <= b2_linearSlop * b2_linearSlop) return true;
    return loop && b2DistanceSquared(p.front(), p.back()) <= b2_linearSlop * b2_linearSlop;
}

}  // namespace

CPhysicsFixture* PhysicsFixture_Create()
{
    auto* f = new CPhysicsFixture();
    f->id = NextFixtureId++;
    f->definition.friction = 0.2f;
    f->definition.restitution = 0.0f;
    f->definition.density = 0.0f;
    f->definition.isSensor = false;
    Fixtures[f->id] = f;
    return f;
}

CPhysicsFixture* PhysicsFixture_Get(int32_t id)
{
    auto it = Fixtures.find(id);
    return it == Fixtures.end() ? nullptr : it->second;
}

bool PhysicsFixture_Delete(int32_t id)
{
    auto it = Fixtures.find(id);
    if (it == Fixtures.end()) return false;
    delete it->second;
    Fixtures.erase(it);
    return true;
}

void PhysicsFixture_FreeAll()
{
    for (auto& entry : Fixtures) delete entry.second;
    Fixtures.clear();
    // No id is held any more: the next fixture is numbered as at start-up.
    NextFixtureId = 1;
}

void PhysicsFixture_SetCircle(CPhysicsFixture* f, float radius)
{
    auto* circle = new b2CircleShape();
    circle->m_radius = radius;
    ReplaceShape(f, FixtureShape::CIRCLE, circle);
    f->points.clear();
    f->points.shrink_to_fit();
    f->pointCapacity = 0;
}

void PhysicsFixture_SetBox(CPhysicsFixture* f, float halfWidth, float halfHeight)
{
    auto* box = new b2PolygonShape();
    box->SetAsBox(halfWidth, halfHeight);
    ReplaceShape(f, FixtureShape::BOX, box);
    f->points.clear();
    f->points.shrink_to_fit();
    f->pointCapacity = 0;
}

void PhysicsFixture_SetEdge(CPhysicsFixture* f, float x1, float y1, float x2, float y2)
{
    auto* edge = new b2EdgeShape();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    ReplaceShape(f, FixtureShape::EDGE, edge);
    f->points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
    f->pointCapacity = 2;
}

void PhysicsFixture_SetPolygon(CPhysicsFixture* f)
{
    ReplaceShape(f, FixtureShape::POLYGON, new b2PolygonShape());
    f->points.clear();
    f->pointCapacity = 8;
}

void PhysicsFixture_SetChain(CPhysicsFixture* f, bool loop)
{
    ReplaceShape(f, FixtureShape::CHAIN, new b2ChainShape());
    f->chainLoop = loop;
    f->points.clear();
    f->pointCapacity = 8;
}

bool PhysicsFixture_AddPoint(CPhysicsFixture* f, float x, float y)
{
    if (f->kind == FixtureShape::CHAIN) {
        if (int32_t(f->points.size()) >= f->pointCapacity) f->pointCapacity = f->pointCapacity * 3 / 2;
        f->points.emplace_back(x, y);
        return true;
    }
    if (f->kind != FixtureShape::POLYGON) return false;
    if (f->points.size() >= size_t(FIXTURE_POLYGON_MAX_POINTS)) return false;
    f->points.emplace_back(x, y);
    const std::vector<b2Vec2>& p = f->points;
    if (p.size() < 3) return true;
    for (size_t i = 0; i < p.size(); ++i) {
        const b2Vec2& a = p[i];
        const b2Vec2& b = p[(i + 1) % p.size()];
        for (size_t j = 0; j < p.size(); ++j) {
            if (j == i || j == (i + 1) % p.size()) continue;
            float side = (p[j].y - a.y) * (b.x - a.x) - (p[j].x - a.x) * (b.y - a.y);
            if (side <= -0.00001f) {
                Error_Runtime("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", f->id);
                return false;
            }
        }
    }
    return true;
}

bool PhysicsFixture_PrepareShape(CPhysicsFixture* f, CInstance* instance)
{
    if (f->kind == FixtureShape::POLYGON) {
        if (f->points.size() <= 2 || DegeneratePolygon(f->points)) {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", ObjectName(instance));
            Error_ReportRuntime(text, true);
            return false;
        }
        static_cast<b2PolygonShape*>(f->shape.get())->Set(f->points.data(), int32_t(f->points.size()));
    } else if (f->kind == FixtureShape::CHAIN) {
        if (DegenerateChain(f->points, f->chainLoop)) {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in chain shape fixture for %s", ObjectName(instance));
            Error_ReportRuntime(text, true);
            return false;
        }
        // Rebuilt on every bind, so one definition can be bound again.
        auto* chain = static_cast<b2ChainShape*>(f->shape.get());
        chain->Clear();
        const std::vector<b2Vec2>& p = f->points;
        const size_t n = p.size();
        if (f->chainLoop) chain->CreateLoop(p.data(), int32_t(n));
        else chain->CreateChain(p.data(), int32_t(n), 2.0f * p[0] - p[1], 2.0f * p[n - 1] - p[n - 2]);
    }
    return true;
}

int32_t PhysicsFixture_BindToTarget(int32_t id, int32_t target, CInstance* self, CInstance* other, float offsetX,
                                    float offsetY)
{
    CPhysicsFixture* f = PhysicsFixture_Get(id);
    if (!f) {
        Error_ReportRuntime("The physics fixture does not exist", false);
        return -1;
    }
    CPhysicsWorld* world = Physics_ActiveWorld();
    if (!world) {
        Error_ReportRuntime("Cannot bind a fixture if no physics world exists for the current room", false);
        return -1;
    }
    int32_t result = -1;
    InstanceIterator it;
    InstanceIterator_Begin(&it, target, self, other, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it))
        if (i->Usable()) result = world->BindFixture(f, i, offsetX, offsetY);
    return result;
}
