#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/console.h"
#include "engine/physics/chain_contacts.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joints.h"
#include "engine/physics/physics_object.h"
#include "engine/runtime/error_report.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

constexpr float kPiSingle = 3.1415927f;

// Every live world, so that a body can be traced back to its world.
std::vector<CPhysicsWorld*>& LiveWorlds()
{
    static std::vector<CPhysicsWorld*> worlds;
    return worlds;
}

b2Vec2 Rotated(float x, float y, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    return b2Vec2(x * c - y * s, x * s + y * c);
}

}  // namespace

// ---- Library callbacks ---------------------------------------------------------------

class CPhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(CPhysicsWorld* owner) : owner(owner) {}
    // A sensor overlap is reported once, when it begins.
    void BeginContact(b2Contact* contact) override
    {
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) owner->RecordContact(contact);
    }
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    // A solid contact is reported on every step that solves it.
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { owner->RecordContact(contact); }

private:
    CPhysicsWorld* owner;
};

bool CPhysicsWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    const PhysicsFixtureFilter* fa = CPhysicsWorld::FilterOf(a);
    const PhysicsFixtureFilter* fb = CPhysicsWorld::FilterOf(b);
    if (!fa || !fb) return b2ContactFilter::ShouldCollide(a, b);
    if (fa->groupIndex == fb->groupIndex && fa->groupIndex != 0) return fa->groupIndex > 0;
    return (fa->maskBits & fb->categoryBits) != 0 && (fb->maskBits & fa->categoryBits) != 0;
}

// Fixtures and joints that go with a destroyed body.
class CPhysicsWorld::Destruction : public b2DestructionListener {
public:
    explicit Destruction(CPhysicsWorld* owner) : owner(owner) {}
    void SayGoodbye(b2Joint* joint) override { PhysicsJoint_Forget(joint); }
    void SayGoodbye(b2Fixture* fixture) override
    {
        owner->ForgetFixture(fixture);
        delete CPhysicsWorld::FilterOf(fixture);
        fixture->GetUserData().pointer = 0;
    }

private:
    CPhysicsWorld* owner;
};

// ---- Life ------------------------------------------------------------------------------

CPhysicsWorld::CPhysicsWorld(float pixelToMetre, int32_t updateSpeed)
    : world(new b2World(b2Vec2(0.0f, 10.0f))), pixelToMetre(pixelToMetre), updateSpeed(updateSpeed)
{
    Init();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& source)
    : world(new b2World(source.world->GetGravity())), pixelToMetre(source.pixelToMetre),
      updateSpeed(source.updateSpeed), iterations(source.iterations)
{
    Init();
}

void CPhysicsWorld::Init()
{
    contacts.resize(10);
    contactCount = 0;
    paused = false;
    currentContact = nullptr;
    listener = new Listener(this);
    filter = new Filter();
    destruction = new Destruction(this);
    world->SetContactListener(listener);
    world->SetContactFilter(filter);
    world->SetDestructionListener(destruction);
    PhysicsChain_InstallTwoSidedContacts();
    // Forces act for every sub-step of a game step and are cleared after them.
    world->SetAutoClearForces(false);
    for (int32_t i = 0; i < COLLISION_CATEGORY_COUNT; ++i) categories[i] = {-1, 0, 0};
    LiveWorlds().push_back(this);
}

CPhysicsWorld::~CPhysicsWorld()
{
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    world->SetContactListener(nullptr);
    DestroyAllJoints();
    // Instances keep no link to a body of a world that is gone; filters go with their fixtures.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = InstanceOf(body);
        if (instance && instance->physicsObject && instance->physicsObject->body == body) {
            delete instance->physicsObject;
            instance->physicsObject = nullptr;
        }
        ForgetFilters(body);
    }
    world->SetDestructionListener(nullptr);
    delete world;
    delete listener;
    delete filter;
    delete destruction;
}

void CPhysicsWorld::ForgetFilters(b2Body* body)
{
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        delete FilterOf(f);
        f->GetUserData().pointer = 0;
    }
}

PhysicsFixtureFilter* CPhysicsWorld::FilterOf(const b2Fixture* fixture)
{
    return reinterpret_cast<PhysicsFixtureFilter*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

CInstance* CPhysicsWorld::InstanceOf(const b2Body* body)
{
    return reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

CPhysicsWorld* PhysicsWorld_Owning(const b2World* world)
{
    for (CPhysicsWorld* w : LiveWorlds())
        if (w->world == world) return w;
    return nullptr;
}

// ---- The step --------------------------------------------------------------------------

void CPhysicsWorld::Step(int32_t frameRate, bool anyPath)
{
    if (frameRate <= 0) return;
    if (anyPath) SyncPathFollowers();
    if (paused) return;
    StorePreviousPositions();
    ClearPairIndex();
    if (updateSpeed > 0) {
        const float stepLength = 1.0f / float(updateSpeed);
        for (float s = float(updateSpeed) / float(frameRate); s > 0.0f; s -= 1.0f) {
            const float dt = s > 1.0f ? stepLength : s * stepLength;
            world->Step(dt, iterations, iterations);
            particles.Step(dt, world->GetGravity());
        }
    }
    world->ClearForces();
    ClearPairIndex();   // records are looked up only while the library steps
    UpdateInstances();
    DispatchContacts();
}

void CPhysicsWorld::SyncPathFollowers()
{
    CRoomData* room = ActiveRoom;
    if (!room) return;
    for (CInstance* instance = room->activeHead; instance;) {
        CInstance* next = instance->roomNext;
        // Mend: one asleep on this list (its layer put it to sleep, or it is
        // a sleeper's copy) followed its path and got its End Of Path event,
        // and its body, not dynamic, was carried along the path.
        if (instance->path_index >= 0 && !instance->deactivated) {
            if (instance->AdvancePath())
                Instance_PerformEvent(instance, instance, EVENT_OTHER, EV_OTHER_END_OF_PATH);
            CPhysicsObject* object = instance->physicsObject;
            if (object && object->body->GetType() != b2_dynamicBody)
                object->SetPosition(instance->x * pixelToMetre, instance->y * pixelToMetre);
        }
        instance = next;
    }
}

void CPhysicsWorld::StorePreviousPositions()
{
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = InstanceOf(body);
        if (!instance || !instance->physicsObject) continue;
        instance->physicsObject->previousX = body->GetPosition().x;
        instance->physicsObject->previousY = body->GetPosition().y;
    }
}

void CPhysicsWorld::UpdateInstances()
{
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = InstanceOf(body);
        // Mend: a sleeper's body is held where it slept; written back, the
        // instance moved off its own place (13 pixels as 13.000001 through
        // metres, or a place set while it slept).
        if (!instance || !instance->physicsObject || instance->deactivated) continue;
        const float a = body->GetAngle();
        const CPhysicsObject* object = instance->physicsObject;
        b2Vec2 offset(object->offsetX, object->offsetY);
        if (offset.x != 0.0f || offset.y != 0.0f) offset = Rotated(offset.x, offset.y, a);
        instance->x = body->GetPosition().x / pixelToMetre + offset.x;
        instance->y = body->GetPosition().y / pixelToMetre + offset.y;
        instance->SetImageAngle(-a * 180.0f / kPiSingle);
        instance->BoxChanged();
    }
}

void CPhysicsWorld::DispatchContacts()
{
    while (contactCount > 0) {
        // The record stays counted while its events run, so that a fixture
        // removed by an event is cleared from it too.
        PhysicsContact& record = contacts[size_t(contactCount - 1)];
        if (record.fixtureA && record.fixtureB) {
            CInstance* a = InstanceOf(record.fixtureA->GetBody());
            CInstance* b = InstanceOf(record.fixtureB->GetBody());
            // Mend: a contact of the step whose instance an event of this
            // dispatch put to sleep (the first side's putting the second's)
            // ran collision events of the sleeper and with it; a sleeper
            // collides with nothing.
            const auto awake = [&] { return !a->deactivated && !b->deactivated; };
            if (a && b && awake()) {
                currentContact = &record;
                // Both sides get their event, also when the first one removed a
                // fixture (its contact values are then gone).
                Instance_PerformEvent(a, b, EVENT_COLLISION, b->object_index);
                if (awake()) Instance_PerformEvent(b, a, EVENT_COLLISION, a->object_index);
                currentContact = nullptr;
            }
        }
        --contactCount;
    }
}

// ---- Contacts --------------------------------------------------------------------------

void CPhysicsWorld::RecordContact(b2Contact* contact)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    b2WorldManifold summary;
    summary.normal.SetZero();
    summary.points[0].SetZero();
    summary.points[1].SetZero();
    summary.Initialize(contact->GetManifold(), fa->GetBody()->GetTransform(), fa->GetShape()->m_radius,
                       fb->GetBody()->GetTransform(), fb->GetShape()->m_radius);
    const ContactManifoldSummary s{summary.normal.x,    summary.normal.y,    summary.points[0].x,
                                   summary.points[0].y, summary.points[1].x, summary.points[1].y};
    const int32_t found = FindRecord(fa, fb);
    if (found >= 0) {
        PhysicsContact& record = contacts[size_t(found)];
        if (record.manifoldCount >= CONTACT_MAX_MANIFOLDS) {
            RunnerConsole->Print("WARNING: Too many manifolds in collision\n");
            return;
        }
        record.manifolds[record.manifoldCount] = *contact->GetManifold();
        record.summaries[record.manifoldCount] = s;
        ++record.manifoldCount;
        return;
    }
    if (contactCount == int32_t(contacts.size())) contacts.resize(contacts.size() + 10);
    PhysicsContact& record = contacts[size_t(contactCount++)];
    record.manifoldCount = 1;
    record.fixtureA = fa;
    record.fixtureB = fb;
    record.manifolds[0] = *contact->GetManifold();
    record.summaries[0] = s;
    IndexRecord(contactCount - 1);
}

namespace {

size_t PairHash(const b2Fixture* low, const b2Fixture* high)
{
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(low)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(reinterpret_cast<uintptr_t>(high)) + 0x7F4A7C15ull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 29));
}

}  // namespace

int32_t CPhysicsWorld::FindRecord(const b2Fixture* a, const b2Fixture* b) const
{
    if (pairIndex.empty()) return -1;
    const b2Fixture* low = a < b ? a : b;
    const b2Fixture* high = a < b ? b : a;
    const size_t mask = pairIndex.size() - 1;
    for (size_t i = PairHash(low, high) & mask;; i = (i + 1) & mask) {
        const PairSlot& slot = pairIndex[i];
        if (slot.record < 0) return -1;
        if (slot.low == low && slot.high == high) return slot.record;
    }
}

void CPhysicsWorld::IndexRecord(int32_t record)
{
    if (size_t(contactCount) * 2 > pairIndex.size()) {
        // Grow and enter every record of the step again.
        pairIndex.assign(std::max<size_t>(64, pairIndex.size() * 2), PairSlot{nullptr, nullptr, -1});
        for (int32_t r = 0; r < contactCount; ++r) IndexRecord(r);
        return;
    }
    const PhysicsContact& c = contacts[size_t(record)];
    const b2Fixture* low = c.fixtureA < c.fixtureB ? c.fixtureA : c.fixtureB;
    const b2Fixture* high = c.fixtureA < c.fixtureB ? c.fixtureB : c.fixtureA;
    const size_t mask = pairIndex.size() - 1;
    size_t i = PairHash(low, high) & mask;
    while (pairIndex[i].record >= 0) i = (i + 1) & mask;
    pairIndex[i] = {low, high, record};
}

void CPhysicsWorld::ClearPairIndex()
{
    for (PairSlot& slot : pairIndex) slot.record = -1;
}

void CPhysicsWorld::ForgetFixture(b2Fixture* fixture)
{
    for (int32_t i = 0; i < contactCount; ++i) {
        PhysicsContact& record = contacts[size_t(i)];
        if (record.fixtureA == fixture) record.fixtureA = nullptr;
        if (record.fixtureB == fixture) record.fixtureB = nullptr;
    }
}

const PhysicsContact* CPhysicsWorld::ContactOf(const CInstance* instance) const
{
    const PhysicsContact* c = currentContact;
    if (!c || !instance || !c->fixtureA || !c->fixtureB) return nullptr;
    if (InstanceOf(c->fixtureA->GetBody()) != instance && InstanceOf(c->fixtureB->GetBody()) != instance)
        return nullptr;
    return c;
}

int32_t CPhysicsWorld::GetCollisionPointCount(const CInstance* instance) const
{
    const PhysicsContact* c = ContactOf(instance);
    if (!c) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < c->manifoldCount; ++i) count += c->manifolds[i].pointCount;
    return count;
}

namespace {

// The manifold that holds point n of a record, and the point's index in it.
bool LocatePoint(const PhysicsContact* c, int32_t n, int32_t* manifold, int32_t* point)
{
    if (!c || n < 0) return false;
    int32_t before = 0;
    for (int32_t i = 0; i < c->manifoldCount; ++i) {
        int32_t count = c->manifolds[i].pointCount;
        if (n < before + count) {
            *manifold = i;
            *point = n - before;
            return true;
        }
        before += count;
    }
    return false;
}

}  // namespace

bool CPhysicsWorld::GetCollisionPoint(const CInstance* instance, int32_t n, float* x, float* y) const
{
    const PhysicsContact* c = ContactOf(instance);
    int32_t m, p;
    if (!LocatePoint(c, n, &m, &p)) return false;
    const ContactManifoldSummary& s = c->summaries[m];
    *x = (p == 0 ? s.x0 : s.x1) / pixelToMetre;
    *y = (p == 0 ? s.y0 : s.y1) / pixelToMetre;
    return true;
}

bool CPhysicsWorld::GetCollisionNormal(const CInstance* instance, int32_t n, float* x, float* y) const
{
    const PhysicsContact* c = ContactOf(instance);
    int32_t m, p;
    if (!LocatePoint(c, n, &m, &p)) return false;
    *x = c->summaries[m].normalX;
    *y = c->summaries[m].normalY;
    return true;
}

// ---- Gravity and bodies ------------------------------------------------------------------

void CPhysicsWorld::SetGravity(float gx, float gy)
{
    world->SetGravity(b2Vec2(gx, gy));
    if (gx == 0.0f && gy == 0.0f) return;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && !body->IsAwake()) body->SetAwake(true);
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object)
{
    if (!object || !object->body) return;
    // The library refuses (and returns) while it steps; say so in debug mode.
    PhysicsAssertHook(!world->IsLocked(), L"IsLocked() == false");
    for (b2Fixture* f = object->body->GetFixtureList(); f; f = f->GetNext()) ForgetFixture(f);
    // The destruction listener frees the fixtures' filters and forgets the
    // joints Box2D destroys with the body, so that no joint id is left naming
    // freed memory, whoever destroys the body.
    world->DestroyBody(object->body);
    object->body = nullptr;
    object->fixtures.clear();
}

void CPhysicsWorld::DestroyRoomBodies(CRoomData* room)
{
    if (!room) return;
    for (CInstance* list : {room->activeHead, room->deactivatedHead})
        for (CInstance* instance = list; instance; instance = instance->roomNext) {
            CPhysicsObject* object = instance->physicsObject;
            if (!object || !object->body || object->body->GetWorld() != world) continue;
            PhysicsJoint_DeleteAttached(this, object->body);
            DestroyBody(object);
            delete object;
            instance->physicsObject = nullptr;
        }
}

void CPhysicsWorld::DestroyAllJoints() { PhysicsJoint_DeleteAllOf(this); }

// ---- Collision categories ----------------------------------------------------------------

namespace {

// Objects that have a collision event with the object or that it has one with.
int32_t PartnersOf(int32_t objectIndex, std::vector<int32_t>* partners)
{
    int32_t count = 0;
    for (int32_t i = 0; i < CollisionPairList.count; ++i) {
        const CollisionPair& pair = CollisionPairList.items[i];
        int32_t partner;
        if (pair.a == objectIndex) partner = pair.b;
        else if (pair.b == objectIndex) partner = pair.a;
        else continue;
        if (partner == -1) continue;
        if (partners) partners->push_back(partner);
        ++count;
    }
    return count;
}

}  // namespace

int32_t CPhysicsWorld::CategoryKeyFor(int32_t objectIndex, int32_t partnerCount)
{
    // Parents never loop (the archive loader and object_set_parent refuse a
    // cycle), so the walk ends at the first object of the line.
    int32_t current = objectIndex;
    for (;;) {
        CObjectDef* object = Object_Get(current);
        CObjectDef* parent = object ? Object_Get(object->parentIndex) : nullptr;
        if (!parent || PartnersOf(parent->index, nullptr) != partnerCount) break;
        current = parent->index;
    }
    return current;
}

int32_t CPhysicsWorld::AssignCollisionCategory(int32_t key)
{
    for (int32_t i = 0; i < COLLISION_CATEGORY_COUNT; ++i)
        if (categories[i].key == key) return i;
    for (int32_t i = 0; i < COLLISION_CATEGORY_COUNT; ++i)
        if (categories[i].key == -1) {
            categories[i] = {key, 1u << i, 0u};
            filtersStale = true;
            return i;
        }
    CObjectDef* object = Object_Get(key);
    char text[512];
    std::snprintf(text, sizeof text,
                  "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                  "collision overheads where possible.",
                  object && object->name ? object->name : "<undefined>");
    Error_ReportRuntime(text, false);
    return -1;
}

int32_t CPhysicsWorld::CollisionCategoryFor(int32_t objectIndex)
{
    std::vector<int32_t> partners;
    if (PartnersOf(objectIndex, &partners) == 0) return -1;
    int32_t c = AssignCollisionCategory(CategoryKeyFor(objectIndex, int32_t(partners.size())));
    if (c < 0) return -1;
    for (int32_t partner : partners)
        for (CollisionCategory& entry : categories)
            if (entry.key == partner) {
                const uint32_t ownMask = categories[c].maskBits, partnerMask = entry.maskBits;
                categories[c].maskBits |= entry.categoryBits;
                entry.maskBits |= categories[c].categoryBits;
                if (categories[c].maskBits != ownMask || entry.maskBits != partnerMask) filtersStale = true;
            }
    return c;
}

void CPhysicsWorld::RefilterAll()
{
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = InstanceOf(body);
        if (!instance || !instance->physicsObject || instance->physicsObject->category == -1) continue;
        const CollisionCategory& c = categories[instance->physicsObject->category];
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFixtureFilter* filter = FilterOf(f);
            if (!filter || (filter->categoryBits == c.categoryBits && filter->maskBits == c.maskBits)) continue;
            filter->categoryBits = c.categoryBits;
            filter->maskBits = c.maskBits;
            f->Refilter();
        }
    }
    filtersStale = false;
}

// ---- Binding -----------------------------------------------------------------------------

int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* definition, CInstance* instance, float offsetX, float offsetY)
{
    if (!definition || !instance) return -1;
    if (!PhysicsFixture_PrepareShape(definition, instance)) return -1;
    if (!definition->shape) {
        char text[512];
        const char* name = instance->object && instance->object->name ? instance->object->name : "<undefined>";
        std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", name);
        Error_ReportRuntime(text, true);
        return -1;
    }
    const int32_t c = CollisionCategoryFor(instance->object_index);
    auto* filter = new PhysicsFixtureFilter{c >= 0 ? categories[c].categoryBits : 0u,
                                            c >= 0 ? categories[c].maskBits : 0u, definition->groupIndex};
    b2FixtureDef fixtureDef = definition->definition;
    fixtureDef.shape = definition->shape.get();
    fixtureDef.filter.groupIndex = definition->groupIndex;
    fixtureDef.userData.pointer = reinterpret_cast<uintptr_t>(filter);

    if (CPhysicsObject* object = instance->physicsObject) {
        if (object->category != -1 && (filter->categoryBits != categories[object->category].categoryBits ||
                                       filter->maskBits != categories[object->category].maskBits))
            filtersStale = true;
        return object->AddFixture(PhysicsBody_CreateFixture(object->body, fixtureDef));
    }

    b2BodyDef bodyDef;
    if (definition->definition.density > 0.0f) bodyDef.type = b2_dynamicBody;
    else bodyDef.type = definition->kinematic ? b2_kinematicBody : b2_staticBody;
    const float a = -instance->image_angle * kPiSingle / 180.0f;
    const b2Vec2 r = Rotated(offsetX, offsetY, a);
    bodyDef.angle = a;
    bodyDef.position.Set((instance->x - r.x) * pixelToMetre, (instance->y - r.y) * pixelToMetre);
    // Box2D checks a new body's position and angle (finite numbers: not so
    // for an instance beyond what a float holds, or a world of such a scale)
    // and its damping (finite and not negative) and, as built here, ends the
    // program when a check fails, where it would report the check and go on
    // with the values as given: the checks are reported as Box2D reports
    // them, in its order, and a body made without those values is given them
    // after.
    const b2Vec2 position = bodyDef.position;
    const bool placed = position.IsValid(), turned = b2IsValid(a);
    const bool angularKept = b2IsValid(definition->angularDamping) && definition->angularDamping >= 0.0f;
    const bool linearKept = b2IsValid(definition->linearDamping) && definition->linearDamping >= 0.0f;
    PhysicsAssertHook(placed, L"bd->position.IsValid()");
    PhysicsAssertHook(turned, L"b2IsValid(bd->angle)");
    PhysicsAssertHook(angularKept, L"b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f");
    PhysicsAssertHook(linearKept, L"b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f");
    if (!placed) bodyDef.position.SetZero();
    if (!turned) bodyDef.angle = 0.0f;
    bodyDef.linearDamping = linearKept ? definition->linearDamping : 0.0f;
    bodyDef.angularDamping = angularKept ? definition->angularDamping : 0.0f;
    bodyDef.allowSleep = true;
    bodyDef.awake = definition->awake;
    // Mend: a body made for a sleeper (its object changed, or its body made
    // again, in the event that put it to sleep) sleeps with it.
    bodyDef.enabled = !instance->deactivated;
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    b2Body* body = world->CreateBody(&bodyDef);
    if (!placed || !turned) body->SetTransform(position, a);
    body->SetLinearDamping(definition->linearDamping);
    body->SetAngularDamping(definition->angularDamping);
    b2Fixture* fixture = PhysicsBody_CreateFixture(body, fixtureDef);
    auto* object = new CPhysicsObject(body, c, offsetX, offsetY);
    instance->physicsObject = object;
    int32_t index = object->AddFixture(fixture);
    // Existing fixtures see the masks this bind may have widened.
    if (filtersStale) RefilterAll();
    return index;
}

bool CPhysicsWorld::TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle)
{
    if (!instance || !other || !instance->physicsObject || !other->physicsObject) return false;
    b2Body* a = instance->physicsObject->body;
    b2Body* b = other->physicsObject->body;
    if (!a || !b) return false;
    const b2Transform placed(b2Vec2(x, y), b2Rot(angle));
    for (b2Fixture* fa = a->GetFixtureList(); fa; fa = fa->GetNext())
        for (b2Fixture* fb = b->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, placed, b->GetTransform())) return true;
    return false;
}

// ---- The active room -------------------------------------------------------------------

namespace {
char AssertContext[1024] = "";
}  // namespace

void Physics_DefaultAssertHandler(bool, const wchar_t*) {}

PhysicsAssertFunction PhysicsAssertHook = Physics_DefaultAssertHandler;

void Physics_AssertHandler(bool condition, const wchar_t* expression)
{
    if (condition) return;
    char text[1024];
    if (std::snprintf(text, sizeof text, "%ls %s", expression ? expression : L"", AssertContext) < 0) return;
    Error_ReportRuntime(text, false);
}

void Physics_EnableAssertHandler()
{
    PhysicsAssertHook = Physics_AssertHandler;
    AssertContext[0] = '\0';
}

int32_t Physics_FrameRate(const CRoomData* room)
{
    if (!LayersMode) return room ? room->speed : 0;
    return Physics_WholeSteps(MainGameClock.GetFPS());
}

int32_t Physics_WholeSteps(double perSecond)
{
    // A rate beyond the steps a world can count (1.4e10) gives no steps rather than an undefined count.
    return perSecond > -2147483649.0 && perSecond < 2147483648.0 ? int32_t(perSecond) : 0;
}

CPhysicsWorld* Physics_ActiveWorld() { return ActiveRoom ? ActiveRoom->physicsWorld : nullptr; }
