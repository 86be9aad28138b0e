// Instances made by entering a room of a writer-built archive, reached the
// way compiled code reaches them: variables by the ids the name records were
// bound to, and with over an object with a child.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/builtin_variables.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"
#include "engine/world/with.h"
#include "tests/support/test_game.h"

namespace {

class InstanceArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltinVariables_Init();
        ArchiveDescription d = TestArchive_Basic();
        d.objects.clear();
        for (int32_t parent : {-1, 0, -1}) {
            ObjectDescription object;
            object.name = parent < 0 ? (d.objects.empty() ? "obj_parent" : "obj_other") : "obj_child";
            object.parent = parent;
            d.objects.push_back(object);
        }
        int32_t placed[][3] = {{1, 10, 100001}, {0, 20, 100002}, {1, 30, 100003}, {2, 40, 100004}};
        for (auto& p : placed) {
            PlacedInstanceDescription instance;
            instance.objectIndex = p[0];
            instance.x = p[1];
            instance.id = p[2];
            d.rooms[0]->instances.push_back(instance);
        }
        TestArchiveResult loaded = TestArchive_Load(d);
        ASSERT_TRUE(loaded.header && loaded.walk);
        played = new CRoomData();
        played->AssignFrom(Room_Get(0), true);
        ActiveRoom = played;
    }
    void TearDown() override
    {
        delete played;
        ActiveRoom = nullptr;
        TestArchive_Unload();
        BuiltinVariable_FreeAll();
    }

    CRoomData* played = nullptr;
};

TEST_F(InstanceArchiveTest, BoundIdsReachInstancesOfTheEnteredRoom)
{
    ASSERT_EQ(played->activeCount, 4);
    VariableId hp = TestGame_VariableRecord("hp")->id;
    VariableId x = TestGame_VariableRecord("x")->id;
    EXPECT_GE(hp, VARIABLE_ID_FIRST_USER);
    EXPECT_EQ(x, BuiltinVariable_Find("x"));

    RValue v = Value_Real(25);
    EXPECT_TRUE(Variable_SetByIdOnTarget(0, hp, ARRAY_INDEX_NONE, &v));  // the parent and both children
    RValue out = Value_Undefined();
    for (int32_t id : {100001, 100002, 100003}) {
        ASSERT_TRUE(Variable_GetByIdOfTarget(id, hp, ARRAY_INDEX_NONE, &out)) << id;
        EXPECT_EQ(out.real, 25) << id;
    }
    ASSERT_TRUE(Variable_GetByIdOfTarget(100004, hp, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), VALUE_UNSET);

    ASSERT_TRUE(Variable_GetByIdOfTarget(1, x, ARRAY_INDEX_NONE, &out));  // the child's first instance
    EXPECT_EQ(out.real, 10);
}

TEST_F(InstanceArchiveTest, WithOverTheParentVisitsItsChildrenToo)
{
    CInstance* self = InstanceId_Lookup(100004);
    CInstance* other = nullptr;
    std::vector<int32_t> visited;
    for (WithIteration w(self, other, 0); w.Active(); w.Advance()) {
        visited.push_back(self->id);
        EXPECT_EQ(other, InstanceId_Lookup(100004));
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{100003, 100002, 100001}));
    EXPECT_EQ(self->id, 100004);
}

}  // namespace
