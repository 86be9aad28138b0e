#include "engine/physics/particle_types.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/colour.h"
#include "engine/physics/particle_systems.h"
#include "engine/services/random.h"

bool ParticleEffectTypesMade = false;

namespace {

std::vector<CParticleType*> Types;

template <typename Change>
void Set(int32_t type, Change change)
{
    if (CParticleType* t = ParticleType_Get(type)) change(*t);
}

// One x of the gaussian draws: single precision, in [-3, 3), accepted with
// the bell's weight. Two draws per attempt, x first.
float GaussianX()
{
    for (;;) {
        float x = float((Random_Real(1.0) - 0.5) * 6.0);
        float p = std::exp(x * x * -0.5f);
        if (Random_Real(1.0) < p) return x;
    }
}

}  // namespace

int32_t ParticleType_Create()
{
    for (size_t i = 0; i < Types.size(); ++i)
        if (!Types[i]) {
            Types[i] = new CParticleType();
            return int32_t(i);
        }
    Types.push_back(new CParticleType());
    return int32_t(Types.size() - 1);
}

CParticleType* ParticleType_Get(int32_t type)
{
    return type >= 0 && size_t(type) < Types.size() ? Types[size_t(type)] : nullptr;
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

void ParticleType_Destroy(int32_t type)
{
    if (!ParticleType_Exists(type)) return;
    ParticleType_Clear(type);
    delete Types[size_t(type)];
    Types[size_t(type)] = nullptr;
}

void ParticleType_Clear(int32_t type)
{
    Set(type, [](CParticleType& t) {
        CParticleType fresh;
        fresh.additive = t.additive;
        for (int i = 3; i < 6; ++i) fresh.colours[i] = t.colours[i];
        t = fresh;
    });
}

void ParticleType_FreeAll()
{
    for (CParticleType* t : Types) delete t;
    std::vector<CParticleType*>().swap(Types);
    ParticleEffectTypesMade = false;
}

int32_t ParticleType_TableLength() { return int32_t(Types.size()); }

void ParticleType_SetShape(int32_t type, int32_t shape)
{
    Set(type, [&](CParticleType& t) {
        t.shape = shape;
        t.sprite = -1;
    });
}

void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random)
{
    Set(type, [&](CParticleType& t) {
        t.sprite = sprite;
        t.animate = animate;
        t.stretch = stretch;
        t.randomFrame = random;
    });
}

void ParticleType_SetSize(int32_t type, float minimum, float maximum, float increase, float wiggle)
{
    Set(type, [&](CParticleType& t) { t.size = {minimum, maximum, increase, wiggle}; });
}

void ParticleType_SetScale(int32_t type, float xScale, float yScale)
{
    Set(type, [&](CParticleType& t) {
        t.xScale = xScale;
        t.yScale = yScale;
    });
}

void ParticleType_SetLife(int32_t type, int32_t minimum, int32_t maximum)
{
    Set(type, [&](CParticleType& t) {
        t.lifeMin = minimum;
        t.lifeMax = maximum;
    });
}

void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType)
{
    Set(type, [&](CParticleType& t) {
        t.stepNumber = number;
        t.stepType = stepType;
    });
}

void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType)
{
    Set(type, [&](CParticleType& t) {
        t.deathNumber = number;
        t.deathType = deathType;
    });
}

void ParticleType_SetSpeed(int32_t type, float minimum, float maximum, float increase, float wiggle)
{
    Set(type, [&](CParticleType& t) { t.speed = {minimum, maximum, increase, wiggle}; });
}

void ParticleType_SetDirection(int32_t type, float minimum, float maximum, float increase, float wiggle)
{
    Set(type, [&](CParticleType& t) { t.direction = {minimum, maximum, increase, wiggle}; });
}

void ParticleType_SetOrientation(int32_t type, float minimum, float maximum, float increase, float wiggle,
                                 bool relative)
{
    Set(type, [&](CParticleType& t) {
        t.orientation = {minimum, maximum, increase, wiggle};
        t.orientationRelative = relative;
    });
}

void ParticleType_SetGravity(int32_t type, float amount, float direction)
{
    Set(type, [&](CParticleType& t) {
        t.gravityAmount = amount;
        t.gravityDirection = direction;
    });
}

void ParticleType_SetColour1(int32_t type, int32_t colour)
{
    Set(type, [&](CParticleType& t) {
        t.colourMode = 0;
        t.colours[0] = colour;
    });
}

void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2)
{
    Set(type, [&](CParticleType& t) {
        t.colourMode = 1;
        t.colours[0] = colour1;
        t.colours[1] = colour2;
    });
}

void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3)
{
    Set(type, [&](CParticleType& t) {
        t.colourMode = 2;
        t.colours[0] = colour1;
        t.colours[1] = colour2;
        t.colours[2] = colour3;
    });
}

namespace {

void SetRanges(int32_t type, uint32_t mode, const int32_t (&values)[6])
{
    Set(type, [&](CParticleType& t) {
        t.colourMode = mode;
        for (int i = 0; i < 6; ++i) t.colours[i] = values[i];
    });
}

}  // namespace

void ParticleType_SetColourRGB(int32_t type, int32_t redMin, int32_t redMax, int32_t greenMin, int32_t greenMax,
                               int32_t blueMin, int32_t blueMax)
{
    SetRanges(type, 3, {redMin, redMax, greenMin, greenMax, blueMin, blueMax});
}

void ParticleType_SetColourHSV(int32_t type, int32_t hueMin, int32_t hueMax, int32_t saturationMin,
                               int32_t saturationMax, int32_t valueMin, int32_t valueMax)
{
    SetRanges(type, 4, {hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax});
}

void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2)
{
    Set(type, [&](CParticleType& t) {
        t.colourMode = 5;
        t.colours[0] = colour1;
        t.colours[1] = colour2;
    });
}

void ParticleType_SetAlpha1(int32_t type, float alpha)
{
    Set(type, [&](CParticleType& t) { t.alpha1 = t.alpha2 = t.alpha3 = alpha; });
}

void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2)
{
    Set(type, [&](CParticleType& t) {
        t.alpha1 = alpha1;
        t.alpha2 = (alpha1 + alpha2) / 2.0f;
        t.alpha3 = alpha2;
    });
}

void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3)
{
    Set(type, [&](CParticleType& t) {
        t.alpha1 = alpha1;
        t.alpha2 = alpha2;
        t.alpha3 = alpha3;
    });
}

void ParticleType_SetBlend(int32_t type, bool additive)
{
    Set(type, [&](CParticleType& t) { t.additive = additive; });
}

float Particle_RandomRange(float minimum, float maximum, int32_t distribution)
{
    float range = maximum - minimum;
    if (!(range > 0.0f)) return minimum;
    constexpr float Sixth = 0.16666667f;
    if (distribution == PS_DISTR_GAUSSIAN) {
        float x = GaussianX();
        return minimum + (x + 3.0f) * Sixth * range;
    }
    if (distribution == PS_DISTR_INVGAUSSIAN) {
        float x = GaussianX();
        if (x < 0.0f) x += 6.0f;
        return minimum + x * Sixth * range;
    }
    return minimum + float(Random_Real(1.0) * range);
}

namespace {

// A colour component drawn from unsigned bounds, truncated.
uint8_t DrawComponent(int32_t low, int32_t high)
{
    float value = Particle_RandomRange(float(uint32_t(low)), float(uint32_t(high)), PS_DISTR_LINEAR);
    return uint8_t(uint32_t(int64_t(value)) & 0xFF);
}

}  // namespace

void Particle_UpdateColour(Particle* particle)
{
    const CParticleType* t = ParticleType_Get(particle->type);
    if (!t) return;
    const auto c = [t](int i) { return uint32_t(t->colours[i]); };
    if (particle->age > 0 && particle->life > 0) {
        if (t->colourMode == 1) {
            float f = std::min(float(particle->age) / float(particle->life), 1.0f);
            particle->colour = Colour_Merge(c(0), c(1), f);
        } else if (t->colourMode == 2) {
            float f = std::min(2.0f * float(particle->age) / float(particle->life), 2.0f);
            particle->colour = f < 1.0f ? Colour_Merge(c(0), c(1), f) : Colour_Merge(c(1), c(2), f - 1.0f);
        }
        return;
    }
    switch (t->colourMode) {
    case 0:
    case 1:
    case 2:
        particle->colour = c(0);
        break;
    case 3: {
        uint8_t r = DrawComponent(t->colours[0], t->colours[1]);
        uint8_t g = DrawComponent(t->colours[2], t->colours[3]);
        uint8_t b = DrawComponent(t->colours[4], t->colours[5]);
        particle->colour = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
        break;
    }
    case 4: {
        uint8_t h = DrawComponent(t->colours[0], t->colours[1]);
        uint8_t s = DrawComponent(t->colours[2], t->colours[3]);
        uint8_t v = DrawComponent(t->colours[4], t->colours[5]);
        particle->colour = Colour_FromHSV(Colour_MakeTriple(h, s, v));
        break;
    }
    case 5:
        particle->colour = Colour_Merge(c(0), c(1), Random_Real(1.0));
        break;
    default:
        break;
    }
}
