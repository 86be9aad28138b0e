#include "engine/physics/physics_particles.h"

#include <algorithm>
#include <cmath>

ParticleStore::~ParticleStore()
{
    for (PhysicsParticleGroup* g : groups) delete g;
}

int32_t ParticleStore::Create(uint32_t flags, b2Vec2 position, b2Vec2 velocity, const uint8_t colour[4],
                              int32_t category)
{
    if (maxCount > 0 && Count() >= maxCount) return -1;
    particles.push_back({flags, position, velocity, colour[0], colour[1], colour[2], colour[3], category, -1});
    return Count() - 1;
}

void ParticleStore::Destroy(int32_t index)
{
    if (index >= 0 && index < Count()) particles[size_t(index)].flags |= PARTICLE_ZOMBIE;
}

int32_t ParticleStore::DestroyInShape(const b2Shape& shape, const b2Transform& at)
{
    int32_t n = 0;
    for (PhysicsParticle& p : particles)
        if (!(p.flags & PARTICLE_ZOMBIE) && shape.TestPoint(at, p.position)) {
            p.flags |= PARTICLE_ZOMBIE;
            ++n;
        }
    return n;
}

PhysicsParticleGroup* ParticleStore::Group(int32_t group) const
{
    return group >= 0 && size_t(group) < groups.size() ? groups[size_t(group)] : nullptr;
}

float ParticleStore::ParticleMass() const
{
    const float stride = 0.75f * 2.0f * radius;
    return density * stride * stride;
}

int32_t ParticleStore::CreateGroup()
{
    const ParticleGroupDefinition& d = definition;
    std::unique_ptr<b2Shape> shape;
    if (d.shape == ParticleShape::CIRCLE) {
        auto* c = new b2CircleShape();
        c->m_radius = d.radius;
        shape.reset(c);
    } else if (d.shape == ParticleShape::BOX) {
        auto* p = new b2PolygonShape();
        p->SetAsBox(d.halfExtents.x, d.halfExtents.y);
        shape.reset(p);
    } else if (d.shape == ParticleShape::POLYGON) {
        // Box2D would put a box in place of a polygon without area.
        if (d.points.size() < 3) return -1;
        float area = 0.0f;
        for (size_t i = 0; i < d.points.size(); ++i) area += b2Cross(d.points[i], d.points[(i + 1) % d.points.size()]);
        if (std::fabs(area) * 0.5f <= b2_epsilon) return -1;
        auto* p = new b2PolygonShape();
        p->Set(d.points.data(), int32_t(d.points.size()));
        shape.reset(p);
    } else {
        return -1;
    }

    size_t slot = 0;
    while (slot < groups.size() && groups[slot]) ++slot;
    if (slot == groups.size()) {
        size_t c = groups.size();
        groups.resize((3 * c + 3) / 2, nullptr);
        slot = c;
    }
    auto* group = new PhysicsParticleGroup{d.groupFlags, d.position, d.angle, d.destroyAutomatically, Count(), 0};
    groups[slot] = group;

    // Particles on a grid one stride apart, wherever the shape covers.
    const float stride = 0.75f * 2.0f * radius;
    const b2Transform identity(b2Vec2_zero, b2Rot(0.0f));
    const b2Transform placed(d.position, b2Rot(d.angle));
    b2AABB box;
    shape->ComputeAABB(&box, identity, 0);
    for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
        for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
            b2Vec2 local(x, y);
            if (!shape->TestPoint(identity, local)) continue;
            b2Vec2 p = b2Mul(placed, local);
            b2Vec2 v = d.linearVelocity + b2Cross(d.angularVelocity, p - d.position);
            if (Create(d.flags, p, v, d.colour, d.category) < 0) break;
            particles.back().group = int32_t(slot);
            ++group->count;
        }
    return int32_t(slot);
}

void ParticleStore::RecountGroups()
{
    for (PhysicsParticleGroup* g : groups)
        if (g) g->first = Count(), g->count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (PhysicsParticleGroup* g = Group(particles[size_t(i)].group)) {
            if (g->count == 0) g->first = i;
            ++g->count;
        }
}

void ParticleStore::JoinGroups(int32_t a, int32_t b)
{
    PhysicsParticleGroup* ga = Group(a);
    PhysicsParticleGroup* gb = Group(b);
    if (!ga || !gb || a == b) return;
    // B's particles move to the end of A's block, so A stays contiguous.
    std::vector<PhysicsParticle> ordered;
    ordered.reserve(particles.size());
    const int32_t endOfA = ga->first + ga->count;
    for (int32_t i = 0; i <= Count(); ++i) {
        if (i == endOfA)
            for (const PhysicsParticle& p : particles)
                if (p.group == b) ordered.push_back(p), ordered.back().group = a;
        if (i < Count() && particles[size_t(i)].group != b) ordered.push_back(particles[size_t(i)]);
    }
    particles.swap(ordered);
    delete gb;
    groups[size_t(b)] = nullptr;
    RecountGroups();
}

void ParticleStore::DestroyGroup(int32_t group)
{
    PhysicsParticleGroup* g = Group(group);
    if (!g) return;
    for (PhysicsParticle& p : particles)
        if (p.group == group) p.flags |= PARTICLE_ZOMBIE, p.group = -1;
    delete g;
    groups[size_t(group)] = nullptr;
}

// The physics library here has no particle extension, so no solver stands
// behind this step: particles fall with the world's gravity and slow with the
// damping, but pass through each other and through bodies (nothing pushes
// them apart, no pressure or viscosity); wall particles stay where they are.
void ParticleStore::Step(float dt, b2Vec2 gravity)
{
    if (dt <= 0.0f) return;
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const PhysicsParticle& p) { return (p.flags & PARTICLE_ZOMBIE) != 0; }),
                    particles.end());
    RecountGroups();
    for (size_t k = 0; k < groups.size(); ++k) {
        PhysicsParticleGroup* g = groups[k];
        if (g && g->count == 0 && g->destroyAutomatically && !(g->groupFlags & GROUP_CAN_BE_EMPTY)) {
            delete g;
            groups[k] = nullptr;
        }
    }
    const b2Vec2 pull = dt * gravityScale * gravity;
    const float keep = 1.0f / (1.0f + dt * damping);
    for (PhysicsParticle& p : particles) {
        if (p.flags & PARTICLE_WALL) {
            p.velocity.SetZero();
            continue;
        }
        p.velocity += pull;
        p.velocity *= keep;
        p.position += dt * p.velocity;
    }
}

float ParticleStore::GroupMass(int32_t group) const
{
    const PhysicsParticleGroup* g = Group(group);
    return g ? ParticleMass() * float(g->count) : 0.0f;
}

b2Vec2 ParticleStore::GroupCentre(int32_t group) const
{
    const PhysicsParticleGroup* g = Group(group);
    b2Vec2 sum(0.0f, 0.0f);
    if (!g || g->count == 0) return sum;
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += particles[size_t(i)].position;
    return (1.0f / float(g->count)) * sum;
}

b2Vec2 ParticleStore::GroupVelocity(int32_t group) const
{
    const PhysicsParticleGroup* g = Group(group);
    b2Vec2 sum(0.0f, 0.0f);
    if (!g || g->count == 0) return sum;
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += particles[size_t(i)].velocity;
    return (1.0f / float(g->count)) * sum;
}

float ParticleStore::GroupInertia(int32_t group) const
{
    const PhysicsParticleGroup* g = Group(group);
    if (!g) return 0.0f;
    const b2Vec2 c = GroupCentre(group);
    float sum = 0.0f;
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += (particles[size_t(i)].position - c).LengthSquared();
    return ParticleMass() * sum;
}

float ParticleStore::GroupAngularVelocity(int32_t group) const
{
    const PhysicsParticleGroup* g = Group(group);
    const float inertia = GroupInertia(group);
    if (!g || inertia <= 0.0f) return 0.0f;
    const b2Vec2 c = GroupCentre(group), v = GroupVelocity(group);
    float sum = 0.0f;
    for (int32_t i = g->first; i < g->first + g->count; ++i)
        sum += b2Cross(particles[size_t(i)].position - c, particles[size_t(i)].velocity - v);
    return ParticleMass() * sum / inertia;
}
