#include "engine/physics/physics_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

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

// What b2PolygonShape::Set makes of the points (at most 8): the polygon of
// their hull or, after a failed check, a 2 x 2 metre box (the points weld to
// fewer than three, or their hull has fewer than three corners); or nothing
// it can finish: a hull it cannot close within its buffer, which it would
// write past, or one without area, which its centroid and its mass divide
// by. Box2D as built here ends the program on each such check, where it
// would report it and go on: the outcome is found first, by its own steps
// and sums, so that it is never called on points it would stop on.
enum class PolygonHull { POLYGON, BOX, NONE };

PolygonHull PolygonHullOf(const b2Vec2* points, int32 count)
{
    b2Vec2 ps[b2_maxPolygonVertices];
    int32 n = 0;
    for (int32 i = 0; i < count && i < b2_maxPolygonVertices; ++i) {
        bool unique = true;
        for (int32 j = 0; j < n && unique; ++j)
            unique = b2DistanceSquared(points[i], ps[j]) >= (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return PolygonHull::BOX;
    // Gift wrapping from the rightmost point (the lowest of those).
    int32 i0 = 0;
    float x0 = ps[0].x;
    for (int32 i = 1; i < n; ++i)
        if (ps[i].x > x0 || (ps[i].x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = ps[i].x;
        }
    int32 hull[b2_maxPolygonVertices];
    int32 m = 0;
    for (int32 ih = i0;;) {
        if (m == b2_maxPolygonVertices) return PolygonHull::NONE;
        hull[m] = ih;
        int32 ie = 0;
        for (int32 j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return PolygonHull::BOX;
    // The area as the centroid and the mass sum it: triangles from the first corner.
    const b2Vec2 s = ps[hull[0]];
    float area = 0.0f;
    for (int32 i = 0; i < m; ++i) {
        const b2Vec2 e1 = ps[hull[i]] - s;
        const b2Vec2 e2 = (i + 1 < m ? ps[hull[i + 1]] : ps[hull[0]]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area > b2_epsilon ? PolygonHull::POLYGON : PolygonHull::NONE;
}

// Box2D as built here ends the program when a chain fails one of its checks
// (two points at least, three for a loop; each point farther than
// b2_linearSlop from the one before), and leaves a loop of fewer than three
// points empty, where it would report the check and go on with the points as
// given: a chain of one point has no edge and collides with nothing, a loop
// of one or two points closes back onto its start, an edge between points
// that close is no worse than a point. Each check is reported through the
// physics assertion hook as Box2D reports it, and the chain keeps the points
// as Box2D keeps them.
const wchar_t* const ChainCountCheck = L"count >= 2";
const wchar_t* const LoopCountCheck = L"count >= 3";
const wchar_t* const ChainPointsCheck =
    L"b2DistanceSquared(vertices[i-1], vertices[i]) > b2_linearSlop * b2_linearSlop";
const wchar_t* const LoopPointsCheck = L"b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop";

// True when every point lies apart from the one before; each pair that does
// not is reported.
bool PointsApart(const b2Vec2* p, int32 n, const wchar_t* check)
{
    bool apart = true;
    for (int32 i = 1; i < n; ++i) {
        const bool pairApart = b2DistanceSquared(p[i - 1], p[i]) > b2_linearSlop * b2_linearSlop;
        PhysicsAssertHook(pairApart, check);
        apart = apart && pairApart;
    }
    return apart;
}

// The vertices as b2ChainShape::CreateChain stores them.
void KeepChain(b2ChainShape* chain, const b2Vec2* p, int32 n, const b2Vec2& prev, const b2Vec2& next)
{
    chain->m_count = n;
    chain->m_vertices = static_cast<b2Vec2*>(b2Alloc(n * int32(sizeof(b2Vec2))));
    std::memcpy(chain->m_vertices, p, size_t(n) * sizeof(b2Vec2));
    chain->m_prevVertex = prev;
    chain->m_nextVertex = next;
}

// b2ChainShape::CreateChain with its checks reported: called when they pass,
// the points kept as it keeps them when one fails.
void CreateChainChecked(b2ChainShape* chain, const b2Vec2* p, int32 n, const b2Vec2& prev, const b2Vec2& next)
{
    PhysicsAssertHook(n >= 2, ChainCountCheck);
    if (PointsApart(p, n, ChainPointsCheck) && n >= 2) chain->CreateChain(p, n, prev, next);
    else KeepChain(chain, p, n, prev, next);
}

// A chain definition's shape. Box2D copies a shape into every fixture made
// from it, a chain with CreateChain and its checks, which would end the
// program on points this definition kept past them: the copy is made as
// that call makes it, its checks reported.
class DefinitionChainShape final : public b2ChainShape {
public:
    b2Shape* Clone(b2BlockAllocator* allocator) const override
    {
        auto* clone = new (allocator->Allocate(sizeof(b2ChainShape))) b2ChainShape();
        CreateChainChecked(clone, m_vertices, m_count, m_prevVertex, m_nextVertex);
        return clone;
    }
};

// A box. Box2D takes a box of no area (a side of 0, or too small for its
// sums) on a body of any kind, and uses it as any other shape; only the mass
// of a dynamic body, which it sums from its fixtures of some density, divides
// by the box's area, after checking that it is not too small. The Box2D built
// here ends the program on that check, where it would report it and go on
// with a centre of no number. The check is reported as Box2D reports it, each
// time Box2D sums the mass, and the box then gives the mass of its area
// (none, for no area) at its own centre, without the division.
class BoxShape final : public b2PolygonShape {
public:
    b2Shape* Clone(b2BlockAllocator* allocator) const override
    {
        return new (allocator->Allocate(sizeof(b2PolygonShape))) BoxShape(*this);
    }
    void ComputeMass(b2MassData* massData, float density) const override
    {
        const bool hasArea = MassOf(massData, density);
        PhysicsAssertHook(hasArea, L"area > b2_epsilon");
    }
    // The mass as above, unreported; false when Box2D's check fails.
    bool MassOf(b2MassData* massData, float density) const
    {
        // Box2D's area, summed as it sums it: triangles from the first corner.
        const b2Vec2 s = m_vertices[0];
        float area = 0.0f, I = 0.0f;
        for (int32 i = 0; i < m_count; ++i) {
            const b2Vec2 e1 = m_vertices[i] - s;
            const b2Vec2 e2 = (i + 1 < m_count ? m_vertices[i + 1] : m_vertices[0]) - s;
            const float D = b2Cross(e1, e2);
            area += 0.5f * D;
            const float intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
            const float inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
            I += (0.25f * (1.0f / 3.0f) * D) * (intx2 + inty2);
        }
        const bool checked = area > b2_epsilon;
        if (checked && std::isfinite(area)) {
            b2PolygonShape::ComputeMass(massData, density);
            // Box2D sums the centre in cubes of the sides, which may pass a
            // float where the area does not (sides of 1e14 metres), and the
            // inertia in their fourth powers (sides of 1e11 metres).
            if (std::isfinite(massData->center.x) && std::isfinite(massData->center.y) && std::isfinite(massData->I))
                return true;
        }
        // A box of infinite sides (a size beyond a float) has an area of no
        // number, and one of sides within a float may have an area, or only
        // the sums of its centre or its inertia, beyond one, which passes the
        // check but gives Box2D's centre or inertia no number: it weighs
        // nothing, as one of no area.
        const bool summed = std::isfinite(area) && std::isfinite(I);
        massData->mass = summed ? density * area : 0.0f;
        massData->center = m_centroid;
        const b2Vec2 fromCorner = m_centroid - s;
        massData->I = summed ? density * I + massData->mass * (b2Dot(m_centroid, m_centroid) -
                                                               b2Dot(fromCorner, fromCorner))
                             : 0.0f;
        return checked;
    }
};
static_assert(sizeof(BoxShape) == sizeof(b2PolygonShape), "Box2D frees a polygon's copy by the polygon's size");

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
    auto* box = new BoxShape();
    box->SetAsBox(halfWidth, halfHeight);
    ReplaceShape(f, FixtureShape::BOX, box);
    f->points.clear();
    f->points.shrink_to_fit();
    f->pointCapacity = 0;
}

bool PhysicsShape_ComputeMassUnreported(const b2Shape* shape, b2MassData* massData, float density)
{
    if (const auto* box = dynamic_cast<const BoxShape*>(shape)) return box->MassOf(massData, density);
    shape->ComputeMass(massData, density);
    return true;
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
    ReplaceShape(f, FixtureShape::CHAIN, new DefinitionChainShape());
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
        // Points Box2D cannot finish a polygon of are refused as too few are.
        const PolygonHull hull = f->points.size() <= 2 ? PolygonHull::NONE
                                                        : PolygonHullOf(f->points.data(), int32(f->points.size()));
        if (hull == PolygonHull::NONE) {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", ObjectName(instance));
            Error_ReportRuntime(text, true);
            return false;
        }
        auto* polygon = static_cast<b2PolygonShape*>(f->shape.get());
        if (hull == PolygonHull::BOX) {
            // Flat or welded points: Box2D's check is reported, and its box kept.
            PhysicsAssertHook(false, L"false");
            polygon->SetAsBox(1.0f, 1.0f);
        } else {
            polygon->Set(f->points.data(), int32_t(f->points.size()));
        }
    } else if (f->kind == FixtureShape::CHAIN) {
        const std::vector<b2Vec2>& p = f->points;
        const int32 n = int32(p.size());
        // No point to build from, refused as a polygon of too few points is:
        // an open chain of none has -1 edges, and a fixture made of it asks
        // the allocator for a negative size; a loop of none would close onto
        // a start it does not have, read from past its point list.
        if (n < 1) {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in chain shape fixture for %s", ObjectName(instance));
            Error_ReportRuntime(text, true);
            return false;
        }
        // Rebuilt on every bind, so one definition can be bound again.
        auto* chain = static_cast<b2ChainShape*>(f->shape.get());
        chain->Clear();
        if (f->chainLoop) {
            PhysicsAssertHook(n >= 3, LoopCountCheck);
            if (PointsApart(p.data(), n, LoopPointsCheck) && n >= 3) {
                chain->CreateLoop(p.data(), n);
            } else {
                std::vector<b2Vec2> closed(p);
                closed.push_back(p[0]);
                KeepChain(chain, closed.data(), n + 1, closed[size_t(n) - 1], closed[1]);
            }
        } else {
            // The ends carry on straight past the first and the last point
            // (a chain of one point has no edge for them to carry on).
            const b2Vec2 prev = n >= 2 ? 2.0f * p[0] - p[1] : p[0];
            const b2Vec2 next = n >= 2 ? 2.0f * p[size_t(n) - 1] - p[size_t(n) - 2] : p[0];
            CreateChainChecked(chain, p.data(), n, prev, next);
        }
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
