// The physics world of one room over a Box2D world: units (pixels and
// degrees outside, metres and radians inside), the game step's sub-steps,
// write-back of bodies into their instances, the contacts of a step turned
// into collision events, and the 32 collision categories that decide which
// fixtures collide (our own 32-bit filter; Box2D's has 16 bits).
#pragma once

#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/physics_particles.h"

struct CInstance;
class CRoomData;
struct CPhysicsObject;
struct CPhysicsFixture;

struct ContactManifoldSummary {
    float normalX, normalY;
    float x0, y0, x1, y1;   // world points, metres
};

constexpr int32_t CONTACT_MAX_MANIFOLDS = 8;

// Every report for one pair of fixtures within one game step.
struct PhysicsContact {
    int32_t manifoldCount;
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    b2Manifold manifolds[CONTACT_MAX_MANIFOLDS];
    ContactManifoldSummary summaries[CONTACT_MAX_MANIFOLDS];
};

struct CollisionCategory {
    int32_t key;            // owning object index, -1 free
    uint32_t categoryBits;  // 1 << entry
    uint32_t maskBits;
};

constexpr int32_t COLLISION_CATEGORY_COUNT = 32;

// The filter of one library fixture, kept in its user data.
struct PhysicsFixtureFilter {
    uint32_t categoryBits;
    uint32_t maskBits;
    int16_t groupIndex;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float pixelToMetre, int32_t updateSpeed);
    // Settings and gravity of the source; no bodies, joints or categories.
    explicit CPhysicsWorld(const CPhysicsWorld& source);
    ~CPhysicsWorld();
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    void Step(int32_t frameRate, bool anyPath);
    void SetGravity(float gx, float gy);

    int32_t GetCollisionPointCount(const CInstance* instance) const;
    bool GetCollisionPoint(const CInstance* instance, int32_t n, float* x, float* y) const;
    bool GetCollisionNormal(const CInstance* instance, int32_t n, float* x, float* y) const;

    void DestroyBody(CPhysicsObject* object);
    void RecordContact(b2Contact* contact);
    void ForgetFixture(b2Fixture* fixture);

    int32_t CollisionCategoryFor(int32_t objectIndex);
    int32_t AssignCollisionCategory(int32_t key);
    // Every fixture of a body with a category gets that category's bits and
    // mask. Only fixtures whose filter changes are refiltered in Box2D: a
    // refilter makes the next step search the broad phase for the fixture
    // again, and an unchanged filter allows and forbids the same pairs.
    void RefilterAll();

    int32_t BindFixture(CPhysicsFixture* definition, CInstance* instance, float offsetX, float offsetY);
    bool TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle);
    // Destroys the physics object of every instance of the room whose body is in this world.
    void DestroyRoomBodies(CRoomData* room);
    void DestroyAllJoints();

    // Our filter on a library fixture (null for fixtures made elsewhere).
    static PhysicsFixtureFilter* FilterOf(const b2Fixture* fixture);
    // Our 32-bit categories and masks decide; the group index works as Box2D's.
    class Filter : public b2ContactFilter {
    public:
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    };
    // The instance a body belongs to, or null.
    static CInstance* InstanceOf(const b2Body* body);

    b2World* world;
    float pixelToMetre;
    int32_t updateSpeed;
    int32_t iterations = 10;
    bool paused = false;
    CollisionCategory categories[COLLISION_CATEGORY_COUNT];
    ParticleStore particles;

    // The contacts of the current step: records only grow (by 10).
    std::vector<PhysicsContact> contacts;
    int32_t contactCount = 0;
    const PhysicsContact* currentContact = nullptr;

    // The record of a fixture pair within the step, found by hashing rather
    // than by a search of every record (a pile of bodies reports hundreds).
    struct PairSlot {
        const b2Fixture* low;
        const b2Fixture* high;
        int32_t record;
    };
    std::vector<PairSlot> pairIndex;   // power-of-two size, open addressing
    int32_t FindRecord(const b2Fixture* a, const b2Fixture* b) const;
    void IndexRecord(int32_t record);
    void ClearPairIndex();

private:
    class Listener;
    class Destruction;

    void Init();
    void SyncPathFollowers();
    void StorePreviousPositions();
    void UpdateInstances();
    void DispatchContacts();
    int32_t CategoryKeyFor(int32_t objectIndex, int32_t partnerCount);
    const PhysicsContact* ContactOf(const CInstance* instance) const;
    void ForgetFilters(b2Body* body);

    // Some fixture may hold a filter other than its body's category's: a
    // category was taken or its mask widened, or a fixture was added to a
    // body under a category other than the body's. Until then RefilterAll
    // would change nothing.
    bool filtersStale = false;

    Listener* listener;
    Filter* filter;
    Destruction* destruction;
};

// Frames per second the step runs at: the game clock's in layer mode, else the room speed.
int32_t Physics_FrameRate(const CRoomData* room);
// A rate per second as the whole steps a world counts (0 when out of range).
int32_t Physics_WholeSteps(double perSecond);

// The physics layer's assertion hook: a failed check of a library call's
// precondition is passed here with its expression, then the call goes on.
// By default nothing is done; debug mode installs Physics_AssertHandler.
using PhysicsAssertFunction = void (*)(bool condition, const wchar_t* expression);
extern PhysicsAssertFunction PhysicsAssertHook;
void Physics_DefaultAssertHandler(bool condition, const wchar_t* expression);
// Reports a failed check as a runtime error that is not fatal.
void Physics_AssertHandler(bool condition, const wchar_t* expression);
void Physics_EnableAssertHandler();
// The active room's world, or null.
CPhysicsWorld* Physics_ActiveWorld();
