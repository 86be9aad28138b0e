// Physics particles of a world, over a store of our own (Box2D has no
// particle system): single particles and groups filled from a shape, flags,
// categories, deletion singly, by region or by group, group statistics, and
// a step that applies gravity and damping and moves the particles. There is
// no fluid solver: particles do not push each other or bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

// Flag bits as scripts pass them (the particle library's).
constexpr uint32_t PARTICLE_ZOMBIE = 1u << 1;   // removed at the next step
constexpr uint32_t PARTICLE_WALL = 1u << 2;     // never moves
constexpr uint32_t GROUP_CAN_BE_EMPTY = 1u << 2;

struct PhysicsParticle {
    uint32_t flags;
    b2Vec2 position;   // metres
    b2Vec2 velocity;   // metres per second
    uint8_t r, g, b, a;
    int32_t category;
    int32_t group;     // slot, -1 none
};

struct PhysicsParticleGroup {
    uint32_t groupFlags;
    b2Vec2 position;
    float angle;
    bool destroyAutomatically;
    int32_t first, count;   // the group's particles are contiguous
};

enum class ParticleShape : int32_t { NONE, CIRCLE, BOX, POLYGON };

struct ParticleGroupDefinition {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    uint8_t colour[4] = {0, 0, 0, 0};
    float strength = 1.0f;
    bool destroyAutomatically = true;
    int32_t category = 0;
    ParticleShape shape = ParticleShape::NONE;
    float radius = 0.0f;              // circle
    b2Vec2 halfExtents{0.0f, 0.0f};   // box
    std::vector<b2Vec2> points;       // polygon, at most 8
};

class ParticleStore {
public:
    ~ParticleStore();

    // -1 when the store is full.
    int32_t Create(uint32_t flags, b2Vec2 position, b2Vec2 velocity, const uint8_t colour[4], int32_t category);
    void Destroy(int32_t index);   // marks it; it goes at the next step
    int32_t DestroyInShape(const b2Shape& shape, const b2Transform& at);
    int32_t CreateGroup();         // from the definition; its slot, or -1
    void JoinGroups(int32_t a, int32_t b);
    void DestroyGroup(int32_t group);
    PhysicsParticleGroup* Group(int32_t group) const;
    int32_t Count() const { return int32_t(particles.size()); }
    void Step(float dt, b2Vec2 gravity);

    float ParticleMass() const;
    float GroupMass(int32_t group) const;
    float GroupInertia(int32_t group) const;
    b2Vec2 GroupCentre(int32_t group) const;
    b2Vec2 GroupVelocity(int32_t group) const;
    float GroupAngularVelocity(int32_t group) const;

    std::vector<PhysicsParticle> particles;
    std::vector<PhysicsParticleGroup*> groups;
    int32_t maxCount = 0;   // 0 or less: no limit
    float radius = 1.0f, density = 1.0f, damping = 1.0f, gravityScale = 1.0f;
    ParticleGroupDefinition definition;

private:
    void RecountGroups();
};

// Registers the physics_particle_* built-ins (after the joint built-ins).
void PhysicsParticles_RegisterBuiltins();
