#include "engine/physics/physics_object.h"

#include <utility>
#include <vector>

#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_world.h"

namespace {

constexpr float kPiSingle = 3.1415927f;

bool Dynamic(const b2Body* body) { return body && body->GetType() == b2_dynamicBody; }

// Wakes a sleeping body; an awake one keeps its time towards sleep.
void Wake(b2Body* body)
{
    if (!body->IsAwake()) body->SetAwake(true);
}

// Box2D's velocity setters wake the body for any velocity but zero, and its
// wake sets the time towards sleep back to 0 on an awake body too, so an
// awake body kept moving slower than the sleep tolerances (a speed eased
// down step by step) would never sleep. That time is private to Box2D; an
// explicit instantiation may name it (access is not checked there), and the
// setters give an awake body its time back.
float b2Body::*SleepTimeMember();
template <float b2Body::*Member>
struct SleepTimeAccess {
    friend float b2Body::*SleepTimeMember() { return Member; }
};
template struct SleepTimeAccess<&b2Body::m_sleepTime>;

// Runs a Box2D velocity setter; a body awake before keeps its time towards sleep.
template <typename Set>
void SetVelocityKeepingSleepTime(b2Body* body, Set set)
{
    const PhysicsSleepTimesKept kept(body);
    set();
}

// Box2D recomputes a dynamic body's mass from its fixtures (as a fixture
// of some density is made, as one goes, as a density changes and as the
// rotation is freed) and checks that the inertia about the new centre is
// positive. Rounding breaks it for a fixture far from the body's origin (the
// inertia about the origin holds the centre's part many times over), and the
// Box2D built here then ends the program where it would report the check and
// go on. Its sums are made here first, in its order (a new fixture heads the
// list), so that the check is reported as Box2D reports it and the body
// takes the mass and the centre without a rotational inertia, as for such a
// request of physics_mass_properties.
struct MassReckoning {
    b2MassData data;
    bool inertiaKept;
};

MassReckoning ReckonMass(const b2Body* body, bool fixedRotation, const b2FixtureDef* added = nullptr,
                         const b2Fixture* removed = nullptr)
{
    MassReckoning m{{0.0f, b2Vec2_zero, 0.0f}, true};
    if (!Dynamic(body)) return m;
    int32_t boxesOfNoArea = 0;
    const auto add = [&](const b2Shape* shape, float density) {
        if (density == 0.0f) return;
        b2MassData d;
        if (!PhysicsShape_ComputeMassUnreported(shape, &d, density)) ++boxesOfNoArea;
        m.data.mass += d.mass;
        m.data.center += d.mass * d.center;
        m.data.I += d.I;
    };
    if (added) add(added->shape, added->density);
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (f != removed) add(f->GetShape(), f->GetDensity());
    if (m.data.mass > 0.0f) m.data.center *= 1.0f / m.data.mass;
    if (m.data.I > 0.0f && !fixedRotation)
        m.inertiaKept = m.data.I - m.data.mass * b2Dot(m.data.center, m.data.center) > 0.0f;
    // Where the body then goes without Box2D's sums, the checks those sums
    // make of each box's area are reported here, before the inertia's.
    if (!m.inertiaKept)
        for (int32_t k = 0; k < boxesOfNoArea; ++k) PhysicsAssertHook(false, L"area > b2_epsilon");
    PhysicsAssertHook(m.inertiaKept, L"m_I > 0.0f");
    m.data.I = 0.0f;
    return m;
}

struct FixtureMembers : b2Fixture {
    static void SetDensity(b2Fixture* f, float density) { f->*(&FixtureMembers::m_density) = density; }
};

// The body's fixtures other than the one going, without their densities
// while Box2D recomputes the mass (it then finds none, and checks nothing),
// and with them again after. The centre then moves to the body's origin and
// on to its place, so a turning body's velocity takes that move in two sums
// (one in Box2D), which may round apart.
struct DensitiesSetAside {
    DensitiesSetAside(b2Body* body, const b2Fixture* removed)
    {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (f != removed) {
                kept.push_back({f, f->GetDensity()});
                FixtureMembers::SetDensity(f, 0.0f);
            }
    }
    ~DensitiesSetAside()
    {
        for (const auto& [f, density] : kept) FixtureMembers::SetDensity(f, density);
    }
    std::vector<std::pair<b2Fixture*, float>> kept;
};

}  // namespace

PhysicsSleepTimesKept::PhysicsSleepTimesKept(b2Body* a, b2Body* b)
{
    b2Body* bodies[2] = {a, b};
    for (int k = 0; k < 2; ++k)
        kept[k] = {bodies[k], bodies[k] && bodies[k]->IsAwake(), bodies[k] ? bodies[k]->*SleepTimeMember() : 0.0f};
}

PhysicsSleepTimesKept::~PhysicsSleepTimesKept()
{
    for (const Kept& k : kept)
        if (k.awake && k.body->IsAwake()) k.body->*SleepTimeMember() = k.time;
}

void PhysicsBody_Wake(b2Body* body) { Wake(body); }

b2Fixture* PhysicsBody_CreateFixture(b2Body* body, const b2FixtureDef& definition)
{
    if (!(definition.density > 0.0f)) return body->CreateFixture(&definition);
    const MassReckoning m = ReckonMass(body, body->IsFixedRotation(), &definition);
    if (m.inertiaKept) return body->CreateFixture(&definition);
    b2FixtureDef massless = definition;
    massless.density = 0.0f;
    b2Fixture* fixture = body->CreateFixture(&massless);
    FixtureMembers::SetDensity(fixture, definition.density);
    body->SetMassData(&m.data);
    return fixture;
}

void PhysicsBody_DestroyFixture(b2Body* body, b2Fixture* fixture)
{
    const MassReckoning m = ReckonMass(body, body->IsFixedRotation(), nullptr, fixture);
    if (m.inertiaKept) return body->DestroyFixture(fixture);
    {
        DensitiesSetAside aside(body, fixture);
        body->DestroyFixture(fixture);
    }
    body->SetMassData(&m.data);
}

void PhysicsBody_ResetMassData(b2Body* body)
{
    const MassReckoning m = ReckonMass(body, body->IsFixedRotation());
    if (m.inertiaKept) return body->ResetMassData();
    body->SetMassData(&m.data);
}

void PhysicsBody_SetFixedRotation(b2Body* body, bool fixed)
{
    if (fixed || !body->IsFixedRotation()) return body->SetFixedRotation(fixed);
    const MassReckoning m = ReckonMass(body, false);
    if (m.inertiaKept) return body->SetFixedRotation(false);
    {
        DensitiesSetAside aside(body, nullptr);
        body->SetFixedRotation(false);
    }
    body->SetMassData(&m.data);
}

CPhysicsObject::CPhysicsObject(b2Body* body, int32_t category, float offsetX, float offsetY)
    : body(body), offsetX(offsetX), offsetY(offsetY), previousX(body ? body->GetPosition().x : 0.0f),
      previousY(body ? body->GetPosition().y : 0.0f), category(category)
{
}

int32_t CPhysicsObject::AddFixture(b2Fixture* fixture)
{
    int32_t index = nextFixtureIndex++;
    fixtures[index] = fixture;
    return index;
}

b2Fixture* CPhysicsObject::Fixture(int32_t index) const
{
    auto it = fixtures.find(index);
    return it == fixtures.end() ? nullptr : it->second;
}

bool CPhysicsObject::RemoveFixture(int32_t index)
{
    auto it = fixtures.find(index);
    if (it == fixtures.end() || !body) return false;
    b2Fixture* fixture = it->second;
    if (CPhysicsWorld* world = Physics_ActiveWorld()) world->ForgetFixture(fixture);
    delete CPhysicsWorld::FilterOf(fixture);
    fixture->GetUserData().pointer = 0;
    PhysicsBody_DestroyFixture(body, fixture);
    fixtures.erase(it);
    return true;
}

void CPhysicsObject::SetPosition(float x, float y)
{
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Wake(body);
}

void CPhysicsObject::SetRotation(float degrees)
{
    body->SetTransform(body->GetPosition(), degrees * kPiSingle / 180.0f);
    Wake(body);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy)
{
    const float squared = vx * vx + vy * vy;
    if (squared > 0.0f && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) {
        if (squared > 0.0f) Wake(body);
        SetVelocityKeepingSleepTime(body, [&] { body->SetLinearVelocity(b2Vec2(vx, vy)); });
    }
    Wake(body);
}

void CPhysicsObject::SetAngularVelocity(float degrees)
{
    if (body->GetType() != b2_staticBody) {
        const float w = degrees * kPiSingle / 180.0f;
        if (w * w > 0.0f) Wake(body);
        SetVelocityKeepingSleepTime(body, [&] { body->SetAngularVelocity(w); });
    }
    Wake(body);
}

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy)
{
    if (Dynamic(body)) body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy)
{
    if (Dynamic(body)) body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy)
{
    const b2Vec2 point = body->GetWorldPoint(b2Vec2(px, py));
    const b2Vec2 force = body->GetWorldVector(b2Vec2(fx, fy));
    ApplyForce(point.x, point.y, force.x, force.y);
}

void CPhysicsObject::ApplyLocalImpulse(float px, float py, float ix, float iy)
{
    const b2Vec2 point = body->GetWorldPoint(b2Vec2(px, py));
    const b2Vec2 impulse = body->GetWorldVector(b2Vec2(ix, iy));
    ApplyImpulse(point.x, point.y, impulse.x, impulse.y);
}

void CPhysicsObject::ApplyTorque(float torque)
{
    if (Dynamic(body)) body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse)
{
    if (Dynamic(body)) body->ApplyAngularImpulse(impulse, true);
}

void CPhysicsObject::SetMassData(float mass, float centreX, float centreY, float inertia)
{
    b2MassData data;
    data.mass = mass;
    data.center.Set(centreX, centreY);
    data.I = inertia;
    // Box2D checks that the inertia about the centre of mass is positive and,
    // as built here, ends the program when it is not, where it would report
    // the check and go on with an inverse inertia of the wrong sign (or an
    // infinite one). The check is reported as Box2D reports it, and the body
    // takes the mass and the centre without a rotational inertia: it does not
    // turn rather than turn the wrong way.
    if (Dynamic(body) && inertia > 0.0f && !body->IsFixedRotation()) {
        const float mass1 = mass > 0.0f ? mass : 1.0f;   // as Box2D takes the mass
        const bool positive = inertia - mass1 * b2Dot(data.center, data.center) > 0.0f;
        PhysicsAssertHook(positive, L"m_I > 0.0f");
        if (!positive) data.I = 0.0f;
    }
    body->SetMassData(&data);
}

float CPhysicsObject::GetFriction(int32_t index) const
{
    b2Fixture* f = Fixture(index);
    return f ? f->GetFriction() : 0.0f;
}

float CPhysicsObject::GetDensity(int32_t index) const
{
    b2Fixture* f = Fixture(index);
    return f ? f->GetDensity() : 0.0f;
}

float CPhysicsObject::GetRestitution(int32_t index) const
{
    b2Fixture* f = Fixture(index);
    return f ? f->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetFriction(int32_t index, float value)
{
    if (b2Fixture* f = Fixture(index)) f->SetFriction(value);
}

void CPhysicsObject::SetDensity(int32_t index, float value)
{
    if (b2Fixture* f = Fixture(index)) {
        // Box2D checks the density as it stores it (the check compiled out
        // of the inline setter here): reported as Box2D reports it, and the
        // density kept as given.
        PhysicsAssertHook(b2IsValid(value) && value >= 0.0f, L"b2IsValid(density) && density >= 0.0f");
        FixtureMembers::SetDensity(f, value);
        PhysicsBody_ResetMassData(body);
    }
}

void CPhysicsObject::SetRestitution(int32_t index, float value)
{
    if (b2Fixture* f = Fixture(index)) f->SetRestitution(value);
}
