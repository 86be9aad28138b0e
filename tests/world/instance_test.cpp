#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/views.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/instance.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "tests/support/instance_world.h"

namespace {

class InstanceTest : public ::testing::Test {
protected:
    InstanceWorld world;
};

std::vector<CInstance*> RoomOrder(CRoomData* room)
{
    std::vector<CInstance*> order;
    for (CInstance* i = room->activeHead; i; i = i->roomNext) order.push_back(i);
    return order;
}

std::vector<CInstance*> Family(int32_t object)
{
    std::vector<CInstance*> members;
    for (ObjectInstanceNode* n = Object_FamilyHead(Object_Get(object)); n; n = n->next) members.push_back(n->instance);
    return members;
}

TEST_F(InstanceTest, NewInstanceTakesObjectValuesAndJoinsItsListsAndTheIdMap)
{
    int32_t sprite = world.AddSprite(4, 4, 0, 0, 3);
    int32_t parent = world.AddObject();
    int32_t child = world.AddObject(parent, sprite, 7);
    Object_Get(child)->flags |= OBJECT_SOLID;
    CInstance* i = world.Create(child, 5, 6);

    EXPECT_EQ(i->id, 100001);
    EXPECT_EQ(InstanceIdMap_Get().Find(100001), i);
    EXPECT_EQ(i->sprite_index, sprite);
    EXPECT_EQ(i->depth, 7.0f);
    EXPECT_TRUE(i->solid);
    EXPECT_EQ(i->alarm[11], -1);
    EXPECT_EQ(i->objectClass, VT_OBJECT_INSTANCE);
    EXPECT_GE(i->liveSlot, 0);
    EXPECT_EQ(Family(child), std::vector<CInstance*>{i});
    EXPECT_EQ(Family(parent), std::vector<CInstance*>{i});
    EXPECT_EQ(Object_OwnHead(Object_Get(parent)), nullptr);

    RoomInstances_Delete(world.room, i);
    EXPECT_EQ(InstanceIdMap_Get().Find(100001), nullptr);
    EXPECT_TRUE(Family(parent).empty());
    EXPECT_EQ(world.room->activeCount, 0);
}

std::vector<CInstance*> IdMapEntries()
{
    std::vector<CInstance*> entries;
    HashIterator<CInstance> it;
    for (CInstance* i = InstanceIdMap_Get().FirstEntry(it); i; i = InstanceIdMap_Get().NextEntry(it))
        entries.push_back(i);
    return entries;
}

// Two instances under one id (a damaged archive's room placing an id twice,
// or the id counter reaching a placed id again): each leaves the id map with
// its own entry, in either order, so that nothing deleted stays behind for
// the final clean-up (Instance_DestroyAll) to delete a second time.
// A view that follows an object follows the first usable instance of its
// instance list, which holds its descendants' instances too: a view on the
// parent centres on the child's instance; one on the child's object does too,
// and one on an object without instances stays.
TEST_F(InstanceTest, AViewFollowingAnObjectFollowsItsDescendantsInstances)
{
    const int32_t parent = world.AddObject();
    const int32_t child = world.AddObject(parent);
    const int32_t lonely = world.AddObject();
    world.Create(child, 300, 200);
    FrameWorld* savedWorld = Frame_World();
    const float savedScaleX = ViewScaleX, savedScaleY = ViewScaleY;
    Frame_SetWorld(EngineFrameWorld_Get());
    world.room->width = world.room->height = 2000;
    world.room->viewsEnabled = true;
    RoomView* view = world.room->views[0];
    view->visible = true;
    view->viewX = view->viewY = 0;
    view->viewW = 100;
    view->viewH = 80;
    view->borderH = view->borderV = 1000;  // always centred
    view->speedH = view->speedV = -1;
    const struct {
        int32_t follow;
        float x, y;
    } rows[] = {{parent, 250, 160}, {child, 250, 160}, {lonely, 0, 0}};
    for (const auto& row : rows) {
        view->viewX = view->viewY = 0;
        view->follow = row.follow;
        Views_Update();
        EXPECT_EQ(view->viewX, row.x) << row.follow;
        EXPECT_EQ(view->viewY, row.y) << row.follow;
    }
    world.room->viewsEnabled = false;
    Views_Update();  // the window's view records cleared again
    ViewScaleX = savedScaleX;
    ViewScaleY = savedScaleY;
    Frame_SetWorld(savedWorld);
}

TEST_F(InstanceTest, TwoInstancesUnderOneIdEachLeaveTheIdMapWithTheirOwnEntry)
{
    const int32_t object = world.AddObject();
    for (bool laterFirst : {true, false}) {
        SCOPED_TRACE(laterFirst ? "the later one deleted first" : "the earlier one deleted first");
        CInstance* earlier = world.Create(object);
        NextInstanceId = earlier->id - 1;
        CInstance* later = world.Create(object);
        ASSERT_EQ(later->id, earlier->id);
        CInstance* first = laterFirst ? later : earlier;
        CInstance* second = laterFirst ? earlier : later;
        RoomInstances_Delete(world.room, first);
        EXPECT_EQ(IdMapEntries(), std::vector<CInstance*>{second});
        EXPECT_EQ(InstanceIdMap_Get().Find(second->id), second);
        RoomInstances_Delete(world.room, second);
        EXPECT_TRUE(IdMapEntries().empty());
    }
}

TEST_F(InstanceTest, RoomListIsSortedByDepthKeepingInsertionOrder)
{
    int32_t front = world.AddObject(-1, -1, -10);
    int32_t back = world.AddObject(-1, -1, 10);
    CInstance* a = world.Create(back);
    CInstance* b = world.Create(front);
    CInstance* c = world.Create(back);
    CInstance* d = world.Create(front);
    EXPECT_EQ(RoomOrder(world.room), (std::vector<CInstance*>{b, d, a, c}));
    EXPECT_EQ(world.room->activeCount, 4);
}

TEST_F(InstanceTest, RemovingFromTheRoomListUnlinksAndDisposesAsAsked)
{
    int32_t object = world.AddObject();
    auto* kept = new CInstance(0, 0, ++NextInstanceId, object, true);
    auto* deleted = new CInstance(0, 0, ++NextInstanceId, object, true);
    CInstance* other = world.Create(object);
    RoomInstances_InsertByDepth(world.room, kept);
    RoomInstances_InsertByDepth(world.room, deleted);
    ASSERT_EQ(RoomOrder(world.room), (std::vector<CInstance*>{other, kept, deleted}));
    RoomInstances_Remove(world.room, kept, 0);   // unlinked only
    EXPECT_EQ(RoomOrder(world.room), (std::vector<CInstance*>{other, deleted}));
    EXPECT_EQ(kept->roomNext, nullptr);
    RoomInstances_Remove(world.room, deleted, 1);   // unlinked and deleted
    EXPECT_EQ(RoomOrder(world.room), std::vector<CInstance*>{other});
    EXPECT_EQ(world.room->activeCount, 1);
    delete kept;
}

// Where an instance joins the active list: after every instance, counted from
// the tail, whose sortDepth is not greater than its depth. A plain model does
// that walk; the room must give the same order after every step of each case.
TEST_F(InstanceTest, ActiveListOrderFollowsTheWalkFromTheTailThroughChanges)
{
    // c: create at depth; d: instance n to depth; x: destroy n; s: deactivate
    // or activate n (n counts creations).
    struct Op {
        char kind;
        int32_t n;
        float depth;
    };
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const std::vector<Case> cases = {
        {"equal depths keep their order", {{'c', 0, 3}, {'c', 0, 3}, {'c', 0, 3}, {'c', 0, -0.0f}, {'c', 0, 0}}},
        {"new deepest and shallowest",
         {{'c', 0, 0}, {'c', 0, 0}, {'c', 0, 100}, {'c', 0, -100}, {'c', 0, 100}, {'c', 0, -100}, {'c', 0, 0}}},
        {"depth changes split and join runs",
         {{'c', 0, 1}, {'c', 0, 1}, {'c', 0, 1}, {'c', 0, 2}, {'d', 1, 2}, {'d', 0, 5}, {'d', 2, 0}, {'c', 0, 1},
          {'d', 3, 1}, {'c', 0, 2}}},
        {"destroying ends and middles of runs",
         {{'c', 0, 1}, {'c', 0, 1}, {'c', 0, 1}, {'c', 0, 4}, {'c', 0, 4}, {'x', 0, 0}, {'c', 0, 1}, {'x', 2, 0},
          {'x', 4, 0}, {'c', 0, 4}, {'x', 1, 0}, {'x', 5, 0}, {'x', 6, 0}, {'c', 0, 1}, {'c', 0, 4}}},
        // NaN compares false both ways, so the list can leave depth order;
        // destroying what stood between two equal runs makes them neighbours.
        {"a depth that is no number",
         {{'c', 0, 1}, {'c', 0, 5}, {'c', 0, nan}, {'c', 0, 5}, {'x', 2, 0}, {'x', 3, 0}, {'c', 0, 3}, {'c', 0, 2},
          {'c', 0, 5}, {'d', 1, nan}, {'x', 1, 0}, {'c', 0, 5}}},
        {"deactivated and back", {{'c', 0, 1}, {'c', 0, 1}, {'c', 0, 0}, {'s', 0, 0}, {'c', 0, 1}, {'s', 0, 0},
                                  {'s', 2, 0}, {'d', 1, 0}, {'s', 2, 0}}},
    };
    // A long mixed run over a few depths, drawn from a fixed sequence.
    Case mixed{"mixed", {}};
    const float depths[] = {-10, -1, -0.0f, 0, 0, 0, 5, 10, nan};
    uint32_t r = 12345;
    const auto draw = [&](uint32_t n) { return (r = r * 1103515245u + 12345u) / 65536u % n; };
    for (int32_t k = 0, made = 0; k < 1500; ++k) {
        const uint32_t kind = made < 4 ? 0 : draw(8);
        const float depth = depths[draw(9)];
        if (kind < 3) {
            mixed.ops.push_back({'c', 0, depth});
            ++made;
        } else {
            mixed.ops.push_back({"ddxxs"[kind - 3], int32_t(draw(uint32_t(made))), depth});
        }
    }
    std::vector<Case> all = cases;
    all.push_back(mixed);

    const int32_t object = world.AddObject();
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        std::vector<CInstance*> made;
        std::vector<CInstance*> model;  // the active list by the plain walk
        const auto walkIn = [&](CInstance* i) {
            size_t at = model.size();
            while (at > 0 && model[at - 1]->sortDepth > i->depth) --at;
            model.insert(model.begin() + std::ptrdiff_t(at), i);
        };
        const auto takeOut = [&](CInstance* i) { model.erase(std::find(model.begin(), model.end(), i)); };
        for (size_t step = 0; step < c.ops.size(); ++step) {
            const Op& op = c.ops[step];
            CInstance* i = op.kind == 'c' ? nullptr : made[size_t(op.n)];
            if (op.kind != 'c' && !i) continue;  // destroyed already
            switch (op.kind) {
            case 'c':
                i = world.Create(object);
                RoomInstances_Unlink(world.room, i);
                i->depth = op.depth;
                RoomInstances_InsertByDepth(world.room, i);
                walkIn(i);
                made.push_back(i);
                break;
            case 'd':
                i->depth = op.depth;
                if (!i->deactivated) {
                    RoomInstances_Unlink(world.room, i);
                    takeOut(i);
                    RoomInstances_InsertByDepth(world.room, i);
                    walkIn(i);
                }
                break;
            case 'x':
                if (!i->deactivated) takeOut(i);
                RoomInstances_Delete(world.room, i);
                made[size_t(op.n)] = nullptr;
                break;
            case 's':
                if (!i->deactivated) {
                    RoomInstances_Unlink(world.room, i);
                    takeOut(i);
                    RoomInstances_AppendDeactivated(world.room, i);
                } else {
                    RoomInstances_UnlinkDeactivated(world.room, i);
                    RoomInstances_InsertByDepth(world.room, i);
                    walkIn(i);
                }
                i->deactivated = !i->deactivated;
                break;
            }
            ASSERT_EQ(RoomOrder(world.room), model) << "after step " << step;
            ASSERT_EQ(world.room->activeCount, int32_t(model.size()));
        }
        for (CInstance* i : made)
            if (i) RoomInstances_Delete(world.room, i);
        ASSERT_EQ(world.room->activeHead, nullptr);
    }
}

TEST_F(InstanceTest, SpeedAndDirectionStayCoupled)
{
    CInstance* i = world.Create(world.AddObject());
    i->SetHSpeed(3);
    i->SetVSpeed(-4);
    EXPECT_FLOAT_EQ(i->speed, 5.0f);
    EXPECT_NEAR(i->direction, 53.1301, 1e-3);
    i->SetVSpeed(0);
    EXPECT_EQ(i->direction, 0.0f);
    EXPECT_EQ(i->speed, 3.0f);
    i->SetHSpeed(0);
    i->SetVSpeed(2);
    EXPECT_EQ(i->direction, 270.0f);
    i->SetVSpeed(-2);
    EXPECT_EQ(i->direction, 90.0f);

    i->SetDirection(90);
    i->SetSpeed(2);
    EXPECT_EQ(i->hspeed, 0.0f);  // the tiny cosine snaps to 0
    EXPECT_EQ(i->vspeed, -2.0f);

    struct {
        float in, stored;
    } directions[] = {{-90, 270}, {360, 0}, {725, 5}, {720, 0}, {1e30f, std::fmod(1e30f, 360.0f)}};
    for (auto& d : directions) {
        i->SetDirection(d.in);
        EXPECT_FLOAT_EQ(i->direction, d.stored) << d.in;
    }
}

TEST_F(InstanceTest, FrictionStopsInsteadOfReversingAndGravityAddsMotion)
{
    CInstance* i = world.Create(world.AddObject());
    i->SetSpeed(0.3f);
    i->friction = 0.5f;
    i->ApplyFriction();
    EXPECT_EQ(i->speed, 0.0f);

    i->friction = 0;
    i->gravity = 1;
    i->gravity_direction = 270;
    i->ApplyFriction();
    EXPECT_EQ(i->vspeed, 1.0f);
    EXPECT_EQ(i->direction, 270.0f);
}

TEST_F(InstanceTest, CoupledSettersOnlyMarkTheBoxWhenTheValueChanges)
{
    CInstance* i = world.Create(world.AddObject(), 10, 20);
    i->bboxDirty = 0;
    i->SetPosition(10, 20);
    i->SetImageXScale(1);
    i->SetImageAngle(0);
    i->SetMaskIndex(-1);
    EXPECT_FALSE(i->bboxDirty);
    i->SetImageAngle(45);
    EXPECT_TRUE(i->bboxDirty);
}

TEST_F(InstanceTest, AlarmsOutsideTwelveReadMinusOneAndIgnoreWrites)
{
    CInstance* i = world.Create(world.AddObject());
    i->SetAlarm(3, 9);
    i->SetAlarm(12, 5);
    EXPECT_EQ(i->GetAlarm(3), 9);
    EXPECT_EQ(i->GetAlarm(12), -1);
    EXPECT_EQ(i->GetAlarm(-1), -1);
}

TEST_F(InstanceTest, SpriteChangeResetsAnImageIndexPastTheFrames)
{
    int32_t four = world.AddSprite(2, 2, 0, 0, 4);
    CInstance* i = world.Create(world.AddObject());
    // The whole part of the index against the frame count: 4.0 and 4.9 are past 4 frames.
    struct Case {
        float index, kept;
    } cases[] = {{5.5f, 0.0f}, {3.9f, 3.9f}, {4.0f, 0.0f}, {4.9f, 0.0f}};
    for (const Case& c : cases) {
        i->image_index = c.index;
        i->SetSpriteIndex(four);
        EXPECT_FLOAT_EQ(i->image_index, c.kept) << c.index;
    }
}

TEST_F(InstanceTest, ObjectIndexMinusOneLeavesTheInstanceWithoutObject)
{
    int32_t object = world.AddObject();
    CInstance* i = world.Create(object);
    i->SetObjectIndex(-1, true);
    EXPECT_EQ(i->object_index, 0);
    EXPECT_EQ(i->object, nullptr);
    EXPECT_TRUE(Family(object).empty());
}

TEST_F(InstanceTest, ObjectChangeMovesListsOnlyWhenApplied)
{
    int32_t parent = world.AddObject();
    int32_t from = world.AddObject(parent);
    int32_t to = world.AddObject(-1, -1, 5);
    CInstance* i = world.Create(from);
    i->ChangeObject(to);
    EXPECT_EQ(i->object_index, to);
    EXPECT_TRUE(DeferredObjectChangeList.Contains(i));
    EXPECT_TRUE(DeferredDepthList.Contains(i));
    EXPECT_EQ(Family(parent), std::vector<CInstance*>{i});
    EXPECT_TRUE(Family(to).empty());

    i->ApplyObjectChange();
    EXPECT_TRUE(Family(parent).empty());
    EXPECT_EQ(Family(to), std::vector<CInstance*>{i});
    EXPECT_EQ(i->sortDepth, 5.0f);
}

TEST_F(InstanceTest, CopyHoldsItsOwnUserVariables)
{
    int32_t object = world.AddObject();
    CInstance* source = world.Create(object, 3, 4);
    Value_SetString(source->GetSlotRef(2), "mine");
    source->SetAlarm(1, 8);
    CInstance* copy = world.CreateLoose(world.AddObject());
    copy->CopyFrom(source, true);

    EXPECT_EQ(copy->id, source->id);
    EXPECT_EQ(copy->x, 3.0f);
    EXPECT_EQ(copy->GetAlarm(1), 8);
    EXPECT_EQ(copy->object, source->object);
    EXPECT_EQ(Family(object).size(), 2u);
    RValue* copied = copy->GetSlotRef(2);
    EXPECT_NE(copied, source->GetSlotRef(2));
    Value_SetString(source->GetSlotRef(2), "changed");
    EXPECT_STREQ(Value_StringText(copied), "mine");
}

TEST_F(InstanceTest, DestroyingAllInstancesEmptiesTheIdMap)
{
    int32_t object = world.AddObject();
    world.Create(object);
    world.Create(object);
    EXPECT_EQ(InstanceIdMap_Get().Count(), 2);
    Instance_DestroyAll();
    EXPECT_EQ(InstanceIdMap_Get().Count(), 0);
    world.room->activeHead = world.room->activeTail = nullptr;
    world.room->activeCount = 0;
}

// object_delete while an instance of the object lives and another object
// names it as parent: the table no longer finds it, but neither the instance
// nor the child is left pointing at freed memory (the sanitizer build checks),
// and the child's instances leave the families it no longer descends into
// (they were left there, and listed there once freed).
TEST_F(InstanceTest, DeletingAnObjectLeavesItsInstancesAndChildrenUsable)
{
    const int32_t parent = world.AddObject();
    const int32_t object = world.AddObject(parent);
    const int32_t child = world.AddObject(object);
    CInstance* own = world.Create(object);
    CInstance* elder = world.Create(child);
    ASSERT_EQ(Family(parent), (std::vector<CInstance*>{own, elder}));
    ASSERT_TRUE(Object_Delete(object));
    EXPECT_EQ(Object_Get(object), nullptr);
    EXPECT_EQ(Object_Get(child)->parent, nullptr);
    EXPECT_EQ(own->object->index, object);
    EXPECT_EQ(Family(parent), std::vector<CInstance*>{own});
    CInstance* young = world.Create(child);
    EXPECT_EQ(Family(child), (std::vector<CInstance*>{elder, young}));
    RoomInstances_Delete(world.room, own);
    RoomInstances_Delete(world.room, young);
    RoomInstances_Delete(world.room, elder);
    EXPECT_TRUE(Family(parent).empty());
    EXPECT_TRUE(Family(child).empty());
    EXPECT_EQ(world.room->activeCount, 0);
}

// In script-object mode a new instance carries each per-instance built-in
// variable as an accessor member over the variable's own routines; the
// game-wide ones stay off it. With the mode off nothing is added.
class InstanceScriptObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltinVariables_Init();
        savedLayout = NewBytecodeLayout;
        NewBytecodeLayout = false;
    }
    void TearDown() override
    {
        VMScopeChain = nullptr;
        ScriptObjectMode = false;
        NewBytecodeLayout = savedLayout;
        for (VTObjectBase* pair : pairs) VTObjectBase_Release(pair);
        BuiltinVariable_FreeAll();
    }
    // Deletes the instance; the collector would release its pairs, the test does.
    void Delete(CInstance* instance)
    {
        if (instance->members)
            for (VariableNode* bucket : instance->members->buckets)
                for (VariableNode* node = bucket; node; node = node->next)
                    if (JS_IsAccessorValue(&node->value)) pairs.push_back(node->value.obj);
        RoomInstances_Delete(world.room, instance);
    }

    InstanceWorld world;
    std::vector<VTObjectBase*> pairs;
    bool savedLayout = false;
};

TEST_F(InstanceScriptObjectTest, PerInstanceBuiltinsBecomeAccessorMembersAndGameWideOnesDoNot)
{
    const int32_t object = world.AddObject();
    CInstance* plain = world.Create(object, 5, 6);
    EXPECT_EQ(plain->members, nullptr);

    ScriptObjectMode = true;
    CInstance* i = world.Create(object, 5, 6);
    EXPECT_EQ(i->objectClass, VT_OBJECT_INSTANCE);
    ASSERT_NE(i->members, nullptr);
    EXPECT_TRUE(BuiltinVariable_IsGlobalName("room"));
    EXPECT_FALSE(BuiltinVariable_IsGlobalName("x"));
    EXPECT_FALSE(BuiltinVariable_IsGlobalName("no_such_variable"));
    EXPECT_EQ(i->members->FindByName("room"), nullptr);
    EXPECT_EQ(i->members->count, BuiltinVariable_FirstGlobal);  // one for each per-instance entry

    for (const char* name : {"x", "image_index", "alarm", "phy_rotation", "bbox_left"}) {
        SCOPED_TRACE(name);
        const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[BuiltinVariable_Find(name)];
        VariableNode* node = i->members->FindByName(name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Value_Kind(&node->value), VALUE_OBJECT);
        EXPECT_EQ(node->value.flags, 1u);
        VTObjectBase* pair = node->value.obj;
        EXPECT_EQ(pair->objectClass, VT_OBJECT_ACCESSOR);
        EXPECT_GE(pair->liveSlot, 0);
        EXPECT_EQ(pair->slots[0].ptr, reinterpret_cast<void*>(entry.getter));
        if (entry.setter)
            EXPECT_EQ(pair->slots[1].ptr, reinterpret_cast<void*>(entry.setter));
        else
            EXPECT_EQ(Value_Kind(&pair->slots[1]), VALUE_UNDEFINED);
    }
    Delete(i);
}

TEST_F(InstanceScriptObjectTest, ScopedReadsAndWritesOfAnAccessorMemberGoThroughTheVariable)
{
    ScriptObjectMode = true;
    CInstance* i = world.Create(world.AddObject(), 5, 6);
    VTObjectBase* pair = i->members->FindByName("x")->value.obj;
    const VariableId x = Code_Variable_AddName("x");
    VMScope scope = {i, nullptr};
    VMScopeChain = &scope;

    RValue out = Value_Undefined();
    EXPECT_TRUE(VM_GetScopedVariable(x, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), VALUE_REAL);
    EXPECT_EQ(out.real, 5.0);

    i->bboxDirty = 0;
    RValue nine = Value_Real(9);
    VM_SetScopedVariable(x, ARRAY_INDEX_NONE, &nine);
    EXPECT_EQ(i->x, 9.0f);
    EXPECT_TRUE(i->bboxDirty);  // the setter's coupled work was done
    EXPECT_EQ(i->members->FindByName("x")->value.obj, pair);  // the member is still the pair

    // Called directly, and on a scope that is no instance (nothing to read).
    JS_CallAccessorGetter(i, &out, pair);
    EXPECT_EQ(out.real, 9.0);
    VTObjectBase* plain = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    JS_CallAccessorGetter(plain, &out, pair);
    EXPECT_EQ(Value_Kind(&out), VALUE_UNDEFINED);
    JS_CallAccessorSetter(plain, &nine, pair);
    VTObjectBase_Release(plain);
    Delete(i);
}

}  // namespace
