// The layer, element, tilemap and tile built-ins called through the table as
// compiled code calls them: their registration, argument checks, reports for
// unknown layers and elements, and the values they answer and set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layer_builtins.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_display.h"
#include "engine/world/game_step.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/builtin_variables_kept.h"
#include "tests/support/error_capture.h"
#include "tests/support/instance_world.h"
#include "tests/support/room_state.h"
#include "tests/support/text_console.h"

namespace {

int RegisteredAt()
{
    static int first = [] {
        // Another test of this program may have registered them first.
        if (Code_Function_Find("layer_get_id") >= 0) return Code_Function_Find("layer_get_id");
        int before = Code_Function_Count();
        Layers_RegisterBuiltins();
        return before;
    }();
    return first;
}

class LayerBuiltins : public testing::Test {
protected:
    void SetUp() override
    {
        RegisteredAt();
        LayersMode = true;
        Layer_InitPools();
        LayerTargetRoomIndex = -1;
        savedHeadless = HeadlessMode;
        HeadlessMode = true;   // reports never go to a dialog
        savedConsole = RunnerConsole;
        RunnerConsole = &console;
        Background_ResetAll();
    }
    void TearDown() override
    {
        RunnerConsole = savedConsole;
        HeadlessMode = savedHeadless;
        Layer_ReleaseRoom(world.room);
        LayerTargetRoomIndex = -1;
        GlobalTileMask = 0x7FFFFFFF;
        ForceLayerDrawDepth = false;
        ForcedLayerDrawDepth = 0;
        LayersMode = false;
        Background_ResetAll();
    }

    // Every call of a row is followed by the check of the rooms' invariants.
    Val Call(const char* name, std::initializer_list<Val> args = {}, CInstance* self = nullptr)
    {
        const Val result = Builtins_CallNamed(self, nullptr, name, args);
        ExpectRoomsHold(name);
        return result;
    }
    // The text of the last error display, "" when none since the last call.
    std::string Shown()
    {
        std::string text = LastErrorText ? LastErrorText->text : "";
        BuiltinVariables_SetLastError("");
        return text;
    }
    std::string Said()
    {
        std::string text = console.text;
        console.text.clear();
        return text;
    }
    // A tile set of tiles size x size, count tiles.
    int32_t TileSet(int32_t size, int32_t count)
    {
        int32_t index = Background_CreateBlank();
        BackgroundTileSet& t = Background_FromIndex(index)->tiles;
        t.tileWidth = t.tileHeight = size;
        t.columns = 4;
        t.framesPerTile = 1;
        t.tileCount = count;
        return index;
    }

    InstanceWorld world;
    TextConsole console;
    tagIConsole* savedConsole = nullptr;
    bool savedHeadless = false;
};

TEST_F(LayerBuiltins, AllAreRegisteredOnceInTheirOrderWithFlagOne)
{
    ASSERT_EQ(LayerBuiltins_OrderCount, 148u);
    int first = RegisteredAt();
    for (size_t i = 0; i < LayerBuiltins_OrderCount; ++i) {
        const BuiltinFunctionEntry* e = Code_Function_Entry(first + int(i));
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, LayerBuiltins_Order[i]);
        EXPECT_EQ(e->flag, 1);
        EXPECT_EQ(Builtins_IndexOf(LayerBuiltins_Order[i]), first + int(i)) << "registered twice";
    }
}

TEST_F(LayerBuiltins, WrongArgumentCountsShowTheirMessageAndKeepThePreset)
{
    struct Case {
        const char* name;
        double preset;
        const char* message;
    };
    const Case cases[] = {
        {"layer_get_depth", -1, "layer_get_depth() - wrong number of arguments"},
        {"layer_get_visible", 0, "layer_get_visible() - wrong number of arguments"},
        {"layer_destroy_instances", -1, "layer_destroy_instances() - takes one argument"},
        {"layer_get_name", -1, "layer_get_name() - takes a layer name or ID"},
        {"layer_depth", -1, "layer_depth() - wrong number of parameters"},
        {"layer_get_element_layer", -1, "layer_get_element_layer() - takes a single parameter"},
        {"layer_element_move", -1, "layer_element_move() - takes two parameters"},
        {"layer_sprite_get_alpha", -1, "layer_sprite_get_alpha() - wrong number of arguments"},
        {"tile_set_flip", -1, "tile_set_flip() - wrong number of arguments"},
        {"tile_get_index", -1, "tilemap_tile_get_index() - wrong number of arguments"},
        {"tilemap_set", 0, "tilemap_set() - wrong number of arguments\n"},
        {"layer_tile_change", -1, "\"layer_tile_change\"() - wrong number of arguments"},
        {"layer_tile_get_visible", -1, "\"layer_tile_get_visible\"() - wrong number of arguments"},
        {"layer_tile_region", -1, "layer_tile_region() - wrong number of arguments"},
        {"layer_instance_get_instance", -4, "layer_instance_get_instance() - wrong number of arguments"},
        {"layer_tile_exists", 0, "layer_tile_exists() - takes one or two parameters"},
    };
    for (const Case& c : cases) {
        Shown();
        // Three arguments is wrong for each of them.
        Val r = Call(c.name, {1, 2, 3});
        EXPECT_EQ(Shown(), c.message) << c.name;
        EXPECT_EQ(r.Real(), c.preset) << c.name;
    }
    // The array answer keeps its form.
    Val ids = Call("layer_get_id_at_depth", {});
    EXPECT_EQ(Shown(), "layer_get_id_at_depth() - takes a single argument");
    EXPECT_EQ(Reals(ids), std::vector<int32_t>{-1});
    Call("layer_get_all", {1});
    EXPECT_EQ(Shown(), "layer_get_all() - doesn't take any arguments");
    EXPECT_EQ(Call("layer_create").Real(), -1);
    EXPECT_EQ(Shown(), "layer_create() - must have at least 1 argument");
}

// What each built-in answers, read as an author reads it (typeof): with a
// wrong argument count (the preset), with arguments that name nothing, and on
// the paths that succeed. Every preset is a real but those listed.
TEST_F(LayerBuiltins, ResultKindsAsAnAuthorReadsThem)
{
    ErrorCapture errors;
    const auto kindOf = [](const Val& v) { return ::Call("typeof", {v}).Text(); };
    const std::map<std::string, std::string> presets = {
        {"layer_get_id_at_depth", "array"},      {"layer_set_target_room", "undefined"},
        {"layer_get_target_room", "undefined"},  {"layer_reset_target_room", "undefined"},
        {"layer_force_draw_depth", "undefined"}, {"layer_is_draw_depth_forced", "undefined"},
        {"layer_get_forced_depth", "undefined"}, {"tilemap_set", "bool"},
        {"tilemap_set_at_pixel", "bool"},
    };
    const std::map<std::string, std::string> nothingNamed = {
        {"layer_get_id_at_depth", "array"},      {"layer_set_target_room", "undefined"},
        {"layer_reset_target_room", "undefined"}, {"layer_force_draw_depth", "undefined"},
        {"layer_get_all", "array"},              {"tilemap_set", "bool"},
        {"tilemap_set_at_pixel", "bool"},
    };
    int first = RegisteredAt();
    for (size_t i = 0; i < LayerBuiltins_OrderCount; ++i) {
        // Copied out: a call may register more built-ins, and the table they
        // grow moves its entries.
        const BuiltinFunctionEntry* e = Code_Function_Entry(first + int(i));
        const std::string name = e->name;
        const int32_t argumentCount = e->argumentCount;
        std::vector<Val> wrong(argumentCount == 0 ? 1 : 0, Val(0));
        Val preset = Builtins_CallNamed(nullptr, nullptr, name.c_str(), wrong.data(), wrong.size());
        EXPECT_EQ(kindOf(preset), presets.count(name) ? presets.at(name) : "number") << name << " preset";
        std::vector<Val> none(size_t(argumentCount), Val(999999));
        Val missing = Builtins_CallNamed(nullptr, nullptr, name.c_str(), none.data(), none.size());
        EXPECT_EQ(kindOf(missing), nothingNamed.count(name) ? nothingNamed.at(name) : "number") << name;
    }
    LayerTargetRoomIndex = -1;
    ForceLayerDrawDepth = false;
    ForcedLayerDrawDepth = 0;
    GlobalTileMask = 0x7FFFFFFF;

    int32_t set = TileSet(16, 10);
    Val layer = Call("layer_create", {0, "L"});
    Val map = Call("layer_tilemap_create", {layer, 0, 0, set, 4, 4});
    Val tile = Call("layer_tile_create", {layer, 5, 6, 2, 1, 2, 3, 4});
    struct Row {
        const char* name;
        std::vector<Val> args;
        const char* kind;
    };
    const Row rows[] = {
        {"layer_get_name", {layer}, "string"},
        {"layer_get_id_at_depth", {0}, "array"},
        {"layer_get_all", {}, "array"},
        {"layer_get_all_elements", {layer}, "array"},
        {"layer_get_target_room", {}, "number"},
        {"layer_is_draw_depth_forced", {}, "number"},
        {"layer_get_forced_depth", {}, "number"},
        {"tilemap_set", {map, 1, 0, 0}, "bool"},
        {"tilemap_set_at_pixel", {map, 1, 1, 1}, "bool"},
        {"tilemap_get", {map, 0, 0}, "number"},
        {"layer_tile_get_region", {tile}, "array"},
        {"layer_tile_get_region", {map}, "number"},  // not a tile
    };
    for (const Row& r : rows) {
        Val result = Builtins_CallNamed(nullptr, nullptr, r.name, r.args.data(), r.args.size());
        EXPECT_EQ(kindOf(result), r.kind) << r.name;
    }
    Said();
    Shown();
}

TEST_F(LayerBuiltins, UnknownLayersAndElementsAreReportedOnTheConsole)
{
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"layer_get_depth", {"nothing"}, "layer_get_depth() - layer not found in current room\n"},
        {"layer_destroy", {999}, "layer_destroy() - layer not found in current room\n"},
        {"layer_set_visible", {999, 1}, "layer_set_visible() - could not find specified layer in current room\n"},
        {"layer_get_name", {999}, "layer_get_all_elements() - can't find specified layer\n"},
        {"layer_get_element_type", {999}, "layer_get_element_type() - can't find specified element\n"},
        {"layer_sprite_create", {999, 0, 0, 0}, "layer_sprite_create() - could not find specified layer in current room\n"},
        {"layer_background_create", {999, 0}, "layer_background_create() - could not find specified layer in current room"},
        {"layer_tilemap_get_id", {999}, "layer_tilemap_get_id() - specified tilemap not found\n"},
        {"layer_tilemap_exists", {999, 1}, "layer_tilemap_exists() - specified tilemap not found\n"},
        {"layer_tilemap_create", {999, 0, 0, 0, 1, 1}, "layer_tilemap_create() - could not find specified layer in current room\n"},
        {"layer_tile_create", {999, 0, 0, 0, 0, 0, 1, 1}, "layer_tile_create() - could not find specified layer in current room\n"},
        {"tilemap_set", {999, 1, 0, 0}, "tilemap_set() - couldn't find specified tilemap\n"},
        {"tilemap_set_at_pixel", {999, 1, 0, 0}, "tilemap_set_at_pixel() - couldn't find specified tilemap\n"},
        {"tilemap_get", {999, 0, 0}, "tilemap_get() - couldn't find specified tilemap\n"},
        {"tilemap_get_at_pixel", {999, 0, 0}, "tilemap_get_at_pixel() - couldn't find specified tilemap\n"},
        {"tilemap_get_cell_x_at_pixel", {999, 0, 0}, "tilemap_get_cell_x_at_pixel() - couldn't find specified tilemap\n"},
        {"tilemap_get_cell_y_at_pixel", {999, 0, 0}, "tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n"},
        {"tilemap_set_mask", {999, 1}, "tilemap_set_mask() - couldn't find specified tilemap\n"},
        {"tilemap_get_mask", {999}, "tilemap_set_mask() - couldn't find specified tilemap\n"},
        {"tilemap_get_frame", {999}, "tilemap_get_frame() - couldn't find specified tilemap\n"},
        {"draw_tilemap", {999, 0, 0}, "draw_tilemap() - couldn't find specified tilemap\n"},
        {"draw_tile", {999, 1, 0, 0, 0}, "draw_tile() - couldn't find specified tilemap\n"},
    };
    for (const Case& c : cases) {
        std::vector<RValue*> args;
        for (const Val& a : c.args) args.push_back(const_cast<RValue*>(&a.v));
        Val r;
        Builtin_CallByIndex(nullptr, nullptr, &r.v, int(args.size()), Builtins_IndexOf(c.name), args.data());
        EXPECT_EQ(Said(), c.said) << c.name;
    }
    // Silent ones answer their preset.
    EXPECT_EQ(Call("layer_exists", {999}).Real(), 0);
    EXPECT_EQ(Call("layer_get_x", {999}).Real(), 0);
    EXPECT_EQ(Call("layer_background_get_visible", {12345}).Real(), 1);
    EXPECT_EQ(Call("layer_sprite_get_xscale", {12345}).Real(), 1);
    EXPECT_EQ(Call("layer_tile_get_xscale", {12345}).Real(), 1);
    EXPECT_EQ(Call("layer_instance_get_instance", {12345}).Real(), -4);
    EXPECT_EQ(Said(), "");

    // No room at all: nothing found, nothing crashes.
    CRoomData* saved = ActiveRoom;
    ActiveRoom = nullptr;
    EXPECT_EQ(Call("layer_create", {5}).Real(), -1);
    EXPECT_EQ(Shown(), "layer_create() - can't create layer");
    Call("layer_get_element_layer", {1});
    EXPECT_EQ(Said(), "layer_get_element_layer() - room is invalid\n");
    EXPECT_EQ(Call("layer_get_all").Real(), -1);
    ActiveRoom = saved;
}

TEST_F(LayerBuiltins, LayersAreCreatedFoundOrderedAndChanged)
{
    int32_t a = int32_t(Call("layer_create", {100}).Real());
    int32_t b = int32_t(Call("layer_create", {100, "Background"}).Real());
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Call("layer_get_id", {"background"}).Real(), b);
    EXPECT_EQ(Call("layer_get_id", {"nothing"}).Real(), -1);
    EXPECT_EQ(Call("layer_get_name", {b}).Text(), "Background");
    EXPECT_EQ(Call("layer_get_name", {a}).Text(), "");
    CRoomLayer* dynamic = Layer_CreateDynamic(world.room, 100);
    // Not empty, as no dynamic layer is: it holds what it was made for.
    auto* tile = static_cast<CTileElement*>(Layer_TakeElement(LAYER_ELEMENT_TILE));
    tile->visible = true;
    Layer_InsertElement(world.room, dynamic, tile, true);
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {100})), (std::vector<int32_t>{a, b, dynamic->id}));
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {5})), std::vector<int32_t>{-1});
    EXPECT_EQ(Reals(Call("layer_get_all")), (std::vector<int32_t>{a, b}));

    // Field setters and getters, by id and by name.
    Call("layer_x", {"Background", 12.5});
    Call("layer_vspeed", {b, -2});
    Call("layer_script_begin", {b, 7});
    Call("layer_shader", {b, 3});
    Call("layer_set_visible", {b, 0});
    EXPECT_EQ(Call("layer_get_x", {b}).Real(), 12.5);
    EXPECT_EQ(Call("layer_get_vspeed", {"BACKGROUND"}).Real(), -2);
    EXPECT_EQ(Call("layer_get_script_begin", {b}).Real(), 7);
    EXPECT_EQ(Call("layer_get_script_end", {b}).Real(), -1);
    EXPECT_EQ(Call("layer_get_shader", {b}).Real(), 3);
    EXPECT_EQ(Call("layer_get_visible", {b}).Real(), 0);
    EXPECT_EQ(Call("layer_exists", {b}).Real(), 1);

    // Moving a layer up puts it before every layer of its new depth.
    int32_t c = int32_t(Call("layer_create", {300}).Real());
    Call("layer_depth", {c, 100});
    EXPECT_EQ(Call("layer_get_depth", {c}).Real(), 100);
    EXPECT_EQ(Reals(Call("layer_get_all")), (std::vector<int32_t>{c, a, b}));

    Call("layer_destroy", {a});
    EXPECT_EQ(Call("layer_exists", {a}).Real(), 0);

    Call("layer_force_draw_depth", {1, -40});
    EXPECT_EQ(Call("layer_is_draw_depth_forced").Real(), 1);
    EXPECT_EQ(Call("layer_get_forced_depth").Real(), -40);
}

// The answer is one row of every element id, however many a layer holds (a
// layer of more elements than one element index reaches among them).
TEST_F(LayerBuiltins, ALayersElementIdsAreOneRowHoweverMany)
{
    int32_t layer = int32_t(Call("layer_create", {0}).Real());
    const int32_t n = 32001;
    int32_t first = -1, last = -1;
    // The room is checked once they are all made, not after each of them.
    for (int32_t i = 0; i < n; ++i) {
        last = int32_t(Builtins_CallNamed(nullptr, nullptr, "layer_tile_create", {layer, 0, 0, 0, 0, 0, 1, 1}).Real());
        if (i == 0) first = last;
    }
    Val ids = Call("layer_get_all_elements", {layer});
    EXPECT_EQ(::Call("array_height_2d", {ids}).Real(), 1);
    ASSERT_EQ(::Call("array_length_1d", {ids}).Real(), n);
    std::vector<int32_t> row = Reals(ids);
    EXPECT_EQ(row.front(), last);   // head first: the newest element
    EXPECT_EQ(row.back(), first);
}

TEST_F(LayerBuiltins, TheTargetRoomIsAnotherRoomUntilReset)
{
    int32_t otherIndex = Room_Add();
    CRoomData* other = Room_Get(otherIndex);
    ASSERT_NE(other, nullptr);
    Call("layer_set_target_room", {otherIndex});
    EXPECT_EQ(Call("layer_get_target_room").Real(), otherIndex);
    int32_t there = int32_t(Call("layer_create", {10, "there"}).Real());
    EXPECT_NE(Layer_FindById(other, there), nullptr);
    EXPECT_EQ(Layer_FindById(world.room, there), nullptr);
    // A tile made there is not built: that room is not being played.
    int32_t tile = int32_t(Call("layer_tile_create", {there, 1, 2, 0, 0, 0, 8, 8}).Real());
    EXPECT_FALSE(Layer_FindElement(other, tile, nullptr)->built);
    Call("layer_reset_target_room");
    EXPECT_EQ(Call("layer_exists", {there}).Real(), 0);
    // An index that names no room means the current room.
    Call("layer_set_target_room", {9999});
    EXPECT_EQ(Call("layer_create", {1}).Real() > 0, true);
    EXPECT_EQ(world.room->layers->count, 1);
    Room_FreeAll();
    ActiveRoom = world.room;
}

TEST_F(LayerBuiltins, InstancesOnLayers)
{
    int32_t object = world.AddObject();
    int32_t child = world.AddObject(object);
    int32_t layer = int32_t(Call("layer_create", {0, "actors"}).Real());
    int32_t empty = int32_t(Call("layer_create", {5, "empty"}).Real());
    CInstance* a = world.Create(child);
    CInstance* b = world.Create(object);
    CInstance* c = world.Create(object);   // on no layer
    Call("layer_add_instance", {layer, a->id});
    Call("layer_add_instance", {"actors", b->id});
    EXPECT_EQ(a->layerId, layer);
    EXPECT_EQ(Call("layer_has_instance", {layer, a->id}).Real(), 1);
    EXPECT_EQ(Call("layer_has_instance", {empty, a->id}).Real(), -1);   // not 0
    EXPECT_EQ(Call("layer_has_instance", {layer, object}).Real(), 1);    // by ancestor
    EXPECT_EQ(Call("layer_has_instance", {empty, object}).Real(), -1);
    Call("layer_has_instance", {layer, 100999});
    EXPECT_EQ(Said(), "layer_has_instance() - could not find specified instance\n");
    Call("layer_add_instance", {layer, 100999});
    EXPECT_EQ(Shown(), "layer_add_instance() - could not find specified instance");

    // The instance element reads back its instance; other kinds read -4.
    CRoomLayer* l = Layer_FindById(world.room, layer);
    int32_t element = l->elementsHead->id;
    EXPECT_EQ(Call("layer_instance_get_instance", {element}).Real(), b->id);
    EXPECT_EQ(Call("layer_get_element_type", {element}).Real(), LAYER_ELEMENT_INSTANCE);
    EXPECT_EQ(Call("layer_get_element_layer", {element}).Real(), layer);
    int32_t tile = int32_t(Call("layer_tile_create", {layer, 0, 0, 0, 0, 0, 4, 4}).Real());
    EXPECT_EQ(Call("layer_instance_get_instance", {tile}).Real(), -4);

    // Deactivating the layer sends its instances to the tail; activating brings them back.
    Call("instance_deactivate_layer", {layer});
    EXPECT_TRUE(a->deactivated && b->deactivated);
    EXPECT_EQ(l->elementsHead->id, tile);
    // Only their flags change: the room's lists are left as they are, so the
    // object's instances come back in the order they had.
    EXPECT_FALSE(DeferredActivationList.Contains(a));
    UpdateActiveLists();
    Call("instance_activate_layer", {layer});
    EXPECT_FALSE(a->deactivated || b->deactivated);
    UpdateActiveLists();
    std::vector<CInstance*> order;   // as instance_find and with walk the object
    InstanceIterator it;
    InstanceIterator_Begin(&it, object, nullptr, nullptr, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it)) order.push_back(i);
    EXPECT_EQ(order, (std::vector<CInstance*>{a, b, c}));
    // Mend: moved to the deactivated list meanwhile by an update another
    // deactivation asked for, the layer's instances come back to the room's
    // list and their object's when the layer is activated: counted (they were
    // not, while they existed), and each list holds what its count says.
    if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
    Call("instance_deactivate_layer", {layer});
    Call("instance_deactivate_object", {c->id});
    UpdateActiveLists();
    Call("instance_activate_layer", {layer});
    UpdateActiveLists();
    EXPECT_EQ(Call("instance_number", {object}).Real(), 2);   // a and b; c stays out
    auto length = [](const CInstance* head) {
        int32_t n = 0;
        for (const CInstance* i = head; i; i = i->roomNext) ++n;
        return n;
    };
    EXPECT_EQ(length(world.room->activeHead), world.room->activeCount);
    EXPECT_EQ(length(world.room->deactivatedHead), world.room->deactivatedCount);
    EXPECT_EQ(world.room->deactivatedCount, 1);
    Call("instance_activate_object", {c->id});
    UpdateActiveLists();

    // An element moved to another layer keeps its id.
    Call("layer_element_move", {tile, empty});
    EXPECT_EQ(Call("layer_get_element_layer", {tile}).Real(), empty);
    Call("layer_element_move", {tile, "actors"});
    EXPECT_EQ(Said(), "layer_element_move() - can't find target layer\n");

    // layer_depth carries the instances along and queues them for the depth order.
    Call("layer_depth", {layer, 40});
    EXPECT_EQ(a->depth, 40.0f);
    EXPECT_TRUE(DeferredDepthList.Contains(b));

    Call("layer_destroy_instances", {layer});
    EXPECT_TRUE(a->destroyStarted && b->destroyStarted);
    EXPECT_EQ(l->elementCount, 0);
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {layer})), std::vector<int32_t>{});
}

// An instance asleep on a layer whose instances are destroyed (layer_destroy
// and layer_destroy_instances destroy the live ones only) sleeps on: on its
// layer when that stays, else on a layer of its depth, as a room's start puts
// one (each was left asleep on no layer, and woken it stepped but was never
// drawn, and its depth set did not bring it back); woken, setting its depth
// moves it on; so too one whose layer is set to one the room lacks.
TEST_F(LayerBuiltins, AnInstanceLeftOnNoLayerGoesOnALayerOfItsDepth)
{
    struct Row {
        const char* name;
        const char* destroy;  // its layer, while it sleeps; null: its layer set to 12345 instead
        const char* wake;     // how it is woken
        bool staysOnItsLayer; // asleep, after the destroy
    };
    const Row rows[] = {
        {"layer_destroy, woken with all", "layer_destroy", "instance_activate_all", false},
        {"layer_destroy, woken by id", "layer_destroy", "instance_activate_object", false},
        {"layer_destroy, woken by region", "layer_destroy", "instance_activate_region", false},
        {"layer_destroy_instances, woken with all", "layer_destroy_instances", "instance_activate_all", true},
        {"layer_destroy_instances, woken by id", "layer_destroy_instances", "instance_activate_object", true},
        {"layer_destroy_instances, woken with its layer", "layer_destroy_instances", "instance_activate_layer", true},
        {"its layer set to one the room lacks", nullptr, nullptr, false},
    };
    BuiltinVariablesKept variables;
    if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
    const int32_t object = world.AddObject();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t layer = int32_t(Call("layer_create", {30, "L"}).Real());
        CInstance* a = world.Create(object);
        Call("layer_add_instance", {layer, a->id});
        ASSERT_EQ(a->depth, 30.0f);
        // A depth within the layer's: the instance stays on it.
        Variable_SetBuiltinReal(a, BuiltinVariable_Find("depth"), 30.5);
        ASSERT_EQ(a->layerId, layer);
        if (row.destroy) {
            Call("instance_deactivate_object", {a->id});
            UpdateActiveLists();
            Call(row.destroy, {layer});
            ASSERT_FALSE(a->destroyed);
            // Put on a layer of its depth, it keeps the depth it had.
            EXPECT_EQ(a->depth, 30.5f) << "asleep";
            EXPECT_TRUE(a->onLayer) << "asleep";
            EXPECT_EQ(a->layerId == layer, row.staysOnItsLayer) << "asleep";
            EXPECT_EQ(Call("layer_get_depth", {Layer_GetInstanceLayerId(world.room, a->id)}).Real(), 30) << "asleep";
            if (!std::strcmp(row.wake, "instance_activate_object")) Call(row.wake, {a->id});
            else if (!std::strcmp(row.wake, "instance_activate_region")) Call(row.wake, {-10, -10, 20, 20, 1});
            else if (!std::strcmp(row.wake, "instance_activate_layer")) Call(row.wake, {layer});
            else Call(row.wake);
            UpdateActiveLists();
            EXPECT_FALSE(a->deactivated);
        } else {
            Variable_SetBuiltinReal(a, BuiltinVariable_Find("layer"), 12345);
        }
        // Put on a layer of its depth, it keeps the depth it had.
        EXPECT_EQ(a->depth, 30.5f);
        EXPECT_TRUE(a->onLayer);
        EXPECT_EQ(Call("layer_get_depth", {Layer_GetInstanceLayerId(world.room, a->id)}).Real(), 30);
        EXPECT_EQ(a->layerId, Layer_GetInstanceLayerId(world.room, a->id));
        Variable_SetBuiltinReal(a, BuiltinVariable_Find("depth"), 40);
        EXPECT_EQ(Call("layer_get_depth", {Layer_GetInstanceLayerId(world.room, a->id)}).Real(), 40);
        Call("instance_destroy", {a->id});
        world.room->RemoveDestroyedInstances();
        if (Call("layer_exists", {layer}).Real() == 1) Call("layer_destroy", {layer});
        EXPECT_EQ(Said(), "");
    }
}

// Each layer built-in leaves every live instance on one layer, no dynamic
// layer empty and the elements of deactivated instances at their layer's
// end. An instance alone on a dynamic layer, added to that layer, took the
// layer with it as it left it and was put on the layer gone back to its pool;
// layer_destroy_instances and layer_element_move left a dynamic layer empty;
// an awake instance's dynamic layer merged into one holding a sleeper put its
// element after the sleeper's, and an instance_copy made by an instance put
// to sleep in the same event (asleep too) had its element among the awake:
// instance_deactivate_layer, stopping at the first sleeper, left the rest
// awake.
TEST_F(LayerBuiltins, EveryInstanceStaysOnOneLayerAndNoDynamicLayerIsLeftEmpty)
{
    BuiltinVariablesKept variables;
    if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
    const int32_t object = world.AddObject();
    const auto layerOf = [&](const CInstance* i) { return Layer_GetInstanceLayerId(world.room, i->id); };
    const auto setDepth = [](CInstance* i, double d) { Variable_SetBuiltinReal(i, BuiltinVariable_Find("depth"), d); };
    const auto sleep = [&](CInstance* i) {
        Call("instance_deactivate_object", {i->id});
        UpdateActiveLists();
    };
    // Each row's instances go (and the layers they leave empty) before the next.
    const auto clear = [&] {
        Call("instance_activate_all");
        UpdateActiveLists();
        Call("instance_destroy", {object});
        world.room->RemoveDestroyedInstances();
        UpdateActiveLists();
        for (const char* name : {"L", "M"})
            if (Call("layer_exists", {name}).Real() == 1) Call("layer_destroy", {name});
        EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {0})), std::vector<int32_t>{-1});
    };
    {
        SCOPED_TRACE("added to the dynamic layer it is alone on");
        CInstance* a = world.Create(object);
        const int32_t dynamic = layerOf(a);
        Call("layer_add_instance", {dynamic, a->id});
        EXPECT_EQ(Call("layer_exists", {dynamic}).Real(), 1);
        EXPECT_EQ(layerOf(a), dynamic);
        EXPECT_EQ(Reals(Call("layer_get_all_elements", {dynamic})).size(), 1u);
        clear();
    }
    {
        // As the layer built-ins do: taken off it and put back on at its head
        // as a new element. (Kept off the dynamic layer it shares.)
        SCOPED_TRACE("added to the dynamic layer it shares with another");
        CInstance* a = world.Create(object);
        CInstance* b = world.Create(object);
        const int32_t dynamic = layerOf(a);
        ASSERT_EQ(layerOf(b), dynamic);
        const std::vector<int32_t> before = Reals(Call("layer_get_all_elements", {dynamic}));
        ASSERT_EQ(before.size(), 2u);
        Call("layer_add_instance", {dynamic, a->id});
        const std::vector<int32_t> after = Reals(Call("layer_get_all_elements", {dynamic}));
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(Call("layer_instance_get_instance", {after[0]}).Real(), a->id);
        EXPECT_NE(after[0], before[1]);
        EXPECT_EQ(after[1], before[0]);  // b's
        clear();
    }
    {
        SCOPED_TRACE("layer_destroy_instances of a dynamic layer");
        CInstance* a = world.Create(object);
        const int32_t dynamic = layerOf(a);
        Call("layer_destroy_instances", {dynamic});
        EXPECT_EQ(Call("layer_exists", {dynamic}).Real(), 0);
        clear();
    }
    {
        SCOPED_TRACE("layer_element_move of a dynamic layer's last element");
        CInstance* a = world.Create(object);
        const int32_t dynamic = layerOf(a);
        const int32_t layer = int32_t(Call("layer_create", {5, "L"}).Real());
        Call("layer_element_move", {Reals(Call("layer_get_all_elements", {dynamic}))[0], layer});
        EXPECT_EQ(Call("layer_exists", {dynamic}).Real(), 0);
        EXPECT_EQ(a->layerId, layer);
        clear();
    }
    {
        SCOPED_TRACE("an awake instance's dynamic layer merged into one holding a sleeper");
        CInstance* asleep = world.Create(object);
        sleep(asleep);
        CInstance* a = world.Create(object);
        setDepth(a, -10);
        setDepth(a, -0.5);  // onto the sleeper's layer, at depth 0
        ASSERT_EQ(layerOf(a), layerOf(asleep));
        Call("instance_deactivate_layer", {layerOf(a)});
        EXPECT_TRUE(a->deactivated);
        clear();
    }
    {
        SCOPED_TRACE("an instance_copy of one put to sleep in its event");
        const int32_t layer = int32_t(Call("layer_create", {0, "M"}).Real());
        CInstance* asleep = world.Create(object);
        CInstance* awake = world.Create(object);
        Call("layer_add_instance", {layer, asleep->id});
        Call("layer_add_instance", {layer, awake->id});
        asleep->SetDeactivated(true);  // by its own event, which copies it then
        const int32_t copy = int32_t(Call("instance_copy", {0}, asleep).Real());
        EXPECT_EQ(Layer_GetInstanceLayerId(world.room, copy), layer);
        Call("instance_deactivate_layer", {layer});
        EXPECT_TRUE(awake->deactivated);
        clear();
    }
    EXPECT_EQ(Said(), "");
}

// The element destroy built-ins remove the element of an id whatever its
// kind. Given an instance's element they left the live instance on no layer:
// its layer id -1, never drawn, and setting its depth did not bring it back.
// Mend: it goes on a layer of its depth, as a room's start puts one (a
// sleeper at that layer's tail); a dynamic layer it was alone on is the one
// its depth finds, and stays. Elements of other kinds, records of a room not
// being played and the element of an instance destroyed go as before.
TEST_F(LayerBuiltins, AnInstanceWhoseElementIsDestroyedGoesOnALayerOfItsDepth)
{
    BuiltinVariablesKept variables;
    if (Code_Function_Find("instance_number") < 0) Game_RegisterBuiltins();
    const int32_t object = world.AddObject();
    const char* const destroys[] = {"layer_sprite_destroy", "layer_tile_destroy", "layer_tilemap_destroy",
                                    "layer_background_destroy"};
    const auto setDepth = [](CInstance* i, double d) { Variable_SetBuiltinReal(i, BuiltinVariable_Find("depth"), d); };
    const auto elements = [&](int32_t layer) { return Reals(Call("layer_get_all_elements", {layer})); };
    // The element of an instance on a layer, as an author finds it; -1: none.
    const auto elementOf = [&](int32_t layer, const CInstance* i) {
        for (int32_t e : elements(layer))
            if (Call("layer_instance_get_instance", {e}).Real() == i->id) return e;
        return -1;
    };
    // On a layer of the room at that depth, through an element bound to it:
    // the one the layers' drawing walk draws it by.
    const auto expectOnLayerAt = [&](const CInstance* i, int32_t depth) {
        ASSERT_TRUE(i->onLayer);
        EXPECT_EQ(Call("layer_has_instance", {i->layerId, i->id}).Real(), 1);
        EXPECT_EQ(Call("layer_get_depth", {i->layerId}).Real(), depth);
        const int32_t e = elementOf(i->layerId, i);
        ASSERT_NE(e, -1);
        EXPECT_EQ(static_cast<CInstanceElement*>(Layer_FindElement(world.room, e, nullptr))->instance, i);
    };
    // Each row's instances go, and the layers they leave empty, before the next.
    const auto clear = [&] {
        Call("instance_destroy", {object});
        world.room->RemoveDestroyedInstances();
        if (Call("layer_exists", {"L"}).Real() == 1) Call("layer_destroy", {"L"});
        for (int32_t depth : {30, 40})
            EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {depth})), std::vector<int32_t>{-1});
    };
    enum Where { PLACED, DYNAMIC, ASLEEP };
    const struct {
        const char* name;
        Where where;
    } places[] = {
        {"on a placed layer", PLACED},
        {"alone on a dynamic layer", DYNAMIC},
        {"asleep on a dynamic layer it shares, then woken", ASLEEP},
    };
    for (const char* destroy : destroys)
        for (const auto& row : places) {
            SCOPED_TRACE(std::string(destroy) + ", " + row.name);
            CInstance* a = world.Create(object);
            setDepth(a, 30);
            int32_t awakeElement = -1;
            if (row.where == PLACED)
                Call("layer_add_instance", {int32_t(Call("layer_create", {30, "L"}).Real()), a->id});
            if (row.where == ASLEEP) {
                CInstance* awake = world.Create(object);
                setDepth(awake, 30);
                Call("instance_deactivate_object", {a->id});
                UpdateActiveLists();
                awakeElement = elementOf(awake->layerId, awake);
            }
            // A depth within its layer's: it stays on that layer.
            const int32_t was = a->layerId;
            setDepth(a, 30.5);
            ASSERT_EQ(a->layerId, was);
            const int32_t element = elementOf(was, a);
            ASSERT_NE(element, -1);
            Call(destroy, {element});
            EXPECT_EQ(Call("layer_tile_exists", {element}).Real(), 0);   // gone
            expectOnLayerAt(a, 30);
            // Put on a layer of its depth, it keeps the depth it had.
            EXPECT_EQ(a->depth, 30.5f);
            if (row.where == PLACED) {
                // On a dynamic layer of its depth; the placed layer stays, without it.
                EXPECT_TRUE(Layer_IsDynamic(Layer_FindById(world.room, a->layerId)));
                EXPECT_EQ(elements(was), std::vector<int32_t>{});
            } else {
                EXPECT_EQ(a->layerId, was);   // its dynamic layer, not one made anew
            }
            if (row.where == ASLEEP) {
                EXPECT_EQ(elements(was), (std::vector<int32_t>{awakeElement, elementOf(was, a)}));   // trailing
                Call("instance_activate_object", {a->id});
                UpdateActiveLists();
                EXPECT_EQ(elements(was), (std::vector<int32_t>{elementOf(was, a), awakeElement}));
                expectOnLayerAt(a, 30);
            }
            setDepth(a, 40);
            expectOnLayerAt(a, 40);
            clear();
        }

    // As before: an element of another kind on an instance's dynamic layer
    // goes and leaves the instance as it was; a record of a room not being
    // played goes from that room only; a destroyed instance's element goes
    // with it.
    const int32_t otherIndex = Room_Add();
    for (const char* destroy : destroys) {
        SCOPED_TRACE(std::string(destroy) + ", as before");
        CInstance* a = world.Create(object);
        setDepth(a, 30);
        const int32_t dynamic = a->layerId;
        const int32_t own = elementOf(dynamic, a);
        const int32_t tile = int32_t(Call("layer_tile_create", {dynamic, 0, 0, 0, 0, 0, 4, 4}).Real());
        Call(destroy, {tile});
        EXPECT_EQ(Call("layer_tile_exists", {tile}).Real(), 0);
        EXPECT_EQ(a->layerId, dynamic);
        EXPECT_EQ(elements(dynamic), std::vector<int32_t>{own});

        Call("layer_set_target_room", {otherIndex});
        const int32_t there = int32_t(Call("layer_create", {30, "there"}).Real());
        Call("layer_add_instance", {there, a->id});
        const int32_t record = elements(there).at(0);
        Call(destroy, {record});
        EXPECT_EQ(elements(there), std::vector<int32_t>{});
        Call("layer_destroy", {there});
        Call("layer_reset_target_room");
        EXPECT_EQ(a->layerId, dynamic);
        EXPECT_EQ(elements(dynamic), std::vector<int32_t>{own});

        // Destroyed, in the room until the step's end: not put back, and
        // its dynamic layer goes with its element.
        Call("instance_destroy", {a->id});
        ASSERT_TRUE(a->destroyed);
        Call(destroy, {own});
        EXPECT_FALSE(a->onLayer);
        EXPECT_EQ(Call("layer_exists", {dynamic}).Real(), 0);
        clear();
    }
    Room_FreeAll();
    ActiveRoom = world.room;
    EXPECT_EQ(Said(), "");
}

TEST_F(LayerBuiltins, BackgroundAndSpriteElements)
{
    int32_t layer = int32_t(Call("layer_create", {0, "decor"}).Real());
    int32_t bg = int32_t(Call("layer_background_create", {layer, 3}).Real());
    int32_t sp = int32_t(Call("layer_sprite_create", {"decor", 10, 20, 4}).Real());
    EXPECT_TRUE(Layer_FindElement(world.room, bg, nullptr)->built);   // the played room
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {layer})), (std::vector<int32_t>{sp, bg}));

    // Fresh values.
    EXPECT_EQ(Call("layer_background_get_blend", {bg}).Real(), -1);
    EXPECT_EQ(Call("layer_sprite_get_blend", {sp}).Real(), 4294967295.0);
    EXPECT_EQ(Call("layer_background_get_sprite", {bg}).Real(), 3);
    EXPECT_EQ(Call("layer_background_get_visible", {bg}).Real(), 1);
    EXPECT_EQ(Call("layer_background_get_speed", {bg}).Real(), 1);
    EXPECT_EQ(Call("layer_sprite_get_x", {sp}).Real(), 10);
    EXPECT_EQ(Call("layer_sprite_get_sprite", {sp}).Real(), 4);
    EXPECT_EQ(Call("layer_sprite_get_index", {sp}).Real(), 0);

    // Setters act on their own kind only.
    Call("layer_sprite_alpha", {bg, 0.25});
    EXPECT_EQ(Call("layer_background_get_alpha", {bg}).Real(), 1);
    Call("layer_background_alpha", {bg, 0.25});
    Call("layer_background_htiled", {bg, 1});
    Call("layer_background_blend", {bg, 0x123456});
    Call("layer_sprite_angle", {sp, 45});
    Call("layer_sprite_yscale", {sp, -2});
    EXPECT_EQ(Call("layer_background_get_alpha", {bg}).Real(), 0.25);
    EXPECT_EQ(Call("layer_background_get_htiled", {bg}).Real(), 1);
    EXPECT_EQ(Call("layer_background_get_blend", {bg}).Real(), 0x123456);
    EXPECT_EQ(Call("layer_sprite_get_angle", {sp}).Real(), 45);
    EXPECT_EQ(Call("layer_sprite_get_yscale", {sp}).Real(), -2);
    EXPECT_EQ(Call("layer_sprite_get_angle", {bg}).Real(), 0);   // wrong kind: the default
    EXPECT_EQ(Call("layer_background_get_visible", {987654}).Real(), 1);   // no such element
    EXPECT_EQ(Call("layer_sprite_get_index", {987654}).Real(), -1);

    EXPECT_EQ(Call("layer_background_exists", {layer, bg}).Real(), 1);
    EXPECT_EQ(Call("layer_background_exists", {layer, sp}).Real(), 0);
    EXPECT_EQ(Call("layer_sprite_exists", {"decor", sp}).Real(), 1);
    // A script-made background has no name: not found by the layer's name.
    EXPECT_EQ(Call("layer_background_get_id", {layer}).Real(), -1);
    Layer_FindElement(world.room, bg, nullptr)->name = Layer_FindById(world.room, layer)->name;
    EXPECT_EQ(Call("layer_background_get_id", {layer}).Real(), bg);
    Layer_FindElement(world.room, sp, nullptr)->name = "tree";
    EXPECT_EQ(Call("layer_sprite_get_id", {layer, "TREE"}).Real(), sp);

    // Destroy built-ins remove any kind; an emptied dynamic layer goes too.
    int32_t tile = int32_t(Call("layer_tile_create", {layer, 0, 0, 0, 0, 0, 4, 4}).Real());
    Call("layer_sprite_destroy", {tile});
    EXPECT_EQ(Call("layer_tile_exists", {tile}).Real(), 0);
    Call("layer_background_destroy", {bg});
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {layer})), std::vector<int32_t>{sp});
    CRoomLayer* dynamic = Layer_CreateDynamic(world.room, 77);
    int32_t lone = int32_t(Call("layer_sprite_create", {dynamic->id, 0, 0, 0}).Real());
    int32_t dynamicId = dynamic->id;
    Call("layer_sprite_destroy", {lone});
    EXPECT_EQ(Layer_FindById(world.room, dynamicId), nullptr);
}

TEST_F(LayerBuiltins, TileWordsComeApartAndTogether)
{
    const double flipMirror7 = double(7 | TILE_FLIP | TILE_MIRROR);
    struct Case {
        const char* name;
        std::vector<Val> args;
        double result;
    };
    const std::vector<Case> cases = {
        {"tile_set_index", {double(TILE_FLIP | TILE_MIRROR | 3), 7}, flipMirror7},
        {"tile_set_index", {0, 524288}, double(1 << 19)},
        {"tile_get_index", {double(1 << 19)}, 0},
        {"tile_get_empty", {double(TILE_FLIP | TILE_ROTATE)}, 1},
        {"tile_get_empty", {5}, 0},
        {"tile_set_empty", {flipMirror7}, double(TILE_FLIP | TILE_MIRROR)},
        {"tile_set_flip", {double(TILE_FLIP | 2), 0.2}, 2},
        {"tile_set_flip", {2, 0.6}, double(TILE_FLIP | 2)},
        {"tile_set_mirror", {2, 1}, double(TILE_MIRROR | 2)},
        {"tile_set_rotate", {2, 1}, double(TILE_ROTATE | 2)},
        {"tile_get_flip", {flipMirror7}, 1},
        {"tile_get_mirror", {flipMirror7}, 1},
        {"tile_get_rotate", {flipMirror7}, 0},
        // The word is a signed 32-bit number: bit 31 reads negative.
        {"tile_set_index", {-2147483648.0, 1}, -2147483647.0},
    };
    for (const Case& c : cases) {
        std::vector<RValue*> args;
        for (const Val& a : c.args) args.push_back(const_cast<RValue*>(&a.v));
        Val r;
        Builtin_CallByIndex(nullptr, nullptr, &r.v, int(args.size()), Builtins_IndexOf(c.name), args.data());
        EXPECT_EQ(r.Real(), c.result) << c.name << " " << c.args[0].Real();
    }
    EXPECT_EQ(Call("tilemap_set_global_mask", {255}).Real(), -1);
    EXPECT_EQ(Call("tilemap_get_global_mask").Real(), 255);
}

TEST_F(LayerBuiltins, TilemapsAreWrittenAndReadByCellAndByPixel)
{
    int32_t set = TileSet(16, 10);
    int32_t layer = int32_t(Call("layer_create", {0, "ground"}).Real());
    Call("layer_x", {layer, 20});
    int32_t map = int32_t(Call("layer_tilemap_create", {layer, 100, 0, set, 4, 4}).Real());
    EXPECT_EQ(Call("layer_tilemap_exists", {layer, map}).Real(), 1);
    EXPECT_EQ(Call("tilemap_get_width", {map}).Real(), 4);
    EXPECT_EQ(Call("tilemap_get_tileset", {map}).Real(), set);
    EXPECT_EQ(Call("tilemap_get_tile_width", {map}).Real(), 16);
    EXPECT_EQ(Call("tilemap_get_x", {map}).Real(), 100);
    EXPECT_EQ(Call("tilemap_get_mask", {map}).Real(), double(0x7FFFFFFF));

    EXPECT_FALSE(Call("tilemap_set", {map, 1, 4, 0}).Real());   // outside the grid
    EXPECT_EQ(Call("tilemap_set", {map, double(9 | TILE_MIRROR), 3, 3}).Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(Call("tilemap_get", {map, 3, 3}).Real(), double(9 | TILE_MIRROR));
    EXPECT_EQ(Call("tilemap_get", {map, -1, 0}).Real(), -1);
    EXPECT_FALSE(Call("tilemap_set", {map, 10, 0, 0}).Real());
    EXPECT_EQ(Said(), "tilemap_set() - tile index outside tile set size\n");
    // The masks decide the index that is checked, not what is stored.
    Call("tilemap_set_mask", {map, 0xF});
    EXPECT_TRUE(Call("tilemap_set", {map, 0x13, 0, 0}).Real());   // checked as 3
    EXPECT_EQ(Call("tilemap_get", {map, 0, 0}).Real(), 0x13);
    Call("tilemap_set_mask", {map, double(0x7FFFFFFF)});
    Call("tilemap_set_global_mask", {0});
    EXPECT_TRUE(Call("tilemap_set", {map, 500, 1, 0}).Real());
    Call("tilemap_set_global_mask", {double(0x7FFFFFFF)});

    // Pixels: the map's left edge is 100 + the layer's 20; 4 cells of 16.
    struct Pixel {
        double x;
        double word;
        double cellX;
    };
    for (Pixel p : {Pixel{120, 0x13, 0}, Pixel{183.9, 0, 3}, Pixel{184, -1, -1}, Pixel{119, -1, -1}}) {
        EXPECT_EQ(Call("tilemap_get_at_pixel", {map, p.x, 0}).Real(), p.word) << p.x;
        EXPECT_EQ(Call("tilemap_get_cell_x_at_pixel", {map, p.x, 0}).Real(), p.cellX) << p.x;
    }
    EXPECT_EQ(Call("tilemap_get_cell_y_at_pixel", {map, 130, 50}).Real(), 3);
    EXPECT_TRUE(Call("tilemap_set_at_pixel", {map, 2, 170, 17}).Real());
    EXPECT_EQ(Call("tilemap_get", {map, 3, 1}).Real(), 2);
    EXPECT_FALSE(Call("tilemap_set_at_pixel", {map, 11, 170, 17}).Real());
    EXPECT_EQ(Said(), "tilemap_set_at_pixel() - tile index outside tile set count\n");

    Call("tilemap_clear", {map, 6});
    EXPECT_EQ(Call("tilemap_get", {map, 2, 2}).Real(), 6);
    Call("tilemap_x", {map, 0});
    Call("tilemap_tileset", {map, set + 50});
    Call("tilemap_get_tile_height", {map});
    EXPECT_EQ(Shown(), "tilemap_get_tile_height() - could not find tileset for this map");
    Call("tilemap_get_at_pixel", {map, 0, 0});
    EXPECT_EQ(Shown(), "tilemap_get_at_pixel() - could not find tileset for this map");
    EXPECT_EQ(Call("tilemap_get_frame", {map}).Real(), 0);

    // A map without cells is reported, not written; a negative size makes one.
    int32_t none = int32_t(Call("layer_tilemap_create", {layer, 0, 0, set, -3, 4}).Real());
    EXPECT_EQ(Call("tilemap_get_width", {none}).Real(), 0);
    Call("tilemap_set", {none, 1, 0, 0});
    EXPECT_EQ(Said(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    Call("tilemap_get", {none, 0, 0});
    EXPECT_EQ(Shown(), "tilemap_get() - tilemap element corrupted");
    Call("tilemap_set_at_pixel", {none, 1, 0, 0});
    EXPECT_EQ(Shown(), "tilemap_set_at_pixel() - tilemap element corrupted\n");
    Call("draw_tilemap", {none, 0, 0});
    EXPECT_EQ(Shown(), "draw_tilemap() - tilemap element corrupted");
    Call("draw_tile", {set, 10, 0, 0, 0});
    EXPECT_EQ(Said(), "draw_tile() - tile index outside tile set count\n");

    // Named like its layer, a tilemap is found by the layer.
    Layer_FindElement(world.room, map, nullptr)->name = Layer_FindById(world.room, layer)->name;
    EXPECT_EQ(Call("layer_tilemap_get_id", {"GROUND"}).Real(), map);
    Call("layer_tilemap_destroy", {map});
    EXPECT_EQ(Call("layer_tilemap_exists", {layer, map}).Real(), 0);
}

// A copy of a background takes its image and flags, not its tile-set values:
// copied by background_assign or background_duplicate, the copy is no tile set
// (no tile size, no tiles), whatever the source is.
TEST_F(LayerBuiltins, ABackgroundsCopyIsNoTileSet)
{
    static bool resources = [] {
        Resource_RegisterBuiltins();
        return true;
    }();
    (void)resources;
    int32_t source = TileSet(16, 8);   // 4 columns
    CBackgroundImage* from = Background_FromIndex(source);
    from->width = 64;
    from->height = 32;
    from->transparent = true;
    int32_t layer = int32_t(Call("layer_create", {0}).Real());
    struct Row {
        const char* copy;
    };
    for (Row r : {Row{"background_assign"}, Row{"background_duplicate"}}) {
        int32_t copy = -1;
        if (std::strcmp(r.copy, "background_assign") == 0) {
            copy = Background_CreateBlank();
            Call(r.copy, {copy, source});
        } else {
            copy = int32_t(Call(r.copy, {source}).Real());
        }
        ASSERT_TRUE(Background_IsValid(copy)) << r.copy;
        EXPECT_EQ(Call("background_get_width", {copy}).Real(), 64) << r.copy;
        EXPECT_EQ(Call("background_get_height", {copy}).Real(), 32) << r.copy;
        EXPECT_EQ(Call("background_get_transparent", {copy}).Real(), 1) << r.copy;
        int32_t map = int32_t(Call("layer_tilemap_create", {layer, 0, 0, copy, 2, 2}).Real());
        EXPECT_EQ(Call("tilemap_get_tile_width", {map}).Real(), 0) << r.copy;
        EXPECT_EQ(Call("tilemap_get_tile_height", {map}).Real(), 0) << r.copy;
        Said();
        EXPECT_FALSE(Call("tilemap_set", {map, 1, 0, 0}).Real()) << r.copy;   // no tile is below a count of 0
        EXPECT_EQ(Said(), "tilemap_set() - tile index outside tile set size\n") << r.copy;
        Call("draw_tile", {copy, 1, 0, 0, 0});
        EXPECT_EQ(Said(), "draw_tile() - tile index outside tile set count\n") << r.copy;
        EXPECT_EQ(Background_FromIndex(copy)->tiles.columns, 0) << r.copy;
        // The source stays the tile set it was.
        int32_t own = int32_t(Call("layer_tilemap_create", {layer, 0, 0, source, 2, 2}).Real());
        EXPECT_EQ(Call("tilemap_get_tile_width", {own}).Real(), 16) << r.copy;
        EXPECT_TRUE(Call("tilemap_set", {own, 7, 0, 0}).Real()) << r.copy;
    }
}

TEST_F(LayerBuiltins, SingleTiles)
{
    int32_t layer = int32_t(Call("layer_create", {0}).Real());
    int32_t tile = int32_t(Call("layer_tile_create", {layer, 5, 6, 2, 1, 2, 3, 4}).Real());
    int32_t sprite = int32_t(Call("layer_sprite_create", {layer, 0, 0, 0}).Real());
    EXPECT_EQ(Reals(Call("layer_tile_get_region", {tile})), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Call("layer_tile_get_region", {sprite}).Real(), -1);
    EXPECT_EQ(Call("layer_tile_get_sprite", {tile}).Real(), 2);
    EXPECT_EQ(Call("layer_tile_get_x", {tile}).Real(), 5);
    EXPECT_EQ(Call("layer_tile_get_visible", {tile}).Real(), 1);
    EXPECT_EQ(Call("layer_tile_get_blend", {tile}).Real(), 4294967295.0);

    EXPECT_EQ(Call("layer_tile_exists", {sprite}).Real(), 1);           // any kind
    EXPECT_EQ(Call("layer_tile_exists", {layer, sprite}).Real(), 0);    // a tile on that layer
    EXPECT_EQ(Call("layer_tile_exists", {layer, tile}).Real(), 1);

    Call("layer_tile_visible", {tile, 0});
    EXPECT_EQ(Call("layer_tile_get_visible", {tile}).Real(), 0);
    Call("layer_tile_visible", {tile, 0.2});
    EXPECT_EQ(Call("layer_tile_get_visible", {tile}).Real(), 1);
    Call("layer_tile_blend", {tile, 0x123});
    EXPECT_EQ(Call("layer_tile_get_blend", {tile}).Real(), 0x123);
    Call("layer_tile_blend", {tile, -1});   // the low 32 bits, read back unsigned
    EXPECT_EQ(Call("layer_tile_get_blend", {tile}).Real(), 4294967295.0);
    // No integer holds these: 0, as the processor converts them (the sanitizer
    // build stops at the conversion itself).
    for (double none : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Call("layer_tile_blend", {tile, 0x123});
        Call("layer_tile_blend", {tile, none});
        EXPECT_EQ(Call("layer_tile_get_blend", {tile}).Real(), 0) << none;
    }
    Call("layer_tile_region", {tile, 8, 9, 10, 11});
    Call("layer_tile_xscale", {tile, 2});
    Call("layer_tile_alpha", {tile, 0.5});
    Call("layer_tile_change", {sprite, 9});   // not a tile: nothing
    EXPECT_EQ(Reals(Call("layer_tile_get_region", {tile})), (std::vector<int32_t>{8, 9, 10, 11}));
    EXPECT_EQ(Call("layer_tile_get_xscale", {tile}).Real(), 2);
    EXPECT_EQ(Call("layer_tile_get_alpha", {tile}).Real(), 0.5);
    EXPECT_EQ(Call("layer_sprite_get_sprite", {sprite}).Real(), 0);
    Call("layer_tile_destroy", {tile});
    EXPECT_EQ(Call("layer_tile_exists", {tile}).Real(), 0);
}

TEST_F(LayerBuiltins, TilemapFramesAdvanceEachStepByTheirTileSetsTiming)
{
    int32_t set = TileSet(16, 4);
    BackgroundTileSet& t = Background_FromIndex(set)->tiles;
    t.framesPerTile = 3;
    t.extra1 = 100000;   // 10 frames a second
    t.extra2 = 0;
    int32_t layer = int32_t(Call("layer_create", {0}).Real());
    int32_t map = int32_t(Call("layer_tilemap_create", {layer, 0, 0, set, 2, 2}).Real());
    int32_t still = int32_t(Call("layer_tilemap_create", {layer, 0, 0, TileSet(16, 4), 2, 2}).Real());
    // A negative frame time runs the frames backwards, wrapped by the remainder's sign.
    int32_t backSet = TileSet(16, 4);
    BackgroundTileSet& back = Background_FromIndex(backSet)->tiles;
    back.framesPerTile = 3;
    back.extra1 = -100000;
    back.extra2 = -1;
    int32_t backwards = int32_t(Call("layer_tilemap_create", {layer, 0, 0, backSet, 2, 2}).Real());
    for (int step = 0; step < 5; ++step) Layer_AnimateRoom(world.room, 2.0);   // 5 frames per step
    EXPECT_FLOAT_EQ(float(Call("tilemap_get_frame", {map}).Real()), 1.0f);      // 25 mod 3
    EXPECT_EQ(Call("tilemap_get_frame", {still}).Real(), 0);                    // no timing
    EXPECT_FLOAT_EQ(float(Call("tilemap_get_frame", {backwards}).Real()), -1.0f);   // -2, -1, -0, -2, -1
    Layer_AnimateRoom(world.room, 0.0);                                          // no clock: nothing
    EXPECT_FLOAT_EQ(float(Call("tilemap_get_frame", {map}).Real()), 1.0f);
}

TEST_F(LayerBuiltins, SpriteElementFramesWrapOncePerStep)
{
    int32_t tenFrames = world.AddSprite(4, 4, 0, 0, 10);
    int32_t layer = int32_t(Call("layer_create", {0}).Real());
    struct Case {
        int32_t sprite;
        int32_t speedType;
        float index, speed, fps, after;
    } cases[] = {
        {tenFrames, 1, 9.5f, 1, 60, 0.5f},
        {tenFrames, 1, 9.5f, 25, 60, 24.5f},   // one wrap: the rest catches up later
        {tenFrames, 1, 0, -10, 60, 0},
        {tenFrames, 1, 0, -25, 60, -15},
        {tenFrames, 0, 9, 30, 60, 9.5f},       // frames per second over the clock's rate
        {tenFrames, 0, 3, 30, 0, 3},           // no clock: a per-second speed stands still
        {999, 1, 2, 3, 60, 5},                 // no sprite, no frames: nothing wraps
        {999, 1, 2, -3, 60, -1},
    };
    for (const Case& c : cases) {
        int32_t id = int32_t(Call("layer_sprite_create", {layer, 0, 0, c.sprite}).Real());
        auto* e = static_cast<CSpriteElement*>(Layer_FindElement(world.room, id, nullptr));
        e->imageIndex = c.index;
        e->imageSpeed = c.speed;
        e->speedType = c.speedType;
        Layer_AnimateRoom(world.room, c.fps);
        EXPECT_FLOAT_EQ(e->imageIndex, c.after) << c.index << " + " << c.speed;
        Call("layer_sprite_destroy", {id});
    }
}

}  // namespace
