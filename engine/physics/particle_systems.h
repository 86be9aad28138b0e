// Particle systems: global objects by index, each with its live particles
// (oldest first) and its emitters, updated once per game step and drawn by
// depth among the instances or as an element of a room layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CParticleEmitter;

struct Particle {
    uint8_t alive;
    int32_t type;
    int32_t age;
    int32_t life;
    float x, y;
    float previousX, previousY;
    float speed;
    float direction;
    float orientation;
    uint32_t colour;  // engine colour, red in the low byte
    float alpha;
    float size;
    int32_t frame;
    int32_t seed;  // phase of every wiggle
};

// The live particles of a system, oldest first, in a ring of reused records:
// the oldest die first, so dropping them only moves the start of the ring
// instead of shifting every survivor down. Indices and iteration are in
// creation order.
class ParticleList {
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The slots; the ring grows only when reserve asks for more.
    size_t capacity() const { return records.size(); }

    Particle& operator[](size_t i) { return records[Slot(i)]; }
    const Particle& operator[](size_t i) const { return records[Slot(i)]; }
    Particle& back() { return (*this)[count - 1]; }

    // Grows the ring to at least n slots, and by at least half its size,
    // keeping the order.
    void reserve(size_t n);
    // A new record at the end (default values); a full ring grows (an empty
    // one to 100 slots).
    Particle& emplace_back();
    // Forgets the n oldest particles.
    void drop_front(size_t n);
    // Keeps the n oldest particles.
    void shrink_to(size_t n) { count = n < count ? n : count; }
    // Frees every record: no particles and no slots.
    void release();

    // Calls f on every particle in order over the ring's one or two runs.
    template <class F>
    void ForEach(F&& f)
    {
        size_t firstRun = records.size() - head < count ? records.size() - head : count;
        Particle* base = records.data();
        for (Particle *p = base + head, *end = p + firstRun; p != end; ++p) f(*p);
        for (Particle *p = base, *end = p + (count - firstRun); p != end; ++p) f(*p);
    }

    template <class List, class Value>
    class Iterator {
    public:
        Iterator(List* list, size_t i) : list(list), i(i) {}
        Value& operator*() const { return (*list)[i]; }
        Value* operator->() const { return &(*list)[i]; }
        Iterator& operator++()
        {
            ++i;
            return *this;
        }
        bool operator==(const Iterator& o) const { return i == o.i; }
        bool operator!=(const Iterator& o) const { return i != o.i; }

    private:
        List* list;
        size_t i;
    };
    using iterator = Iterator<ParticleList, Particle>;
    using const_iterator = Iterator<const ParticleList, const Particle>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, count}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count}; }

private:
    size_t Slot(size_t i) const
    {
        size_t j = head + i;
        return j < records.size() ? j : j - records.size();
    }

    std::vector<Particle> records;
    size_t head = 0;  // slot of the oldest particle
    size_t count = 0;
};

struct CParticleSystem {
    // Live particles; the records are reused as particles come and go, and
    // the slots grow in steps of 100 (a burst grows them at once), and by at
    // least half their number.
    ParticleList particles;
    std::vector<CParticleEmitter*> emitters;
    uint8_t drawOldToNew = 1;
    float depth = 0;
    float x = 0, y = 0;
    uint8_t autoUpdate = 1;
    uint8_t autoDraw = 1;
    int32_t layerElementId = -1;
    int32_t layerId = -1;
    uint8_t removeWithRoom = 0;

    int32_t ParticleCount() const { return int32_t(particles.size()); }
    int32_t ParticleSlots() const { return int32_t(particles.capacity()); }
};

// ---- System table and settings ---------------------------------------------------
// A new system with the defaults; in layers mode it is placed on a layer (-1
// when that fails), otherwise the arguments are not used.
int32_t ParticleSystem_Create(int32_t layerId, bool persistent);
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
// The system, or null when the index names none.
CParticleSystem* ParticleSystem_Get(int32_t system);
int32_t ParticleSystem_TableLength();
// Frees its particles and emitters and resets every setting.
void ParticleSystem_FreeContents(int32_t system);
// Frees its particles only.
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t system, bool on);
void ParticleSystem_SetAutoDraw(int32_t system, bool on);
int32_t ParticleSystem_ParticleCount(int32_t system);
void ParticleSystem_DestroyAll();

// ---- Particles and update ---------------------------------------------------------
// Appends number particles of the type at (x, y); the console names an
// invalid system or type and nothing is made.
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
// The same, each particle's colour then replaced by the given one.
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number);
void ParticleSystem_Update(int32_t system);
// Every system whose automatic update is on, in index order (once per step).
void ParticleSystem_UpdateAll();

// Direction in [0, 360) and length of a vector with y pointing down.
void Particle_VectorToDirection(float vx, float vy, float* direction, float* speed);
// The triangle wave of the wiggles: phase 0..4 to -1..1.
inline float Particle_Wave(float phase) { return (phase > 2.0f ? 4.0f - phase : phase) - 1.0f; }

// ---- Life cycle ---------------------------------------------------------------------
// Runner re-initialisation: every type and system goes.
void Particle_Reset();
// Shutdown: as Particle_Reset, and the shape textures go too.
void Particle_FreeAll();

// ---- Drawing (particle_drawing.cpp) -------------------------------------------------
// Draws every particle now, whatever the automatic draw flag.
void ParticleSystem_Draw(int32_t system);
// Draws the system when it exists and draws automatically (layer elements).
void ParticleSystem_DrawIfAuto(int32_t system);
// Depths of the automatically drawn systems, highest first; -1e9 when none.
double Particle_MaxDrawDepth();
double Particle_NextDrawDepth(double depth);
// Every automatically drawn system within 0.01 of the depth, in index order.
void Particle_DrawAtDepth(double depth);
