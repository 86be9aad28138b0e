// Instance built-ins over a played room of a writer-built archive: creation
// returns after the Create event, destruction runs Destroy and Clean Up once,
// counts and searches see children and skip dead or deactivated instances,
// activation by object and region, copy and change.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/builtins/instance_builtins.h"
#include "engine/runtime/value_operators.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/test_game.h"

namespace {

enum Code : int32_t { CREATE, DESTROY, CLEAN_UP, CREATE_OTHER };
enum Object : int32_t { PARENT, CHILD, OTHER };

class InstanceBuiltinsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        std::vector<EventDescription> events = {{0, 0, CREATE}, {1, 0, DESTROY}, {12, 0, CLEAN_UP}};
        Load({ScriptedObject("obj_parent", -1, -1, events), ScriptedObject("obj_child", PARENT),
              ScriptedObject("obj_other", -1, -1, {{0, 0, CREATE_OTHER}})});
        for (int32_t code : {CREATE, DESTROY, CLEAN_UP, CREATE_OTHER})
            ScriptedGame_SetHandler(code, [this, code](CInstance* self, CInstance*) { calls.push_back({code, self->id}); });
    }

    std::vector<std::pair<int32_t, int32_t>> calls;  // code, self id
};

TEST_F(InstanceBuiltinsTest, CreateReturnsAfterTheCreateEventRan)
{
    // The Create event itself creates an instance and sets a variable; both
    // are visible when the id comes back.
    int32_t inner = -1;
    ScriptedGame_SetHandler(CREATE, [&](CInstance* self, CInstance* other) {
        EXPECT_EQ(self, other);
        RValue hp = Value_Real(12);
        Variable_SetById(self, VARIABLE_ID_FIRST_USER + 0, ARRAY_INDEX_NONE, &hp);
        inner = Game_InstanceCreate(5, 5, OTHER);
    });
    Val id = CallOn(nullptr, "instance_create", {10, 20, int(PARENT)});
    CInstance* made = InstanceId_Lookup(int32_t(id.Real()));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->created);
    EXPECT_EQ(made->x, 10);
    EXPECT_EQ(inner, made->id + 1);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{CREATE_OTHER, inner}}));
    RValue hp = Value_Unset();
    ASSERT_TRUE(Variable_GetById(made, VARIABLE_ID_FIRST_USER + 0, ARRAY_INDEX_NONE, &hp));
    EXPECT_EQ(hp.real, 12);
}

TEST_F(InstanceBuiltinsTest, AnInstanceThatDestroysItselfInCreateIsReturnedButGone)
{
    ScriptedGame_SetHandler(CREATE, [](CInstance* self, CInstance* other) { Game_InstanceDestroyTargets(self, other, -1, true); });
    int32_t id = Game_InstanceCreate(0, 0, PARENT);
    EXPECT_GE(id, 100001);
    EXPECT_EQ(CallOn(nullptr, "instance_exists", {id}).Real(), 0);
    EXPECT_FALSE(Game_InstanceExists(nullptr, nullptr, id));
}

TEST_F(InstanceBuiltinsTest, CreationOfAMissingObjectReportsAndGivesMinusOne)
{
    ErrorCapture errors;
    EXPECT_EQ(CallOn(nullptr, "instance_create", {0, 0, 7}).Real(), -1);
    EXPECT_EQ(errors.Last(), "Creating instance for non-existing object: 7");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(CallOn(nullptr, "instance_create_depth", {0, 0, -5, 9}).Real(), -1);
    EXPECT_EQ(Game_InstanceCreate(0, 0, -1), -1);
    EXPECT_EQ(played->activeCount, 0);
}

TEST_F(InstanceBuiltinsTest, ALayerThatIsNotThereGivesNooneByNameOrId)
{
    ErrorCapture errors;
    ConsoleCapture console;
    EXPECT_EQ(CallOn(nullptr, "instance_create_layer", {0, 0, "nope", int(PARENT)}).Real(), -4);
    EXPECT_EQ(errors.Last(), "instance_create_layer :: specified layer \"nope\" does not exist");
    const size_t reports = errors.Count();
    EXPECT_EQ(CallOn(nullptr, "instance_create_layer", {0, 0, 5, int(PARENT)}).Real(), -4);
    EXPECT_EQ(errors.Count(), reports);  // an id only says so on the console
    EXPECT_NE(console.Runner().find("Specified layer does not exist"), std::string::npos) << console.Runner();
    EXPECT_EQ(played->activeCount, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(InstanceBuiltinsTest, CreateWithDepthKeepsTheDepth)
{
    Val id = CallOn(nullptr, "instance_create_depth", {1, 2, -30, int(OTHER)});
    CInstance* made = InstanceId_Lookup(int32_t(id.Real()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->depth, -30);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(InstanceBuiltinsTest, WrongArgumentKindIsTheGettersError)
{
    ErrorCapture errors;
    CallOn(nullptr, "instance_create", {"left", 0, int(OTHER)});
    ASSERT_GE(errors.Count(), 1u);
    EXPECT_EQ(errors.All()[0].message, "instance_create argument 1 incorrect type (string) expecting a Number (VTGF)");
}

TEST_F(InstanceBuiltinsTest, DestroyRunsDestroyAndCleanUpOnceAndWithoutEventsOnlyCleanUp)
{
    CInstance* a = Place(PARENT);
    CInstance* b = Place(CHILD);
    CallOn(a, "instance_destroy");  // no argument: the caller, with events
    CallOn(a, "instance_destroy");  // already gone: nothing
    CallOn(nullptr, "instance_destroy", {b->id, 0});
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{DESTROY, a->id}, {CLEAN_UP, a->id}, {CLEAN_UP, b->id}}));
    EXPECT_TRUE(a->destroyed && a->destroyStarted);
    EXPECT_TRUE(b->destroyed);
    EXPECT_EQ(DestroyedCount, 2);
}

TEST_F(InstanceBuiltinsTest, DestroyingTheParentObjectTakesItsChildrenAndTheDirectEntryReadsValues)
{
    Place(PARENT);
    Place(CHILD);
    CInstance* other = Place(OTHER);
    RValue target = Value_Real(PARENT), perform = Value_Real(0);
    RValue* args[] = {&target, &perform};
    Game_InstanceDestroy(nullptr, nullptr, 2, args);
    EXPECT_EQ(Game_InstanceExistsFast(nullptr, nullptr, PARENT), 0);
    EXPECT_EQ(Game_InstanceExistsFast(nullptr, nullptr, TARGET_ALL), 1);
    EXPECT_EQ(calls.size(), 2u);  // two Clean Up events, no Destroy
    EXPECT_TRUE(other->Usable());
}

TEST_F(InstanceBuiltinsTest, CountsSeeLiveInstancesOfChildrenAndOfObjectChanges)
{
    CInstance* p = Place(PARENT);
    Place(CHILD);
    CInstance* dead = Place(CHILD);
    CInstance* asleep = Place(PARENT);
    CInstance* changing = Place(OTHER);
    Game_InstanceDestroyTargets(nullptr, nullptr, dead->id, false);
    CallOn(nullptr, "instance_deactivate_object", {asleep->id});
    changing->ChangeObject(CHILD);  // in the deferred change list until the stage ends

    EXPECT_EQ(CallOn(nullptr, "instance_number", {int(TARGET_ALL)}).Real(), 3);
    EXPECT_EQ(CallOn(nullptr, "instance_number", {int(PARENT)}).Real(), 2);  // parent and live child in the family list
    EXPECT_EQ(CallOn(nullptr, "instance_number", {int(CHILD)}).Real(), 2);   // the changed instance counts too
    EXPECT_EQ(CallOn(p, "instance_number", {-1}).Real(), 1);
    EXPECT_EQ(CallOn(p, "instance_number", {-2}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "instance_number", {-4}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "instance_number", {99}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "instance_number", {dead->id}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "instance_exists", {int(CHILD)}).Real(), 1);
    EXPECT_EQ(CallOn(nullptr, "instance_exists", {asleep->id}).Real(), 0);
}

TEST_F(InstanceBuiltinsTest, FindSkipsDeactivatedInstancesAndRefusesNegativeCounts)
{
    CInstance* first = Place(PARENT);
    CInstance* second = Place(CHILD);
    CInstance* third = Place(PARENT);
    CallOn(nullptr, "instance_deactivate_object", {first->id});
    EXPECT_EQ(CallOn(nullptr, "instance_find", {int(PARENT), 0}).Real(), second->id);
    EXPECT_EQ(CallOn(nullptr, "instance_find", {int(PARENT), 1}).Real(), third->id);
    EXPECT_EQ(CallOn(nullptr, "instance_find", {int(PARENT), 2}).Real(), -4);
    EXPECT_EQ(CallOn(nullptr, "instance_find", {int(PARENT), -1}).Real(), -4);
    EXPECT_EQ(CallOn(nullptr, "instance_find", {-4, 0}).Real(), -4);
}

TEST_F(InstanceBuiltinsTest, IdGetCountsTheRoomListWhateverTheFlags)
{
    CInstance* a = Place(PARENT);
    CInstance* b = Place(OTHER);
    Game_InstanceDestroyTargets(nullptr, nullptr, a->id, false);
    EXPECT_EQ(CallOn(nullptr, "instance_id_get", {0}).Real(), a->id);
    EXPECT_EQ(CallOn(nullptr, "instance_id_get", {1}).Real(), b->id);
    EXPECT_EQ(CallOn(nullptr, "instance_id_get", {2}).Real(), -4);
    EXPECT_EQ(CallOn(nullptr, "instance_id_get", {-1}).Real(), -4);
}

TEST_F(InstanceBuiltinsTest, NearestAndFurthestOverAnObjectWithChildren)
{
    CInstance* near = Place(CHILD, 10, 0);
    Place(PARENT, 50, 0);
    CInstance* far = Place(PARENT, 90, 0);
    Place(OTHER, 1, 0);
    EXPECT_EQ(CallOn(nullptr, "instance_nearest", {0, 0, int(PARENT)}).Real(), near->id);
    EXPECT_EQ(CallOn(nullptr, "instance_furthest", {0, 0, int(PARENT)}).Real(), far->id);
    EXPECT_EQ(CallOn(nullptr, "instance_nearest", {0, 0, near->id}).Real(), -4);  // an id is no search
    EXPECT_EQ(CallOn(nullptr, "instance_nearest", {0, 0, 55}).Real(), -4);
}

TEST_F(InstanceBuiltinsTest, NearestKeepsItsRunningBestInSinglePrecision)
{
    // 4097^2 = 16785409 is held as 16785408; the second instance, at about
    // 16785408.06, is nearer in double precision but not against that best.
    CInstance* first = Place(OTHER, 4097, 0);
    Place(OTHER, 4096, 90.51f);
    EXPECT_EQ(CallOn(nullptr, "instance_nearest", {0, 0, int(OTHER)}).Real(), first->id);
}

TEST_F(InstanceBuiltinsTest, DeactivateAllSparesTheCallerAndActivateAllUndoes)
{
    CInstance* me = Place(PARENT);
    CInstance* a = Place(CHILD);
    CInstance* b = Place(OTHER);
    CallOn(me, "instance_deactivate_all", {1});
    EXPECT_FALSE(me->deactivated);
    EXPECT_TRUE(a->deactivated && b->deactivated);
    ApplyActivation();
    EXPECT_EQ(played->activeCount, 1);
    EXPECT_EQ(played->deactivatedCount, 2);

    // Deactivated instances are found only by the walks that look for them.
    CallOn(nullptr, "instance_activate_object", {int(PARENT)});  // the child, through its parent
    EXPECT_FALSE(a->deactivated);
    EXPECT_TRUE(b->deactivated);
    CallOn(nullptr, "instance_activate_all");
    EXPECT_FALSE(b->deactivated);
    ApplyActivation();
    EXPECT_EQ(played->activeCount, 3);
}

TEST_F(InstanceBuiltinsTest, RegionsTouchingOrWhollyOutside)
{
    const int32_t sprite = AddSprite(10, 10);
    CInstance* boxed = Place(PARENT, 95, 0);  // box 95..104: touches the region 0..100
    boxed->SetSpriteIndex(sprite);
    CInstance* point = Place(OTHER, 150, 10);  // no sprite: judged by its position
    CInstance* inside = Place(OTHER, 50, 50);

    CallOn(nullptr, "instance_deactivate_region", {0, 0, 100, 100, 0, 0});  // wholly outside only
    EXPECT_FALSE(boxed->deactivated);
    EXPECT_TRUE(point->deactivated);
    EXPECT_FALSE(inside->deactivated);

    CallOn(inside, "instance_deactivate_region", {0, 0, 100, 100, 1, 1});  // touching, except the caller
    EXPECT_TRUE(boxed->deactivated);
    EXPECT_FALSE(inside->deactivated);

    CallOn(nullptr, "instance_activate_region", {140, 0, 20, 20, 1});
    EXPECT_FALSE(point->deactivated);
    EXPECT_TRUE(boxed->deactivated);
}

TEST_F(InstanceBuiltinsTest, CopyWithoutEventsTakesTheCallersStateUnderANewId)
{
    CInstance* original = Place(PARENT, 7, 8);
    RValue hp = Value_Real(3);
    Variable_SetById(original, VARIABLE_ID_FIRST_USER + 0, ARRAY_INDEX_NONE, &hp);
    Val id = CallOn(original, "instance_copy", {0});
    CInstance* copy = InstanceId_Lookup(int32_t(id.Real()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->id, int32_t(id.Real()));
    EXPECT_EQ(copy->x, 7);
    RValue read = Value_Unset();
    ASSERT_TRUE(Variable_GetById(copy, VARIABLE_ID_FIRST_USER + 0, ARRAY_INDEX_NONE, &read));
    EXPECT_EQ(read.real, 3);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(DeferredDepthList.Contains(copy));

    CallOn(original, "instance_copy", {1});
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, CREATE);
}

// A copy takes every built-in value of the caller and every user variable,
// each read back through its variable: only the id is its own.
TEST_F(InstanceBuiltinsTest, CopyTakesEveryValueOfTheCaller)
{
    const int32_t sprite = AddSprite(8, 6);
    const int32_t mask = AddSprite(4, 4);
    CInstance* original = Place(PARENT, 7, 8);
    const struct {
        const char* name;
        double value;
    } values[] = {
        {"xprevious", 1.5}, {"yprevious", 2.5}, {"xstart", 3.5}, {"ystart", 4.5}, {"friction", 0.25},
        {"gravity", 0.75}, {"gravity_direction", 45}, {"hspeed", 3}, {"vspeed", -4}, {"solid", 1},
        {"visible", 0}, {"persistent", 1}, {"depth", -12}, {"sprite_index", double(sprite)},
        {"image_index", 0.5}, {"image_xscale", 2}, {"image_yscale", -3}, {"image_angle", 30},
        {"image_alpha", 0.5}, {"image_blend", 0x123456}, {"image_speed", 0.125}, {"mask_index", double(mask)},
        {"path_position", 0.5}, {"path_positionprevious", 0.25}, {"path_speed", 6}, {"path_scale", 1.5},
        {"path_orientation", 80}, {"path_endaction", 2}, {"timeline_index", 3}, {"timeline_position", 9},
        {"timeline_speed", 2}, {"timeline_running", 1}, {"timeline_loop", 1},
    };
    for (const auto& v : values) {
        RValue value = Value_Real(v.value);
        ASSERT_TRUE(Variable_SetById(original, BuiltinVariable_Find(v.name), ARRAY_INDEX_NONE, &value)) << v.name;
    }
    for (int32_t a = 0; a < 12; ++a) original->SetAlarm(a, 10 + a);
    original->outside = 1;
    original->layerId = 5;
    RValue text = Value_Undefined();
    Value_SetString(&text, "kept");
    Variable_SetById(original, VARIABLE_ID_FIRST_USER + 0, ARRAY_INDEX_NONE, &text);
    Value_Clear(&text);

    Val id = CallOn(original, "instance_copy", {0});
    CInstance* copy = InstanceId_Lookup(int32_t(id.Real()));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    for (int32_t i = 0; i < BuiltinVariable_FirstGlobal; ++i) {
        const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[i];
        RValue mine = Value_Undefined(), theirs = Value_Undefined();
        const bool gotMine = entry.getter(copy, ARRAY_INDEX_NONE, &mine);
        const bool gotTheirs = entry.getter(original, ARRAY_INDEX_NONE, &theirs);
        EXPECT_EQ(gotMine, gotTheirs) << entry.name;
        if (std::string(entry.name) == "id") {
            EXPECT_EQ(mine.real, id.Real());
        } else if (gotMine && gotTheirs) {
            EXPECT_EQ(Value_Compare(&mine, &theirs, 0), 0) << entry.name;
        }
        Value_Clear(&mine);
        Value_Clear(&theirs);
    }
    for (int32_t a = 0; a < 12; ++a) EXPECT_EQ(copy->GetAlarm(a), 10 + a) << a;
    EXPECT_EQ(copy->outside, 1);
    EXPECT_EQ(copy->layerId, 5);
    RValue read = Value_Unset();
    ASSERT_TRUE(Variable_GetById(copy, VARIABLE_ID_FIRST_USER + 0, ARRAY_INDEX_NONE, &read));
    EXPECT_STREQ(Value_StringText(&read), "kept");
    Value_Clear(&read);
}

TEST_F(InstanceBuiltinsTest, ChangeRunsTheOldEndAndTheNewCreate)
{
    CInstance* me = Place(PARENT);
    const int32_t id = me->id;
    CallOn(me, "instance_change", {int(OTHER), 1});
    EXPECT_EQ(me->object_index, OTHER);
    EXPECT_EQ(me->id, id);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{DESTROY, id}, {CLEAN_UP, id}, {CREATE_OTHER, id}}));

    ErrorCapture errors;
    CallOn(me, "instance_change", {42, 1});
    EXPECT_EQ(errors.Last(), "Asking to change into non-existing object: 42");
    EXPECT_EQ(me->object_index, OTHER);
}

TEST_F(InstanceBuiltinsTest, PositionBuiltinsTestTheInstancesShape)
{
    const int32_t sprite = AddSprite(16, 16);
    CInstance* a = Place(PARENT, 0, 0);
    CInstance* b = Place(OTHER, 100, 0);
    a->SetSpriteIndex(sprite);
    b->SetSpriteIndex(sprite);
    EXPECT_EQ(CallOn(nullptr, "instance_position", {5, 5, int(TARGET_ALL)}).Real(), a->id);
    EXPECT_EQ(CallOn(nullptr, "instance_position", {5, 5, int(OTHER)}).Real(), -4);
    EXPECT_EQ(CallOn(nullptr, "instance_position", {105, 5, b->id}).Real(), b->id);

    CallOn(nullptr, "position_destroy", {105, 5});
    EXPECT_TRUE(b->destroyed);
    CallOn(nullptr, "position_change", {5, 5, int(OTHER), 0});
    EXPECT_EQ(a->object_index, OTHER);
    EXPECT_TRUE(calls.empty());  // the changed instance kept quiet, obj_other has no Destroy event

    // An instance already destroyed (without events) is neither destroyed
    // again nor changed; a deactivated one is destroyed but not changed.
    CInstance* gone = Place(PARENT, 200, 0);
    CInstance* asleep = Place(PARENT, 300, 0);
    gone->SetSpriteIndex(sprite);
    asleep->SetSpriteIndex(sprite);
    CallOn(nullptr, "instance_destroy", {gone->id, 0});
    asleep->SetDeactivated(true);
    calls.clear();
    CallOn(nullptr, "position_change", {205, 5, int(OTHER), 1});
    CallOn(nullptr, "position_change", {305, 5, int(OTHER), 1});
    EXPECT_EQ(gone->object_index, PARENT);
    EXPECT_EQ(asleep->object_index, PARENT);
    CallOn(nullptr, "position_destroy", {205, 5});
    CallOn(nullptr, "position_destroy", {305, 5});
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{DESTROY, asleep->id}, {CLEAN_UP, asleep->id}}));
}

TEST_F(InstanceBuiltinsTest, InstanceSpriteRefusesAMissingSprite)
{
    CInstance* me = Place(PARENT);
    ErrorCapture errors;
    CallOn(me, "instance_sprite", {3});
    EXPECT_EQ(errors.Last(), "Setting instance to non-existing sprite: 3");
    const int32_t sprite = AddSprite(4, 4);
    CallOn(me, "instance_sprite", {sprite});
    EXPECT_EQ(me->sprite_index, sprite);
}

TEST_F(InstanceBuiltinsTest, PlaceAsksTheCollisionCoreWithTheCaller)
{
    CInstance* me = Place(PARENT);
    CInstance* hit = Place(OTHER);
    EXPECT_EQ(CallOn(me, "instance_place", {1, 2, int(OTHER)}).Real(), -4);  // no core: nothing met
    static CInstance* seenCaller;
    static CInstance* answer;
    seenCaller = nullptr;
    answer = hit;
    Game_Services.instancePlace = [](CInstance* caller, float x, float y, int32_t target) -> CInstance* {
        seenCaller = caller;
        return x == 1 && y == 2 && target == OTHER ? answer : nullptr;
    };
    EXPECT_EQ(CallOn(me, "instance_place", {1, 2, int(OTHER)}).Real(), hit->id);
    EXPECT_EQ(seenCaller, me);
}

// The results of the group as an author reads them through typeof: ids, counts
// and truth are numbers on every path (made or not, found or not), the
// built-ins without a result leave it undefined, and in script-object mode the
// creating and finding built-ins give the instance itself, an object also when
// there is none.
TEST_F(InstanceBuiltinsTest, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    ConsoleCapture console;
    const int32_t sprite = AddSprite(16, 16);
    CInstance* me = Place(PARENT, 10, 10);
    me->SetSpriteIndex(sprite);
    CInstance* changing = Place(CHILD, 300, 300);
    CInstance* victim = Place(OTHER, 400, 400);
    const int parent = PARENT, other = OTHER, missing = 7;
    ExpectResultKinds(me, {
        {"instance_create", {0, 0, parent}, "number"},
        {"instance_create", {0, 0, missing}, "number"},
        {"instance_create_depth", {0, 0, 5, parent}, "number"},
        {"instance_create_depth", {0, 0, 5, missing}, "number"},
        {"instance_create_layer", {0, 0, "nope", parent}, "number"},
        {"instance_create_layer", {0, 0, 5, parent}, "number"},
        {"instance_copy", {0}, "number"},
        {"instance_exists", {parent}, "number"},
        {"instance_exists", {missing}, "number"},
        {"instance_number", {parent}, "number"},
        {"instance_number", {int(TARGET_NOONE)}, "number"},
        {"instance_find", {parent, 0}, "number"},
        {"instance_find", {parent, 99}, "number"},
        {"instance_position", {12, 12, parent}, "number"},
        {"instance_position", {-50, -50, parent}, "number"},
        {"instance_nearest", {0, 0, parent}, "number"},
        {"instance_nearest", {0, 0, me->id}, "number"},
        {"instance_furthest", {0, 0, parent}, "number"},
        {"instance_furthest", {0, 0, missing}, "number"},
        {"instance_place", {0, 0, other}, "number"},
        {"instance_id_get", {0}, "number"},
        {"instance_id_get", {999}, "number"},
        {"instance_sprite", {sprite}, "undefined"},
        {"instance_sprite", {99}, "undefined"},
        {"position_destroy", {-50, -50}, "undefined"},
        {"position_change", {-50, -50, other, 0}, "undefined"},
        {"position_change", {-50, -50, missing, 0}, "undefined"},
        {"instance_deactivate_object", {other}, "undefined"},
        {"instance_activate_object", {other}, "undefined"},
        {"instance_deactivate_region", {0, 0, 5, 5, 1, 1}, "undefined"},
        {"instance_activate_region", {0, 0, 5, 5, 1}, "undefined"},
        {"instance_deactivate_all", {1}, "undefined"},
        {"instance_activate_all", {}, "undefined"},
    });
    ExpectResultKinds(changing, {{"instance_change", {other, 0}, "undefined"},
                                 {"instance_change", {missing, 0}, "undefined"}});
    ExpectResultKinds(victim, {{"instance_destroy", {}, "undefined"}});

    ScriptObjectMode = true;
    ExpectResultKinds(me, {
        {"instance_create", {0, 0, parent}, "object"},
        {"instance_create", {0, 0, missing}, "object"},
        {"instance_create_depth", {0, 0, 5, parent}, "object"},
        {"instance_create_layer", {0, 0, "nope", parent}, "object"},
        {"instance_find", {parent, 0}, "object"},
        {"instance_find", {parent, 99}, "object"},
        // Only these four give the instance itself.
        {"instance_nearest", {0, 0, parent}, "number"},
        {"instance_copy", {0}, "number"},
    });
    ScriptObjectMode = false;
}

}  // namespace
