// Particle emitters: regions of a particle system (a rectangle, or the
// ellipse, diamond or diagonal line inscribed in it) that create particles at
// random points, all at once (a burst) or at every update (a stream).
#pragma once

#include <cstdint>

// Region shapes (ps_shape_*); any other value acts as the rectangle.
constexpr int32_t PS_SHAPE_RECTANGLE = 0, PS_SHAPE_ELLIPSE = 1, PS_SHAPE_DIAMOND = 2, PS_SHAPE_LINE = 3;

struct CParticleEmitter {
    uint8_t exists = 1;
    int32_t streamNumber = 0;  // a negative -n: one particle with chance 1 in n
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t distribution = 0;
    int32_t shape = 0;
    int32_t streamType = 0;
};

// The index of a new cleared emitter, -1 for an invalid system.
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                               int32_t shape, int32_t distribution);
// Stores the stream even in a destroyed emitter's slot; the console names an
// invalid system or an emitter out of range.
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
// One burst of every existing emitter with a stream (the end of an update).
void ParticleEmitter_StreamAll(int32_t system);
