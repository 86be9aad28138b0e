// The game code layer and the function table on the real engine, with the
// data.win the build makes and the compiled game's descriptor bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/world/code.h"
#include "engine/world/game_step.h"
#include "engine/world/object_lists.h"
#include "engine/world/script.h"
#include "engine/world/with.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness_suite.h"
#include "tests/support/text_console.h"
#include "tools/lib/content_manifest.h"

using namespace kwl;

namespace {

// How many of the 1155 functions are not written yet; the closing note of
// each change that adds game functions states the new count. The nine
// placeholder script slots (scr_unnamed1 to 9) have no code to write.
constexpr int32_t FunctionsNotBuilt = 0;
constexpr int32_t PlaceholderFunctions = 9;

using KwlTest = GameHarnessSuite;

int64_t ListedObjects()
{
    int64_t listed = 0;
    for (const auto& row : ObjectEventCounts)
        for (int32_t count : row) listed += count;
    return listed;
}

}  // namespace

TEST(KwlTable, HoldsEveryFunctionInCodeIndexOrderAndOnlyWrittenOnesAreBound)
{
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    const std::vector<std::string> names = Manifest_FunctionNames(manifest);
    ASSERT_EQ(KwlFunctionCount, 1155);
    ASSERT_EQ(names.size(), size_t(KwlFunctionCount));
    int32_t unbound = 0;
    for (int32_t i = 0; i < KwlFunctionCount; ++i) {
        EXPECT_EQ(names[size_t(i)], KwlFunctionTable[i].name) << i;
        if (!names[size_t(i)].empty() && !KwlFunctionTable[i].function) ++unbound;
    }
    EXPECT_EQ(unbound, KwlFunctionsNotBuilt + KwlPlaceholderFunctions);
    EXPECT_EQ(KwlFunctionsNotBuilt, FunctionsNotBuilt);
    EXPECT_EQ(KwlPlaceholderFunctions, PlaceholderFunctions);
    for (int32_t n = 1; n <= 9; ++n) {
        const std::string name = "kwl_Script_scr_unnamed" + std::to_string(n);
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        EXPECT_EQ(KwlFunctionTable[at - names.begin()].function, nullptr) << name;
    }
    EXPECT_NE(KwlFunctionTable[Scr::scr_init_musicplaylist].function, nullptr);
    // The generated constants follow the manifest, aliases included.
    EXPECT_EQ(V::gp_type, 100000 + 21);
    EXPECT_EQ(V::mdl_foot_r, 100000 + 564);
    EXPECT_EQ(V::wep_pool, 100000 + 1137);
    EXPECT_EQ(Snd::snd_challengecomplete, 126);
    EXPECT_EQ(Snd::snd_glimmo_shoot, Snd::snd_photoflash_shoot);
    EXPECT_EQ(Obj::obj_ctrlp, 32);
}

// The game's own archive binds every entry of the table where its form is
// called: its scripts' indices name script entries, its object events' and
// placed instances' creation codes name event and creation-code entries. None
// is refused as naming an entry of the other form, and every named entry is bound.
TEST(KwlTable, TheGamesArchiveBindsEveryEntryWhereItsFormIsCalled)
{
    TextConsole runner;
    tagIConsole* const savedRunner = RunnerConsole;
    RunnerConsole = &runner;
    GameHarness game(KW_GAME_DATA);
    RunnerConsole = savedRunner;
    ASSERT_EQ(game.Error(), "");
    std::set<int32_t> bound;
    const auto take = [&bound](const CompiledFunctionEntry* entry, int32_t index, CompiledEntryKind kind,
                               const std::string& item) {
        ASSERT_TRUE(index >= 0 && index < KwlFunctionCount) << item << " " << index;
        EXPECT_EQ(entry, &KwlFunctionTable[index]) << item;
        EXPECT_EQ(CompiledEntry_Kind(&KwlFunctionTable[index]), kind) << item << " " << KwlFunctionTable[index].name;
        bound.insert(index);
    };
    for (int32_t i = 0; i < Script_Count(); ++i) {
        CScript* script = Script_Get(i);
        if (!script) continue;
        EXPECT_TRUE(script->Compile()) << script->name;
        take(script->compiledEntry, script->codeIndex, COMPILED_ENTRY_SCRIPT, std::string("script ") + script->name);
    }
    ObjectTableIterator it;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it))
        for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t)
            for (int32_t k = 0; k < object->events[t].count; ++k) {
                const CEvent* event = object->events[t].events[k];
                if (!event || !event->code || event->code->index < 0) continue;
                take(event->code->compiledEntry, event->code->index, COMPILED_ENTRY_EVENT,
                     std::string(object->name) + " event " + std::to_string(t) + "," + std::to_string(k));
            }
    for (int32_t r = 0; r < Room_Count(); ++r) {
        const CRoomData* room = Room_Get(r);
        if (!room) continue;
        EXPECT_EQ(room->creationCode, nullptr) << room->name << ": the game's rooms have no creation code";
        for (int32_t k = 0; room->placedInstances && k < room->placedInstances->count; ++k) {
            const CCode* code = CodeTable_Get(room->placedInstances->records[k]->creationCode);
            if (!code) continue;
            take(code->compiledEntry, code->index, COMPILED_ENTRY_CREATION_CODE,
                 std::string(room->name) + " placed instance " + std::to_string(k));
        }
    }
    // Every named entry; the slots the table leaves nameless (no function is
    // known there) no item of the archive names.
    for (int32_t i = 0; i < KwlFunctionCount; ++i)
        EXPECT_EQ(bound.count(i), KwlFunctionTable[i].name[0] ? 1u : 0u) << i << " " << KwlFunctionTable[i].name;
    EXPECT_EQ(runner.text.find("it runs no code"), std::string::npos) << runner.text;
}

// A game begins by listing its objects under the events they have; a game a
// test starts has begun nothing, whatever a game before it built.
TEST(GameHarnessStart, NoObjectIsListedUnderAnEventAnEarlierGameListed)
{
    {
        GameHarness earlier(KW_GAME_DATA);
        ASSERT_EQ(earlier.Error(), "");
        Object_Lists_Rebuild();
        ASSERT_GT(ListedObjects(), 0);
    }
    GameHarness next(KW_GAME_DATA);
    ASSERT_EQ(next.Error(), "");
    EXPECT_EQ(ListedObjects(), 0);
}

// A game a test ends goes with its room, without the step that applies the
// changes its instances queued: none of them may wait for the next game,
// whose first lookups by object and list updates would read the freed
// instances.
TEST(GameHarnessStart, NoChangeAnEarlierGameQueuedWaitsForTheNext)
{
    {
        GameHarness earlier(KW_GAME_DATA);
        ASSERT_EQ(earlier.Error(), "");
        CInstance* a = earlier.Create(Obj::obj_statichud);
        Ctx c(a, a, "test");
        SetB(c, KWL_BVAR("depth"), 5.0);
        CallBuiltin(c, KWL_BUILTIN("instance_change"), {Obj::obj_ctrl, 0});
        CallBuiltin(c, KWL_BUILTIN("instance_deactivate_object"), {-1});
        ASSERT_EQ(DeferredDepthList.count, 1);
        ASSERT_EQ(DeferredObjectChangeList.count, 1);
        ASSERT_EQ(DeferredActivationList.count, 1);
    }
    GameHarness next(KW_GAME_DATA);
    ASSERT_EQ(next.Error(), "");
    EXPECT_EQ(DeferredDepthList.count, 0);
    EXPECT_EQ(DeferredObjectChangeList.count, 0);
    EXPECT_EQ(DeferredActivationList.count, 0);
    UpdateActiveLists();
}

// A notice an earlier game posted for its player (the session's "the save
// could not be read" for a save a test before it left) is not drawn over the
// next game's frames: the camp's pictures after the session tests showed
// its black backing at the frame's foot.
TEST(GameHarnessStart, NoNoticeAnEarlierGamePostedIsShownInTheNext)
{
    {
        GameHarness earlier(KW_GAME_DATA);
        ASSERT_EQ(earlier.Error(), "");
        PlayerNotice_Post("the save could not be read; it is kept as %s", "lssavefile.sav.damaged-1");
        char lines[PLAYER_NOTICE_LINES][512];
        ASSERT_EQ(PlayerNotice_Lines(lines), 1);
    }
    GameHarness next(KW_GAME_DATA);
    ASSERT_EQ(next.Error(), "");
    char lines[PLAYER_NOTICE_LINES][512];
    EXPECT_EQ(PlayerNotice_Lines(lines), 0);
}

// The random generator a game begins with is the one a new process has,
// whatever an earlier game seeded (the session controller's Create seeds it
// from the clock) and drew: a choice screen's bots, run after such a game,
// picked other cards every run and ended the shuffled run.
TEST(GameHarnessStart, NoRandomStateAnEarlierGameLeftIsDrawnFromInTheNext)
{
    const auto draws = [] {
        Ctx c(nullptr, nullptr, "test");
        std::vector<double> got;
        for (int k = 0; k < 4; ++k) got.push_back(CallBuiltin(c, KWL_BUILTIN("random"), {1000}).real());
        return got;
    };
    std::vector<double> fresh;
    {
        GameHarness first(KW_GAME_DATA);
        ASSERT_EQ(first.Error(), "");
        fresh = draws();
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("random_use_old_version"), {1});
        CallBuiltin(c, KWL_BUILTIN("randomize"), {});
        draws();
    }
    GameHarness next(KW_GAME_DATA);
    ASSERT_EQ(next.Error(), "");
    EXPECT_EQ(draws(), fresh);
}

TEST_F(KwlTest, LoaderBindsEveryUserVariableToItsGeneratedId)
{
    EXPECT_TRUE(Kwl_CheckBinding());
    EXPECT_EQ(KwlVariableRecords[V::music_track - 100000].id, V::music_track);
    EXPECT_EQ(KwlVariableRecords[V::gp_type - 100000].id, V::gp_type);
}

TEST_F(KwlTest, ValuesOwnTheirPayloadsAndOperateThroughTheRuntime)
{
    Val a = "lss";
    Val b = a;
    a = Val(2.5);
    EXPECT_STREQ(b.text(), "lss");
    EXPECT_DOUBLE_EQ((a + Val(1)).real(), 3.5);
    EXPECT_STREQ((Val("alive: ") + Val("3")).text(), "alive: 3");
    EXPECT_DOUBLE_EQ((a * Val(2) - Val(1)).real(), 4.0);
    Val moved = std::move(b);
    EXPECT_STREQ(moved.text(), "lss");
    EXPECT_TRUE(b.isUndefined());
}

// An array a value owns stays owned through moves, by construction and by
// assignment: its owner names the value's new place, never the old one.
TEST_F(KwlTest, AnOwnedArrayMovesWithItsValue)
{
    RValue made = Value_Undefined();
    Value_ArraySet(&made, Val(7).raw(), ArrayIndex_Make(0, 0));
    made.arr->owner = nullptr;
    Val first(made);
    Value_Clear(&made);
    ASSERT_EQ(first.raw()->arr->owner, first.raw());
    Val second(std::move(first));
    EXPECT_EQ(second.raw()->arr->owner, second.raw()) << "moved by construction";
    Val third;
    third = std::move(second);
    EXPECT_EQ(third.raw()->arr->owner, third.raw()) << "moved by assignment";
    EXPECT_DOUBLE_EQ(third.at(0).real(), 7);
}

TEST(KwlComparisons, FollowTheRuntimeTolerance)
{
    const struct {
        double a, b;
        bool equal;
    } pairs[] = {{1.0, 1.0 + 5e-11, true}, {1.0, 1.0 + 1e-9, false}, {0.0, -1e-11, true}, {3, 4, false}};
    for (const auto& p : pairs) {
        EXPECT_EQ(Eq(p.a, p.b), p.equal) << p.a << " " << p.b;
        EXPECT_EQ(Eq(Val(p.a), Val(p.b)), p.equal) << p.a << " " << p.b;
    }
    EXPECT_FALSE(Gt(1.0 + 5e-11, 1.0));
    EXPECT_FALSE(Lt(1.0, 1.0 + 5e-11));
    // "Set" truncates; a built-in's true is above one half.
    const struct {
        double v;
        bool set, builtinTrue;
    } truth[] = {{0.9, false, true}, {1.0, true, true}, {0.5, false, false}, {-2, false, false}, {1.7, true, true}};
    for (const auto& t : truth) {
        EXPECT_EQ(IsSet(t.v), t.set) << t.v;
        EXPECT_EQ(IsSet(Val(t.v)), t.set) << t.v;
        EXPECT_EQ(IsTrue(Val(t.v)), t.builtinTrue) << t.v;
    }
}

// The game's comparisons take the runtime's tolerance as math_set_epsilon
// sets it, not a copy of its first value.
TEST_F(KwlTest, ComparisonsTakeTheToleranceMathSetEpsilonSets)
{
    Ctx c(nullptr, nullptr, "test");
    struct Restore {
        ~Restore() { MathEpsilon = 1e-10; }
    } restore;
    CallBuiltin(c, KWL_BUILTIN("math_set_epsilon"), {0.5});
    EXPECT_TRUE(Eq(1.0, 1.3));
    EXPECT_TRUE(Eq(Val(1.0), Val(1.3)));
    EXPECT_TRUE(Is(Val(1.3), 1.0));
    EXPECT_FALSE(Gt(1.3, 1.0));
    EXPECT_FALSE(Lt(1.0, 1.3));
    CallBuiltin(c, KWL_BUILTIN("math_set_epsilon"), {1e-10});
    EXPECT_FALSE(Eq(1.0, 1.3));
    EXPECT_TRUE(Gt(1.3, 1.0));
}

TEST(KwlMath, FmodBy2GivesTheLibrarysRemainderSignOfZeroIncluded)
{
    const double values[] = {0.0, -0.0, 1, 2, 3, -3, -4, 1e-11, 2 + 1e-11, -2 - 1e-11, 2.5, -2.5, 123456.75,
                             1e300, -1e300, 9007199254740994.0, 9007199254740991.0, 4.9e-324, -4.9e-324,
                             2.2250738585072014e-308, 0.9999999999999999, 1.9999999999999998};
    for (const double t : values) {
        const double expected = std::fmod(t, 2.0);
        EXPECT_EQ(FmodBy2(t), expected) << t;
        EXPECT_EQ(std::signbit(FmodBy2(t)), std::signbit(expected)) << t;
    }
    for (const double t : {INFINITY, -INFINITY, NAN}) EXPECT_TRUE(std::isnan(FmodBy2(t))) << t;
}

TEST_F(KwlTest, GetAndSetReachSelfObjectsAndInstanceIds)
{
    CInstance* a = harness->Create(Obj::obj_ctrlp);
    CInstance* b = harness->Create(Obj::obj_ctrlp);
    Ctx c(a, a, "test");
    Set(c, V::music_numberoftracks, 7);
    EXPECT_DOUBLE_EQ(GetReal(c, V::music_numberoftracks), 7);
    // Writes to an object reach every instance; reads take the first.
    SetOn(Obj::obj_ctrlp, V::music_current_track, 3);
    EXPECT_DOUBLE_EQ(GameHarness::Read(a, "music_current_track").real(), 3);
    EXPECT_DOUBLE_EQ(GameHarness::Read(b, "music_current_track").real(), 3);
    SetOn(b->id, V::music_current_track, 4);
    EXPECT_DOUBLE_EQ(GetOf(b->id, V::music_current_track).real(), 4);
    EXPECT_DOUBLE_EQ(GetOf(a->id, V::music_current_track).real(), 3);
    // An object with no instance reads as undefined.
    EXPECT_TRUE(GetOf(Obj::obj_ctrl, V::wep_amt).isUndefined());
    Set(c, V::music_track, 2, Val("x"));
    EXPECT_STREQ(Get(c, V::music_track, 0, 2).text(), "x");
    RoomInstances_Delete(ActiveRoom, a);
    RoomInstances_Delete(ActiveRoom, b);
}

namespace {
namespace target_rows {

// What befalls the obj_unused31 (hp 0) that a row of the target tables makes.
using Prepare = void (*)(CInstance*, Ctx&);
constexpr int32_t ItsId = -1;  // the row's target is the made instance's id

void Keep(CInstance*, Ctx&) {}
void Destroy(CInstance* i, Ctx&) { i->destroyed = 1; }
// Deactivated in an earlier step: on the room's deactivated list.
void Sleep(CInstance* i, Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("instance_deactivate_object"), {i->id});
    UpdateActiveLists();
}
// Woken this step: waiting in the activation list, on no object's list.
void SleepAndWake(CInstance* i, Ctx& c)
{
    Sleep(i, c);
    CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {i->id});
}
// Changed this step: waiting in the object-change list.
void ToChild(CInstance* i, Ctx&) { i->ChangeObject(Obj::obj_enemy_boss); }
// Changed into a child in an earlier step, then woken this step.
void ChildSleepAndWake(CInstance* i, Ctx& c)
{
    ToChild(i, c);
    UpdateActiveLists();
    SleepAndWake(i, c);
}

CInstance* Make(GameHarness& harness, Prepare prepare, Ctx& c)
{
    if (!prepare) return nullptr;
    CInstance* i = harness.Create(Obj::obj_unused31);
    Ctx own(i, i, "test");
    Set(own, V::hp, 0);
    prepare(i, c);
    return i;
}

int32_t Resolve(int32_t target, const CInstance* i) { return target == ItsId ? i->id : target; }

}  // namespace target_rows
}  // namespace

// A write through a target goes where its writer goes. A user variable goes
// through the target's slot: a target without instances is written nowhere
// and reports nothing, an instance waiting to be woken is not written, and
// one changed into a child this step is written through the child, not the
// parent. A built-in variable goes by id: a target without instances is the
// runtime's error.
TEST_F(KwlTest, WritesThroughATargetReachWhatTheirWriterReaches)
{
    using namespace target_rows;
    Ctx c(nullptr, nullptr, "test");
    const std::string noInstance = "Unable to find any instance for object index '" +
                                   std::to_string(Obj::obj_unused31) + "' name 'obj_unused31'";
    const struct {
        const char* what;
        Prepare prepare;    // what befalls an obj_unused31 made for the row; null: none is made
        int32_t target;
        bool builtin;       // alarm[0] by SetOnB, else hp by SetOn
        std::string error;  // "" when none
        double hp;          // the made instance's hp afterwards
    } rows[] = {
        {"user variable, object without instances", nullptr, Obj::obj_unused31, false, "", 0},
        {"user variable, destroyed instance", Destroy, ItsId, false, "", 0},
        {"user variable, instance waiting to be woken", SleepAndWake, Obj::obj_unused31, false, "", 0},
        {"user variable, parent of an instance changed into its child", ToChild, Obj::obj_enemy, false, "", 0},
        {"user variable, the child an instance was changed into", ToChild, Obj::obj_enemy_boss, false, "", 5},
        {"built-in variable, object without instances", nullptr, Obj::obj_unused31, true, noInstance, 0},
    };
    for (const auto& row : rows) {
        CInstance* i = Make(*harness, row.prepare, c);
        const int32_t target = Resolve(row.target, i);
        {
            ErrorCapture errors;
            if (row.builtin)
                SetOnB(target, KWL_BVAR("alarm"), 5, 0);
            else
                SetOn(target, V::hp, 5);
            EXPECT_EQ(errors.Last(), row.error) << row.what;
        }
        UpdateActiveLists();
        if (!i) continue;
        EXPECT_DOUBLE_EQ(GameHarness::Read(i, "hp").real(), row.hp) << row.what;
        RoomInstances_Delete(ActiveRoom, i);
    }
}

// A read through a target takes what its reader takes. A user variable is
// read through the target's slot: the first instance of the object itself or
// of a child, or an instance by id (deactivated or not), and of those waiting
// in the step's deferred lists only the object's own; a target without such
// an instance reads as undefined, and the runtime's not-found flag stays as
// it was either way. A built-in variable is read by id: its deferred lists
// also give the target's children, and the flag says whether it found none.
TEST_F(KwlTest, ReadsThroughATargetReachWhatTheirReaderReaches)
{
    using namespace target_rows;
    Ctx c(nullptr, nullptr, "test");
    const struct {
        const char* what;
        Prepare prepare;  // null: no instance is made
        int32_t target;
        bool builtin;     // x by GetOfB, else hp by GetOf
        bool found;       // the made instance's 0 is read, else undefined
    } rows[] = {
        {"user variable, object without instances", nullptr, Obj::obj_unused31, false, false},
        {"user variable, an instance by its id", Keep, ItsId, false, true},
        {"user variable, destroyed instance", Destroy, ItsId, false, false},
        {"user variable, deactivated instance through its object", Sleep, Obj::obj_unused31, false, false},
        {"user variable, deactivated instance by its id", Sleep, ItsId, false, true},
        {"user variable, instance waiting to be woken", SleepAndWake, Obj::obj_unused31, false, true},
        {"user variable, parent of a child waiting to be woken", ChildSleepAndWake, Obj::obj_enemy, false, false},
        {"user variable, the child an instance was changed into", ToChild, Obj::obj_enemy_boss, false, true},
        {"user variable, parent of an instance changed into its child", ToChild, Obj::obj_enemy, false, false},
        {"built-in variable, object without instances", nullptr, Obj::obj_unused31, true, false},
        {"built-in variable, parent of a child waiting to be woken", ChildSleepAndWake, Obj::obj_enemy, true, true},
        {"built-in variable, parent of an instance changed into its child", ToChild, Obj::obj_enemy, true, true},
    };
    for (const auto& row : rows) {
        CInstance* i = Make(*harness, row.prepare, c);
        const int32_t target = Resolve(row.target, i);
        for (const bool before : {false, true}) {
            ErrorCapture errors;
            InstanceNotFound = before;
            const Val v = row.builtin ? GetOfB(target, KWL_BVAR("x")) : GetOf(target, V::hp);
            EXPECT_EQ(errors.Last(), "") << row.what;
            EXPECT_EQ(InstanceNotFound, row.builtin ? !row.found : before) << row.what << ", flag before " << before;
            if (row.found)
                EXPECT_DOUBLE_EQ(v.real(), 0) << row.what;
            else
                EXPECT_TRUE(v.isUndefined()) << row.what;
        }
        InstanceNotFound = false;
        UpdateActiveLists();
        if (i) RoomInstances_Delete(ActiveRoom, i);
    }
}

TEST_F(KwlTest, ElementReadsRaiseTheRuntimesErrorsAsCompiledCodeDoes)
{
    CInstance* a = harness->Create(Obj::obj_ctrlp);
    Ctx c(a, a, "test");
    Set(c, V::music_track, Val(0));
    Set(c, V::music_track, 0, 2, Val(5));  // row 0 holds 3 elements
    SetGlobal(V::gp_w, Val(0));
    SetGlobal(V::gp_w, 1, 0, Val(7));  // rows 0 and 1
    Set(c, V::music_numberoftracks, 3);  // a number, no array
    const struct {
        const char* what;
        Val (*read)(Ctx&);
        const char* error;  // "" when none
        double value;       // read on (undefined reads as NaN)
    } rows[] = {
        {"inside", [](Ctx& k) { return Get(k, V::music_track, 0, 2); }, "", 5},
        {"column out", [](Ctx& k) { return Get(k, V::music_track, 0, 3); },
         "second index out of bounds request 0,3 maximum size is 3", NAN},
        {"row out", [](Ctx& k) { return Get(k, V::music_track, 1, 0); },
         "first index out of bounds request 1 maximum size is 1", NAN},
        {"no array", [](Ctx& k) { return Get(k, V::music_numberoftracks, 0, 1); },
         "trying to index variable that is not an array", 3},
        {"global row out", [](Ctx&) { return GetGlobal(V::gp_w, 2, 0); },
         "first index out of bounds request 2 maximum size is 2", NAN},
        // Another instance's element is read through its slot: 0 outside, no error.
        {"of an instance",
         [](Ctx& k) { return GetOf(GetB(k, KWL_BVAR("id")).i32(), V::music_track, ArrayIndex_Make(0, 9)); }, "", 0},
        {"of no instance", [](Ctx&) { return GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(3, 2)); }, "", NAN},
        // ... and one that holds no array is the runtime's error, the whole value read after it.
        {"of an instance, no array",
         [](Ctx& k) { return GetOf(GetB(k, KWL_BVAR("id")).i32(), V::music_numberoftracks, ArrayIndex_Make(0, 1)); },
         "trying to index a variable which is not an array", 3},
        {"a value's element", [](Ctx& k) { return Get(k, V::music_track).at(0, 4); },
         "second index out of bounds request 0,4 maximum size is 3", NAN},
    };
    for (const auto& row : rows) {
        ErrorCapture errors;
        const Val v = row.read(c);
        EXPECT_EQ(errors.Last(), row.error) << row.what;
        if (std::isnan(row.value))
            EXPECT_TRUE(v.isUndefined()) << row.what;
        else
            EXPECT_DOUBLE_EQ(v.real(), row.value) << row.what;
    }
    RoomInstances_Delete(ActiveRoom, a);
}

// The typed doors of built-in variables and the compound updates end as the
// value doors do: the same coupled values, box and complaints.
TEST_F(KwlTest, TypedDoorsEndAsTheValueDoors)
{
    CInstance* typed = harness->Create(Obj::obj_ctrlp);
    CInstance* valued = harness->Create(Obj::obj_ctrlp);
    Ctx t(typed, typed, "typed");
    Ctx v(valued, valued, "valued");
    const struct {
        const char* name;
        double value;
    } writes[] = {{"x", 12.5}, {"y", -3.25}, {"speed", 4},      {"direction", 135}, {"hspeed", -2},
                  {"vspeed", 1.5}, {"image_angle", 30}, {"speed", 0}, {"x", 1e9}, {"y", 0.1}};
    const char* reads[] = {"x", "y", "speed", "direction", "hspeed", "vspeed", "bbox_left", "bbox_top", "bbox_right"};
    for (const auto& w : writes) {
        BuiltinVar b(w.name);
        SetB(t, b, w.value);
        SetB(v, b, Val(w.value));
        for (const char* name : reads) {
            BuiltinVar r(name);
            EXPECT_EQ(GetBuiltinReal(t, r), GetB(v, r).real()) << w.name << " then " << name;
            double n = -1;
            EXPECT_TRUE(GetBuiltinNumber(t, r, &n)) << name;
            EXPECT_EQ(n, GetB(t, r).real()) << name;
        }
    }
    // No physics body: nothing to read, with the complaint a value read has.
    BuiltinVar body("phy_position_x");
    std::string typedError, valueError;
    double d = -1, n = -1;
    {
        ErrorCapture errors;
        d = GetBuiltinReal(t, body);
        typedError = errors.Last();
        EXPECT_FALSE(GetBuiltinNumber(t, body, &n));
    }
    {
        ErrorCapture errors;
        EXPECT_EQ(d, GetB(v, body).real());
        valueError = errors.Last();
    }
    EXPECT_EQ(typedError, valueError);
    EXPECT_EQ(n, 0);

    // id += k keeps a real's flags word; other kinds take the operators, complaints included.
    Set(t, V::music_numberoftracks, 2);
    RValue* cell = const_cast<RValue*>(VariableFast::SelfCell(typed, V::music_numberoftracks));
    ASSERT_EQ(cell->kind, uint32_t(VALUE_REAL));
    cell->flags = 7;
    AddTo(t, V::music_numberoftracks, 0.5);
    SubtractFrom(t, V::music_numberoftracks, 2);
    EXPECT_EQ(cell->real, 0.5);
    EXPECT_EQ(cell->flags, 7u);
    Set(t, V::music_numberoftracks, Val("a"));
    Set(v, V::music_numberoftracks, Val("a"));
    for (int k = 0; k < 2; ++k) {
        ErrorCapture typedErrors;
        if (k == 0) AddTo(t, V::music_numberoftracks, 1);
        else SubtractFrom(t, V::music_numberoftracks, 1);
        const std::string fromTyped = typedErrors.Last();
        ErrorCapture valueErrors;
        if (k == 0) Set(v, V::music_numberoftracks, Get(v, V::music_numberoftracks) + Val(1));
        else Set(v, V::music_numberoftracks, Get(v, V::music_numberoftracks) - Val(1));
        EXPECT_FALSE(fromTyped.empty()) << k;
        EXPECT_EQ(fromTyped, valueErrors.Last()) << k;
    }
    RoomInstances_Delete(ActiveRoom, typed);
    RoomInstances_Delete(ActiveRoom, valued);
}

// RealIn answers only for a real in self's own cell, then with what Get
// reads; for any other value it reads nothing, so the caller's value doors
// make the runtime's complaints.
TEST_F(KwlTest, RealInAnswersOnlyARealInSelfsCell)
{
    CInstance* a = harness->Create(Obj::obj_ctrlp);
    Ctx c(a, a, "test");
    const struct {
        const char* what;
        Val value;
        bool real;
    } rows[] = {{"real", Val(2.5), true},          {"negative zero", Val(-0.0), true},
                {"text", Val("3"), false},          {"unset", Val(Value_Unset()), false},
                {"undefined", Val(), false},         {"int32", Val(Value_Int32(4)), false},
                {"bool", Val(Value_Bool(true)), false}};
    for (const auto& row : rows) {
        Set(c, V::music_numberoftracks, row.value);
        double d = -7;
        ErrorCapture errors;
        EXPECT_EQ(RealIn(c, V::music_numberoftracks, &d), row.real) << row.what;
        EXPECT_EQ(errors.Count(), 0u) << row.what;
        if (row.real) {
            EXPECT_EQ(d, Get(c, V::music_numberoftracks).real()) << row.what;
            EXPECT_EQ(std::signbit(d), std::signbit(row.value.real())) << row.what;
        } else {
            EXPECT_EQ(d, -7) << row.what;
        }
    }
    Set(c, V::music_track, 0, 1, Val(5));
    double d = -7;
    EXPECT_FALSE(RealIn(c, V::music_track, &d)) << "an array";
    EXPECT_FALSE(RealIn(c, KWL_BVAR("x").Id(), &d)) << "a built-in variable has no cell";
    EXPECT_EQ(d, -7);
    RoomInstances_Delete(ActiveRoom, a);
}

TEST_F(KwlTest, WithVisitsEveryInstanceAndRestoresSelfOnEveryExit)
{
    CInstance* a = harness->Create(Obj::obj_ctrlp);
    CInstance* b = harness->Create(Obj::obj_ctrlp);
    CInstance* outer = harness->Create(Obj::obj_ctrl);
    Ctx c(outer, outer, "test");
    int visits = 0;
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        ++visits;
        EXPECT_EQ(c.other, outer);
    }
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(c.self, outer);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) break;
    EXPECT_EQ(c.self, outer);
    EXPECT_THROW(
        {
            for (With w(c, Obj::obj_ctrlp); w; w.Next()) throw std::runtime_error("left the body");
        },
        std::runtime_error);
    EXPECT_EQ(c.self, outer);
    EXPECT_EQ(c.other, outer);
    for (CInstance* i : {a, b, outer}) RoomInstances_Delete(ActiveRoom, i);
}

TEST_F(KwlTest, MusicPlaylistFillsTheFourTracksInPlaylistOrder)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_musicplaylist, ctrlp));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "music_current_track").real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "music_numberoftracks").real(), 4);
    const int32_t expected[] = {Snd::snd_music_track2, Snd::snd_music_track5, Snd::snd_music_track4,
                                Snd::snd_music_track3};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "music_track", ArrayIndex_Make(0, i + 1)).real(), expected[i]) << i;
    RoomInstances_Delete(ActiveRoom, ctrlp);
}
