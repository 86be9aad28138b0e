#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/builtins/game_builtins.h"
#include "engine/runner/run_loop.h"
#include "engine/world/builtin_variables.h"
#include "engine/input/io_state.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/script.h"
#include "engine/world/game_step.h"
#include "engine/world/with.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/instance_world.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/text_console.h"

namespace {

class BuiltinVariablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltinVariables_Init();
        BuiltinVariables_ResetGameValues();
        self = world.Create(world.AddObject(), 10, 20);
    }
    void TearDown() override
    {
        BuiltinVariable_FreeAll();
        BuiltinVariables_FreeGameValues();
    }

    static int Id(const char* name)
    {
        int id = BuiltinVariable_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    bool Set(const char* name, RValue v, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        bool ok = Variable_SetById(self, Id(name), index, &v);
        Value_Clear(&v);
        return ok;
    }
    bool Set(const char* name, double d, ArrayIndex index = ARRAY_INDEX_NONE) { return Set(name, Value_Real(d), index); }
    double Get(const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        RValue v = Value_Undefined();
        EXPECT_TRUE(Variable_GetById(self, Id(name), index, &v)) << name;
        double d = Value_Kind(&v) == VALUE_INT64 ? double(v.v64) : v.real;
        Value_Clear(&v);
        return d;
    }
    std::string GetText(const char* name)
    {
        RValue v = Value_Undefined();
        EXPECT_TRUE(Variable_GetById(self, Id(name), ARRAY_INDEX_NONE, &v)) << name;
        std::string text = Value_Kind(&v) == VALUE_STRING ? Value_StringText(&v) : "<not a string>";
        Value_Clear(&v);
        return text;
    }
    static RValue Str(const char* text)
    {
        RValue v = Value_Undefined();
        Value_MakeString(&v, text);
        v.flags = 0;
        return v;
    }

    InstanceWorld world;
    CInstance* self = nullptr;
};

TEST_F(BuiltinVariablesTest, TableHoldsTheGroupsInOrder)
{
    EXPECT_EQ(BuiltinVariableTable.count, 209);
    EXPECT_EQ(BuiltinVariable_Find("x"), 0);
    EXPECT_EQ(BuiltinVariable_Find("layer"), 84);
    EXPECT_EQ(BuiltinVariable_FirstGlobal, 85);
    EXPECT_EQ(BuiltinVariable_Find("argument_relative"), 85);
    EXPECT_EQ(BuiltinVariable_Find("font_texture_page_size"), 202);
    EXPECT_EQ(BuiltinVariable_Find("browser_height"), 208);
}

// Every entry in its registration place, read-only exactly when it has no setter.
TEST_F(BuiltinVariablesTest, EveryEntryInItsPlaceWithItsSetter)
{
    struct Entry {
        const char* name;
        bool readOnly;
    };
    const Entry entries[] = {
        {"x", false}, {"y", false}, {"xprevious", false}, {"yprevious", false}, {"xstart", false}, {"ystart", false},
        {"hspeed", false}, {"vspeed", false}, {"direction", false}, {"speed", false}, {"friction", false},
        {"gravity", false}, {"gravity_direction", false}, {"object_index", true}, {"id", true}, {"alarm", false},
        {"solid", false}, {"visible", false}, {"persistent", false}, {"depth", false}, {"bbox_left", true},
        {"bbox_right", true}, {"bbox_top", true}, {"bbox_bottom", true}, {"sprite_index", false},
        {"image_index", false}, {"image_single", false}, {"image_number", true}, {"sprite_width", true},
        {"sprite_height", true}, {"sprite_xoffset", true}, {"sprite_yoffset", true}, {"image_xscale", false},
        {"image_yscale", false}, {"image_angle", false}, {"image_alpha", false}, {"image_blend", false},
        {"image_speed", false}, {"mask_index", false}, {"path_index", true}, {"path_position", false},
        {"path_positionprevious", false}, {"path_speed", false}, {"path_scale", false}, {"path_orientation", false},
        {"path_endaction", false}, {"timeline_index", false}, {"timeline_position", false},
        {"timeline_speed", false}, {"timeline_running", false}, {"timeline_loop", false}, {"async_load", true},
        {"event_data", true}, {"phy_rotation", false}, {"phy_position_x", false}, {"phy_position_y", false},
        {"phy_angular_velocity", false}, {"phy_linear_velocity_x", false}, {"phy_linear_velocity_y", false},
        {"phy_speed_x", false}, {"phy_speed_y", false}, {"phy_angular_damping", false},
        {"phy_linear_damping", false}, {"phy_bullet", false}, {"phy_fixed_rotation", false}, {"phy_active", false},
        {"phy_mass", true}, {"phy_inertia", true}, {"phy_com_x", true}, {"phy_com_y", true}, {"phy_speed", true},
        {"phy_dynamic", true}, {"phy_kinematic", true}, {"phy_sleeping", true}, {"phy_position_xprevious", true},
        {"phy_position_yprevious", true}, {"phy_collision_points", true}, {"phy_collision_x", true},
        {"phy_collision_y", true}, {"phy_col_normal_x", true}, {"phy_col_normal_y", true}, {"display_aa", true},
        {"delta_time", true}, {"webgl_enabled", true}, {"layer", false}, {"argument_relative", true},
        {"argument", false}, {"argument0", false}, {"argument1", false}, {"argument2", false}, {"argument3", false},
        {"argument4", false}, {"argument5", false}, {"argument6", false}, {"argument7", false}, {"argument8", false},
        {"argument9", false}, {"argument10", false}, {"argument11", false}, {"argument12", false},
        {"argument13", false}, {"argument14", false}, {"argument15", false}, {"argument_count", true},
        {"debug_mode", true}, {"pointer_invalid", true}, {"pointer_null", true}, {"undefined", true},
        {"room", false}, {"room_first", true}, {"room_last", true}, {"transition_kind", false},
        {"transition_steps", false}, {"score", false}, {"lives", false}, {"health", false}, {"game_id", true},
        {"game_guid", true}, {"game_display_name", true}, {"game_project_name", true}, {"game_save_id", true},
        {"working_directory", true}, {"temp_directory", true}, {"program_directory", true}, {"instance_count", true},
        {"instance_id", true}, {"room_width", false}, {"room_height", false}, {"room_caption", false},
        {"room_speed", false}, {"room_persistent", false}, {"background_color", false},
        {"background_showcolor", false}, {"background_colour", false}, {"background_showcolour", false},
        {"background_visible", false}, {"background_foreground", false}, {"background_index", false},
        {"background_x", false}, {"background_y", false}, {"background_width", true}, {"background_height", true},
        {"background_htiled", false}, {"background_vtiled", false}, {"background_xscale", false},
        {"background_yscale", false}, {"background_hspeed", false}, {"background_vspeed", false},
        {"background_blend", false}, {"background_alpha", false}, {"view_enabled", false}, {"view_current", true},
        {"view_visible", false}, {"view_xview", false}, {"view_yview", false}, {"view_wview", false},
        {"view_hview", false}, {"view_xport", false}, {"view_yport", false}, {"view_wport", false},
        {"view_hport", false}, {"view_angle", false}, {"view_hborder", false}, {"view_vborder", false},
        {"view_hspeed", false}, {"view_vspeed", false}, {"view_object", false}, {"view_surface_id", false},
        {"view_camera", false}, {"mouse_x", true}, {"mouse_y", true}, {"mouse_button", false},
        {"mouse_lastbutton", false}, {"keyboard_key", false}, {"keyboard_lastkey", false},
        {"keyboard_lastchar", false}, {"keyboard_string", false}, {"cursor_sprite", false}, {"show_score", false},
        {"show_lives", false}, {"show_health", false}, {"caption_score", false}, {"caption_lives", false},
        {"caption_health", false}, {"fps", true}, {"fps_real", true}, {"current_time", true}, {"current_year", true},
        {"current_month", true}, {"current_day", true}, {"current_weekday", true}, {"current_hour", true},
        {"current_minute", true}, {"current_second", true}, {"event_type", true}, {"event_number", true},
        {"event_object", true}, {"event_action", true}, {"secure_mode", true}, {"error_occurred", false},
        {"error_last", false}, {"application_surface", true}, {"font_texture_page_size", false}, {"os_type", true},
        {"os_device", true}, {"os_version", true}, {"os_browser", true}, {"browser_width", true},
        {"browser_height", true}
    };
    ASSERT_EQ(BuiltinVariableTable.count, int32_t(sizeof entries / sizeof entries[0]));
    for (int32_t i = 0; i < BuiltinVariableTable.count; ++i) {
        const BuiltinVariableEntry& e = BuiltinVariableTable.entries[i];
        EXPECT_STREQ(e.name, entries[i].name) << i;
        EXPECT_EQ(e.setter == nullptr, entries[i].readOnly) << entries[i].name;
        EXPECT_EQ(e.settable != 0, !entries[i].readOnly) << entries[i].name;
        EXPECT_NE(e.getter, nullptr) << entries[i].name;
    }
}

TEST_F(BuiltinVariablesTest, ReadOnlyVariablesRefuseWrites)
{
    double before = Get("bbox_left");
    for (const char* name : {"image_number", "bbox_left", "id", "object_index", "path_index", "instance_count", "fps"})
        EXPECT_FALSE(Set(name, 5)) << name;
    EXPECT_EQ(Get("bbox_left"), before);
    EXPECT_EQ(Get("id"), self->id);
}

TEST_F(BuiltinVariablesTest, SettersApplyTheirConversionWords)
{
    struct {
        const char* name;
        double written, read;
    } cases[] = {
        {"timeline_running", 0.5, 0},   // switch: 0.5 goes to the even 0
        {"timeline_running", 1.5, 1},
        {"timeline_running", -1, 0},    // negative is off
        {"solid", -1, 1},               // non-zero switch
        {"solid", 0.5, 0},
        {"solid", 0.6, 1},
        {"alarm", 2.5, 2},              // narrow integer, ties to even
        {"alarm", 3.5, 4},
        {"mask_index", 1.5, 2},
        {"image_blend", 255.5, 256},
        {"x", 0.1, double(0.1f)},       // single
        {"image_speed", 1.0 / 3, double(float(1.0 / 3))},
        {"score", 2.5, 2},              // nearest integer
        {"room_persistent", 0.9, 1},
        {"health", 0.25, 0.25},         // real
        {"background_alpha", 0.3, double(0.3f)},
    };
    for (auto& c : cases) {
        EXPECT_TRUE(Set(c.name, c.written)) << c.name;
        EXPECT_EQ(Get(c.name), c.read) << c.name << " <- " << c.written;
    }
}

TEST_F(BuiltinVariablesTest, MotionVariablesStayCoupled)
{
    Set("direction", -90);
    EXPECT_EQ(Get("direction"), 270);
    Set("direction", 720);
    EXPECT_EQ(Get("direction"), 0);
    Set("direction", 90);
    Set("speed", 4);
    EXPECT_EQ(Get("hspeed"), 0);
    EXPECT_EQ(Get("vspeed"), -4);
    Set("speed", 0);
    Set("vspeed", 3);
    EXPECT_EQ(Get("direction"), 270);
    EXPECT_EQ(Get("speed"), 3);
    Set("vspeed", 0);
    Set("hspeed", -3);
    EXPECT_EQ(Get("direction"), 180);
}

TEST_F(BuiltinVariablesTest, UnchangedCoupledValuesLeaveTheBoxClean)
{
    Get("bbox_left");  // computes the box
    EXPECT_FALSE(self->bboxDirty);
    Set("x", 10);
    Set("image_xscale", 1);
    Set("depth", self->depth);
    EXPECT_FALSE(self->bboxDirty);
    EXPECT_FALSE(DeferredDepthList.Contains(self));
    Set("x", 11);
    EXPECT_TRUE(self->bboxDirty);
    EXPECT_EQ(Get("bbox_left"), 11);
    Set("depth", -5);
    EXPECT_TRUE(DeferredDepthList.Contains(self));
}

// An object change re-sorts into the room's list, and joins to its new
// object's lists, what the room's lists hold. Layer and camera scripts run on
// a placeholder instance that no room list holds: a depth it is given, or an
// object change, leaves it out of the room (a mend: the re-sort would put it
// in, to be walked with the room and deleted with it, and an unlink of an
// instance the list does not hold would cut the list at its head). An
// instance the room holds is in its new object's lists once it is active,
// whichever way it was deactivated when it changed.
TEST_F(BuiltinVariablesTest, AnObjectChangeListsOnlyWhatTheRoomHolds)
{
    if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
    if (Code_Function_Find("instance_deactivate_layer") < 0) Layers_RegisterBuiltins();
    CInstance* other = world.Create(world.AddObject(), 0, 0);
    const int32_t target = world.AddObject();
    const std::pair<const char*, std::function<void(CInstance*)>> writes[] = {
        {"depth", [&](CInstance* p) {
             RValue v = Value_Real(7);
             EXPECT_TRUE(Variable_SetById(p, Id("depth"), ARRAY_INDEX_NONE, &v));
         }},
        {"object change", [&](CInstance* p) { p->ChangeObject(target); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        auto* placeholder = new CInstance(0, 0, 0, -1, false);
        write(placeholder);
        UpdateActiveLists();
        std::vector<CInstance*> held;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) held.push_back(i);
        EXPECT_EQ(held, (std::vector<CInstance*>{self, other}));
        EXPECT_EQ(ActiveRoom->activeCount, 2);
        // Mend: nor does it join its new object's instances (it was counted
        // and found as one, id 0).
        EXPECT_EQ(Builtins_CallNamed(nullptr, nullptr, "instance_number", {target}).Real(), 0);
        EXPECT_EQ(Builtins_CallNamed(nullptr, nullptr, "instance_find", {target, 0}).Real(), -4);   // noone
        delete placeholder;
    }

    // A script deactivates an instance, changes it, an update passes, it is
    // activated and another update passes. Mend: instance_deactivate_layer
    // sets the flag alone and leaves the instance on the room's active list
    // (and in its object's lists); the change, deciding by the flag, took it
    // out of its old object's lists and put it in no new one, so once active
    // it was neither counted nor found nor visited by with.
    auto call = [](const char* name, std::initializer_list<Val> args, CInstance* self = nullptr) {
        return Builtins_CallNamed(self, nullptr, name, args);
    };
    const bool savedLayersMode = LayersMode;
    LayersMode = true;
    Layer_InitPools();
    const struct {
        const char* path;
        std::function<void(CInstance*, bool)> activation;   // true: deactivate
    } paths[] = {
        {"active", nullptr},
        {"instance_deactivate_layer",
         [&](CInstance* i, bool off) {
             call(off ? "instance_deactivate_layer" : "instance_activate_layer", {Val(double(i->layerId))});
         }},
        {"instance_deactivate_object",
         [&](CInstance* i, bool off) { call(off ? "instance_deactivate_object" : "instance_activate_object", {i->id}); }},
        {"instance_deactivate_object, behind another",
         [&](CInstance* i, bool off) {
             call(off ? "instance_deactivate_object" : "instance_activate_object", {other->id});
             call(off ? "instance_deactivate_object" : "instance_activate_object", {i->id});
             if (!off) return;
             // On the deactivated list behind another: its place there is no
             // sign of the active list.
             UpdateActiveLists();
             EXPECT_EQ(ActiveRoom->deactivatedHead, other);
             EXPECT_EQ(i->roomPrevious, other);
         }},
        {"instance_deactivate_region",
         [&](CInstance* i, bool off) {
             if (off) call("instance_deactivate_region", {i->x - 1, i->y - 1, 2, 2, true, false});
             else call("instance_activate_region", {i->x - 1, i->y - 1, 2, 2, true});
         }},
    };
    float x = 1000;
    for (const auto& [path, activation] : paths) {
        SCOPED_TRACE(path);
        const int32_t from = world.AddObject();
        const int32_t into = world.AddObject();
        CInstance* changed = world.Create(from, x += 100, 0);
        call("layer_add_instance", {call("layer_create", {100, path}), changed->id});
        if (activation) activation(changed, true);
        call("instance_change", {into, false}, changed);
        UpdateActiveLists();
        if (activation) activation(changed, false);
        UpdateActiveLists();
        EXPECT_FALSE(changed->deactivated);
        EXPECT_EQ(call("instance_number", {into}).Real(), 1);
        EXPECT_EQ(call("instance_find", {into, 0}).Real(), changed->id);
        EXPECT_EQ(call("instance_number", {from}).Real(), 0);
        std::vector<CInstance*> visited;
        CInstance* withSelf = nullptr;
        CInstance* withOther = nullptr;
        for (WithIteration w(withSelf, withOther, into); w.Active(); w.Advance()) visited.push_back(withSelf);
        EXPECT_EQ(visited, std::vector<CInstance*>{changed});
        int32_t active = 0;
        for (const CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) active += i == changed ? 1 : 0;
        EXPECT_EQ(active, 1);
        EXPECT_EQ(ActiveRoom->deactivatedCount, 0);
    }
    Layer_ReleaseRoom(world.room);
    LayersMode = savedLayersMode;
}

TEST_F(BuiltinVariablesTest, IndexedAndImageVariables)
{
    Set("alarm", 7, 12);  // outside 0..11: alarm 0
    EXPECT_EQ(self->GetAlarm(0), 7);
    EXPECT_EQ(Get("alarm", 12), 7);
    Set("alarm", 4, 3);
    EXPECT_EQ(Get("alarm", 3), 4);

    Set("image_single", -1);
    EXPECT_EQ(self->image_speed, 1);
    Set("image_single", 2);
    EXPECT_EQ(self->image_index, 2);
    EXPECT_EQ(self->image_speed, 0);
    EXPECT_EQ(Get("image_single"), 2);

    int32_t three = world.AddSprite(8, 6, 2, 1, 3);
    Set("image_index", 5.7);
    Set("sprite_index", three);
    EXPECT_EQ(Get("image_index"), 0);
    Set("image_index", 2.9);
    Set("sprite_index", three);
    EXPECT_EQ(Get("image_index"), double(2.9f));
    Set("image_xscale", 2);
    EXPECT_EQ(Get("sprite_width"), 16);
    EXPECT_EQ(Get("sprite_xoffset"), 4);
    EXPECT_EQ(Get("image_number"), 3);

    RValue untouched = Value_Real(77);
    EXPECT_FALSE(Variable_GetById(self, Id("phy_speed_x"), ARRAY_INDEX_NONE, &untouched));
    EXPECT_FALSE(Variable_GetById(self, Id("phy_collision_points"), ARRAY_INDEX_NONE, &untouched));
    EXPECT_EQ(untouched.real, 77);
    EXPECT_FALSE(Set("phy_rotation", 45));
    EXPECT_EQ(Get("layer"), -1);
}

TEST_F(BuiltinVariablesTest, RoomValues)
{
    ErrorCapture errors;
    Set("room_speed", 0);
    Set("room_speed", 0.4);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Last(), "Trying to set the room speed to a value <= 0.");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(Get("room_speed"), 30);
    Set("room_speed", 0.6);
    EXPECT_EQ(Get("room_speed"), 1);

    Set("background_color", 0x123456);
    EXPECT_EQ(Get("background_colour"), 0x123456);
    Set("background_x", 12, 9);  // outside 0..7: slot 0
    EXPECT_EQ(world.room->backgrounds[0]->x, 12);
    Set("background_blend", -1);
    EXPECT_EQ(Get("background_blend"), -1);  // the blend reads signed, the colour unsigned
    Set("background_colour", -1);
    EXPECT_EQ(Get("background_color"), 4294967295.0);
    Set("view_xview", 5, 3);
    EXPECT_EQ(Get("view_xview", 3), 5);

    Set("room_caption", Str("Garden"));
    EXPECT_EQ(GetText("room_caption"), "Garden");
    EXPECT_NE(world.room->caption, nullptr);
    Set("room_caption", 3);
    EXPECT_EQ(world.room->caption, nullptr);
    EXPECT_EQ(GetText("room_caption"), "");

    EXPECT_EQ(Get("instance_count"), 1);
    EXPECT_EQ(Get("instance_id", 0), self->id);
    EXPECT_EQ(Get("instance_id", 1), -4);
    EXPECT_EQ(Get("instance_id"), -4);
}

TEST_F(BuiltinVariablesTest, OwnedGameValues)
{
    EXPECT_EQ(GetText("caption_lives"), "Lives: ");
    EXPECT_EQ(GetText("caption_score"), "Score: '");
    EXPECT_EQ(Get("health"), 100);
    EXPECT_EQ(Get("lives"), -1);

    RValue caption = Str("Pets: ");
    Variable_SetById(self, Id("caption_lives"), ARRAY_INDEX_NONE, &caption);
    EXPECT_EQ(caption.str, GameValues.captionLives);  // shared, one more reference
    EXPECT_EQ(caption.str->refCount, 2);
    Value_Clear(&caption);
    EXPECT_EQ(GetText("caption_lives"), "Pets: ");

    Set("lives", 3);
    Set("lives", 0.4);
    EXPECT_EQ(Get("lives"), 0);
    Set("show_score", 0);
    EXPECT_EQ(GameValues.captionSet, 1);

    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    Set("transition_kind", 3);
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    EXPECT_EQ(Get("transition_kind"), 0);

    Set("font_texture_page_size", 2048);
    RValue v = Value_Undefined();
    Variable_GetById(self, Id("font_texture_page_size"), ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(v.kind, VALUE_INT64);
    EXPECT_EQ(v.v64, 2048);
    Set("font_texture_page_size", 1024);
}

// The last character reads as UTF-8; writing hands the text's first byte to
// the input module (which keeps one 8-bit character its own way).
TEST_F(BuiltinVariablesTest, KeyboardLastCharIsUtf8AndTakesTheFirstByteBack)
{
    const uint16_t saved = StepInput.lastChar;
    StepInput.lastChar = 0xE9;  // é typed
    EXPECT_EQ(GetText("keyboard_lastchar"), "\xC3\xA9");
    IO_SetLastChar(0xC3);
    const uint32_t firstByte = IO_GetLastChar();
    StepInput.lastChar = 0;
    Set("keyboard_lastchar", Str("\xC3\xA9"));
    EXPECT_EQ(IO_GetLastChar(), firstByte);
    Set("keyboard_lastchar", 65);  // not a string: nothing changes
    EXPECT_EQ(IO_GetLastChar(), firstByte);
    Set("keyboard_lastchar", Str(""));
    EXPECT_EQ(IO_GetLastChar(), 0u);
    EXPECT_EQ(GetText("keyboard_lastchar"), "");
    StepInput.lastChar = LiveInput.lastChar = saved;
}

TEST_F(BuiltinVariablesTest, WorkingDirectoryIsTakenOnceFromTheGamePath)
{
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    MemoryManager_FreeBlock(GameValues.workingDirectory);
    GameValues.workingDirectory = nullptr;
    WorkingDirectory_Init("data.win");
    EXPECT_EQ(GetText("working_directory"), "");
    EXPECT_EQ(console.text, "");
    MemoryManager_FreeBlock(GameValues.workingDirectory);
    GameValues.workingDirectory = nullptr;
    WorkingDirectory_Init("/games/ls/data.win");
    WorkingDirectory_Init("/elsewhere/data.win");
    RunnerConsole = saved;
    EXPECT_EQ(GetText("working_directory"), "/games/ls/");
    std::string rule(73, '#');
    EXPECT_EQ(console.text, rule + "\n####!!!!$$$$$$ pwd - /games/ls/\n" + rule + "\n");
}

TEST_F(BuiltinVariablesTest, ArgumentsOfTheRunningScript)
{
    RValue args[2] = {Value_Real(1), Str("two")};
    RValue* savedArgs = VMArguments;
    int32_t savedCount = VMArgumentCount;
    VMArguments = args;
    VMArgumentCount = 2;

    EXPECT_EQ(Get("argument_count"), 2);
    EXPECT_EQ(GetText("argument1"), "two");
    RValue v = Value_Real(5);
    EXPECT_TRUE(Variable_GetById(self, Id("argument2"), ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(Value_Kind(&v), VALUE_UNDEFINED);
    {
        ErrorCapture errors;
        v = Value_Real(5);
        EXPECT_FALSE(Variable_GetById(self, Id("argument"), 2, &v));
        EXPECT_EQ(errors.Last(), "illegal access of argument, argument is not provided to script");
        EXPECT_TRUE(errors.LastFatal());
        EXPECT_EQ(v.real, 5);
    }
    Set("argument", 9, 20);  // outside 0..15: argument 0
    EXPECT_EQ(args[0].real, 9);
    EXPECT_FALSE(Set("argument", 9, 5));  // no argument there
    Set("argument0", 4, ArrayIndex_Make(0, 3));
    EXPECT_EQ(Value_Kind(&args[0]), VALUE_ARRAY);
    EXPECT_EQ(Get("argument0", ArrayIndex_Make(0, 3)), 4);

    VMArguments = savedArgs;
    VMArgumentCount = savedCount;
    Value_Clear(&args[0]);
    Value_Clear(&args[1]);
}

// No More Lives (Other 6) and No More Health (Other 9) run once when the
// value runs out, on every instance of the room.
class RunningOutTest : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
        BuiltinVariables_Init();
        BuiltinVariables_ResetGameValues();
    }
    void TearDown() override
    {
        RunGameFixture<>::TearDown();
        BuiltinVariable_FreeAll();
        BuiltinVariables_FreeGameValues();
    }
};

TEST_F(RunningOutTest, LivesAndHealthPerformTheirEventsOnlyWhenTheyRunOut)
{
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{7, 6, 1}, {7, 9, 2}})},
                                            {RunGame::Room("room0", {RunGame::Placed(0, 100001), RunGame::Placed(0, 100002)})});
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    CInstance* self = InstanceIdMap_Get().Find(100001);
    ASSERT_NE(self, nullptr);
    struct {
        const char* name;
        double from, to;
        int32_t code;
        size_t runs;  // one per instance when the event is performed
    } cases[] = {
        {"lives", 1, 0, 1, 2},
        {"lives", 0, -1, 1, 0},
        {"lives", 3, 0.4, 1, 2},   // 0.4 becomes 0
        {"lives", 2, 1, 1, 0},
        {"health", 5, 0, 2, 2},
        {"health", 0, -5, 2, 0},
        {"health", 0.5, 0.25, 2, 0},
    };
    for (auto& c : cases) {
        int id = BuiltinVariable_Find(c.name);
        RValue from = Value_Real(c.from), to = Value_Real(c.to);
        Variable_SetById(self, id, ARRAY_INDEX_NONE, &from);
        RunGame::Calls().clear();
        Variable_SetById(self, id, ARRAY_INDEX_NONE, &to);
        EXPECT_EQ(RunGame::CallsOf(c.code).size(), c.runs) << c.name << " " << c.from << " -> " << c.to;
    }
}

}  // namespace

namespace {

// The kind every getter gives, as typeof names it: a number unless the
// variable's row says a string, a pointer, undefined or a 64-bit integer.
// Outside a script the numbered arguments are undefined; the physics values
// of an instance without a body, and argument without a position, give none.
TEST_F(BuiltinVariablesTest, EveryGetterGivesTheKindItsRowStates)
{
    const std::map<std::string, std::string> notNumbers = {
        {"pointer_invalid", "ptr"}, {"pointer_null", "ptr"}, {"undefined", "undefined"},
        {"game_guid", "string"}, {"game_display_name", "string"}, {"game_project_name", "string"},
        {"game_save_id", "string"}, {"working_directory", "string"}, {"temp_directory", "string"},
        {"program_directory", "string"}, {"room_caption", "string"}, {"keyboard_lastchar", "string"},
        {"keyboard_string", "string"}, {"caption_score", "string"}, {"caption_lives", "string"},
        {"caption_health", "string"}, {"error_last", "string"}, {"font_texture_page_size", "int64"},
    };
    ErrorCapture errors;
    for (int32_t i = 0; i < BuiltinVariableTable.count; ++i) {
        const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[i];
        const std::string name = entry.name;
        std::string expected = "number";
        if (notNumbers.count(name)) expected = notNumbers.at(name);
        else if (name.rfind("argument", 0) == 0 && name.size() > 8 && std::isdigit(name[8])) expected = "undefined";
        else if (name.rfind("phy_", 0) == 0 || name == "argument") expected = "none";
        RValue v = Value_Undefined();
        v.kind = VALUE_UNSET;
        const bool got = entry.getter(self, ARRAY_INDEX_NONE, &v);
        EXPECT_EQ(got ? std::string(Value_KindName(&v)) : "none", expected) << name;
        if (got) Value_Clear(&v);
    }
}

}  // namespace
