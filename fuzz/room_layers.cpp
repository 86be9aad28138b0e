// Rooms, instances, layers, particle systems and bodies composed at random:
// the input plays a game of five rooms (two kept; one without layers of its
// own; one sharing a layer id with the first; one with a physics world) on
// the null device, with layers on or off. Each op steps the game, changes
// room, restarts the room or the game, saves and loads (to a buffer or a
// file), sets a variable of an instance, calls one of the room, instance,
// layer, element, tile, particle or physics built-ins, or arms an event of an
// object to do one of those itself: every event of the objects can act,
// those of the draw walks (Draw, Draw GUI, their Begin and End, Pre and Post
// Draw), Room Start and End, Game End, Clean Up, Create, Destroy, Step and
// the bodies' collisions among them. After every op the rooms' invariants
// (RoomState_Check, with its watch of the room changes, Clean Up passes,
// draw walks and sleepers' bodies) must hold, and every layer and element be
// back in its pool once the game is gone. A broken invariant prints what was
// played and the rooms' layers; ROOM_LAYERS_VERBOSE=1 prints them after every
// op of a replayed input.
//
// Saves go to a folder of the target's own, emptied before each input, so
// that an input plays the same alone or after others.
//
// Input: the first byte chooses the mode (bit 0: layers); then each op is a
// byte (its kind) and the bytes its arguments take. Past the input's end the
// bytes come from a generator seeded by the input, so that a few bytes play a
// long game; the play ends after its ops or with the game. The test run makes
// its own number of runs (room_layers.runs).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/physics/particle_builtins.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/physics_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/runner_paths.h"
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

uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct Input {
    Input(const uint8_t* bytes, size_t count) : data(bytes), size(count)
    {
        state = count;
        for (size_t i = 0; i < count; ++i) state = Mix(state ^ bytes[i]);
    }
    uint8_t Byte()
    {
        if (at < size) return data[at++];
        state = Mix(state);
        return uint8_t(state >> 56);
    }
    // One of n, n > 0.
    uint32_t Pick(uint32_t n) { return Byte() % n; }

    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint64_t state;
};

// What was played, for the report of a broken invariant.
std::string& Trace()
{
    static std::string trace;
    return trace;
}
bool Verbose()
{
    static const bool verbose = std::getenv("ROOM_LAYERS_VERBOSE") != nullptr;
    return verbose;
}
void Note(const std::string& text)
{
    if (Verbose()) std::fprintf(stderr, "%s; ", text.c_str());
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
            std::fprintf(stderr, "  layer %d depth %d%s%s:", l->id, l->depth, l->dynamic ? " dynamic" : "",
                         l->visible ? "" : " hidden");
            for (const CLayerElement* e = l->elementsHead; e; e = e->next) {
                if (e->kind == LAYER_ELEMENT_PARTICLES) {
                    std::fprintf(stderr, " [%d system %d]", e->id, static_cast<const CParticleElement*>(e)->systemId);
                    continue;
                }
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
    for (int32_t s = 0; s < ParticleSystem_TableLength(); ++s)
        if (const CParticleSystem* p = ParticleSystem_Get(s))
            std::fprintf(stderr, "system %d: element %d, layer %d%s\n", s, p->layerElementId, p->layerId,
                         p->removeWithRoom ? ", ends with the room" : "");
}

void Verify(const char* after)
{
    // ROOM_LAYERS_VERBOSE=1 shows what is played as it is, and the rooms
    // after every op, for a replayed input.
    if (Verbose()) {
        std::fprintf(stderr, "\n");
        PrintRooms();
    }
    const std::string fault = RoomState_Check();
    if (fault.empty()) return;
    std::fprintf(stderr, "rooms broken after %s: %s\nplayed: %s\n", after, fault.c_str(), Trace().c_str());
    PrintRooms();
    std::abort();
}

// ---- The game -------------------------------------------------------------------------------

// Objects: obj_a, obj_p (persistent), obj_b, and the bodies obj_ball
// (dynamic) and obj_floor (static), which collide with each other.
enum ObjectIndex : int32_t { OBJ_A, OBJ_P, OBJ_B, OBJ_BALL, OBJ_FLOOR, OBJECTS };
const char* const kObjectNames[OBJECTS] = {"obj_a", "obj_p", "obj_b", "obj_ball", "obj_floor"};

// The events each object has, event kind k bound to code k for every object.
enum EventKind : int32_t {
    ON_CREATE, ON_DESTROY, ON_STEP, ON_ROOM_START, ON_ROOM_END, ON_GAME_END, ON_CLEAN_UP,
    ON_DRAW, ON_DRAW_GUI, ON_DRAW_BEGIN, ON_DRAW_END, ON_GUI_BEGIN, ON_GUI_END, ON_PRE_DRAW, ON_POST_DRAW,
    ON_COLLISION, EVENT_KINDS
};
const EventDescription kEvents[] = {
    {0, 0, ON_CREATE},      {1, 0, ON_DESTROY},    {3, 0, ON_STEP},         {7, 4, ON_ROOM_START},
    {7, 5, ON_ROOM_END},    {7, 3, ON_GAME_END},   {12, 0, ON_CLEAN_UP},    {8, 0, ON_DRAW},
    {8, 64, ON_DRAW_GUI},   {8, 72, ON_DRAW_BEGIN}, {8, 73, ON_DRAW_END},   {8, 74, ON_GUI_BEGIN},
    {8, 75, ON_GUI_END},    {8, 76, ON_PRE_DRAW},  {8, 77, ON_POST_DRAW}};

// Scripts the layers' begin and end scripts may name: they only count.
constexpr int32_t SCRIPTS = 2;

const char* const kLayerNames[] = {"A", "B", "K4", "C", "Back", "Assets", "F"};
constexpr int32_t kLayerIds[] = {11, 12, 13, 14, 15, 21, 22, 23, 41, 999};
constexpr double kDepths[] = {-10, -5, 0, 5, 10, 7.5, -0.9, 150.7, 20, -20};

RoomLayerDescription InstanceLayer(const char* name, int32_t id, int32_t depth, std::vector<int32_t> ids)
{
    RoomLayerDescription l;
    l.name = name;
    l.id = id;
    l.depth = depth;
    l.instanceIds = std::move(ids);
    return l;
}

ObjectDescription Body(const char* name, float density, float width, float height)
{
    std::vector<EventDescription> events(std::begin(kEvents), std::end(kEvents));
    // Each body collides with the other.
    events.push_back({4, density > 0 ? OBJ_FLOOR : OBJ_BALL, ON_COLLISION});
    // A body is made only for an instance with a sprite.
    ObjectDescription d = RunGame::Object(name, events, -1, 0);
    d.physicsEnabled = true;
    d.physicsShape = 1;
    d.density = density;
    d.shapePoints = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    return d;
}

// room0: not kept; room1: kept; room2: not kept, no layers; room3: kept, its
// one layer of room0's "A" id; room4: not kept, a physics world with a floor
// and two balls, one falling onto it from high above (for its first hundreds
// of steps), one resting on it, on one layer. Placed: room0 100001 (obj_a) and 100002 (obj_p) on
// A, 100003 (obj_b) on B, and a sprite and a tile on Assets; room1 100004
// (obj_a) and 100005 (obj_p) on A, 100006 (obj_b) on B; room4 100007
// (floor), 100008 and 100009 (balls) on F.
ArchiveDescription Game(bool layers)
{
    std::vector<ObjectDescription> objects;
    for (int32_t o = 0; o < OBJ_BALL; ++o) {
        ObjectDescription d =
            RunGame::Object(kObjectNames[o], std::vector<EventDescription>(std::begin(kEvents), std::end(kEvents)));
        d.persistent = o == OBJ_P;
        objects.push_back(d);
    }
    objects.push_back(Body("obj_ball", 1.0f, 8, 8));
    objects.push_back(Body("obj_floor", 0.0f, 64, 8));

    RoomDescription home =
        RunGame::Room("room0", {RunGame::Placed(OBJ_A, 100001, 10, 10), RunGame::Placed(OBJ_P, 100002, 20, 10),
                                RunGame::Placed(OBJ_B, 100003)});
    home.layers = {InstanceLayer("A", 11, 0, {100001, 100002}), InstanceLayer("B", 12, 10, {100003}),
                   InstanceLayer("C", 13, -10, {})};
    RoomLayerDescription back;
    back.name = "Back";
    back.id = 14;
    back.type = 1;
    back.depth = 100;
    home.layers.push_back(back);
    RoomLayerDescription assets;
    assets.name = "Assets";
    assets.id = 15;
    assets.type = 3;
    assets.depth = 20;
    RoomLayerTileDescription tile;
    tile.sprite = 0;
    tile.width = tile.height = 8;
    assets.tiles.push_back(tile);
    RoomLayerSpriteDescription sprite;
    sprite.name = "spr";
    sprite.sprite = 0;
    assets.sprites.push_back(sprite);
    home.layers.push_back(assets);

    RoomDescription kept =
        RunGame::Room("room1", {RunGame::Placed(OBJ_A, 100004, 30, 30), RunGame::Placed(OBJ_P, 100005, 40, 30),
                                RunGame::Placed(OBJ_B, 100006)});
    kept.persistent = true;
    kept.layers = {InstanceLayer("A", 21, 0, {100004, 100005}), InstanceLayer("B", 22, 10, {100006}),
                   InstanceLayer("K4", 23, 5, {})};
    RoomDescription away = RunGame::Room("room2");
    RoomDescription other = RunGame::Room("room3");
    other.persistent = true;
    other.layers = {InstanceLayer("A", 11, 0, {})};
    RoomDescription physics = RunGame::Room("room4", {RunGame::Placed(OBJ_FLOOR, 100007, 0, 48),
                                                      RunGame::Placed(OBJ_BALL, 100008, 20, -400),
                                                      RunGame::Placed(OBJ_BALL, 100009, 40, 40)});
    physics.layers = {InstanceLayer("F", 41, 0, {100007, 100008, 100009})};
    physics.physicsWorld = true;
    physics.speed = 60;
    physics.gravityY = 10.0f;
    physics.pixelsToMetres = 0.1f;
    std::vector<RoomDescription> rooms = {home, kept, away, other, physics};
    for (RoomDescription& r : rooms) {
        // Without layers, as a game of that mode is made, rooms carry no layer records.
        if (layers) r.flags = 2u << 16;
        else r.layers.clear();
        r.width = r.height = 64;
    }
    std::vector<std::string> scripts = {"scr_layer_begin", "scr_layer_end"};
    ArchiveDescription game = RunGame::Game(objects, rooms, scripts);
    game.header.lastInstanceId = 100010;
    if (layers) game.header.major = 2;
    return game;
}

// ---- Values of the arguments ------------------------------------------------------------------

RValue Real(double d) { return Value_Real(d); }
RValue Text(const char* text)
{
    RValue v = Value_Undefined();
    Value_SetString(&v, text);
    return v;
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

// The room the layer built-ins act on (layer_set_target_room).
CRoomData* LayerRoom() { return Layer_GetTargetRoom(); }

// A layer argument: self's layer, a layer of the room the layer built-ins
// act on by id or name, or an id it may lack. (A name it lacks ends the game
// in instance_create_layer.)
RValue PickLayer(Input& in, const CInstance* self)
{
    const uint8_t b = in.Byte();
    CRoomData* room = LayerRoom();
    if ((b & 7) == 7 && self && self->onLayer) return Real(self->layerId);
    if (b & 1) {
        const char* name = kLayerNames[(b >> 1) % std::size(kLayerNames)];
        if (Layer_FindByName(room, name)) return Text(name);
    }
    if (room && room->layers && (b & 2)) {
        int32_t n = (b >> 2) % (room->layers->count ? room->layers->count : 1);
        for (CRoomLayer* l = room->layers->head; l; l = l->next)
            if (n-- == 0) return Real(l->id);
    }
    return Real(kLayerIds[(b >> 2) % std::size(kLayerIds)]);
}

// An element id: one of a layer of the room the layer built-ins act on
// (self's own often), or one it lacks.
double PickElement(Input& in, const CInstance* self)
{
    const uint8_t b = in.Byte();
    CRoomData* room = LayerRoom();
    if ((b & 3) == 3 && self && room == ActiveRoom && room && room->layers)
        if (const auto* e = static_cast<const CLayerElement*>(room->layers->instanceElementMap.Get(self->id)))
            return e->id;
    if ((b & 15) == 14 || !room || !room->layers) return 1 << 30;
    std::vector<int32_t> ids;
    for (const CRoomLayer* l = room->layers->head; l; l = l->next)
        for (const CLayerElement* e = l->elementsHead; e; e = e->next) ids.push_back(e->id);
    return ids.empty() ? -1 : ids[(b >> 2) % ids.size()];
}

double PickDepth(Input& in) { return kDepths[in.Pick(std::size(kDepths))]; }

// A target of the instance built-ins: an object, one of the room's
// instances, self, all, or an id nobody has.
double PickTarget(Input& in, const CInstance* self)
{
    const uint8_t b = in.Byte();
    switch (b % 8) {
    case 0: return -3;
    case 1: return self ? self->id : -3;
    case 2:
    case 3: return (b >> 3) % OBJECTS;
    case 4: return 100000 + (b >> 3);
    default: {
        const std::vector<CInstance*> all = RoomInstances();
        return all.empty() ? -3 : all[(b >> 3) % all.size()]->id;
    }
    }
}

// The buffer a save went into, for a later load.
int32_t savedState = -1;

// One argument of the kind the letter names.
RValue Argument(char kind, Input& in, CInstance* self)
{
    static constexpr double kReals[] = {-1, -0.5, 0, 0.25, 0.5, 1, 2, 3};
    static constexpr double kColours[] = {0, 16777215, 255, -1};
    static constexpr double kWords[] = {0, 1, 2, 3, 1 | (1 << 28), 2 | (1 << 29), 3 | (1 << 30), 524287};
    switch (kind) {
    case 'L': return PickLayer(in, self);
    case 'E': return Real(PickElement(in, self));
    case 'I': {
        CInstance* i = PickInstance(in);
        return Real(i ? i->id : 100000);
    }
    case 'T': return Real(PickTarget(in, self));
    case 'O': return Real(in.Pick(OBJECTS));
    case 'D': return Real(PickDepth(in));
    case 'R': {
        // Mostly a room of the game: one it lacks ends the game.
        const uint8_t b = in.Byte();
        if ((b & 31) == 31) return Real((b & 32) ? -1 : Room_Count());
        return Real(int32_t((b >> 5) % uint32_t(Room_Count())));
    }
    case 'S': return Real(int32_t(in.Pick(3)) - 1);
    case 'P': return Real(int32_t(in.Pick(5)) - 1);
    case 'Y': return Real(int32_t(in.Pick(4)) - 1);
    case 'M': return Real(in.Pick(3));
    case 'F': return Real(in.Pick(4));
    case 'J': return Real(in.Pick(3));
    case 'X': return Real(in.Pick(64));
    case 'N': return Real(in.Pick(8));
    case 'n': return Real(kReals[in.Pick(std::size(kReals))]);
    case 'b': return Real(in.Pick(2));
    case 'C': return Real(kColours[in.Pick(std::size(kColours))]);
    case 'W': return Real(kWords[in.Pick(std::size(kWords))]);
    case 'K': return Real(int32_t(in.Pick(SCRIPTS + 1)) - 1);
    case 'A': return Text(kLayerNames[in.Pick(std::size(kLayerNames))]);
    case 'U': return Real(savedState);
    case 'Z': return Real(0);
    case 'G': return Text(in.Pick(2) ? "room_layers.sav" : "room_layers_other.sav");
    default: return Value_Undefined();
    }
}

// ---- Built-ins --------------------------------------------------------------------------------

// A built-in and the kinds of its arguments (Argument's letters). Those that
// need a body or a world are called only where the played room has a world.
struct BuiltinRow {
    const char* name;
    const char* arguments;
    bool physics = false;
};

const BuiltinRow kBuiltins[] = {
    // Rooms and the game.
    {"room_goto", "R"}, {"room_goto_next", ""}, {"room_goto_previous", ""}, {"room_restart", ""},
    {"room_set_persistent", "Rb"}, {"room_duplicate", "R"}, {"room_assign", "RR"}, {"room_instance_add", "RXXO"},
    {"room_instance_clear", "R"}, {"room_exists", "R"}, {"room_get_name", "R"}, {"room_next", "R"},
    {"room_previous", "R"}, {"game_restart", ""}, {"game_save", "G"}, {"game_load", "G"},
    {"game_save_buffer", "U"}, {"game_load_buffer", "U"}, {"room_add", ""}, {"room_name", "R"},
    {"room_get_camera", "RN"}, {"room_get_viewport", "RN"}, {"room_set_camera", "RNN"}, {"room_set_caption", "RA"},
    {"room_set_width", "RX"}, {"room_set_height", "RX"}, {"room_set_view_enabled", "Rb"},
    {"room_set_view", "RNbXXXXXXXXNNnnT"}, {"room_set_viewport", "RNbXXXX"}, {"room_set_background_colour", "RCb"},
    {"room_set_background_color", "RCb"}, {"room_set_background", "RNbbSXXbbnnn"}, {"room_tile_add", "RSXXXXXXD"},
    {"room_tile_add_ext", "RSXXXXXXDnnn"}, {"room_tile_clear", "R"},
    // Instances.
    {"instance_create", "XXO"}, {"instance_create_depth", "XXDO"}, {"instance_create_layer", "XXLO"},
    {"instance_create_layer", "XXLO"}, {"instance_copy", "b"}, {"instance_change", "Ob"}, {"instance_destroy", ""},
    {"instance_destroy", "T"}, {"instance_destroy", "Tb"}, {"instance_exists", "T"}, {"instance_number", "O"},
    {"instance_find", "ON"}, {"instance_position", "XXT"}, {"instance_nearest", "XXT"}, {"instance_furthest", "XXT"},
    {"instance_place", "XXT"}, {"instance_id_get", "N"}, {"position_destroy", "XX"}, {"position_change", "XXOb"},
    {"instance_deactivate_all", "b"}, {"instance_deactivate_object", "T"}, {"instance_deactivate_object", "T"},
    {"instance_deactivate_region", "XXXXbb"}, {"instance_activate_all", ""}, {"instance_activate_object", "T"},
    {"instance_activate_region", "XXXXb"},
    // Layers.
    {"layer_get_id", "A"}, {"layer_get_id_at_depth", "D"}, {"layer_get_depth", "L"}, {"layer_create", "DA"},
    {"layer_create", "D"}, {"layer_destroy", "L"}, {"layer_destroy", "L"}, {"layer_destroy_instances", "L"},
    {"layer_add_instance", "LI"}, {"layer_add_instance", "LI"}, {"layer_has_instance", "LI"},
    {"layer_set_visible", "Lb"}, {"layer_get_visible", "L"}, {"layer_exists", "L"}, {"layer_x", "Ln"},
    {"layer_y", "Ln"}, {"layer_get_x", "L"}, {"layer_get_y", "L"}, {"layer_hspeed", "Ln"}, {"layer_vspeed", "Ln"},
    {"layer_get_hspeed", "L"}, {"layer_get_vspeed", "L"}, {"layer_script_begin", "LK"}, {"layer_script_end", "LK"},
    {"layer_get_script_begin", "L"}, {"layer_get_script_end", "L"}, {"layer_get_shader", "L"},
    {"layer_set_target_room", "R"}, {"layer_get_target_room", ""}, {"layer_reset_target_room", ""},
    {"layer_reset_target_room", ""}, {"layer_get_all", ""}, {"layer_get_all_elements", "L"}, {"layer_get_name", "L"},
    {"layer_depth", "LD"}, {"layer_depth", "LD"}, {"layer_get_element_layer", "E"}, {"layer_get_element_type", "E"},
    {"layer_element_move", "EL"}, {"layer_element_move", "EL"}, {"layer_force_draw_depth", "bD"},
    {"layer_is_draw_depth_forced", ""}, {"layer_get_forced_depth", ""}, {"instance_activate_layer", "L"},
    {"instance_deactivate_layer", "L"}, {"layer_instance_get_instance", "E"},
    // Background and sprite elements.
    {"layer_background_get_id", "L"}, {"layer_background_exists", "LE"}, {"layer_background_create", "LS"},
    {"layer_background_destroy", "E"}, {"layer_background_visible", "Eb"}, {"layer_background_change", "ES"},
    {"layer_background_htiled", "Eb"}, {"layer_background_vtiled", "Eb"}, {"layer_background_xscale", "En"},
    {"layer_background_yscale", "En"}, {"layer_background_blend", "EC"}, {"layer_background_alpha", "En"},
    {"layer_background_index", "En"}, {"layer_background_speed", "En"}, {"layer_background_get_visible", "E"},
    {"layer_background_get_sprite", "E"}, {"layer_background_get_htiled", "E"}, {"layer_background_get_vtiled", "E"},
    {"layer_background_get_xscale", "E"}, {"layer_background_get_yscale", "E"}, {"layer_background_get_blend", "E"},
    {"layer_background_get_alpha", "E"}, {"layer_background_get_index", "E"}, {"layer_background_get_speed", "E"},
    {"layer_sprite_get_id", "LA"}, {"layer_sprite_exists", "LE"}, {"layer_sprite_create", "LXXS"},
    {"layer_sprite_destroy", "E"}, {"layer_sprite_destroy", "E"}, {"layer_sprite_change", "ES"},
    {"layer_sprite_index", "En"}, {"layer_sprite_speed", "En"}, {"layer_sprite_xscale", "En"},
    {"layer_sprite_yscale", "En"}, {"layer_sprite_angle", "En"}, {"layer_sprite_blend", "EC"},
    {"layer_sprite_alpha", "En"}, {"layer_sprite_x", "EX"}, {"layer_sprite_y", "EX"}, {"layer_sprite_get_sprite", "E"},
    {"layer_sprite_get_index", "E"}, {"layer_sprite_get_speed", "E"}, {"layer_sprite_get_xscale", "E"},
    {"layer_sprite_get_yscale", "E"}, {"layer_sprite_get_angle", "E"}, {"layer_sprite_get_blend", "E"},
    {"layer_sprite_get_alpha", "E"}, {"layer_sprite_get_x", "E"}, {"layer_sprite_get_y", "E"},
    // Tilemaps and tiles.
    {"layer_tilemap_get_id", "L"}, {"layer_tilemap_exists", "LE"}, {"layer_tilemap_create", "LXXSNN"},
    {"layer_tilemap_destroy", "E"}, {"layer_tilemap_destroy", "E"}, {"tilemap_tileset", "ES"}, {"tilemap_x", "En"},
    {"tilemap_y", "En"}, {"tilemap_set", "EWNN"}, {"tilemap_set_at_pixel", "EWXX"}, {"tilemap_get_tileset", "E"},
    {"tilemap_get_tile_width", "E"}, {"tilemap_get_tile_height", "E"}, {"tilemap_get_width", "E"},
    {"tilemap_get_height", "E"}, {"tilemap_get_x", "E"}, {"tilemap_get_y", "E"}, {"tilemap_get", "ENN"},
    {"tilemap_get_at_pixel", "EXX"}, {"tilemap_get_cell_x_at_pixel", "EXX"}, {"tilemap_get_cell_y_at_pixel", "EXX"},
    {"tilemap_clear", "EW"}, {"draw_tilemap", "EXX"}, {"draw_tile", "SWNXX"}, {"tilemap_set_global_mask", "C"},
    {"tilemap_get_global_mask", ""}, {"tilemap_set_mask", "EC"}, {"tilemap_get_mask", "E"},
    {"tilemap_get_frame", "E"}, {"tile_set_empty", "W"}, {"tile_set_index", "WN"}, {"tile_set_flip", "Wb"},
    {"tile_set_mirror", "Wb"}, {"tile_set_rotate", "Wb"}, {"tile_get_empty", "W"}, {"tile_get_index", "W"},
    {"tile_get_flip", "W"}, {"tile_get_mirror", "W"}, {"tile_get_rotate", "W"}, {"layer_tile_exists", "E"},
    {"layer_tile_exists", "LE"}, {"layer_tile_create", "LXXSNNNN"}, {"layer_tile_destroy", "E"},
    {"layer_tile_destroy", "E"}, {"layer_tile_change", "ES"}, {"layer_tile_xscale", "En"},
    {"layer_tile_yscale", "En"}, {"layer_tile_blend", "EC"}, {"layer_tile_alpha", "En"}, {"layer_tile_x", "EX"},
    {"layer_tile_y", "EX"}, {"layer_tile_region", "ENNNN"}, {"layer_tile_visible", "Eb"},
    {"layer_tile_get_sprite", "E"}, {"layer_tile_get_xscale", "E"}, {"layer_tile_get_yscale", "E"},
    {"layer_tile_get_blend", "E"}, {"layer_tile_get_alpha", "E"}, {"layer_tile_get_x", "E"},
    {"layer_tile_get_y", "E"}, {"layer_tile_get_region", "E"}, {"layer_tile_get_visible", "E"},
    // Particle systems, emitters and types.
    {"part_system_create", ""}, {"part_system_create", ""}, {"part_system_create_layer", "Lb"},
    {"part_system_create_layer", "Lb"}, {"part_system_get_layer", "P"}, {"part_system_layer", "PL"},
    {"part_system_layer", "PL"}, {"part_system_destroy", "P"}, {"part_system_exists", "P"},
    {"part_system_clear", "P"}, {"part_system_draw_order", "Pb"}, {"part_system_depth", "PD"},
    {"part_system_depth", "PD"}, {"part_system_position", "PXX"}, {"part_system_automatic_update", "Pb"},
    {"part_system_automatic_draw", "Pb"}, {"part_system_update", "P"}, {"part_system_drawit", "P"},
    {"part_particles_create", "PXXYN"}, {"part_particles_clear", "P"}, {"part_particles_count", "P"},
    {"part_emitter_create", "P"}, {"part_emitter_destroy", "PM"}, {"part_emitter_destroy_all", "P"},
    {"part_emitter_exists", "PM"}, {"part_emitter_clear", "PM"}, {"part_emitter_region", "PMXXXXNN"},
    {"part_emitter_burst", "PMYN"}, {"part_emitter_stream", "PMYN"}, {"part_type_create", ""},
    {"part_type_destroy", "Y"}, {"part_type_life", "YNN"}, {"part_type_shape", "YN"},
    // Physics.
    {"physics_world_gravity", "nn", true}, {"physics_world_update_speed", "N", true},
    {"physics_world_update_iterations", "N", true}, {"physics_pause_enable", "b", true},
    {"physics_fixture_create", "", true}, {"physics_fixture_set_box_shape", "FXX", true},
    {"physics_fixture_set_circle_shape", "FX", true}, {"physics_fixture_set_density", "Fn", true},
    {"physics_fixture_set_awake", "Fb", true}, {"physics_fixture_set_kinematic", "F", true},
    {"physics_fixture_bind", "FT", true}, {"physics_fixture_bind_ext", "FTXX", true},
    {"physics_fixture_delete", "F", true}, {"physics_apply_angular_impulse", "n", true},
    {"physics_apply_torque", "n", true}, {"physics_test_overlap", "XXNT", true},
    {"physics_remove_fixture", "TN", true}, {"physics_joint_distance_create", "IIXXXXb", true},
    {"physics_joint_weld_create", "IIXXNNNb", true}, {"physics_joint_delete", "J", true},
    {"physics_joint_get_value", "JN", true}, {"physics_mass_properties", "nXXn", true},
    {"physics_world_create", "n", true}, {"physics_world_draw_debug", "N", true}, {"physics_draw_debug", "", true},
    {"physics_fixture_add_point", "FXX", true}, {"physics_fixture_set_polygon_shape", "F", true},
    {"physics_fixture_set_chain_shape", "Fb", true}, {"physics_fixture_set_edge_shape", "FXXXX", true},
    {"physics_fixture_set_friction", "Fn", true}, {"physics_fixture_set_restitution", "Fn", true},
    {"physics_fixture_set_collision_group", "FN", true}, {"physics_fixture_set_sensor", "Fb", true},
    {"physics_fixture_set_linear_damping", "Fn", true}, {"physics_fixture_set_angular_damping", "Fn", true},
    {"physics_joint_rope_create", "IIXXXXXb", true}, {"physics_joint_revolute_create", "IIXXnnbnnbb", true},
    {"physics_joint_prismatic_create", "IIXXnnnnbnnbb", true}, {"physics_joint_pulley_create", "IIXXXXXXXXnb", true},
    {"physics_joint_wheel_create", "IIXXnnbnnnnb", true}, {"physics_joint_gear_create", "IIJJn", true},
    {"physics_joint_friction_create", "IIXXnnb", true}, {"physics_joint_enable_motor", "Jb", true},
    {"physics_joint_set_value", "JNn", true},
};
constexpr uint32_t BUILTINS = uint32_t(std::size(kBuiltins));

// Those that change what the rooms' invariants are about (rooms, instances
// and their activation, layers and elements, particle systems, saves): half
// the calls are of one of these, so that a few bytes reach their meetings.
const char* const kChanging[] = {
    "room_goto", "room_restart", "room_set_persistent", "room_duplicate", "room_assign", "game_save_buffer",
    "game_load_buffer", "game_save", "game_load", "instance_create_depth", "instance_create_layer", "instance_copy",
    "instance_change", "instance_destroy", "instance_deactivate_all", "instance_deactivate_object",
    "instance_deactivate_region", "instance_activate_all", "instance_activate_object", "instance_activate_region",
    "layer_create", "layer_destroy", "layer_destroy_instances", "layer_add_instance", "layer_depth",
    "layer_element_move", "instance_activate_layer", "instance_deactivate_layer", "layer_set_visible",
    "layer_set_target_room", "layer_reset_target_room", "layer_background_destroy", "layer_sprite_destroy",
    "layer_tilemap_destroy", "layer_tile_destroy", "layer_sprite_create", "layer_tile_create", "part_system_create",
    "part_system_create_layer", "part_system_layer", "part_system_depth", "part_system_clear", "part_system_destroy",
    "part_particles_create", "part_emitter_stream"};

// The rows of those, every form of each.
const std::vector<const BuiltinRow*>& ChangingRows()
{
    static const std::vector<const BuiltinRow*> rows = [] {
        std::vector<const BuiltinRow*> out;
        for (const BuiltinRow& row : kBuiltins)
            for (const char* name : kChanging)
                if (std::string(row.name) == name) out.push_back(&row);
        return out;
    }();
    return rows;
}

const BuiltinRow& PickBuiltin(Input& in)
{
    const uint8_t b = in.Byte();
    const std::vector<const BuiltinRow*>& changing = ChangingRows();
    if (b & 1) return *changing[(b >> 1) % changing.size()];
    return kBuiltins[in.Byte() % BUILTINS];
}

// An instance's element moved onto a dynamic layer takes it, depth aside;
// as a game would, the instance takes the layer's depth, which a dynamic
// layer stands for.
void TakeMovedLayersDepth(const RValue& element)
{
    static const int depth = BuiltinVariable_Find("depth");
    CRoomLayer* layer = nullptr;
    CLayerElement* e = Layer_FindElement(ActiveRoom, int32_t(Value_ToReal(const_cast<RValue*>(&element))), &layer);
    if (!e || !layer || !layer->dynamic || e->kind != LAYER_ELEMENT_INSTANCE) return;
    if (CInstance* i = static_cast<CInstanceElement*>(e)->instance) Variable_SetBuiltinReal(i, depth, layer->depth);
}

// The saves a room with a physics world refuses, ending the game.
bool RefusedHere(const BuiltinRow& row)
{
    return ActiveRoom && ActiveRoom->physicsWorld &&
           (std::strcmp(row.name, "game_save") == 0 || std::strcmp(row.name, "game_save_buffer") == 0);
}

void CallBuiltin(const BuiltinRow& row, Input& in, CInstance* self)
{
    if (row.physics && !(ActiveRoom && ActiveRoom->physicsWorld)) return;
    if (RefusedHere(row)) return;
    std::vector<RValue> args;
    for (const char* k = row.arguments; *k; ++k) args.push_back(Argument(*k, in, self));
    Note(std::string(row.name) + (self ? " by " + std::to_string(self->id) : ""));
    const int index = Code_Function_Find(row.name);
    if (index >= 0) {
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue result = Value_Undefined();
        Builtin_CallByIndex(self, self, &result, int(pointers.size()), index, pointers.data());
        Value_Clear(&result);
        if (std::strcmp(row.name, "layer_element_move") == 0) TakeMovedLayersDepth(args[0]);
    }
    for (RValue& a : args) Value_Clear(&a);
}

// An instance variable set: depth, layer, persistent, visible, and its
// place (of an awake one: a script moving a sleeper moves it).
void SetVariable(CInstance* self, Input& in)
{
    static const int depth = BuiltinVariable_Find("depth");
    static const int layer = BuiltinVariable_Find("layer");
    static const int persistent = BuiltinVariable_Find("persistent");
    static const int visible = BuiltinVariable_Find("visible");
    static const int x = BuiltinVariable_Find("x");
    const uint32_t which = in.Pick(6);
    if (!self) return;
    Note("set " + std::to_string(which) + " of " + std::to_string(self->id));
    switch (which) {
    case 0:
    case 1: Variable_SetBuiltinReal(self, depth, PickDepth(in)); break;
    case 2: {
        RValue l = PickLayer(in, self);
        // A name reads as no id (0): the variable takes numbers.
        Variable_SetBuiltinReal(self, layer, Value_Kind(&l) == VALUE_STRING ? 0 : Value_ToReal(&l));
        Value_Clear(&l);
        break;
    }
    case 3: Variable_SetBuiltinReal(self, persistent, in.Pick(2)); break;
    case 4: Variable_SetBuiltinReal(self, visible, in.Pick(4) != 0); break;
    case 5:
        if (!self->deactivated) Variable_SetBuiltinReal(self, x, in.Pick(64));
        break;
    default: break;
    }
}

// ---- Acts: an instance's, from an op or an armed event ------------------------------------

// What an event armed to act does, with the bytes its arguments take; it
// acts the number of times given, on the instances of its object whose event
// comes.
struct Armed {
    int32_t times = 0;
    uint8_t bytes[8] = {};
};
Armed armed[OBJECTS][EVENT_KINDS];

void Arm(Input& in);

// An act of an instance (or of none): a built-in, a variable, or an event armed.
void Act(Input& in, CInstance* self)
{
    const uint32_t kind = in.Pick(8);
    // An event's act is one of the changing built-ins more often than an op's.
    if (kind < 2) CallBuiltin(*ChangingRows()[in.Byte() % ChangingRows().size()], in, self);
    else if (kind < 5) CallBuiltin(PickBuiltin(in), in, self);
    else if (kind < 7) SetVariable(self, in);
    else Arm(in);
}

// The events an arm picks from: the moments rooms and instances pass through
// (where the room, layer and save rules meet) more often than each draw kind.
constexpr EventKind kArmed[] = {ON_CREATE,     ON_DESTROY,    ON_DESTROY,   ON_STEP,       ON_ROOM_START,
                                ON_ROOM_START, ON_ROOM_END,   ON_ROOM_END,  ON_ROOM_END,   ON_GAME_END,
                                ON_GAME_END,   ON_CLEAN_UP,   ON_CLEAN_UP,  ON_CLEAN_UP,   ON_DRAW,
                                ON_DRAW,       ON_DRAW_GUI,   ON_DRAW_BEGIN, ON_DRAW_END,  ON_GUI_BEGIN,
                                ON_GUI_END,    ON_PRE_DRAW,   ON_POST_DRAW, ON_COLLISION,  ON_COLLISION};

void Arm(Input& in)
{
    const uint32_t object = in.Pick(OBJECTS);
    Armed& a = armed[object][kArmed[in.Pick(std::size(kArmed))]];
    a.times = 1 + int32_t(in.Pick(3));
    for (uint8_t& b : a.bytes) b = in.Byte();
    Note("armed");
}

// A fatal error ends the program: it ends the play. ROOM_LAYERS_FATAL=1
// prints each (an argument of the wrong kind wastes the rest of a play).
bool fatalSeen = false;
void OnError(const char* message, bool fatal)
{
    static const bool show = std::getenv("ROOM_LAYERS_FATAL") != nullptr;
    if (!fatal) return;
    if (show)
        std::fprintf(stderr, "fatal after %s\n%s\n",
                     Trace().substr(Trace().size() > 200 ? Trace().size() - 200 : 0).c_str(), message);
    fatalSeen = true;
}

bool Playing() { return GameRunning && !ErrorQuitting && !fatalSeen && PendingRoomCode > -100; }

void OnEvent(int32_t kind, CInstance* self)
{
    RoomWatch_Event(self, EventType, EventNumber);
    if (!self || self->object_index < 0 || self->object_index >= OBJECTS) return;
    Armed& a = armed[self->object_index][kind];
    if (a.times <= 0 || !Playing()) return;
    --a.times;
    Note("event " + std::to_string(kind) + " of " + std::to_string(self->id));
    Input args{a.bytes, sizeof a.bytes};
    Act(args, self);
}

// ---- Ops of the game as a whole ---------------------------------------------------------------

void Step()
{
    Note("step");
    // The null device keeps every call of a frame: only this frame's.
    if (auto* device = dynamic_cast<NullDevice*>(GfxDevice)) device->ClearLog();
    Run_FrameTick();
}

void Op(Input& in)
{
    const uint32_t kind = in.Pick(32);
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3: Step(); break;
    case 4: {
        const uint32_t n = 2 + in.Pick(6);
        for (uint32_t k = 0; k < n && Playing(); ++k) Step();
        break;
    }
    case 5:
    case 6: {
        const int32_t room = int32_t(in.Pick(uint32_t(Room_Count())));
        Note("goto " + std::to_string(room));
        RunCmd_GotoRoom(room);
        Step();
        break;
    }
    case 7: Note("restart room"); RunCmd_RestartRoom(); Step(); break;
    case 8:
        if (in.Pick(4) == 0) {
            Note("restart game");
            RunCmd_RestartGame();
            Step();
        }
        break;
    case 9: {
        // A save now, loaded now or later.
        if (RefusedHere({"game_save_buffer", "U"})) break;
        if (savedState >= 0) Buffer_Free(savedState);
        savedState = Buffer_Create(1024, BUFFER_GROW, 1);
        Note("save");
        CallBuiltin({"game_save_buffer", "U"}, in, nullptr);
        break;
    }
    case 10: {
        if (savedState < 0) break;
        Note("load");
        CallBuiltin({"buffer_seek", "UZZ"}, in, nullptr);
        CallBuiltin({"game_load_buffer", "U"}, in, nullptr);
        Step();
        break;
    }
    case 11: {
        static const int roomPersistent = BuiltinVariable_Find("room_persistent");
        Note("room_persistent");
        Variable_SetBuiltinReal(nullptr, roomPersistent, in.Pick(2));
        break;
    }
    case 12:
    case 13:
    case 14: Arm(in); break;
    case 15:
    case 16: SetVariable(PickInstance(in), in); break;
    default: {
        // A built-in, of an instance of the room or of none.
        CInstance* self = in.Pick(2) ? PickInstance(in) : nullptr;
        CallBuiltin(PickBuiltin(in), in, self);
        break;
    }
    }
}

std::filesystem::path& SaveArea()
{
    static std::filesystem::path area;
    return area;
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
        for (int32_t code = 0; code < EVENT_KINDS; ++code)
            RunGame::Handlers()[size_t(code)] = [code](CInstance* self, CInstance*) { OnEvent(code, self); };
        for (int32_t s = 0; s < SCRIPTS; ++s)
            RunGame::Handlers()[size_t(RunGame::SCRIPT_FIRST + s)] = [](CInstance*, CInstance*) {};
        RunGame::Recording() = false;
        Error_SetReportHook(&OnError);
        // Saves go to a folder of the target's own, emptied before each input
        // (a file an input saved would change the next input's play).
        SaveArea() = std::filesystem::temp_directory_path() / ("room_layers_" + std::to_string(getpid()));
        std::filesystem::create_directories(SaveArea());
        static const std::string prefix = SaveArea().string() + "/";
        Runner_SetSaveAreaPrefix(prefix.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(SaveArea(), ignored);
        });
        // The draw stage runs on the null device, as a game's does on its window.
        Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
        if (!GR_D3D_Init(nullptr, 64, 64, 0)) std::abort();
    }
};

constexpr int32_t OPS = 160;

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
    fatalSeen = false;
    // What a run leaves set for the next: one input plays the same alone or after others.
    for (const auto& file : std::filesystem::directory_iterator(SaveArea())) std::filesystem::remove_all(file);
    LayerTargetRoomIndex = -1;
    LastNewLayerId = 0;
    MaxArchiveLayerId = 0;
    NextLayerElementId = 0;
    GlobalTileMask = 0x7FFFFFFF;
    ForceLayerDrawDepth = false;
    ForcedLayerDrawDepth = 0;
    const int32_t builtins = BuiltinTable.count;
    // The handlers stay: the load keeps those installed.
    if (!RunGame::Load(Game(layers))) std::abort();
    // Sprite 0, an 8 x 8 square: the bodies', the tiles' and the sprite elements'.
    RunGame::AddSprite(8, 8);
    Game_RegisterBuiltins();
    Resource_RegisterBuiltins();
    Particle_RegisterBuiltins();
    Physics_RegisterBuiltins();
    Layers_RegisterBuiltins();
    Buffer_Manager_Register();
    GameSave_InstallServices();
    RoomWatch_Start();
    Run_Start();
    Verify("the start");
    for (int32_t ops = 0; ops < OPS && Playing(); ++ops) {
        Op(in);
        if (Playing()) Verify("an op");
    }
    if (!ErrorQuitting && !fatalSeen) {
        // Ended by the game or not, it finishes as the program finishes it.
        Note("game end");
        Run_FinishGame();
        Verify("the game's end");
    }
    RoomWatch_Stop();
    GameLoad_Reset();
    Buffer_FreeAll();
    for (auto& object : armed)
        for (Armed& a : object) a = Armed{};
    // The game goes, its handlers stay for the next input.
    RunGame::Free();
    Physics_FreeAll();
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
