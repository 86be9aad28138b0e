// An instance's link to its Box2D body: the fixtures bound to it by index,
// the instance's offset from the body origin, the previous body position,
// and the position, velocity, force and mass requests of the built-ins and
// the phy_* variables. Positions arrive in metres, angles in degrees.
#pragma once

#include <cstdint>
#include <map>

#include <box2d/box2d.h>

struct CPhysicsObject {
    CPhysicsObject(b2Body* body, int32_t category, float offsetX, float offsetY);

    int32_t AddFixture(b2Fixture* fixture);
    bool RemoveFixture(int32_t index);
    b2Fixture* Fixture(int32_t index) const;

    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degrees);
    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float px, float py, float fx, float fy);
    void ApplyLocalImpulse(float px, float py, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    void SetMassData(float mass, float centreX, float centreY, float inertia);

    float GetFriction(int32_t index) const;
    float GetDensity(int32_t index) const;
    float GetRestitution(int32_t index) const;
    void SetFriction(int32_t index, float value);
    void SetDensity(int32_t index, float value);
    void SetRestitution(int32_t index, float value);

    b2Body* body;
    float offsetX, offsetY;       // pixels, in the body's frame
    float previousX, previousY;   // metres
    int32_t category;             // the world's collision category, -1 none
    // What phy_active was set to. The body is enabled when this is set and
    // its instance is awake: a deactivated instance's body is held out of
    // the world (Physics_FollowInstanceActivation).
    bool active = true;
    int32_t nextFixtureIndex = 0;
    std::map<int32_t, b2Fixture*> fixtures;
};

// Box2D's operations that recompute a body's mass, with its check that the
// inertia about the new centre is positive reported (not ending the program)
// and the body then given the mass and the centre without a rotational
// inertia (see physics_object.cpp).
b2Fixture* PhysicsBody_CreateFixture(b2Body* body, const b2FixtureDef& definition);
void PhysicsBody_DestroyFixture(b2Body* body, b2Fixture* fixture);
void PhysicsBody_ResetMassData(b2Body* body);
void PhysicsBody_SetFixedRotation(b2Body* body, bool fixed);

// Box2D's wake (its SetAwake(true), also inside its velocity and joint
// setters and as a joint goes) starts an awake body's time towards sleep
// again; the wakes of the built-ins wake only a sleeping body. While one of
// these lives a Box2D call may wake the bodies given: a body awake before
// keeps its time towards sleep.
class PhysicsSleepTimesKept {
public:
    explicit PhysicsSleepTimesKept(b2Body* a, b2Body* b = nullptr);
    ~PhysicsSleepTimesKept();
    PhysicsSleepTimesKept(const PhysicsSleepTimesKept&) = delete;
    PhysicsSleepTimesKept& operator=(const PhysicsSleepTimesKept&) = delete;

private:
    struct Kept {
        b2Body* body;
        bool awake;
        float time;
    } kept[2];
};
// Wakes a sleeping body; an awake one keeps its time towards sleep.
void PhysicsBody_Wake(b2Body* body);
