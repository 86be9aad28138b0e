#include "engine/physics/physics_object.h"

#include "engine/physics/physics_world.h"

namespace {

constexpr float kPiSingle = 3.1415927f;

bool Dynamic(const b2Body* body) { return body && body->GetType() == b2_dynamicBody; }

// Wakes a sleeping body; an awake one keeps its time towards sleep.
void Wake(b2Body* body)
{
    if (!body->IsAwake()) body->SetAwake(true);
}

}  // namespace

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
    body->DestroyFixture(fixture);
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
        body->SetLinearVelocity(b2Vec2(vx, vy));
    }
    Wake(body);
}

void CPhysicsObject::SetAngularVelocity(float degrees)
{
    if (body->GetType() != b2_staticBody) {
        const float w = degrees * kPiSingle / 180.0f;
        if (w * w > 0.0f) Wake(body);
        body->SetAngularVelocity(w);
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
        f->SetDensity(value);
        body->ResetMassData();
    }
}

void CPhysicsObject::SetRestitution(int32_t index, float value)
{
    if (b2Fixture* f = Fixture(index)) f->SetRestitution(value);
}
