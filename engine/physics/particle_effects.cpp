#include "engine/physics/particle_effects.h"

#include <cmath>

#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/game_clock.h"
#include "engine/services/random.h"
#include "engine/world/archive.h"
#include "engine/world/game_step.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

int32_t BelowSystem = -1, AboveSystem = -1;
int32_t Types[EFFECT_TYPE_COUNT];

// Where each effect's types start in the creation order.
constexpr int32_t ExplosionTypes = 0, RingTypes = 6, EllipseTypes = 9, FireworkTypes = 12, SmokeTypes = 15,
                  SmokeUpTypes = 18, StarTypes = 21, SparkTypes = 24, FlareTypes = 27, CloudTypes = 30,
                  RainType = 33, SnowType = 34;

enum EffectKind : int32_t {
    EF_EXPLOSION, EF_RING, EF_ELLIPSE, EF_FIREWORK, EF_SMOKE, EF_SMOKEUP,
    EF_STAR, EF_SPARK, EF_FLARE, EF_CLOUD, EF_RAIN, EF_SNOW,
};

// One setting per size: small, medium, large.
struct PerSize {
    float v[3];
    float operator[](int32_t size) const { return v[size]; }
};

struct Call {
    int32_t system;
    float x, y;
    int32_t size;  // 0, 1 or 2
    uint32_t colour;
    double s;      // speed scale

    float S(float value) const { return float(value * s); }
    // Steps scaled to real time, ties to even.
    int32_t L(double steps) const { return int32_t(std::nearbyint(steps / s)); }
    void Create(int32_t type, int32_t number) const
    {
        ParticleSystem_CreateParticlesColour(system, x, y, type, colour, number);
    }
};

void Explosion(const Call& c)
{
    const PerSize size{{0.1f, 0.3f, 0.4f}}, growth{{0.05f, 0.1f, 0.2f}}, speed{{2, 4, 7}},
        slowing{{-0.1f, -0.18f, -0.2f}}, lifeLow{{10, 12, 15}}, lifeHigh{{15, 17, 20}};
    const PerSize coreGrowth{{0.1f, 0.2f, 0.4f}};
    int32_t main = Types[ExplosionTypes + 2 * c.size], core = Types[ExplosionTypes + 2 * c.size + 1];
    ParticleType_SetShape(main, 10);
    ParticleType_SetSize(main, size[c.size], size[c.size], c.S(growth[c.size]), 0);
    ParticleType_SetOrientation(main, 0, 360, 0, 0, false);
    ParticleType_SetDirection(main, 0, 360, 0, 0);
    ParticleType_SetSpeed(main, c.S(speed[c.size]), c.S(speed[c.size]), c.S(slowing[c.size]), 0);
    ParticleType_SetAlpha2(main, 0.6f, 0);
    ParticleType_SetLife(main, c.L(lifeLow[c.size]), c.L(lifeHigh[c.size]));
    c.Create(main, 20);
    ParticleType_SetShape(core, 10);
    ParticleType_SetSize(core, size[c.size], size[c.size], c.S(coreGrowth[c.size]), 0);
    ParticleType_SetOrientation(core, 0, 360, 0, 0, false);
    ParticleType_SetAlpha2(core, 0.8f, 0);
    ParticleType_SetLife(core, c.L(lifeHigh[c.size]), c.L(lifeHigh[c.size]));
    ParticleSystem_CreateParticlesColour(c.system, c.x, c.y, core, 0, 1);
}

void RingOrEllipse(const Call& c, bool ellipse)
{
    const PerSize ringGrowth{{0.15f, 0.25f, 0.4f}}, ellipseGrowth{{0.2f, 0.35f, 0.6f}};
    const PerSize lifeLow{{10, 13, 18}}, lifeHigh{{12, 15, 20}};
    int32_t type = Types[(ellipse ? EllipseTypes : RingTypes) + c.size];
    ParticleType_SetShape(type, 6);
    ParticleType_SetAlpha2(type, 1, 0);
    ParticleType_SetSize(type, 0, 0, c.S((ellipse ? ellipseGrowth : ringGrowth)[c.size]), 0);
    ParticleType_SetLife(type, c.L(lifeLow[c.size]), c.L(lifeHigh[c.size]));
    if (ellipse) ParticleType_SetScale(type, 1, 0.5f);
    c.Create(type, 1);
}

void Firework(const Call& c)
{
    const PerSize speed{{3, 6, 8}}, lifeLow{{15, 20, 30}}, lifeHigh{{25, 30, 40}}, gravity{{0.1f, 0.15f, 0.17f}};
    const int32_t counts[3] = {75, 150, 250};
    int32_t type = Types[FireworkTypes + 1];
    ParticleType_SetShape(type, 8);
    ParticleType_SetSize(type, 0.1f, 0.2f, 0, 0);
    ParticleType_SetSpeed(type, c.S(0.5f), c.S(speed[c.size]), 0, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetAlpha2(type, 1, 0.4f);
    ParticleType_SetLife(type, c.L(lifeLow[c.size]), c.L(lifeHigh[c.size]));
    ParticleType_SetGravity(type, c.S(gravity[c.size]), 270);
    c.Create(type, counts[c.size]);
}

void Smoke(const Call& c, bool rising)
{
    const PerSize sizeLow{{0.2f, 0.4f, 0.4f}}, sizeHigh{{0.4f, 0.7f, 1.0f}}, life{{25, 30, 50}};
    const PerSize speedLow{{3, 5, 6}}, speedHigh{{4, 6, 7}};
    const int32_t counts[3] = {6, 11, 16}, spread[3] = {5, 15, 30};
    int32_t type = Types[(rising ? SmokeUpTypes : SmokeTypes) + c.size];
    ParticleType_SetShape(type, 10);
    ParticleType_SetSize(type, sizeLow[c.size], sizeHigh[c.size], c.S(-0.01f), 0);
    ParticleType_SetAlpha2(type, 0.4f, 0);
    ParticleType_SetLife(type, c.L(life[c.size]), c.L(life[c.size]));
    if (rising) {
        ParticleType_SetSpeed(type, c.S(speedLow[c.size]), c.S(speedHigh[c.size]), 0, 0);
        ParticleType_SetDirection(type, 90, 90, 0, 0);
    }
    const int32_t h = spread[c.size];
    for (int32_t i = 0; i < counts[c.size]; ++i) {
        float b = float(Random_Int(2 * h));
        float a = float(Random_Int(2 * h));
        ParticleSystem_CreateParticlesColour(c.system, c.x - float(h) + a, c.y - float(h) + b, type, c.colour, 1);
    }
}

void Glint(const Call& c, int32_t firstType, int32_t shape)
{
    const PerSize size{{0.4f, 0.75f, 1.2f}}, shrink{{-0.02f, -0.03f, -0.04f}}, life{{20, 25, 30}};
    int32_t type = Types[firstType + c.size];
    ParticleType_SetShape(type, shape);
    // The small star's range runs backwards, so it is always 0.4.
    float maximum = shape == 4 && c.size == 0 ? 0.3f : size[c.size];
    ParticleType_SetSize(type, size[c.size], maximum, c.S(shrink[c.size]), 0);
    ParticleType_SetOrientation(type, 0, 360, 0, 0, false);
    ParticleType_SetLife(type, c.L(life[c.size]), c.L(life[c.size]));
    c.Create(type, 1);
}

void Cloud(const Call& c)
{
    const PerSize size{{2, 4, 8}};
    int32_t type = Types[CloudTypes + c.size];
    ParticleType_SetShape(type, 10);
    ParticleType_SetScale(type, 1, 0.5f);
    ParticleType_SetAlpha3(type, 0, 0.3f, 0);
    ParticleType_SetSize(type, size[c.size], size[c.size], 0, 0);
    ParticleType_SetLife(type, c.L(100), c.L(100));
    c.Create(type, 1);
}

// Rain and snow fall over the whole room, whatever x and y.
void Weather(const Call& c, bool snow)
{
    const double width = ActiveRoom ? ActiveRoom->width : 0, height = ActiveRoom ? ActiveRoom->height : 0;
    const int32_t rainCounts[3] = {2, 5, 9}, snowCounts[3] = {1, 3, 7};
    int32_t type = Types[snow ? SnowType : RainType];
    if (snow) {
        ParticleType_SetShape(type, 13);
        ParticleType_SetSize(type, 0.1f, 0.25f, 0, 0);
        ParticleType_SetOrientation(type, 0, 360, 0, 0, false);
        ParticleType_SetSpeed(type, c.S(2.5f), c.S(3), 0, 0);
        ParticleType_SetDirection(type, 240, 300, 0, 20);
        ParticleType_SetAlpha1(type, 0.6f);
    } else {
        ParticleType_SetShape(type, 3);
        ParticleType_SetSize(type, 0.2f, 0.3f, 0, 0);
        ParticleType_SetOrientation(type, 0, 0, 0, 0, true);
        ParticleType_SetSpeed(type, c.S(7), c.S(7), 0, 0);
        ParticleType_SetDirection(type, 260, 260, 0, 0);
        ParticleType_SetAlpha1(type, 0.4f);
    }
    int32_t life = int32_t(std::nearbyint(height * (snow ? 0.5 : 0.2) / c.s));
    ParticleType_SetLife(type, life, life);
    const int32_t count = (snow ? snowCounts : rainCounts)[c.size];
    for (int32_t i = 0; i < count; ++i) {
        double y = Random_Real(20.0) - 30.0;
        double x = Random_Real(1.0) * 1.2 * width - (snow ? 60.0 : 0.0);
        ParticleSystem_CreateParticlesColour(c.system, float(x), float(y), type, c.colour, 1);
    }
}

int32_t EnsureSystem(int32_t system, float depth)
{
    if (ParticleSystem_Exists(system)) return system;
    system = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(system, depth);
    return system;
}

}  // namespace

double Effect_SpeedScale()
{
    int32_t nominal = LayersMode ? Real_TruncateToInt32(MainGameClock.GetFPS()) : ActiveRoom ? ActiveRoom->speed : 0;
    int32_t measured = Fps;
    if (nominal > 30 && measured > 30)
        return double(nominal) / double(measured) < 1.2 ? 30.0 / nominal : 30.0 / measured;
    return 1.0;
}

void Effect_EnsureSystems()
{
    BelowSystem = EnsureSystem(BelowSystem, LayersMode ? 50.0f : 100000.0f);
    AboveSystem = EnsureSystem(AboveSystem, LayersMode ? -15000.0f : -100000.0f);
    if (ParticleEffectTypesMade) return;
    for (int32_t& type : Types) type = ParticleType_Create();
    ParticleEffectTypesMade = true;
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour)
{
    Effect_EnsureSystems();
    const Call c{below ? BelowSystem : AboveSystem, x, y, size == 0 ? 0 : size == 2 ? 2 : 1, colour,
                 Effect_SpeedScale()};
    switch (kind) {
    case EF_EXPLOSION: Explosion(c); break;
    case EF_RING: RingOrEllipse(c, false); break;
    case EF_ELLIPSE: RingOrEllipse(c, true); break;
    case EF_FIREWORK: Firework(c); break;
    case EF_SMOKE: Smoke(c, false); break;
    case EF_SMOKEUP: Smoke(c, true); break;
    case EF_STAR: Glint(c, StarTypes, 4); break;
    case EF_SPARK: Glint(c, SparkTypes, 9); break;
    case EF_FLARE: Glint(c, FlareTypes, 8); break;
    case EF_CLOUD: Cloud(c); break;
    case EF_RAIN: Weather(c, false); break;
    case EF_SNOW: Weather(c, true); break;
    default: break;
    }
}

void Effect_Clear()
{
    ParticleSystem_Clear(BelowSystem);
    ParticleSystem_Clear(AboveSystem);
}

int32_t Effect_BelowSystem() { return BelowSystem; }
int32_t Effect_AboveSystem() { return AboveSystem; }
int32_t Effect_Type(int32_t which) { return which >= 0 && which < EFFECT_TYPE_COUNT ? Types[which] : -1; }

void Effect_Reset() { BelowSystem = AboveSystem = -1; }
