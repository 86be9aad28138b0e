#include "engine/physics/particle_emitters.h"

#include <cmath>

#include "engine/base/console.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/services/random.h"

namespace {

CParticleEmitter* Existing(int32_t system, int32_t emitter)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s || emitter < 0 || size_t(emitter) >= s->emitters.size()) return nullptr;
    CParticleEmitter* e = s->emitters[size_t(emitter)];
    return e->exists ? e : nullptr;
}

void Burst(int32_t system, CParticleSystem* s, const CParticleEmitter& e, int32_t type, int32_t number)
{
    if (number < 0) {
        if (Random_Int(number) != 0) return;  // 0 .. |number| - 1
        number = 1;
    }
    if (number == 0) return;
    int64_t wanted = int64_t(s->ParticleCount()) + number;
    if (wanted >= s->ParticleSlots()) s->particles.reserve(size_t(wanted));
    const int32_t distribution = e.distribution;
    for (int32_t made = 0; made < number;) {
        float u = Particle_RandomRange(0.0f, 1.0f, distribution);
        float v = Particle_RandomRange(0.0f, 1.0f, distribution);
        if (distribution == PS_DISTR_INVGAUSSIAN && e.shape != PS_SHAPE_LINE) {
            // One coordinate uniform: the points gather along the edges, not in the corners.
            if (Random_Real(1.0) < 0.5)
                u = float(Random_Real(1.0));
            else
                v = float(Random_Real(1.0));
        }
        if (e.shape == PS_SHAPE_ELLIPSE) {
            if ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f) continue;
        } else if (e.shape == PS_SHAPE_DIAMOND) {
            if (std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.5f) continue;
        } else if (e.shape == PS_SHAPE_LINE) {
            v = u;
        }
        ParticleSystem_CreateParticles(system, e.xMin + (e.xMax - e.xMin) * u, e.yMin + (e.yMax - e.yMin) * v,
                                       type, 1);
        ++made;
    }
}

}  // namespace

int32_t ParticleEmitter_Create(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return -1;
    for (size_t i = 0; i < s->emitters.size(); ++i)
        if (!s->emitters[i]->exists) {
            delete s->emitters[i];
            s->emitters[i] = new CParticleEmitter();
            return int32_t(i);
        }
    s->emitters.push_back(new CParticleEmitter());
    return int32_t(s->emitters.size() - 1);
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter)
{
    if (CParticleEmitter* e = Existing(system, emitter)) e->exists = 0;
}

void ParticleEmitter_DestroyAll(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    for (CParticleEmitter* e : s->emitters) delete e;
    std::vector<CParticleEmitter*>().swap(s->emitters);
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return Existing(system, emitter) != nullptr; }

void ParticleEmitter_Clear(int32_t system, int32_t emitter)
{
    if (CParticleEmitter* e = Existing(system, emitter)) *e = CParticleEmitter();
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                               int32_t shape, int32_t distribution)
{
    CParticleEmitter* e = Existing(system, emitter);
    if (!e) return;
    e->xMin = xMin;
    e->xMax = xMax;
    e->yMin = yMin;
    e->yMax = yMax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        RunnerConsole->Print("part_emitter_stream :: particle system does not exist!");
        return;
    }
    if (emitter < 0 || size_t(emitter) >= s->emitters.size()) {
        RunnerConsole->Print("part_emitter_stream :: specified emitter does not exist");
        return;
    }
    CParticleEmitter* e = s->emitters[size_t(emitter)];
    e->streamType = type;
    e->streamNumber = number;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number)
{
    if (CParticleEmitter* e = Existing(system, emitter)) Burst(system, ParticleSystem_Get(system), *e, type, number);
}

void ParticleEmitter_StreamAll(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    for (size_t i = 0; i < s->emitters.size(); ++i) {
        CParticleEmitter e = *s->emitters[i];
        if (e.exists && e.streamNumber != 0) Burst(system, s, e, e.streamType, e.streamNumber);
    }
}
