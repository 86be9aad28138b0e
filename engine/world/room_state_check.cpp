// The check of the rooms' invariants (room_state_check.h). It reads what the
// room lists (instance.cpp), the room switch (room_switch.cpp) and the layer
// system (engine/assets/layers.cpp, layer_instances.cpp, layer_rooms.cpp)
// write, as they write it, and changes nothing.
#include "engine/world/room_state_check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/layers.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/physics_object.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_state.h"

namespace {

class Check {
public:
    // Records the first fault; answers false so that callers can stop.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!fault.empty()) return false;
        char text[512];
        std::va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        fault = text;
        return false;
    }
    bool Ok() const { return fault.empty(); }
    std::string fault;
};

// A room as the messages name it.
struct RoomName {
    char text[48];
    RoomName(int32_t index, bool current)
    {
        std::snprintf(text, sizeof text, "room %d (%s)", index, current ? "played" : "kept");
    }
};

// The instances of one of a room's lists, each link, the list it records and
// the count checked.
bool WalkList(Check& c, const char* room, const CRoomData* r, bool deactivatedList, std::vector<CInstance*>& out)
{
    CInstance* head = deactivatedList ? r->deactivatedHead : r->activeHead;
    CInstance* tail = deactivatedList ? r->deactivatedTail : r->activeTail;
    const int32_t count = deactivatedList ? r->deactivatedCount : r->activeCount;
    const char* which = deactivatedList ? "deactivated" : "active";
    const uint8_t mark = deactivatedList ? ROOM_LIST_DEACTIVATED : ROOM_LIST_ACTIVE;
    CInstance* previous = nullptr;
    int32_t n = 0;
    for (CInstance* i = head; i; i = i->roomNext) {
        if (++n > count) return c.Fail("%s: its %s list holds more than its count, %d", room, which, count);
        if (i->roomPrevious != previous)
            return c.Fail("%s: instance %d of its %s list is linked back to another", room, i->id, which);
        if (i->roomList != mark)
            return c.Fail("%s: instance %d of its %s list records another list", room, i->id, which);
        out.push_back(i);
        previous = i;
    }
    if (n != count) return c.Fail("%s: its %s list holds %d, its count says %d", room, which, n, count);
    if (previous != tail) return c.Fail("%s: its %s list ends elsewhere than its tail", room, which);
    return true;
}

// Both lists of a room; no instance twice, no two of one id.
bool WalkRoom(Check& c, const char* room, const CRoomData* r, std::vector<CInstance*>& out)
{
    if (!WalkList(c, room, r, false, out) || !WalkList(c, room, r, true, out)) return false;
    std::unordered_map<int32_t, const CInstance*> byId;
    for (const CInstance* i : out)
        if (!byId.emplace(i->id, i).second) return c.Fail("%s: two instances of id %d", room, i->id);
    return true;
}

// Whether a room's resource holds this element, as its copy took it: an
// instance element of the same element id and instance id (a record the
// archive or layer_add_instance put in the resource, which the room's copy
// keeps whether the instance is made or not).
bool IsResourceRecord(int32_t roomIndex, const CInstanceElement* e)
{
    CRoomData* resource = Room_Get(roomIndex);
    if (!resource || !resource->layers) return false;
    const auto* r = static_cast<const CLayerElement*>(resource->layers->elementMap.Get(e->id));
    return r && r->kind == LAYER_ELEMENT_INSTANCE &&
           static_cast<const CInstanceElement*>(r)->instanceId == e->instanceId;
}

// Whether the watch saw the element copied from a room's resource as the
// room was entered (the resource may have changed since).
bool IsCopiedRecord(const CInstanceElement* e);

struct RoomFacts {
    int32_t index;
    const CRoomData* room;
    bool current;
    std::vector<CInstance*> instances;
};

// The layers of a room: links, counts, depth order, the three id maps and
// the element cache; then what its instance elements name.
bool CheckLayers(Check& c, const char* name, const RoomFacts& facts, const std::unordered_set<int32_t>& livingIds,
                 std::unordered_set<const void*>& ofAnyRoom)
{
    const CRoomLayerList* list = facts.room->layers;
    if (!list) {
        if (LayersMode && facts.current)
            for (const CInstance* i : facts.instances)
                if (!i->destroyed)
                    return c.Fail("%s: %s instance %d on no layer: the room has none", name,
                                  i->deactivated ? "deactivated" : "live", i->id);
        return true;
    }
    std::unordered_set<const CInstance*> ofRoom(facts.instances.begin(), facts.instances.end());
    std::unordered_map<int32_t, const CInstance*> roomIds;
    for (const CInstance* i : facts.instances) roomIds.emplace(i->id, i);

    std::unordered_set<const CRoomLayer*> layers;
    std::unordered_set<const CLayerElement*> elements;
    std::unordered_map<int32_t, const CInstanceElement*> elementOfInstance;
    std::unordered_map<const CInstance*, const CInstanceElement*> boundTo;
    const CRoomLayer* previous = nullptr;
    int32_t layerCount = 0;
    for (const CRoomLayer* l = list->head; l; l = l->next) {
        if (++layerCount > list->count) return c.Fail("%s: its layer list holds more than its count", name);
        if (l->previous != previous) return c.Fail("%s: layer %d is linked back to another", name, l->id);
        if (previous && l->depth < previous->depth)
            return c.Fail("%s: layer %d (depth %d) after layer %d (depth %d)", name, l->id, l->depth, previous->id,
                          previous->depth);
        if (list->layerMap.Get(l->id) != l)
            return c.Fail("%s: layer %d is out of the layer map's reach", name, l->id);
        // A layer or element in two rooms was handed out twice by its pool.
        if (!ofAnyRoom.insert(l).second) return c.Fail("%s: layer %d lies in another room too", name, l->id);
        layers.insert(l);
        if (l->dynamic && l->elementCount == 0) return c.Fail("%s: dynamic layer %d is empty", name, l->id);
        const CLayerElement* before = nullptr;
        int32_t n = 0;
        bool sleepersBegun = false;
        for (const CLayerElement* e = l->elementsHead; e; e = e->next) {
            if (++n > l->elementCount) return c.Fail("%s: layer %d holds more than its count", name, l->id);
            if (e->previous != before || e->layer != l)
                return c.Fail("%s: element %d of layer %d is linked to another", name, e->id, l->id);
            if (!elements.insert(e).second || !ofAnyRoom.insert(e).second)
                return c.Fail("%s: element %d lies twice", name, e->id);
            if (list->elementMap.Get(e->id) != e)
                return c.Fail("%s: element %d of layer %d is out of the element map's reach", name, e->id, l->id);
            before = e;
            const CInstanceElement* ie =
                e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<const CInstanceElement*>(e) : nullptr;
            // Only layers mode keeps them trailing (Layer_UpdateInstanceOrder).
            const bool sleeper = LayersMode && ie && ie->instance && ie->instance->deactivated;
            if (sleepersBegun && !sleeper)
                return c.Fail("%s: element %d of layer %d follows a deactivated instance's", name, e->id, l->id);
            sleepersBegun = sleeper;
            if (!ie) continue;
            if (ie->instanceId < 0) return c.Fail("%s: element %d of layer %d names no instance", name, e->id, l->id);
            if (!elementOfInstance.emplace(ie->instanceId, ie).second)
                return c.Fail("%s: two elements of instance %d", name, ie->instanceId);
            if (list->instanceElementMap.Get(ie->instanceId) != ie)
                return c.Fail("%s: element %d of instance %d is out of the instance element map's reach", name, e->id,
                              ie->instanceId);
            if (const CInstance* i = ie->instance) {
                // Leaving a room unbinds its elements, in either mode.
                if (!facts.current)
                    return c.Fail("%s: element %d is bound to instance %d", name, e->id, ie->instanceId);
                if (!ofRoom.count(i))
                    return c.Fail("%s: element %d of layer %d is bound to no instance of the room", name, e->id, l->id);
                if (i->id != ie->instanceId)
                    return c.Fail("%s: element %d names instance %d but is bound to %d", name, e->id, ie->instanceId,
                                  i->id);
                if (!i->onLayer || i->layerId != l->id)
                    return c.Fail("%s: instance %d, bound to element %d of layer %d, records layer %d%s", name, i->id,
                                  e->id, l->id, i->layerId, i->onLayer ? "" : " off it");
                if (!e->built) return c.Fail("%s: element %d is bound but not built", name, e->id);
                // A dynamic layer is the one of its instances' depth.
                if (l->dynamic && !i->destroyed && std::trunc(double(i->depth)) != double(l->depth))
                    return c.Fail("%s: instance %d of depth %g is on dynamic layer %d of depth %d", name, i->id,
                                  double(i->depth), l->id, l->depth);
                boundTo.emplace(i, ie);
                continue;
            }
            // Unbound: it waits for an instance that lives elsewhere (carried
            // out, asleep in a kept room), for a kept room's own instance, or
            // it is a record of the room's resource.
            const auto here = roomIds.find(ie->instanceId);
            if (here != roomIds.end()) {
                if (facts.current && LayersMode)
                    return c.Fail("%s: instance %d is in the room, but its element %d of layer %d is bound to nothing",
                                  name, ie->instanceId, e->id, l->id);
                continue;
            }
            if (!livingIds.count(ie->instanceId) && !IsResourceRecord(facts.index, ie) && !IsCopiedRecord(ie))
                return c.Fail("%s: element %d of layer %d names instance %d, which lives nowhere", name, e->id, l->id,
                              ie->instanceId);
        }
        if (n != l->elementCount)
            return c.Fail("%s: layer %d holds %d elements, its count says %d", name, l->id, n, l->elementCount);
        if (before != l->elementsTail) return c.Fail("%s: layer %d ends elsewhere than its tail", name, l->id);
        previous = l;
    }
    if (layerCount != list->count) return c.Fail("%s: %d layers, its count says %d", name, layerCount, list->count);
    if (previous != list->tail) return c.Fail("%s: its layer list ends elsewhere than its tail", name);
    if (list->lastElementFound && !elements.count(list->lastElementFound))
        return c.Fail("%s: the element cache holds an element of no layer", name);

    // Every entry of the maps is one of the room's, under its own id.
    const auto eachSlot = [](const CIdMap& map, auto&& fn) {
        for (int32_t s = 0; s < map.capacity && map.slots; ++s)
            if (map.slots[s].hash != 0 && !fn(map.slots[s].key, map.slots[s].value)) return false;
        return true;
    };
    if (!eachSlot(list->layerMap, [&](int32_t key, void* value) {
            const auto* l = static_cast<const CRoomLayer*>(value);
            return (layers.count(l) && l->id == key) || c.Fail("%s: the layer map holds %d for no layer", name, key);
        }))
        return false;
    if (!eachSlot(list->elementMap, [&](int32_t key, void* value) {
            const auto* e = static_cast<const CLayerElement*>(value);
            return (elements.count(e) && e->id == key) ||
                   c.Fail("%s: the element map holds %d for no element", name, key);
        }))
        return false;
    if (!eachSlot(list->instanceElementMap, [&](int32_t key, void* value) {
            const auto found = elementOfInstance.find(key);
            return (found != elementOfInstance.end() && found->second == value) ||
                   c.Fail("%s: the instance element map holds %d for no element", name, key);
        }))
        return false;

    // The instances: on a layer through their one element, and on one when live.
    for (const CInstance* i : facts.instances) {
        if (!facts.current) {
            if (i->onLayer) return c.Fail("%s: instance %d is on a layer", name, i->id);
            continue;
        }
        if (i->onLayer) {
            if (!layers.count(static_cast<const CRoomLayer*>(list->layerMap.Get(i->layerId))))
                return c.Fail("%s: instance %d is on layer %d, which the room lacks", name, i->id, i->layerId);
            if (!boundTo.count(i))
                return c.Fail("%s: instance %d is on layer %d through no element", name, i->id, i->layerId);
        } else if (!i->destroyed && LayersMode) {
            return c.Fail("%s: %s instance %d is on no layer", name, i->deactivated ? "deactivated" : "live", i->id);
        }
    }
    return true;
}


// The particle systems in layers mode: each on a layer of the played room
// through the one element that names it, unless cleared since (no element,
// layer or end with the room); no element naming none, and none in a room
// not played.
bool CheckParticles(Check& c, const std::vector<RoomFacts>& rooms)
{
    if (!LayersMode) return true;
    for (const RoomFacts& facts : rooms) {
        const RoomName name(facts.index, facts.current);
        if (!facts.room->layers) continue;
        for (const CRoomLayer* l = facts.room->layers->head; l; l = l->next)
            for (const CLayerElement* e = l->elementsHead; e; e = e->next) {
                if (e->kind != LAYER_ELEMENT_PARTICLES) continue;
                const int32_t system = static_cast<const CParticleElement*>(e)->systemId;
                if (!facts.current)
                    return c.Fail("%s: particle element %d of layer %d (system %d) outlived the room's end", name.text,
                                  e->id, l->id, system);
                const CParticleSystem* s = ParticleSystem_Get(system);
                if (!s)
                    return c.Fail("%s: particle element %d of layer %d names no system (%d)", name.text, e->id, l->id,
                                  system);
                if (s->layerElementId != e->id)
                    return c.Fail("%s: particle element %d of layer %d names system %d, whose element is %d", name.text,
                                  e->id, l->id, system, s->layerElementId);
            }
    }
    const CRoomData* played = !rooms.empty() && rooms[0].current ? rooms[0].room : nullptr;
    if (!played) return true;
    const RoomName name(rooms[0].index, true);
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        const CParticleSystem* s = ParticleSystem_Get(i);
        if (!s) continue;
        if (s->layerElementId == -1) {
            if (s->layerId == -1 && !s->removeWithRoom) continue;  // cleared: on none until the next room start
            return c.Fail("%s: particle system %d (layer %d) is on no layer", name.text, i, s->layerId);
        }
        const auto* e = played->layers
                            ? static_cast<const CLayerElement*>(played->layers->elementMap.Get(s->layerElementId))
                            : nullptr;
        if (!e) return c.Fail("%s: particle system %d names element %d, which the room lacks", name.text, i,
                              s->layerElementId);
        if (e->kind != LAYER_ELEMENT_PARTICLES || static_cast<const CParticleElement*>(e)->systemId != i)
            return c.Fail("%s: particle system %d names element %d, which is not its own", name.text, i, e->id);
    }
    return true;
}

// ---- The watch -------------------------------------------------------------------------------

struct SleeperRecord {
    const CInstance* instance;
    b2Vec2 body;
};

struct DrawWalkRecord {
    bool open = false;
    bool layers = false;  // a walk of the room's layers (else of its draw list)
    int32_t type = 0, subtype = 0;
    // Instance id -> the layer it is drawn on (-1 without layers) when the walk began.
    std::unordered_map<int32_t, int32_t> due;
    std::unordered_map<int32_t, int32_t> drawn;
};

struct Watch {
    bool on = false;
    // Carried out of the room being left: instance id -> the layer it left (not dynamic).
    std::vector<std::pair<int32_t, int32_t>> carried;
    // The Clean Up pass of the game's end.
    bool cleaningUp = false;
    std::unordered_set<int32_t> awakeAtCleanUp;
    std::unordered_map<int32_t, int32_t> cleanUps;
    DrawWalkRecord walk;
    std::unordered_map<int32_t, SleeperRecord> sleepers;
    // The unbound instance elements rooms entered afresh took from their resources.
    std::unordered_map<const CLayerElement*, int32_t> copiedRecords;

    // The first fault seen as it happened.
    Check seen;
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

bool IsCopiedRecord(const CInstanceElement* e)
{
    const Watch& w = TheWatch();
    const auto found = w.copiedRecords.find(e);
    return w.on && found != w.copiedRecords.end() && found->second == e->id;
}

// The played room's instance of an id, if any.
CInstance* FindInRoom(const CRoomData* room, int32_t id)
{
    for (CInstance* head : {room->activeHead, room->deactivatedHead})
        for (CInstance* i = head; i; i = i->roomNext)
            if (i->id == id) return i;
    return nullptr;
}

bool Drawable(const CInstance* i, int32_t type, int32_t subtype)
{
    return !i->destroyed && !i->deactivated && i->visible && i->object &&
           i->object->HasEventInherited(type, subtype);
}

// A sleeper's position and its body's stay where it fell asleep.
void CheckSleepers(Check& c, const CRoomData* played)
{
    Watch& w = TheWatch();
    if (!played) return;
    std::unordered_set<int32_t> asleep;
    for (const CInstance* head : {played->activeHead, played->deactivatedHead})
        for (const CInstance* i = head; i; i = i->roomNext) {
            if (!i->deactivated || i->destroyed || !i->physicsObject || !i->physicsObject->body) continue;
            asleep.insert(i->id);
            const b2Vec2 body = i->physicsObject->body->GetPosition();
            auto found = w.sleepers.find(i->id);
            if (found == w.sleepers.end() || found->second.instance != i) {
                w.sleepers[i->id] = {i, body};
                continue;
            }
            // Its body: a script may move the sleeper itself (x, y). A body
            // made again (instance_change) stands where its x and y put it,
            // within a float's rounding of the metres: movement is more.
            const SleeperRecord& r = found->second;
            constexpr float kStill = 1e-4f;
            if (std::fabs(r.body.x - body.x) > kStill || std::fabs(r.body.y - body.y) > kStill) {
                c.Fail("deactivated instance %d: its body moved from (%g, %g) to (%g, %g)", i->id, double(r.body.x),
                       double(r.body.y), double(body.x), double(body.y));
                return;
            }
        }
    for (auto it = w.sleepers.begin(); it != w.sleepers.end();)
        it = asleep.count(it->first) ? std::next(it) : w.sleepers.erase(it);
}

}  // namespace

std::string RoomState_Check()
{
    Check c;
    std::vector<RoomFacts> rooms;
    if (ActiveRoom) {
        // A room played without the room switch (a test's world) is no copy
        // of any index; one played by it is the copy of its own.
        const bool indexed = ActiveRoomIndex >= 0 && ActiveRoomIndex < RoomCopies.count;
        if (indexed && RoomCopies.items[ActiveRoomIndex] && RoomCopies.items[ActiveRoomIndex] != ActiveRoom)
            return "the played room is not the copy of its index";
        rooms.push_back({indexed && RoomCopies.items[ActiveRoomIndex] ? ActiveRoomIndex : -1, ActiveRoom, true, {}});
    }
    for (int32_t i = 0; i < RoomCopies.count; ++i)
        if (RoomCopies.items[i] && RoomCopies.items[i] != ActiveRoom)
            rooms.push_back({i, RoomCopies.items[i], false, {}});

    std::unordered_set<int32_t> livingIds;
    for (RoomFacts& room : rooms) {
        const RoomName name(room.index, room.current);
        if (!WalkRoom(c, name.text, room.room, room.instances)) return c.fault;
        for (const CInstance* i : room.instances) livingIds.insert(i->id);
    }
    for (int32_t k = 0; k < CarriedInstances.count; ++k)
        if (CarriedInstances.items[k]) livingIds.insert(CarriedInstances.items[k]->id);

    // The id map holds the played room's instances, each under its id, and nothing else.
    const Hash<CInstance>& ids = InstanceIdMap_Get();
    std::unordered_set<const CInstance*> played;
    if (!rooms.empty() && rooms[0].current) played.insert(rooms[0].instances.begin(), rooms[0].instances.end());
    for (int32_t b = 0; b <= ids.Mask(); ++b)
        for (const HashNode<CInstance>* node = ids.Bucket(b).first; node; node = node->next) {
            if (!played.count(node->value))
                return "the instance-id map holds " + std::to_string(node->key) + " for no instance of the played room";
            if (node->value->id != node->key)
                return "the instance-id map holds instance " + std::to_string(node->value->id) + " under " +
                       std::to_string(node->key);
        }
    for (const CInstance* i : played)
        if (ids.Find(i->id) != i)
            return "instance " + std::to_string(i->id) + " of the played room is out of the instance-id map's reach";

    // What the deferred lists and the objects' lists hold is of the played room.
    const std::pair<const char*, const InstancePointerList*> deferred[] = {{"activation", &DeferredActivationList},
                                                                           {"object change", &DeferredObjectChangeList},
                                                                           {"depth", &DeferredDepthList}};
    for (const auto& [which, list] : deferred)
        for (int32_t k = 0; k < list->count; ++k)
            if (!played.count(list->items[k]))
                return std::string("the deferred ") + which + " list holds no instance of the played room";
    ObjectTableIterator it{};
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it))
        for (const ObjectInstanceNode* head : {Object_OwnHead(object), Object_FamilyHead(object)})
            for (const ObjectInstanceNode* n = head; n; n = n->next)
                if (!played.count(n->instance))
                    return std::string("object ") + (object->name ? object->name : "?") +
                           " lists an instance of no room played";

    // Each live instance of the played room is in its object's own list
    // once, but for one whose object change waits, or whose waking does
    // (still on the deactivated list, the lists not updated since).
    std::unordered_map<const CInstance*, int32_t> listed;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it))
        for (const ObjectInstanceNode* n = Object_OwnHead(object); n; n = n->next)
            if (n->instance->object == object) ++listed[n->instance];
    const auto waits = [](const InstancePointerList& list, const CInstance* i) {
        for (int32_t k = 0; k < list.count; ++k)
            if (list.items[k] == i) return true;
        return false;
    };
    for (const CInstance* i : played) {
        if (!i->Usable() || !i->object || i->roomList == ROOM_LIST_DEACTIVATED || waits(DeferredObjectChangeList, i) ||
            waits(DeferredActivationList, i))
            continue;
        const auto n = listed.find(i);
        if (n == listed.end() || n->second != 1)
            return "instance " + std::to_string(i->id) + " is in its object's list " +
                   std::to_string(n == listed.end() ? 0 : n->second) + " times";
    }

    // No instance is carried between rooms while one is played (at the
    // game's end the last room's wait for the next game), and no layer or
    // element id lies above the last one handed out (a new one would repeat it).
    if (ActiveRoom && CarriedInstances.count != 0) return "instances are carried while a room is played";
    const int32_t lastLayerId = std::max(LastNewLayerId, MaxArchiveLayerId);
    for (const RoomFacts& room : rooms) {
        for (const CRoomLayer* l = room.room->layers ? room.room->layers->head : nullptr; l; l = l->next) {
            if (l->id > lastLayerId)
                return "layer " + std::to_string(l->id) + " lies above the last layer id handed out, " +
                       std::to_string(lastLayerId);
            for (const CLayerElement* e = l->elementsHead; e; e = e->next)
                if (e->id >= NextLayerElementId)
                    return "element " + std::to_string(e->id) + " lies at or above the next element id, " +
                           std::to_string(NextLayerElementId);
        }
    }

    std::unordered_set<const void*> ofAnyRoom;
    for (const RoomFacts& room : rooms) {
        const RoomName name(room.index, room.current);
        if (!CheckLayers(c, name.text, room, livingIds, ofAnyRoom)) return c.fault;
    }
    if (!CheckParticles(c, rooms)) return c.fault;
    Watch& w = TheWatch();
    if (w.on) {
        if (!w.seen.Ok()) return w.seen.fault;
        CheckSleepers(c, !rooms.empty() && rooms[0].current ? rooms[0].room : nullptr);
        if (!c.Ok()) return c.fault;
    }
    return {};
}

namespace {

// Whether an instance due in a walk (on layer layerId, or -1 without layers)
// is still drawable there.
bool StillDue(int32_t id, int32_t layerId, int32_t type, int32_t subtype)
{
    const CInstance* i = ActiveRoom ? FindInRoom(ActiveRoom, id) : nullptr;
    if (!i || !Drawable(i, type, subtype)) return false;
    if (layerId == -1) return true;
    const CRoomLayer* l = Layer_FindById(ActiveRoom, layerId);
    return i->onLayer && i->layerId == layerId && l && l->visible;
}

}  // namespace

void RoomWatch_Start()
{
    TheWatch() = Watch{};
    TheWatch().on = true;
}

void RoomWatch_Stop() { TheWatch() = Watch{}; }

void RoomWatch_Event(CInstance* self, int32_t type, int32_t subtype)
{
    Watch& w = TheWatch();
    if (!w.on || !self) return;
    if (type == EVENT_COLLISION && self->deactivated)
        w.seen.Fail("deactivated instance %d had a collision event (with object %d)", self->id, subtype);
    // The pass's own (those its events run, as instance_change's, come nested).
    if (type == EVENT_CLEAN_UP && w.cleaningUp && PerformEventDepth == 1) {
        if (self->deactivated) w.seen.Fail("deactivated instance %d had its Clean Up at the game's end", self->id);
        ++w.cleanUps[self->id];
    }
    if (type == EVENT_DRAW && w.walk.open && w.walk.type == type && w.walk.subtype == subtype) {
        if (self->deactivated) w.seen.Fail("deactivated instance %d drew (draw event %d)", self->id, subtype);
        if (self->destroyed || !self->visible)
            w.seen.Fail("%s instance %d drew (draw event %d)", self->destroyed ? "destroyed" : "invisible", self->id,
                        subtype);
        if (w.walk.layers && !self->onLayer)
            w.seen.Fail("instance %d on no layer drew (draw event %d)", self->id, subtype);
        if (++w.walk.drawn[self->id] > 1)
            w.seen.Fail("instance %d drew twice in one walk of draw event %d", self->id, subtype);
        // One that has not stayed drawable on its layer until now is due no
        // more: the walk may have come to it while it was not (a layer hidden
        // and shown again behind the walk).
        for (auto it = w.walk.due.begin(); it != w.walk.due.end();)
            it = w.walk.drawn.count(it->first) || StillDue(it->first, it->second, type, subtype) ? std::next(it)
                                                                                                 : w.walk.due.erase(it);
    }
}

void RoomState_DrawWalk(int32_t type, int32_t subtype, bool begins)
{
    Watch& w = TheWatch();
    if (!w.on) return;
    DrawWalkRecord& walk = w.walk;
    const CRoomData* room = ActiveRoom;
    const bool layers = room && room->layers && room->layers->count > 0;
    if (begins) {
        // A walk inside a walk is none the frame makes.
        if (walk.open)
            return (void)w.seen.Fail("a walk of draw event %d began inside one of %d", subtype, walk.subtype);
        walk = DrawWalkRecord{};
        walk.open = true;
        walk.type = type;
        walk.subtype = subtype;
        walk.layers = layers;
        if (!room) return;
        if (layers) {
            for (const CRoomLayer* l = room->layers->head; l; l = l->next) {
                if (!l->visible) continue;
                for (const CLayerElement* e = l->elementsHead; e; e = e->next) {
                    if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
                    const CInstance* i = static_cast<const CInstanceElement*>(e)->instance;
                    if (!i) continue;
                    if (i->deactivated) break;
                    if (Drawable(i, type, subtype)) walk.due.emplace(i->id, l->id);
                }
            }
        } else {
            for (const CInstance* i = room->activeHead; i; i = i->roomNext)
                if (Drawable(i, type, subtype)) walk.due.emplace(i->id, -1);
        }
        return;
    }
    if (!walk.open || walk.type != type || walk.subtype != subtype) return;
    walk.open = false;
    // A room change asked for stops every draw event (only the next room's
    // life-cycle events still run).
    if (!room || PendingRoomCode != -1) return;
    for (const auto& [id, layerId] : walk.due) {
        if (!StillDue(id, layerId, type, subtype)) continue;
        const auto drawn = walk.drawn.find(id);
        if (drawn == walk.drawn.end())
            return (void)w.seen.Fail(
                "instance %d stayed on visible layer %d but did not draw in the walk of draw event %d", id, layerId,
                subtype);
    }
}

void RoomState_CarryingOut(CRoomData* room, bool gameEnd)
{
    Watch& w = TheWatch();
    if (!w.on) return;
    w.carried.clear();
    if (!room || gameEnd || !LayersMode) return;
    for (const CInstance* i = room->activeHead; i; i = i->roomNext) {
        if (!i->persistent || !i->Usable() || !i->onLayer) continue;
        const CRoomLayer* l = Layer_FindById(room, i->layerId);
        if (l && !l->dynamic) w.carried.emplace_back(i->id, l->id);
    }
}

void RoomState_BroughtIn(CRoomData* room, bool fresh)
{
    Watch& w = TheWatch();
    if (!w.on) return;
    // Instance ids come back with a room entered again: what was recorded of
    // another room's sleepers names none of this one's.
    w.sleepers.clear();
    if (!room) return;
    if (fresh && room->layers)
        for (const CRoomLayer* l = room->layers->head; l; l = l->next)
            for (const CLayerElement* e = l->elementsHead; e; e = e->next)
                if (e->kind == LAYER_ELEMENT_INSTANCE && !static_cast<const CInstanceElement*>(e)->instance)
                    w.copiedRecords[e] = e->id;
    for (const auto& [id, layerId] : w.carried) {
        const CRoomLayer* l = Layer_FindById(room, layerId);
        if (!l || l->dynamic) continue;
        const CInstance* i = FindInRoom(room, id);
        if (!i || i->destroyed) continue;
        if (!i->onLayer || i->layerId != layerId)
            return (void)w.seen.Fail(
                "persistent instance %d left on layer %d, which this room has, and came back on %d%s", id, layerId,
                i->layerId, i->onLayer ? "" : " off it");
    }
    w.carried.clear();
}

void RoomState_CleanUpPass(CRoomData* room, bool begins)
{
    Watch& w = TheWatch();
    if (!w.on || !room) return;
    if (begins) {
        w.cleaningUp = true;
        w.cleanUps.clear();
        w.awakeAtCleanUp.clear();
        for (const CInstance* head : {room->activeHead, room->deactivatedHead})
            for (const CInstance* i = head; i; i = i->roomNext)
                if (i->persistent && i->Usable()) w.awakeAtCleanUp.insert(i->id);
        return;
    }
    w.cleaningUp = false;
    for (const int32_t id : w.awakeAtCleanUp) {
        const CInstance* i = FindInRoom(room, id);
        // Destroyed in a Clean Up, it has that one too.
        if (!i || !i->persistent || !i->Usable()) continue;
        const auto n = w.cleanUps.find(id);
        const int32_t count = n == w.cleanUps.end() ? 0 : n->second;
        if (count != 1)
            return (void)w.seen.Fail("persistent instance %d, awake at the game's end, had %d Clean Up events", id,
                                     count);
    }
}

void RoomState_RoomsReplaced()
{
    Watch& w = TheWatch();
    if (!w.on) return;
    w.sleepers.clear();
    w.carried.clear();
    w.copiedRecords.clear();
}
