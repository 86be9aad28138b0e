// The walk of the room's layers for each draw event as the frame's draw stage
// runs it, with Draw events that change the layers through the built-ins (a
// depth set, a layer destroyed, an instance deactivated): every instance is
// drawn once and each layer's begin and end scripts run once; without layers
// the room's draw list draws each instance once too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "engine/assets/layer_builtins.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/builtin_rows.h"
#include "engine/builtins/instance_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/frame.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/variable_access.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/builtin_table_kept.h"
#include "tests/support/builtin_variables_kept.h"
#include "tests/support/room_state.h"
#include "tests/support/run_game_fixture.h"

namespace {

constexpr int32_t DRAW = 0, DRAW_GUI = 1;   // the codes of the two events
constexpr int32_t BEGIN_SCRIPT = RunGame::SCRIPT_FIRST, END_SCRIPT = RunGame::SCRIPT_FIRST + 1;
constexpr int32_t FIRST = 100001, SECOND = 100002, THIRD = 100003;
constexpr uint32_t FILL = 0x5A3C5A;   // layer 1's background, read the same in either byte order

// A game on the recording null device, its frames run by the loop.
class LayerDrawWalk : public RunGameFixture<NullGraphicsTest> {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        RunGameFixture::SetUp();
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        NullGraphicsTest::TearDown();
    }

    // A built-in called as a compiled event calls it; the names the rows call
    // are registered for the row's game (the table keeper drops them).
    static Val Builtin(CInstance* self, const char* name, std::initializer_list<Val> args)
    {
        static const BuiltinRowSet sets[] = {LayerBuiltins_Rows(), LayerElementBuiltins_Rows(),
                                             InstanceBuiltins_Rows(), ActionMotionBuiltins_Rows()};
        for (const char* needed : {"layer_create", "layer_destroy", "layer_add_instance", "layer_script_begin",
                                   "layer_script_end", "layer_background_create", "layer_background_destroy",
                                   "layer_background_blend", "instance_deactivate_object", "instance_create_layer",
                                   "action_sleep", "layer_set_visible", "layer_depth"})
            if (Code_Function_Find(needed) < 0) BuiltinRows_RegisterInOrder(&needed, 1, sets, std::size(sets));
        return Builtins_CallNamed(self, self, name, args);
    }

    // Loads and starts the game; the first frame is left to the row.
    static void Start(const ArchiveDescription& game)
    {
        ASSERT_TRUE(RunGame::Load(game));
        Layers_InstallServices();  // the program's start installs them with the layers' built-ins
        Run_Start();
        ASSERT_NE(ActiveRoom, nullptr);
    }

    // How many times each instance (or layer, for its scripts) ran the code in
    // the frame, for one draw event.
    static std::map<int32_t, int32_t> Runs(int32_t code, int32_t subtype, bool byLayer)
    {
        std::map<int32_t, int32_t> runs;
        for (const RunGameCall& c : RunGame::CallsOf(code))
            if (c.subtype == subtype) ++runs[byLayer ? c.object : c.self];
        return runs;
    }

    // How many times layer 1's background (no sprite: its colour over the
    // view) was drawn since the device's log was cleared.
    int32_t Fills() const
    {
        int32_t corners = 0;
        for (const NullCall& c : device->calls) {
            if (c.kind != NULLCALL_DRAW || c.fvf != FORMAT_PC) continue;
            for (size_t at = 0; at + sizeof(VertexPC) <= c.data.size(); at += sizeof(VertexPC)) {
                VertexPC v;
                std::memcpy(&v, c.data.data() + at, sizeof v);
                if ((v.colour & 0xFFFFFFu) == FILL) ++corners;
            }
        }
        return corners / 4;
    }
};

// How the room's instances lie: 1 and 2 are the layer ids, each row's
// instances FIRST, SECOND and THIRD.
enum class Layout {
    ONE,          // layer 1 at depth 5: all three
    ONE_AND_NINE, // layer 1 at 5: all three; layer 2 at 9: none
    ZERO_AND_ONE, // layer 2 at 0: none; layer 1 at 5: all three
    TWO,          // layer 1 at 5: the first; layer 2 at 9: the other two
    LONE,         // layer 1 at 3: the first; layer 2 at 5: the second; the third alone on a dynamic layer at 7
    NONE,         // no layers: the room's draw list
};

// What the first instance drawn in the event (in LONE, the third) does there, once.
enum class Change {
    DEPTH,          // depth = -20: off its layer onto a new one at the list's head
    OTHER_DEPTH,    // the depth of another on its layer, not drawn yet, = -20: the same for that one
    OTHER_BETWEEN,  // the same with depth = 3: onto a new one between layers 2 and 1
    ADD_OTHER,      // layer_add_instance(1, another not drawn yet): from layer 2 to the head of its own
    LONE_DEPTH,     // alone on a dynamic layer, depth = 1: the layer moves to the list's head
    DESTROY,        // layer_destroy(1), its own layer
    DESTROY_REMAKE, // layer_destroy(1), then a layer at depth 7 with both scripts
    DEACTIVATE,     // instance_deactivate_object(self): to its layer's tail
    REMAKE_FILL,    // layer 1's background destroyed, one of the same colour made on layer 2
    SLEEP_DEPTH,    // action_sleep(0, true), a whole frame drawn inside the event, then depth = -20
    CREATE,         // every one drawn, not once: instance_create_layer on layer 1
    CREATE_LATER,   // instance_create_layer on layer 2, which the walk has still to come to
    SHOW_PASSED,    // layer 2, hidden as the walk passed it, shown; then a layer made at depth 100
    SHOW_AHEAD,     // the same layer 2 shown and moved to depth 9, ahead of the walk
    MAKE_FILL,      // a background of layer 1's colour made on layer 1, at its head, behind the walk
};

// The key of the layer a row makes, whose id the run hands out.
constexpr int32_t MADE_LAYER = -2;

TEST_F(LayerDrawWalk, DrawEventsThatChangeTheLayersDrawEachInstanceOnce)
{
    struct Row {
        const char* name;
        int32_t code;   // the event that makes the change
        Layout layout;
        Change change;
        std::map<int32_t, int32_t> draws;    // per instance, in that event
        std::map<int32_t, int32_t> begins;   // per layer, its begin script in that event
        std::map<int32_t, int32_t> ends;
        int32_t fills;   // layer 1's background (and its remake) in the frame
    };
    const std::map<int32_t, int32_t> once = {{FIRST, 1}, {SECOND, 1}, {THIRD, 1}};
    const std::map<int32_t, int32_t> oneOnce = {{1, 1}}, bothOnce = {{1, 1}, {2, 1}};
    const Row rows[] = {
        // Its element went back to its pool and the walk ran down the free
        // list: the other two were not drawn.
        {"a depth set moves it off its layer", DRAW, Layout::ONE, Change::DEPTH, once, oneOnce, oneOnce, 1},
        // Mend (the layer walk): the other stays on a layer shown all through
        // the walk, one the walk had passed when it came there, and is drawn.
        {"a depth set moves another to a layer before", DRAW, Layout::ONE, Change::OTHER_DEPTH, once, oneOnce,
         oneOnce, 1},
        {"a depth set moves another to a layer between two drawn", DRAW, Layout::ZERO_AND_ONE, Change::OTHER_BETWEEN,
         once, bothOnce, bothOnce, 1},
        // Mend (the layer walk): put where the walk had passed on the layer
        // it walks, and drawn.
        {"layer_add_instance moves another to the layer drawn", DRAW, Layout::TWO, Change::ADD_OTHER, once, bothOnce,
         bothOnce, 1},
        // Its layer moved to the list's head, and the layers after it were
        // drawn again.
        {"a lone instance's depth set moves its layer", DRAW, Layout::LONE, Change::LONE_DEPTH, once, bothOnce,
         bothOnce, 1},
        // The layer went back to its pool: the one after it (depth 9) was not
        // drawn. Mend (the layer walk): the one destroyed runs no end script.
        {"layer_destroy of the layer drawn", DRAW, Layout::TWO, Change::DESTROY, once, bothOnce, {{2, 1}}, 1},
        // The layer made took the destroyed one's place in the pool: its end
        // script ran as the destroyed one's.
        {"layer_destroy of the layer drawn, then another made", DRAW, Layout::TWO, Change::DESTROY_REMAKE, once,
         {{1, 1}, {2, 1}, {MADE_LAYER, 1}}, {{2, 1}, {MADE_LAYER, 1}}, 1},
        // At its layer's tail it was the last one met: the rest were not drawn.
        {"deactivating itself moves it to the tail", DRAW, Layout::ONE, Change::DEACTIVATE, once, oneOnce, oneOnce,
         1},
        // The background made took the destroyed one's place in the pool,
        // marked as drawn by this walk.
        {"a background destroyed and made again further on", DRAW, Layout::ONE_AND_NINE, Change::REMAKE_FILL, once,
         bothOnce, bothOnce, 2},
        // Each one made went to the head of the layer, which the walk takes
        // again: drawn, it made the next one, without end.
        {"every one drawn makes one on its layer", DRAW, Layout::ONE, Change::CREATE, once, oneOnce, oneOnce, 1},
        // Nothing the walk stood on moved: it comes to the one made there.
        {"one made on a layer still to come", DRAW, Layout::ONE_AND_NINE, Change::CREATE_LATER,
         {{FIRST, 1}, {SECOND, 1}, {THIRD, 1}, {100011, 1}}, bothOnce, bothOnce, 1},
        // The walk had passed layer 2, hidden then; the layer made sent it
        // back to the list's head, where it met layer 2 shown, and drew it
        // after the layer behind it.
        {"a layer passed hidden, shown behind the walk, then a layer made", DRAW, Layout::ZERO_AND_ONE,
         Change::SHOW_PASSED, once, oneOnce, oneOnce, 1},
        {"Draw GUI: a layer passed hidden, shown behind the walk, then a layer made", DRAW_GUI,
         Layout::ZERO_AND_ONE, Change::SHOW_PASSED, once, oneOnce, oneOnce, 1},
        // Ahead of the walk again, it is come to shown.
        {"a layer passed hidden, shown and moved ahead of the walk", DRAW, Layout::ZERO_AND_ONE, Change::SHOW_AHEAD,
         once, bothOnce, bothOnce, 1},
        {"Draw GUI: a layer passed hidden, shown and moved ahead of the walk", DRAW_GUI, Layout::ZERO_AND_ONE,
         Change::SHOW_AHEAD, once, bothOnce, bothOnce, 1},
        // Made where the walk had passed, it was drawn after the instance that
        // made it, over it, as the walk took the layer again from its head.
        {"a background made on the layer drawn", DRAW, Layout::ONE, Change::MAKE_FILL, once, oneOnce, oneOnce, 1},
        {"Draw GUI: a depth set", DRAW_GUI, Layout::ONE, Change::DEPTH, once, oneOnce, oneOnce, 1},
        {"Draw GUI: a lone instance's depth set", DRAW_GUI, Layout::LONE, Change::LONE_DEPTH, once, bothOnce,
         bothOnce, 1},
        {"Draw GUI: layer_destroy", DRAW_GUI, Layout::TWO, Change::DESTROY, once, bothOnce, {{2, 1}}, 1},
        {"Draw GUI: deactivating itself", DRAW_GUI, Layout::ONE, Change::DEACTIVATE, once, oneOnce, oneOnce, 1},
        // The frame drawn inside the event (outside the application surface,
        // as the GUI is) runs walks of its own, each instance drawn and each
        // script run once there too; they marked what they drew over the
        // marks of the walk around them, which drew the first again.
        {"Draw GUI: a frame drawn inside the event, then a depth set", DRAW_GUI, Layout::ONE, Change::SLEEP_DEPTH,
         {{FIRST, 2}, {SECOND, 2}, {THIRD, 2}}, {{1, 2}}, {{1, 2}}, 2},
        // Without layers the draw list takes the changes after the stage.
        {"no layers: a depth set", DRAW, Layout::NONE, Change::DEPTH, once, {}, {}, 0},
        {"no layers: deactivating itself", DRAW, Layout::NONE, Change::DEACTIVATE, once, {}, {}, 0},
        {"no layers, Draw GUI: a depth set", DRAW_GUI, Layout::NONE, Change::DEPTH, once, {}, {}, 0},
        {"no layers, Draw GUI: deactivating itself", DRAW_GUI, Layout::NONE, Change::DEACTIVATE, once, {}, {}, 0},
    };
    BuiltinVariablesKept variables;  // depth, set by name as compiled code sets it
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltinTableKept builtins;
        const bool layers = row.layout != Layout::NONE, lone = row.layout == Layout::LONE;
        const int32_t subtype = row.code == DRAW ? EV_DRAW : EV_DRAW_GUI;
        const EventDescription draw{8, EV_DRAW, DRAW}, gui{8, EV_DRAW_GUI, DRAW_GUI};
        ObjectDescription walker = RunGame::Object("obj_walker", {draw, gui});
        ObjectDescription loner = RunGame::Object("obj_loner", {draw, gui});
        loner.depth = 7;
        RoomDescription room = RunGame::Room(
            "room0", {RunGame::Placed(0, FIRST), RunGame::Placed(0, SECOND), RunGame::Placed(lone ? 1 : 0, THIRD)});
        if (layers) {
            room.flags = 2u << 16;
            RoomLayerDescription one, two;
            one.id = 1;
            two.id = 2;
            one.depth = lone ? 3 : 5;
            two.depth = lone ? 5 : row.layout == Layout::ZERO_AND_ONE ? 0 : 9;
            one.instanceIds = {FIRST, SECOND, THIRD};
            if (row.layout == Layout::TWO) {
                one.instanceIds = {FIRST};
                two.instanceIds = {SECOND, THIRD};
            } else if (lone) {
                one.instanceIds = {FIRST};
                two.instanceIds = {SECOND};
            }
            room.layers = {one};
            if (row.layout != Layout::ONE) room.layers.push_back(two);
        }
        ArchiveDescription game = RunGame::Game({walker, loner}, {room}, {"scr_begin", "scr_end"});
        if (layers) {
            game.header.major = 2;
            game.header.lastInstanceId = 100010;
        }
        Start(game);
        if (HasFatalFailure()) return;
        ASSERT_EQ(LayersMode, layers);
        const auto giveScripts = [](int32_t layer) {
            Builtin(nullptr, "layer_script_begin", {layer, 0});
            Builtin(nullptr, "layer_script_end", {layer, 1});
        };
        // A background made stands at its layer's head, ahead of the instances.
        const auto fill = [](int32_t layer) {
            const Val background = Builtin(nullptr, "layer_background_create", {layer, -1});
            Builtin(nullptr, "layer_background_blend", {background, int(FILL)});
            return int32_t(background.Real());
        };
        int32_t background = -1;
        if (layers) {
            for (const int32_t layer : {1, 2})
                if (Layer_FindById(ActiveRoom, layer)) giveScripts(layer);
            background = fill(1);
        }
        if (row.change == Change::SHOW_PASSED || row.change == Change::SHOW_AHEAD)
            Builtin(nullptr, "layer_set_visible", {2, 0});
        if (lone) {
            ASSERT_TRUE(Layer_IsDynamic(Layer_FindById(ActiveRoom, Layer_GetInstanceLayerId(ActiveRoom, THIRD))));
        }

        bool changed = false;
        int32_t made = 0, madeLayer = -1;
        RunGame::Handlers()[row.code] = [&](CInstance* self, CInstance*) {
            const int32_t depth = BuiltinVariable_Find("depth");
            if (row.change == Change::CREATE) {
                // Made without end, the walk would not end: 50 stand for it.
                if (made < 50) Builtin(self, "instance_create_layer", {0, 0, 1, 0});
                ++made;
                changed = true;
                return;
            }
            if (changed || (lone && self->id != THIRD)) return;
            changed = true;
            switch (row.change) {
            case Change::DEPTH: Variable_SetBuiltinReal(self, depth, -20); break;
            case Change::OTHER_DEPTH:
            case Change::OTHER_BETWEEN:
            case Change::ADD_OTHER:
                for (const int32_t id : {FIRST, SECOND, THIRD}) {
                    if (id == self->id || Runs(row.code, subtype, false).count(id) != 0) continue;
                    if (row.change == Change::ADD_OTHER) Builtin(self, "layer_add_instance", {1, id});
                    else
                        Variable_SetBuiltinReal(InstanceIdMap_Get().Find(id), depth,
                                                row.change == Change::OTHER_DEPTH ? -20 : 3);
                    break;
                }
                break;
            case Change::LONE_DEPTH: Variable_SetBuiltinReal(self, depth, 1); break;
            case Change::DESTROY: Builtin(self, "layer_destroy", {1}); break;
            case Change::DESTROY_REMAKE:
                Builtin(self, "layer_destroy", {1});
                madeLayer = int32_t(Builtin(self, "layer_create", {7}).Real());
                giveScripts(madeLayer);
                break;
            case Change::DEACTIVATE: Builtin(self, "instance_deactivate_object", {self->id}); break;
            case Change::REMAKE_FILL:
                Builtin(self, "layer_background_destroy", {background});
                fill(2);
                break;
            case Change::SLEEP_DEPTH:
                Builtin(self, "action_sleep", {0, 1});
                Variable_SetBuiltinReal(self, depth, -20);
                break;
            case Change::CREATE_LATER: Builtin(self, "instance_create_layer", {0, 0, 2, 0}); break;
            case Change::SHOW_PASSED:
                Builtin(self, "layer_set_visible", {2, 1});
                Builtin(self, "layer_create", {100});
                break;
            case Change::MAKE_FILL: fill(1); break;
            case Change::SHOW_AHEAD:
                Builtin(self, "layer_set_visible", {2, 1});
                Builtin(self, "layer_depth", {2, 9});
                break;
            case Change::CREATE: break;
            }
        };
        RunGame::Calls().clear();
        device->ClearLog();
        Run_FrameTick();
        ExpectRoomsHold("the frame");
        EXPECT_TRUE(changed);
        if (row.change == Change::CREATE) {
            EXPECT_EQ(made, 3);
        }
        // The layer made stands under its key.
        const auto named = [&](std::map<int32_t, int32_t> runs) {
            if (runs.count(madeLayer)) {
                runs[MADE_LAYER] = runs[madeLayer];
                runs.erase(madeLayer);
            }
            return runs;
        };
        EXPECT_EQ(Fills(), row.fills);
        EXPECT_EQ(Runs(row.code, subtype, false), row.draws);
        EXPECT_EQ(named(Runs(BEGIN_SCRIPT, subtype, true)), row.begins);
        EXPECT_EQ(named(Runs(END_SCRIPT, subtype, true)), row.ends);
        RunGame::Handlers()[row.code] = nullptr;
        RunGame::Unload();
    }
}

}  // namespace
