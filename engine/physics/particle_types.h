// Particle types: how every particle of a type looks and moves over its life.
// Types are global to the game and addressed by their index in one table; a
// destroyed type leaves a null slot that the next new type takes. Also the two
// helpers every particle module shares: the random draw between bounds with a
// distribution, and the colour of a particle from its type and age.
#pragma once

#include <cstdint>

struct Particle;

// A quantity drawn between min and max at birth, changed by increase every
// step and swung by wiggle.
struct ParticleRange {
    float min = 0, max = 0, increase = 0, wiggle = 0;
};

struct CParticleType {
    int32_t sprite = -1;  // -1, or any index that is not a sprite: the shape is drawn
    uint8_t animate = 1;
    uint8_t stretch = 0;
    uint8_t randomFrame = 0;
    int32_t shape = 0;
    ParticleRange size{1, 1, 0, 0};
    float xScale = 1, yScale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    ParticleRange speed, direction;
    float gravityAmount = 0, gravityDirection = 270;
    ParticleRange orientation;
    uint8_t orientationRelative = 0;
    uint32_t colourMode = 0;  // 0 one, 1 two, 2 three colours, 3 RGB, 4 HSV ranges, 5 random mix
    int32_t colours[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;
    uint8_t additive = 0;
};

// Distributions of Particle_RandomRange (ps_distr_*).
constexpr int32_t PS_DISTR_LINEAR = 0, PS_DISTR_GAUSSIAN = 1, PS_DISTR_INVGAUSSIAN = 2;

int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// The type, or null when the index names none.
CParticleType* ParticleType_Get(int32_t type);
// Back to the defaults, except the additive flag and the last three colour values.
void ParticleType_Clear(int32_t type);
// Frees every type and the table, and forgets that the effects made theirs.
void ParticleType_FreeAll();
// Length of the table, null slots included.
int32_t ParticleType_TableLength();
// Whether the built-in effects have made their types (cleared by FreeAll).
extern bool ParticleEffectTypesMade;

// Setters: arguments are stored as given; an invalid index changes nothing.
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetScale(int32_t type, float xScale, float yScale);
void ParticleType_SetLife(int32_t type, int32_t minimum, int32_t maximum);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetDirection(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetOrientation(int32_t type, float minimum, float maximum, float increase, float wiggle,
                                 bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, int32_t colour);
void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_SetColourRGB(int32_t type, int32_t redMin, int32_t redMax, int32_t greenMin, int32_t greenMax,
                               int32_t blueMin, int32_t blueMax);
void ParticleType_SetColourHSV(int32_t type, int32_t hueMin, int32_t hueMax, int32_t saturationMin,
                               int32_t saturationMax, int32_t valueMin, int32_t valueMax);
void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2);
void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3);
void ParticleType_SetBlend(int32_t type, bool additive);

// A single-precision real between the bounds; the minimum, without a draw,
// when the range is not positive.
float Particle_RandomRange(float minimum, float maximum, int32_t distribution);
// The particle's colour from its type: the creation colour at age 0, then the
// blend of the two- and three-colour modes as it ages.
void Particle_UpdateColour(Particle* particle);
