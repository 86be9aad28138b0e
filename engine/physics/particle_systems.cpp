#include "engine/physics/particle_systems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/console.h"
#include "engine/physics/particle_effects.h"
#include "engine/physics/particle_emitters.h"
#include "engine/physics/particle_layers.h"
#include "engine/physics/particle_shapes.h"
#include "engine/physics/particle_types.h"
#include "engine/runtime/error_report.h"
#include "engine/services/random.h"
#include "engine/world/archive.h"
#include "engine/world/run_services.h"

namespace {

std::vector<CParticleSystem*> Systems;

constexpr float PiSingle = 3.1415927f;
constexpr size_t GrowthStep = 100;
constexpr int32_t PROFILE_PARTICLE_UPDATE_ALL = 11;  // "ParticleSystem_UpdateAll" in group 6

float Radians(float degrees) { return degrees * PiSingle / 180.0f; }

// Room for n more particles: the array grows in whole steps of 100 slots.
void MakeRoom(CParticleSystem& s, size_t n)
{
    size_t needed = s.particles.size() + n;
    size_t slots = s.particles.capacity();
    if (needed <= slots) return;
    slots += (needed - slots + GrowthStep - 1) / GrowthStep * GrowthStep;
    s.particles.reserve(slots);
}

void Init(Particle& p, const CParticleType& t, int32_t type, float x, float y)
{
    p = Particle{};
    p.alive = 1;
    p.type = type;
    p.x = p.previousX = x;
    p.y = p.previousY = y;
    p.speed = Particle_RandomRange(t.speed.min, t.speed.max, PS_DISTR_LINEAR);
    p.direction = Particle_RandomRange(t.direction.min, t.direction.max, PS_DISTR_LINEAR);
    p.orientation = Particle_RandomRange(t.orientation.min, t.orientation.max, PS_DISTR_LINEAR);
    // A draw near the largest life rounds, in single precision, to 2^31,
    // which no life holds (the conversion is undefined, and gave the most
    // negative life: the particle died at once): it is the largest life.
    const float life = Particle_RandomRange(float(t.lifeMin), float(t.lifeMax), PS_DISTR_LINEAR);
    p.life = life < 2147483648.0f ? int32_t(life) : INT32_MAX;
    p.age = 0;
    Particle_UpdateColour(&p);
    p.alpha = t.alpha1;
    p.size = Particle_RandomRange(t.size.min, t.size.max, PS_DISTR_LINEAR);
    p.frame = t.randomFrame ? int32_t(Random_Int(10000)) : 0;
    p.seed = int32_t(Random_Int(100000));
}

// Appends particles; false when the system or type names nothing (reported).
bool Append(int32_t system, float x, float y, int32_t type, int32_t number, const uint32_t* colour)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        RunnerConsole->Print("part_particles_create :: particle system does not exist!");
        return false;
    }
    const CParticleType* t = ParticleType_Get(type);
    if (!t) {
        RunnerConsole->Print("part_particles_create :: particle type does not exist!");
        return false;
    }
    if (number <= 0) return true;
    MakeRoom(*s, size_t(number));
    for (int32_t i = 0; i < number; ++i) {
        s->particles.emplace_back();
        Init(s->particles.back(), *t, type, x, y);
        if (colour) s->particles.back().colour = *colour;
    }
    return true;
}

// How many spawn particles a setting makes: n, or one with chance 1 in |n|.
int32_t SpawnCount(int32_t n)
{
    if (n >= 0) return n;
    double chances = -double(n);
    return int64_t(Random_Real(1.0) * chances) == 0 ? 1 : 0;
}

// The expected number of particles a spawn setting makes: n, or 1 in |n|.
double ExpectedSpawns(int32_t n) { return n >= 0 ? double(n) : 1.0 / -double(n); }

// What a particle of the type made in this pass does at its first ageing:
// its life is the truncated draw in [minimum, maximum] (the minimum alone when
// the range is empty; the maximum itself only by rounding), and it dies when
// that life is 1 or less, that is when the draw is below 2. Whether it can
// die, whether it can live on, and the chance that it dies.
struct FreshFate {
    bool canDie, canLive;
    double dies;
};

FreshFate FreshFateOf(const CParticleType& t)
{
    const double low = float(t.lifeMin), high = float(t.lifeMax);
    if (!(high > low)) return {low < 2.0, low >= 2.0, low < 2.0 ? 1.0 : 0.0};
    return {low < 2.0, high >= 2.0, std::clamp((2.0 - low) / (high - low), 0.0, 1.0)};
}

// Where a particle spawned in this pass came from: its type, and the link of
// the particle that spawned it (-1 for one from before the pass).
struct SpawnLink {
    int32_t type;
    int32_t parent;
};

// The spawn chains of one pass that cannot be relied on to end. A particle
// made in the pass makes, on average, so many particles of its death type
// (when it dies at its first ageing) and of its step type (when it lives on);
// types that can spawn each other round a cycle form a round. A round that
// makes, per particle, at least one particle of its types on average (the
// spectral radius of its mean matrix is 1 or more, or within a billionth of
// it) goes round for ever: every particle makes one more whatever it draws
// (lives of 1, certain spawns), or the number grows without bound with a
// chance that never vanishes, or (at exactly 1 on average, by chance) it ends
// only after a number of rounds with no finite mean. Below 1 the chain ends by
// itself, carried by chance or by drawn lives, and is followed.
class EndlessRounds {
public:
    // True when the type's round, worked out from the types as they are now,
    // does not end by itself.
    bool Endless(int32_t type)
    {
        Work(type);
        return endless[size_t(roundOf[size_t(type)])] != 0;
    }
    // True when the other type belongs to the type's round (worked out above).
    bool SameRound(int32_t type, int32_t other) const
    {
        return other >= 0 && size_t(other) < roundOf.size() && roundOf[size_t(other)] == roundOf[size_t(type)];
    }

private:
    struct Edge {
        int32_t to;
        double mean;
    };
    // The types a particle of this type made in the pass can spawn, and how
    // many on average (a spawn only rounding allows counts as none).
    static int32_t Edges(int32_t type, Edge out[2])
    {
        const CParticleType* t = ParticleType_Get(type);
        int32_t n = 0;
        if (!t) return n;
        const FreshFate fate = FreshFateOf(*t);
        if (fate.canDie && t->deathNumber != 0 && ParticleType_Get(t->deathType))
            out[n++] = {t->deathType, fate.dies * ExpectedSpawns(t->deathNumber)};
        if (fate.canLive && t->stepNumber != 0 && t->stepType != type && ParticleType_Get(t->stepType))
            out[n++] = {t->stepType, (1.0 - fate.dies) * ExpectedSpawns(t->stepNumber)};
        return n;
    }
    void Work(int32_t type)
    {
        if (roundOf.empty()) roundOf.assign(size_t(ParticleType_TableLength()), -1);
        if (roundOf[size_t(type)] >= 0) return;
        // The types reached from this one, then those among them that reach it back.
        std::vector<int32_t> reached{type};
        std::vector<uint8_t> seen(roundOf.size(), 0), member(roundOf.size(), 0);
        seen[size_t(type)] = 1;
        for (size_t i = 0; i < reached.size(); ++i) {
            Edge out[2];
            for (int32_t e = 0, n = Edges(reached[i], out); e < n; ++e)
                if (!seen[size_t(out[e].to)]) {
                    seen[size_t(out[e].to)] = 1;
                    reached.push_back(out[e].to);
                }
        }
        member[size_t(type)] = 1;
        for (bool grew = true; grew;) {
            grew = false;
            for (int32_t r : reached) {
                if (member[size_t(r)]) continue;
                Edge out[2];
                for (int32_t e = 0, n = Edges(r, out); e < n; ++e)
                    if (member[size_t(out[e].to)]) {
                        member[size_t(r)] = 1;
                        grew = true;
                        break;
                    }
            }
        }
        std::vector<int32_t> round;
        std::vector<size_t> place(roundOf.size(), 0);
        for (int32_t r : reached)
            if (member[size_t(r)]) {
                place[size_t(r)] = round.size();
                round.push_back(r);
                roundOf[size_t(r)] = int32_t(endless.size());
            }
        // I - M, with M the mean matrix, is reduced without exchanging rows:
        // every pivot stays positive exactly when the radius is below 1.
        const size_t k = round.size();
        std::vector<double> a(k * k, 0.0);
        for (size_t i = 0; i < k; ++i) {
            a[i * k + i] = 1.0;
            Edge out[2];
            for (int32_t e = 0, n = Edges(round[i], out); e < n; ++e)
                if (member[size_t(out[e].to)]) a[i * k + place[size_t(out[e].to)]] -= out[e].mean;
        }
        bool goesOn = false;
        for (size_t p = 0; p < k; ++p) {
            const double pivot = a[p * k + p];
            if (!(pivot > 1e-9)) {
                goesOn = true;
                break;
            }
            for (size_t i = p + 1; i < k; ++i) {
                const double f = a[i * k + p] / pivot;
                if (f == 0.0) continue;
                for (size_t j = p; j < k; ++j) a[i * k + j] -= f * a[p * k + j];
            }
        }
        endless.push_back(goesOn ? 1 : 0);
    }

    std::vector<int32_t> roundOf;  // per type: its round, -1 not worked out yet
    std::vector<uint8_t> endless;  // per round
};

// True when the particle, visited now, would make particles: it dies at its
// next age and has death particles of a type that exists, or it lives on and
// steps out particles of another type that exists (chance ones count). The
// type they would be is set in into.
bool WouldSpawn(const Particle& p, int32_t* into)
{
    const CParticleType* t = ParticleType_Get(p.type);
    if (!t) return false;
    if (p.age + 1 >= p.life) {
        *into = t->deathType;
        return t->deathNumber != 0 && ParticleType_Get(t->deathType);
    }
    *into = t->stepType;
    return t->stepNumber != 0 && t->stepType != p.type && ParticleType_Get(t->stepType);
}

// True when the spawned particle, visited now, would take its chain round
// again: it has come back to its type in this pass, its round does not end by
// itself (above), and it would make particles of that round. A chain that
// ends by itself is followed, and so is a particle that makes nothing or
// makes particles outside its round: that goes round no more.
bool GoesRoundAgain(const std::vector<SpawnLink>& links, int32_t link, const Particle& p, EndlessRounds& rounds)
{
    int32_t into = -1;
    if (!WouldSpawn(p, &into)) return false;
    bool back = false;
    for (int32_t a = links[size_t(link)].parent; a >= 0 && !back; a = links[size_t(a)].parent)
        back = links[size_t(a)].type == p.type;
    return back && rounds.Endless(p.type) && rounds.SameRound(p.type, into);
}

void AgeAndSpawn(int32_t system, CParticleSystem& s)
{
    // Particles spawned in this pass are aged in it and may spawn too. A
    // particle that would take a chain that does not end by itself round
    // again (above) is not visited in this pass and waits, at age 0, for the
    // next one. (A mend: the pass would otherwise never end, or multiply the
    // particles without bound.) Any other ends its chain itself or goes on
    // in one that ends, and is aged as any other.
    const size_t before = s.particles.size();
    std::vector<SpawnLink> links;
    std::vector<int32_t> linkOf;  // per particle spawned in this pass
    EndlessRounds rounds;
    auto spawn = [&](size_t i, int32_t parentType, int32_t type, int32_t n, float x, float y) {
        int32_t parent = i >= before ? linkOf[i - before] : -1;
        if (parent < 0) {
            links.push_back({parentType, -1});
            parent = int32_t(links.size() - 1);
        }
        links.push_back({type, parent});
        ParticleSystem_CreateParticles(system, x, y, type, n);
        linkOf.resize(s.particles.size() - before, int32_t(links.size() - 1));
    };
    // The oldest die first: a run of deaths from the front leaves by moving
    // the ring's start; only survivors behind a death elsewhere move down.
    size_t leadingDeaths = 0, firstOtherDeath = 0;
    bool otherDeaths = false;
    for (size_t i = 0; i < s.particles.size(); ++i) {
        if (i >= before && GoesRoundAgain(links, linkOf[i - before], s.particles[i], rounds)) continue;
        Particle& p = s.particles[i];
        ++p.age;
        const CParticleType* t = ParticleType_Get(p.type);
        const int32_t type = p.type;
        const float x = p.x, y = p.y;
        if (p.age >= p.life) {
            p.alive = 0;
            if (i == leadingDeaths)
                ++leadingDeaths;
            else if (!otherDeaths) {
                otherDeaths = true;
                firstOtherDeath = i;
            }
            if (!t) continue;
            if (int32_t n = SpawnCount(t->deathNumber); n > 0) spawn(i, type, t->deathType, n, x, y);
            continue;
        }
        if (!t) continue;
        int32_t n = SpawnCount(t->stepNumber);
        if (n <= 0) continue;
        if (t->stepType == type)
            Error_ReportRuntime("Error: a particle cannot spawn another of the same type", false);
        else
            spawn(i, type, t->stepType, n, x, y);
    }
    ParticleList& list = s.particles;
    list.drop_front(leadingDeaths);
    if (!otherDeaths) return;
    size_t kept = firstOtherDeath - leadingDeaths;
    for (size_t i = kept; i < list.size(); ++i)
        if (list[i].alive) {
            if (kept != i) list[kept] = list[i];
            ++kept;
        }
    list.shrink_to(kept);
}

// A type with its gravity turned into a vector once per update, not per particle.
struct TypeInUpdate {
    int32_t index = -1;
    const CParticleType* type = nullptr;
    float gravityCos = 0, gravitySin = 0;

    const CParticleType* Get(int32_t wanted)
    {
        if (wanted != index) {
            index = wanted;
            type = ParticleType_Get(wanted);
            if (type) {
                float e = Radians(type->gravityDirection);
                gravityCos = std::cos(e);
                gravitySin = std::sin(e);
            }
        }
        return type;
    }
};

// Motion and appearance of one particle whose type exists. No random number
// is drawn here: every particle has lived at least one step, or was held back.
void MoveAndAge(Particle& p, const TypeInUpdate& typeInUpdate)
{
    const CParticleType& t = *typeInUpdate.type;
    p.previousX = p.x;
    p.previousY = p.y;
    p.speed += t.speed.increase;
    if (p.speed < 0.0f) p.speed = 0.0f;
    p.direction += t.direction.increase;
    p.orientation += t.orientation.increase;
    if (t.gravityAmount != 0.0f) {
        float d = Radians(p.direction);
        float vx = t.gravityAmount * typeInUpdate.gravityCos + p.speed * std::cos(d);
        float vy = -t.gravityAmount * typeInUpdate.gravitySin - p.speed * std::sin(d);
        Particle_VectorToDirection(vx, vy, &p.direction, &p.speed);
    }
    float p1 = float((int64_t(p.age) + 3 * int64_t(p.seed)) % 24) / 6.0f;
    float p2 = float((int64_t(p.age) + 4 * int64_t(p.seed)) % 20) / 5.0f;
    float a = Radians(p.direction + t.direction.wiggle * Particle_Wave(p1));
    float s = p.speed + t.speed.wiggle * Particle_Wave(p2);
    p.x += s * std::cos(a);
    p.y -= s * std::sin(a);

    // A particle the ageing pass held back (still at age 0) keeps the looks it
    // was made with: its creation colour would be drawn again (modes 3 to 5),
    // with a random number taken out of turn.
    if (p.age == 0) return;
    p.size += t.size.increase;
    if (p.size < 0.0f) p.size = 0.0f;
    Particle_UpdateColour(&p);
    if (p.life > 0) {
        float f = 2.0f * float(p.age) / float(p.life);
        p.alpha = f < 1.0f ? (1.0f - f) * t.alpha1 + f * t.alpha2 : (2.0f - f) * t.alpha2 + (f - 1.0f) * t.alpha3;
    } else {
        p.alpha = t.alpha2;
    }
}

}  // namespace

int32_t ParticleSystem_NextIndex()
{
    for (size_t i = 0; i < Systems.size(); ++i)
        if (!Systems[i]) return int32_t(i);
    return int32_t(Systems.size());
}

int32_t ParticleSystem_Create(int32_t layerId, bool persistent)
{
    int32_t index = ParticleSystem_NextIndex();
    int32_t element = -1;
    float depth = 0.0f;
    bool hasDepth = false;
    if (LayersMode && !ParticleLayers_PlaceNew(layerId, index, &element, &depth, &hasDepth)) return -1;
    auto* s = new CParticleSystem();
    if (size_t(index) == Systems.size())
        Systems.push_back(s);
    else
        Systems[size_t(index)] = s;
    if (LayersMode) {
        s->layerElementId = element;
        s->removeWithRoom = !persistent;
        if (layerId != -1) {
            s->layerId = layerId;
            if (hasDepth) s->depth = depth;
        }
    }
    return index;
}

CParticleSystem* ParticleSystem_Get(int32_t system)
{
    return system >= 0 && size_t(system) < Systems.size() ? Systems[size_t(system)] : nullptr;
}

bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }

int32_t ParticleSystem_TableLength() { return int32_t(Systems.size()); }

void ParticleSystem_Destroy(int32_t system)
{
    if (!ParticleSystem_Exists(system)) return;
    ParticleSystem_FreeContents(system);
    delete Systems[size_t(system)];
    Systems[size_t(system)] = nullptr;
}

void ParticleSystem_FreeContents(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    if (LayersMode) ParticleLayers_Remove(system);
    ParticleEmitter_DestroyAll(system);
    *s = CParticleSystem();
}

void ParticleSystem_Clear(int32_t system)
{
    if (CParticleSystem* s = ParticleSystem_Get(system)) s->particles.release();
}

void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew)
{
    if (CParticleSystem* s = ParticleSystem_Get(system)) s->drawOldToNew = oldToNew;
}

void ParticleSystem_SetDepth(int32_t system, float depth)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    s->depth = depth;
    if (LayersMode) ParticleLayers_MoveToDepth(system);
}

void ParticleSystem_SetPosition(int32_t system, float x, float y)
{
    if (CParticleSystem* s = ParticleSystem_Get(system)) {
        s->x = x;
        s->y = y;
    }
}

void ParticleSystem_SetAutoUpdate(int32_t system, bool on)
{
    if (CParticleSystem* s = ParticleSystem_Get(system)) s->autoUpdate = on;
}

void ParticleSystem_SetAutoDraw(int32_t system, bool on)
{
    if (CParticleSystem* s = ParticleSystem_Get(system)) s->autoDraw = on;
}

int32_t ParticleSystem_ParticleCount(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    return s ? s->ParticleCount() : 0;
}

void ParticleSystem_DestroyAll()
{
    for (size_t i = 0; i < Systems.size(); ++i) ParticleSystem_Destroy(int32_t(i));
    std::vector<CParticleSystem*>().swap(Systems);
}

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number)
{
    Append(system, x, y, type, number, nullptr);
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number)
{
    Append(system, x, y, type, number, &colour);
}

void ParticleSystem_Update(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    AgeAndSpawn(system, *s);
    TypeInUpdate type;
    s->particles.ForEach([&type](Particle& p) {
        if (type.Get(p.type)) MoveAndAge(p, type);
    });
    ParticleEmitter_StreamAll(system);
}

void ParticleList::reserve(size_t n)
{
    if (n <= records.size()) return;
    // By half its size at least: a list grown in fixed steps copies every
    // record at each step, which makes a large list quadratic to build.
    std::vector<Particle> grown(std::max(n, records.size() + records.size() / 2));
    for (size_t i = 0; i < count; ++i) grown[i] = (*this)[i];
    records.swap(grown);
    head = 0;
}

Particle& ParticleList::emplace_back()
{
    if (count == records.size()) reserve(records.size() + GrowthStep);
    Particle& p = (*this)[count++];
    p = Particle{};
    return p;
}

void ParticleList::drop_front(size_t n)
{
    if (n > count) n = count;
    head = Slot(n);
    count -= n;
    if (count == 0) head = 0;
}

void ParticleList::release()
{
    std::vector<Particle>().swap(records);
    head = count = 0;
}

void ParticleSystem_UpdateAll()
{
    // The whole pass is one profiler section (group 6, tag 11).
    const RunServices& services = Run_Services;
    if (services.profilerSectionBegin) services.profilerSectionBegin(6, PROFILE_PARTICLE_UPDATE_ALL);
    for (size_t i = 0; i < Systems.size(); ++i)
        if (Systems[i] && Systems[i]->autoUpdate) ParticleSystem_Update(int32_t(i));
    if (services.profilerSectionEnd) services.profilerSectionEnd();
}

void Particle_VectorToDirection(float vx, float vy, float* direction, float* speed)
{
    float d = *direction;
    if (vx != 0.0f) {
        float a = std::atan2(vy, vx) * 180.0f / PiSingle;
        d = a > 0.0f ? 360.0f - a : -a;
    } else if (vy > 0.0f) {
        d = 270.0f;
    } else if (vy < 0.0f) {
        d = 90.0f;
    }
    d -= std::floor(d / 360.0f) * 360.0f;
    *direction = d;
    *speed = std::sqrt(vx * vx + vy * vy);
}

void Particle_Reset()
{
    ParticleType_FreeAll();
    ParticleSystem_DestroyAll();
    // The effects' stored indices would otherwise name the game's own first systems.
    Effect_Reset();
}

void Particle_FreeAll()
{
    for (size_t i = 0; i < Systems.size(); ++i) {
        ParticleSystem_Clear(int32_t(i));
        ParticleEmitter_DestroyAll(int32_t(i));
    }
    ParticleType_FreeAll();
    ParticleSystem_DestroyAll();
    Effect_Reset();
    Particle_FreeShapeTextures();
}
