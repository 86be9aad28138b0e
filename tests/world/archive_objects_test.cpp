// Objects written by the archive writer load with their fields, parents and
// events; event lookups follow parent chains and the collision rule.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/out_of_memory.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "tests/support/address_space.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_game.h"

namespace {

class ArchiveObjectsTest : public testing::Test {
protected:
    void TearDown() override { TestArchive_Unload(); }

    static ObjectDescription Object(const char* name, int parent = -1)
    {
        ObjectDescription o;
        o.name = name;
        o.parent = parent;
        return o;
    }
};

TEST_F(ArchiveObjectsTest, FieldsRoundTrip)
{
    ArchiveDescription d = TestArchive_Basic();
    d.objects.clear();
    ObjectDescription wall = Object("obj_wall");
    wall.spriteWord = 0x80000005u;  // sprite 5 with the tag bit
    wall.visible = false;
    wall.solid = true;
    wall.persistent = true;
    wall.depth = -250;
    wall.mask = 7;
    wall.physicsEnabled = true;
    wall.physicsSensor = true;
    wall.physicsShape = 2;
    wall.density = 0.75f;
    wall.restitution = 0.25f;
    wall.collisionGroup = -3;
    wall.linearDamping = 0.5f;
    wall.angularDamping = 0.125f;
    wall.friction = 0.9f;
    wall.awake = false;
    wall.kinematic = true;
    wall.shapePoints = {{0, 0}, {32, 0}, {32, 16.5f}};
    d.objects.push_back(wall);
    d.objects.push_back(std::nullopt);
    d.objects.push_back(Object("obj_plain"));

    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    EXPECT_EQ(ObjectCount, 3);
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_STREQ(Object_GetName(1), "<undefined>");
    CObjectDef* o = Object_Get(0);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->name, "obj_wall");
    EXPECT_EQ(o->index, 0);
    EXPECT_EQ(o->sprite, 5);
    EXPECT_TRUE(ObjectTagSeen);
    EXPECT_EQ(o->flags, OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_COLLISIONS);
    EXPECT_EQ(o->depth, -250);
    EXPECT_EQ(o->mask, 7);
    EXPECT_EQ(o->parentIndex, -1);
    EXPECT_TRUE(o->physicsEnabled && o->physicsSensor && o->kinematic);
    EXPECT_FALSE(o->awake);
    EXPECT_EQ(o->physicsShape, 2);
    EXPECT_EQ(o->collisionGroup, -3);
    EXPECT_FLOAT_EQ(o->density, 0.75f);
    EXPECT_FLOAT_EQ(o->restitution, 0.25f);
    EXPECT_FLOAT_EQ(o->linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(o->angularDamping, 0.125f);
    EXPECT_FLOAT_EQ(o->friction, 0.9f);
    ASSERT_EQ(o->shapePointCount, 3);
    EXPECT_FLOAT_EQ(o->shapePoints[4], 32.0f);
    EXPECT_FLOAT_EQ(o->shapePoints[5], 16.5f);
    CObjectDef* plain = Object_Get(2);
    EXPECT_EQ(plain->sprite, -1);  // -1 keeps its top bits: no tag bit
    EXPECT_EQ(plain->flags, OBJECT_VISIBLE | OBJECT_COLLISIONS);
    EXPECT_EQ(Object_FindByName("obj_plain"), 2);
    EXPECT_EQ(Object_FindByName("OBJ_PLAIN"), -1);
}

TEST_F(ArchiveObjectsTest, PhysicsBlockDependsOnTheFormat)
{
    struct Case {
        int format;
        float friction;
        bool awake;
        bool physics;
    } cases[] = {{5, 0.0f, false, false}, {6, 0.2f, true, true}, {8, 0.2f, true, true}, {9, 0.7f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ArchiveDescription d = TestArchive_Basic();
        d.header.format = uint8_t(c.format);
        d.objects[0]->physicsEnabled = true;
        d.objects[0]->friction = 0.7f;
        d.objects[0]->awake = false;
        d.objects[0]->shapePoints = {{1, 2}};
        ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
        CObjectDef* o = Object_Get(0);
        EXPECT_EQ(o->physicsEnabled != 0, c.physics);
        EXPECT_FLOAT_EQ(o->friction, c.friction);
        EXPECT_EQ(o->awake != 0, c.awake);
        EXPECT_EQ(o->shapePointCount, c.physics ? 1 : 0);
        // The event table follows the physics block in every format.
        EXPECT_NE(o->GetEvent(EVENT_STEP, 0), nullptr);
    }
}

// Loads the test archive with its one shape point's count raised to 2^28, in
// a child whose heap cannot give the 2 GiB they take.
void LoadShapePointsTheHeapCannotHold()
{
    Memory_SuppressOutOfMemoryBox(true);
    dup2(STDERR_FILENO, STDOUT_FILENO);  // the out-of-memory line, for the death test to read
    ArchiveDescription d = TestArchive_Basic();
    d.objects[0]->physicsEnabled = true;
    d.objects[0]->shapePoints = {{1234.5f, -6789.25f}};
    const std::vector<uint8_t> bytes = ArchiveWriter_Build(d);
    const uint32_t points = uint32_t(1) << 28;  // 2 GiB of (x, y) pairs
    const size_t length = bytes.size() + 8 + (size_t(points) << 3);
    void* area = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
    if (area == MAP_FAILED) std::_Exit(3);
    auto* archive = static_cast<uint8_t*>(area);
    std::memcpy(archive, bytes.data(), bytes.size());
    // The count stands four words before the points (format 9 on: friction, awake, kinematic between).
    const float marker[2] = {1234.5f, -6789.25f};
    uint8_t* at = static_cast<uint8_t*>(memmem(archive, bytes.size(), marker, sizeof marker));
    uint32_t count = 0;
    if (!at || (std::memcpy(&count, at - 16, 4), count != 1)) std::_Exit(4);
    std::memcpy(at - 16, &points, 4);
    // The rest of the area is one chunk the walk does not know, reached only after the objects.
    const uint32_t formLength = uint32_t(length - 8), padLength = uint32_t(length - bytes.size() - 8);
    std::memcpy(archive + 4, &formLength, 4);
    std::memcpy(archive + bytes.size(), "PADS", 4);
    std::memcpy(archive + bytes.size() + 4, &padLength, 4);
    LimitAddressSpaceToOneGiBMore();
    ArchiveFileName = "test.win";
    if (!Archive_ReadHeader(archive, uint32_t(length))) std::_Exit(5);
    LoadGameData();
    std::_Exit(0);
}

// The shape points live on the C heap: an archive whose object asks for more
// of them than the heap gives ends the program out of memory, naming the
// bytes, instead of writing them through a null block. The archive is 2 GiB
// of never-touched zeros behind the test archive, the heap 1 GiB more than
// the process has mapped.
TEST_F(ArchiveObjectsTest, ShapePointsTheHeapCannotHoldEndTheProgramOutOfMemory)
{
#ifdef KW_TEST_UNDER_ASAN
    GTEST_SKIP() << "no address-space limit holds under AddressSanitizer";
#endif
    EXPECT_EXIT(LoadShapePointsTheHeapCannotHold(), testing::ExitedWithCode(255),
                "Out of Memory allocating 2147483648 bytes");
}

TEST_F(ArchiveObjectsTest, EventTableRowsAndCodes)
{
    ArchiveDescription d = TestArchive_Basic();
    ObjectDescription o = Object("obj_events");
    o.events = {{EVENT_ALARM, 11, TEST_CODE_STEP},
                {EVENT_ALARM, 3, TEST_CODE_CREATE},
                {EVENT_DRAW, 64, TEST_CODE_STEP},
                {EVENT_OTHER, 10, -1, 0}};
    d.objects.push_back(o);
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    CObjectDef* e = Object_Get(1);
    EXPECT_EQ(e->events[EVENT_ALARM].count, 12);
    EXPECT_EQ(e->events[EVENT_DRAW].count, 65);
    EXPECT_EQ(e->events[EVENT_GESTURE].count, 0);  // 13 lists stored: row 13 stays empty
    EXPECT_EQ(e->GetEvent(EVENT_ALARM, 4), nullptr);
    CEvent* alarm = e->GetEvent(EVENT_ALARM, 11);
    ASSERT_NE(alarm, nullptr);
    EXPECT_STREQ(alarm->code->name, "kwl_Object_obj_a_Step_0");
    EXPECT_EQ(alarm->code->index, TEST_CODE_STEP);
    // An event without actions is present but runs nothing.
    CEvent* user = e->GetEvent(EVENT_OTHER, 10);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->code->compiledEntry, nullptr);
    int self = 1, other = 2;
    EXPECT_TRUE(alarm->Execute(reinterpret_cast<CInstance*>(&self), reinterpret_cast<CInstance*>(&other)));
    EXPECT_TRUE(user->Execute(nullptr, nullptr));
    ASSERT_EQ(TestGame_Calls().size(), 1u);
    EXPECT_EQ(TestGame_Calls()[0].code, TEST_CODE_STEP);
    EXPECT_EQ(TestGame_Calls()[0].self, &self);
    EXPECT_EQ(TestGame_Calls()[0].other, &other);
}

TEST_F(ArchiveObjectsTest, HandlerRunsWithTheRelativeFlagClearedAndRestoredAfter)
{
    ASSERT_TRUE(TestArchive_Load(TestArchive_Basic()).walk);
    CEvent* step = Object_Get(0)->GetEvent(EVENT_STEP, 0);
    ASSERT_NE(step, nullptr);
    static int seen;
    seen = -1;
    CompiledEventFunction probe = [](CInstance*, CInstance*) { seen = ActionRelative; };
    const CompiledFunctionEntry probeEntry = {"probe", reinterpret_cast<void*>(probe)};
    const CompiledFunctionEntry* saved = step->code->compiledEntry;
    step->code->compiledEntry = &probeEntry;
    ActionRelative = 1;
    step->Execute(nullptr, nullptr);
    step->code->compiledEntry = saved;
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(ActionRelative, 1);
    ActionRelative = 0;
}

TEST_F(ArchiveObjectsTest, InvalidEventArgumentsAreFatalErrors)
{
    ASSERT_TRUE(TestArchive_Load(TestArchive_Basic()).walk);
    CObjectDef* o = Object_Get(0);
    ErrorCapture errors;
    EXPECT_EQ(o->GetEvent(14, 0), nullptr);
    EXPECT_EQ(o->FindEventInherited(EVENT_STEP, -1), nullptr);
    EXPECT_EQ(o->GetEvent(-1, 0), nullptr);
    ASSERT_EQ(errors.Count(), 3u);
    EXPECT_EQ(errors.Last(), "Invalid event argument");
    EXPECT_TRUE(errors.LastFatal());
}

// Objects: 0 base, 1 child of 0, 2 grandchild of 1, 3 other_base, 4 other child of 3, 5 unrelated.
class ObjectHierarchyTest : public ArchiveObjectsTest {
protected:
    void SetUp() override
    {
        ArchiveDescription d = TestArchive_Basic();
        d.objects.clear();
        ObjectDescription base = Object("base"), child = Object("child", 0), grandchild = Object("grandchild", 1);
        ObjectDescription otherBase = Object("other_base"), otherChild = Object("other_child", 3);
        ObjectDescription unrelated = Object("unrelated", 77);  // a parent that does not exist
        base.events = {{EVENT_STEP, 1, TEST_CODE_STEP}, {EVENT_COLLISION, 3, TEST_CODE_COLLISION}};
        child.events = {{EVENT_COLLISION, 4, TEST_CODE_CREATE}};
        grandchild.events = {{EVENT_CREATE, 0, TEST_CODE_CREATE}};
        d.objects = {base, child, grandchild, otherBase, otherChild, unrelated};
        ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    }
};

TEST_F(ObjectHierarchyTest, ParentsAndDescendants)
{
    EXPECT_EQ(Object_Get(1)->parent, Object_Get(0));
    EXPECT_EQ(Object_Get(2)->parent, Object_Get(1));
    EXPECT_EQ(Object_Get(5)->parent, nullptr);
    EXPECT_TRUE(Object_Get(2)->IsDescendantOf(0));
    EXPECT_TRUE(Object_Get(2)->IsDescendantOf(1));
    EXPECT_FALSE(Object_Get(2)->IsDescendantOf(2));
    EXPECT_FALSE(Object_Get(0)->IsDescendantOf(1));
    // The chain is walked by index: a missing parent still matches, and ends the walk.
    EXPECT_TRUE(Object_Get(5)->IsDescendantOf(77));
    EXPECT_FALSE(Object_Get(5)->IsDescendantOf(78));
}

TEST_F(ObjectHierarchyTest, InheritedLookups)
{
    CObjectDef* grandchild = Object_Get(2);
    EXPECT_EQ(grandchild->GetEvent(EVENT_STEP, 1), nullptr);
    EXPECT_EQ(grandchild->FindEventInherited(EVENT_STEP, 1), Object_Get(0)->GetEvent(EVENT_STEP, 1));
    EXPECT_TRUE(grandchild->HasEventInherited(EVENT_STEP, 1));
    EXPECT_FALSE(grandchild->HasEventInherited(EVENT_STEP, 0));
    // Collision with other_child (4): the child's direct handler for 4 wins.
    EXPECT_EQ(grandchild->FindEventInherited(EVENT_COLLISION, 4), Object_Get(1)->GetEvent(EVENT_COLLISION, 4));
    // The base's handler for other_base (3) serves other_base itself.
    EXPECT_EQ(grandchild->FindEventInherited(EVENT_COLLISION, 3), Object_Get(0)->GetEvent(EVENT_COLLISION, 3));
    // The base alone has no handler for 4, but one for 4's parent.
    EXPECT_EQ(Object_Get(0)->FindEventInherited(EVENT_COLLISION, 4), Object_Get(0)->GetEvent(EVENT_COLLISION, 3));
    EXPECT_FALSE(Object_Get(0)->HasEventInherited(EVENT_COLLISION, 4));
    EXPECT_EQ(Object_Get(5)->FindEventInherited(EVENT_COLLISION, 3), nullptr);
}

TEST_F(ObjectHierarchyTest, AddAndDeleteObjects)
{
    EXPECT_EQ(Object_Add(), 6);
    EXPECT_STREQ(Object_GetName(6), "__newobject6");
    CObjectDef* added = Object_Get(6);
    EXPECT_EQ(added->flags, OBJECT_FLAGS_RESET);
    EXPECT_EQ(added->sprite, -1);
    EXPECT_EQ(added->parentIndex, -1);
    EXPECT_TRUE(Object_Delete(6));
    EXPECT_FALSE(Object_Exists(6));
    EXPECT_EQ(ObjectCount, 7);
    EXPECT_EQ(Object_Add(), 7);  // indices are never reused

    // Table order is index order.
    std::vector<int> order;
    ObjectTableIterator it;
    for (CObjectDef* o = Object_TableFirst(&it); o; o = Object_TableNext(&it)) order.push_back(o->index);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
}

TEST_F(ObjectHierarchyTest, PrepareListsEveryObject)
{
    ConsoleCapture console;
    EXPECT_TRUE(Object_Prepare());
    EXPECT_NE(console.Trace().find("Preparing 6 objects:\n\tObjects 0: base\n\tObjects 1: child\n"), std::string::npos);
}

}  // namespace
