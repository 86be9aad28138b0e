// Rooms, instances and layers composed at random: the input plays a sequence
// of the room, instance, layer, deactivation, persistence, save and load
// built-ins, and of steps, over a game of four rooms (two kept; one without
// layers of its own; one sharing a layer id with the first), with layers on
// or off, and the rooms' invariants (RoomState_Check) must hold after every
// one, and every layer and element be back in its pool once the game is
// gone. The objects' events can be armed to act too (destroy, make, copy,
// move, put to sleep, change room), in Room End and Game End as well, where
// rooms pass their layers' elements on or take them back. A broken invariant
// prints what was played and the rooms' layers; ROOM_LAYERS_VERBOSE=1 prints
// them after every op of a replayed input.
//
// Input: the first byte chooses the mode (bit 0: layers); then each op is a
// byte (its kind) and the bytes its arguments take; missing bytes read as 0.
// The test run makes its own number of runs (room_layers.runs): each input
// plays a game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/builtins/game_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_display.h"
#include "engine/world/game_save.h"
#include "engine/world/room_state_check.h"
#include "engine/world/run_commands.h"
#include "engine/world/variable_access.h"
#include "tests/support/run_game.h"

namespace {

// ---- The input ------------------------------------------------------------------------------

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
    // One of n, n > 0.
    uint32_t Pick(uint32_t n) { return Byte() % n; }
};

// What was played, for the report of a broken invariant.
std::string& Trace()
{
    static std::string trace;
    return trace;
}
void Note(const char* text)
{
    Trace() += text;
    Trace() += "; ";
}

// The rooms' layers and instances, for the report.
void PrintRooms()
{
    for (int32_t r = 0; r < RoomCopies.count; ++r) {
        const CRoomData* room = RoomCopies.items[r];
        if (!room) continue;
        std::fprintf(stderr, "room %d%s:", r, room == ActiveRoom ? " (played)" : "");
        for (const CInstance* head : {room->activeHead, room->deactivatedHead})
            for (const CInstance* i = head; i; i = i->roomNext)
                std::fprintf(stderr, " %d%s%s(layer %d%s, depth %g)", i->id, i->deactivated ? " asleep" : "",
                             i->destroyed ? " destroyed" : "", i->layerId, i->onLayer ? " on" : "", double(i->depth));
        std::fprintf(stderr, "\n");
        for (const CRoomLayer* l = room->layers ? room->layers->head : nullptr; l; l = l->next) {
            std::fprintf(stderr, "  layer %d depth %d%s:", l->id, l->depth, l->dynamic ? " dynamic" : "");
            for (const CLayerElement* e = l->elementsHead; e; e = e->next) {
                if (e->kind != LAYER_ELEMENT_INSTANCE) {
                    std::fprintf(stderr, " [%d kind %d]", e->id, e->kind);
                    continue;
                }
                const auto* ie = static_cast<const CInstanceElement*>(e);
                std::fprintf(stderr, " [%d of %d%s]", e->id, ie->instanceId, ie->instance ? " bound" : "");
            }
            std::fprintf(stderr, "\n");
        }
    }
}

void Verify(const char* after)
{
    // ROOM_LAYERS_VERBOSE=1 shows the rooms after every op, for a replayed input.
    static const bool verbose = std::getenv("ROOM_LAYERS_VERBOSE") != nullptr;
    if (verbose) {
        std::fprintf(stderr, "-- %s\n", Trace().c_str());
        Trace().clear();
        PrintRooms();
    }
    const std::string fault = RoomState_Check();
    if (fault.empty()) return;
    std::fprintf(stderr, "rooms broken after %s: %s\nplayed: %s\n", after, fault.c_str(), Trace().c_str());
    PrintRooms();
    std::abort();
}

// ---- The game -------------------------------------------------------------------------------

// Objects: obj_a, obj_p (persistent) and obj_b; each with the events below,
// event e of object o bound to code o * EVENT_KINDS + e.
constexpr int32_t OBJECTS = 3;
enum EventKind : int32_t { ON_CREATE, ON_DESTROY, ON_STEP, ON_ROOM_START, ON_ROOM_END, ON_GAME_END, ON_CLEAN_UP, EVENT_KINDS };
const EventDescription kEvents[EVENT_KINDS] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {7, 4, 0}, {7, 5, 0}, {7, 3, 0}, {12, 0, 0}};

const char* const kLayerNames[] = {"A", "B", "K4", "C", "Back"};
constexpr int32_t kLayerIds[] = {11, 12, 13, 14, 21, 22, 23, 31, 999};
constexpr double kDepths[] = {-10, -5, 0, 5, 10, 7.5, -0.9, 150.7};

RoomLayerDescription InstanceLayer(const char* name, int32_t id, int32_t depth, std::vector<int32_t> ids)
{
    RoomLayerDescription l;
    l.name = name;
    l.id = id;
    l.depth = depth;
    l.instanceIds = std::move(ids);
    return l;
}

// room0: not kept; room1: kept; room2: not kept, no layers; room3: kept, its
// one layer of room0's "A" id. Placed: room0 100001 (obj_a) and 100002
// (obj_p) on A, 100003 (obj_b) on B; room1 100004 (obj_a) and 100005 (obj_p)
// on A, 100006 (obj_b) on B.
ArchiveDescription Game(bool layers)
{
    std::vector<ObjectDescription> objects;
    for (int32_t o = 0; o < OBJECTS; ++o) {
        std::vector<EventDescription> events(kEvents, kEvents + EVENT_KINDS);
        for (int32_t e = 0; e < EVENT_KINDS; ++e) events[size_t(e)].codeIndex = o * EVENT_KINDS + e;
        ObjectDescription d = RunGame::Object(o == 0 ? "obj_a" : o == 1 ? "obj_p" : "obj_b", events);
        d.persistent = o == 1;
        objects.push_back(d);
    }
    RoomDescription home = RunGame::Room(
        "room0", {RunGame::Placed(0, 100001, 10, 10), RunGame::Placed(1, 100002, 20, 10), RunGame::Placed(2, 100003)});
    home.layers = {InstanceLayer("A", 11, 0, {100001, 100002}), InstanceLayer("B", 12, 10, {100003}),
                   InstanceLayer("C", 13, -10, {})};
    RoomLayerDescription back;
    back.name = "Back";
    back.id = 14;
    back.type = 1;
    back.depth = 100;
    home.layers.push_back(back);
    RoomDescription kept = RunGame::Room(
        "room1", {RunGame::Placed(0, 100004, 30, 30), RunGame::Placed(1, 100005, 40, 30), RunGame::Placed(2, 100006)});
    kept.persistent = true;
    kept.layers = {InstanceLayer("A", 21, 0, {100004, 100005}), InstanceLayer("B", 22, 10, {100006}),
                   InstanceLayer("K4", 23, 5, {})};
    RoomDescription away = RunGame::Room("room2");
    RoomDescription other = RunGame::Room("room3");
    other.persistent = true;
    other.layers = {InstanceLayer("A", 11, 0, {})};
    std::vector<RoomDescription> rooms = {home, kept, away, other};
    for (RoomDescription& r : rooms) r.flags = 2u << 16;
    ArchiveDescription game = RunGame::Game(objects, rooms);
    game.header.lastInstanceId = 100010;
    if (layers) game.header.major = 2;
    return game;
}

// ---- Built-ins ------------------------------------------------------------------------------

RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr)
{
    RValue result = Value_Undefined();
    const int index = Code_Function_Find(name);
    if (index < 0) {
        for (RValue& a : args) Value_Clear(&a);
        return result;
    }
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    Builtin_CallByIndex(self, self, &result, int(pointers.size()), index, pointers.data());
    for (RValue& a : args) Value_Clear(&a);
    return result;
}
RValue Real(double d) { return Value_Real(d); }
RValue Text(const char* text)
{
    RValue v = Value_Undefined();
    Value_SetString(&v, text);
    return v;
}
void CallAndDrop(const char* name, std::vector<RValue> args, CInstance* self = nullptr)
{
    RValue r = Call(name, std::move(args), self);
    Value_Clear(&r);
}

// The instances of the played room, the awake first.
std::vector<CInstance*> RoomInstances()
{
    std::vector<CInstance*> out;
    if (!ActiveRoom) return out;
    for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) out.push_back(i);
    for (CInstance* i = ActiveRoom->deactivatedHead; i; i = i->roomNext) out.push_back(i);
    return out;
}
CInstance* PickInstance(Input& in)
{
    const std::vector<CInstance*> all = RoomInstances();
    const uint8_t b = in.Byte();
    return all.empty() ? nullptr : all[b % all.size()];
}
// A layer argument: a layer of the played room by id or name, or an id it
// may lack. (A name it lacks ends the game in instance_create_layer.)
RValue PickLayer(Input& in)
{
    const uint8_t b = in.Byte();
    if (b & 1) {
        const char* name = kLayerNames[(b >> 1) % std::size(kLayerNames)];
        if (Layer_FindByName(ActiveRoom, name)) return Text(name);
    }
    if (ActiveRoom && ActiveRoom->layers && (b & 2)) {
        int32_t n = (b >> 2) % (ActiveRoom->layers->count ? ActiveRoom->layers->count : 1);
        for (CRoomLayer* l = ActiveRoom->layers->head; l; l = l->next)
            if (n-- == 0) return Real(l->id);
    }
    return Real(kLayerIds[(b >> 2) % std::size(kLayerIds)]);
}
double PickDepth(Input& in) { return kDepths[in.Pick(std::size(kDepths))]; }
int32_t PickObject(Input& in) { return int32_t(in.Pick(OBJECTS)); }

// ---- Acts an instance takes (an op on one of the room's, or an armed event) -------------------

constexpr int32_t ACTS = 12;

void Act(int32_t act, CInstance* self, Input& in)
{
    static const int depthVariable = BuiltinVariable_Find("depth");
    static const int layerVariable = BuiltinVariable_Find("layer");
    static const int persistentVariable = BuiltinVariable_Find("persistent");
    char note[96];
    std::snprintf(note, sizeof note, "act %d of %d", act, self ? self->id : -1);
    Note(note);
    if (!self) return;
    switch (act) {
    case 0: CallAndDrop("instance_destroy", {}, self); break;
    case 1: {
        RValue layer = PickLayer(in);
        const int32_t object = PickObject(in);
        CallAndDrop("instance_create_layer", {Real(self->x), Real(self->y), layer, Real(object)}, self);
        break;
    }
    case 2: {
        const double depth = PickDepth(in);
        CallAndDrop("instance_create_depth", {Real(self->x), Real(self->y), Real(depth), Real(PickObject(in))}, self);
        break;
    }
    case 3: CallAndDrop("instance_copy", {Real(in.Pick(2))}, self); break;
    case 4: Variable_SetBuiltinReal(self, depthVariable, PickDepth(in)); break;
    case 5: {
        RValue layer = PickLayer(in);
        // A name reads as no id (0): the variable takes numbers.
        Variable_SetBuiltinReal(self, layerVariable, Value_Kind(&layer) == VALUE_STRING ? 0 : Value_ToReal(&layer));
        Value_Clear(&layer);
        break;
    }
    case 6: CallAndDrop("instance_deactivate_object", {Real(self->id)}, self); break;
    case 7: Variable_SetBuiltinReal(self, persistentVariable, in.Pick(2)); break;
    case 8: CallAndDrop("room_goto", {Real(in.Pick(4))}, self); break;
    case 9: CallAndDrop("instance_activate_all", {}, self); break;
    case 10: CallAndDrop("layer_destroy", {PickLayer(in)}, self); break;
    case 11: CallAndDrop("instance_change", {Real(PickObject(in)), Real(in.Pick(2))}, self); break;
    default: break;
    }
}

// One armed act per object and event kind, with the bytes of its arguments;
// it acts once, on the first instance of the object whose event comes.
struct Armed {
    int32_t act = -1;
    uint8_t bytes[4] = {};
};
Armed armed[OBJECTS][EVENT_KINDS];

void OnEvent(int32_t code, CInstance* self)
{
    Armed& a = armed[code / EVENT_KINDS][code % EVENT_KINDS];
    if (a.act < 0) return;
    const int32_t act = a.act;
    a.act = -1;
    Input args{a.bytes, sizeof a.bytes};
    Act(act, self, args);
}

// ---- Ops of the game as a whole ---------------------------------------------------------------

// The state a save kept, for a later load.
int32_t savedState = -1;

void Step()
{
    Note("step");
    Run_FrameTick();
}

bool Playing() { return GameRunning && !ErrorQuitting && PendingRoomCode > -100; }

void Op(Input& in)
{
    char note[64];
    const uint32_t kind = in.Pick(27);
    std::snprintf(note, sizeof note, "op %u", kind);
    Note(note);
    switch (kind) {
    case 0:
    case 1: Step(); break;
    case 2: RunCmd_GotoRoom(int32_t(in.Pick(4))); Step(); break;
    case 3: RunCmd_RestartRoom(); Step(); break;
    case 4: {
        const int32_t act = int32_t(in.Pick(ACTS));
        Act(act, PickInstance(in), in);
        break;
    }
    case 5: {
        Armed& a = armed[in.Pick(OBJECTS)][in.Pick(EVENT_KINDS)];
        a.act = int32_t(in.Pick(ACTS));
        for (uint8_t& b : a.bytes) b = in.Byte();
        break;
    }
    case 6: {
        const double depth = PickDepth(in);
        CallAndDrop("layer_create", {Real(depth), Text(kLayerNames[in.Pick(std::size(kLayerNames))])});
        break;
    }
    case 7: CallAndDrop("layer_destroy", {PickLayer(in)}); break;
    case 8: CallAndDrop("layer_destroy_instances", {PickLayer(in)}); break;
    case 9: {
        RValue layer = PickLayer(in);
        CInstance* i = PickInstance(in);
        CallAndDrop("layer_add_instance", {layer, Real(i ? i->id : 100000)});
        break;
    }
    case 10: {
        RValue layer = PickLayer(in);
        CallAndDrop("layer_depth", {layer, Real(PickDepth(in))});
        break;
    }
    case 11: {
        // An element of a layer of the room onto another layer.
        CRoomLayerList* list = ActiveRoom ? ActiveRoom->layers : nullptr;
        const uint8_t which = in.Byte();
        RValue target = PickLayer(in);
        int32_t element = -1, n = which;
        for (CRoomLayer* l = list ? list->head : nullptr; l && element < 0; l = l->next)
            for (CLayerElement* e = l->elementsHead; e; e = e->next)
                if (n-- == 0) {
                    element = e->id;
                    break;
                }
        CallAndDrop("layer_element_move", {Real(element), target});
        break;
    }
    case 12: CallAndDrop("instance_deactivate_layer", {PickLayer(in)}); break;
    case 13: CallAndDrop("instance_activate_layer", {PickLayer(in)}); break;
    case 14: CallAndDrop("instance_deactivate_object", {Real(PickObject(in))}); break;
    case 15: {
        CInstance* i = PickInstance(in);
        const bool byId = in.Pick(2) && i;
        CallAndDrop("instance_activate_object", {Real(byId ? i->id : PickObject(in))});
        break;
    }
    case 16: {
        // The arguments are read in order: a call's are evaluated in none.
        CInstance* self = PickInstance(in);
        CallAndDrop("instance_deactivate_all", {Real(in.Pick(2))}, self);
        break;
    }
    case 17: CallAndDrop("instance_activate_all", {}); break;
    case 18: {
        const double x = in.Pick(64), y = in.Pick(64);
        const char* name = in.Pick(2) ? "instance_deactivate_region" : "instance_activate_region";
        CallAndDrop(name, {Real(x), Real(y), Real(16), Real(16), Real(in.Pick(2)), Real(0)});
        break;
    }
    case 19: {
        // A save now, loaded now or later.
        if (savedState >= 0) Buffer_Free(savedState);
        savedState = Buffer_Create(1024, BUFFER_GROW, 1);
        CallAndDrop("game_save_buffer", {Real(savedState)});
        break;
    }
    case 20: {
        if (savedState < 0) break;
        CallAndDrop("buffer_seek", {Real(savedState), Real(0), Real(0)});
        CallAndDrop("game_load_buffer", {Real(savedState)});
        Step();
        break;
    }
    case 21: CallAndDrop("instance_destroy", {Real(PickObject(in))}); break;
    case 22: {
        CInstance* i = PickInstance(in);
        CallAndDrop("instance_destroy", {Real(i ? i->id : 0), Real(in.Pick(2))});
        break;
    }
    case 23: RunCmd_RestartGame(); Step(); break;
    case 24: {
        CInstance* i = PickInstance(in);
        Act(int32_t(in.Pick(ACTS)), i, in);
        break;
    }
    case 25: CallAndDrop("layer_set_visible", {PickLayer(in), Real(in.Pick(2))}); break;
    case 26: {
        // A layer of a room's resource given an instance, a room not played:
        // its records alone change, and a copy made of it takes them.
        CallAndDrop("layer_set_target_room", {Real(in.Pick(4))});
        const int32_t layer = kLayerIds[in.Pick(std::size(kLayerIds))];
        CInstance* i = PickInstance(in);
        CallAndDrop("layer_add_instance", {Real(layer), Real(i ? i->id : 100000 + in.Pick(12))});
        CallAndDrop("layer_reset_target_room", {});
        break;
    }
    default: break;
    }
}

struct Once {
    Once()
    {
        HeadlessMode = true;
        ErrorDialogsDisabled = true;
        TimingWaitEnabled = false;  // steps do not wait for their frame's time
        static DummyConsole quiet;
        RunnerConsole = GameConsole = &quiet;
        BuiltinVariables_Init();
        for (int32_t code = 0; code < OBJECTS * EVENT_KINDS; ++code)
            RunGame::Handlers()[size_t(code)] = [code](CInstance* self, CInstance*) { OnEvent(code, self); };
        RunGame::Recording() = false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Once once;
    Input in{data, size};
    const bool layers = (in.Byte() & 1) != 0;
    Trace() = layers ? "layers; " : "no layers; ";
    for (auto& object : armed)
        for (Armed& a : object) a = Armed{};
    savedState = -1;
    ErrorQuitting = false;
    const int32_t builtins = BuiltinTable.count;
    // The handlers stay: the load keeps those installed.
    if (!RunGame::Load(Game(layers))) std::abort();
    Game_RegisterBuiltins();
    Layers_RegisterBuiltins();
    Buffer_Manager_Register();
    GameSave_InstallServices();
    Run_Start();
    Verify("the start");
    for (int32_t ops = 0; in.More() && ops < 48 && Playing(); ++ops) {
        Op(in);
        if (Playing()) Verify("an op");
    }
    if (GameRunning) {
        Note("game end");
        Run_FinishGame();
        Verify("the game's end");
    }
    GameLoad_Reset();
    Buffer_FreeAll();
    for (auto& object : armed)
        for (Armed& a : object) a = Armed{};
    // The game goes, its handlers stay for the next input.
    RunGame::Free();
    BuiltinTable.count = builtins;
    // With every room gone, every layer and element is back in its pool,
    // once: one given back twice is handed out twice later.
    for (int32_t kind = 0; kind <= LAYER_ELEMENT_TILE; ++kind)
        if (Layer_PoolFree(kind) != Layer_PoolSize(kind)) {
            std::fprintf(stderr, "pool %d holds %d free of the %d it made\nplayed: %s\n", kind, Layer_PoolFree(kind),
                         Layer_PoolSize(kind), Trace().c_str());
            std::abort();
        }
    return 0;
}
