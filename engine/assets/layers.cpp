// Layer structures, their pools, the id maps and the operations every other
// part of the layer system goes through (look-up, creation, depth order,
// element insertion, moving and removal).
#include "engine/assets/layers.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assets/layer_services.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/instance_builtins.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/run_commands.h"

int32_t LayerTargetRoomIndex = -1;
uint32_t GlobalTileMask = 0x7FFFFFFF;
bool ForceLayerDrawDepth = false;
int32_t ForcedLayerDrawDepth = 0;
int32_t NextLayerElementId = 0;
int32_t MaxArchiveLayerId = 0;
int32_t LastNewLayerId = 0;
bool LayerPoolsReady = false;
CInstance* LayerScriptInstance = nullptr;

// ---- CIdMap ---------------------------------------------------------------------------

namespace {

// In unsigned arithmetic: a loaded state may hold any id, the largest too.
uint32_t IdHash(int32_t id) { return (uint32_t(id) + 1u) & 0x7FFFFFFFu; }

}  // namespace

void CIdMap::Allocate(int32_t newCapacity)
{
    Release();
    capacity = newCapacity;
    mask = uint32_t(newCapacity - 1);
    count = 0;
    growThreshold = int32_t(float(newCapacity) * 0.8f);
    slots = new Slot[size_t(newCapacity)]();
}

void CIdMap::Release()
{
    delete[] slots;
    slots = nullptr;
    count = 0;
}

int32_t CIdMap::Find(int32_t id) const
{
    if (!slots) return -1;
    uint32_t h = IdHash(id);
    uint32_t index = h & mask;
    for (uint32_t steps = 0;; ++steps) {
        const Slot& s = slots[index];
        if (s.hash == 0) return -1;
        uint32_t distance = (uint32_t(capacity) + index - (s.hash & mask)) & mask;
        if (distance < steps) return -1;
        if (s.hash == h) return int32_t(index);
        index = (index + 1) & mask;
    }
}

void* CIdMap::Get(int32_t id) const
{
    int32_t slot = Find(id);
    return slot < 0 ? nullptr : slots[slot].value;
}

void CIdMap::Insert(int32_t id, void* value)
{
    uint32_t h = IdHash(id);
    if (h == 0) return;   // -1 and 0x7FFFFFFF cannot be keys
    if (!slots) Allocate(128);
    if (growThreshold < count) Grow();
    ++count;
    Slot carried{id, value, h};
    uint32_t index = h & mask;
    uint32_t distance = 0;
    for (;;) {
        Slot& s = slots[index];
        if (s.hash == 0) {
            s = carried;
            return;
        }
        uint32_t resident = (uint32_t(capacity) + index - (s.hash & mask)) & mask;
        if (resident < distance) {
            std::swap(s, carried);
            distance = resident;
        } else if (resident == distance && s.hash == carried.hash && s.key == carried.key) {
            s.value = carried.value;
            return;
        }
        index = (index + 1) & mask;
        ++distance;
    }
}

void CIdMap::Remove(int32_t id)
{
    int32_t found = Find(id);
    if (found < 0) return;
    uint32_t index = uint32_t(found);
    for (;;) {
        uint32_t next = (index + 1) & mask;
        const Slot& n = slots[next];
        if (n.hash == 0 || (n.hash & mask) == next) break;
        slots[index] = n;
        index = next;
    }
    slots[index] = Slot{0, nullptr, 0};
    --count;
}

void CIdMap::Grow()
{
    Slot* old = slots;
    int32_t oldCapacity = capacity;
    slots = nullptr;
    Allocate(oldCapacity * 2);
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash != 0) Insert(old[i].key, old[i].value);
    delete[] old;
}

// ---- Element defaults --------------------------------------------------------------

void CLayerElement::Reset()
{
    id = -1;
    built = false;
    name = nullptr;
    layer = nullptr;
    next = previous = nullptr;
    walkMark = 0;
}

void CBackgroundElement::Reset()
{
    CLayerElement::Reset();
    KW_FREE(settings);
    settings = nullptr;
}

void CInstanceElement::Reset()
{
    CLayerElement::Reset();
    instanceId = -1;
    instance = nullptr;
}

void CTileBatchElement::Reset()
{
    CLayerElement::Reset();
    KW_FREE(tiles);
    tiles = nullptr;
    tileCount = 0;
    TileBlock_ReleaseAll(this);
}

void CSpriteElement::Reset()
{
    CLayerElement::Reset();
    spriteIndex = -1;
    imageIndex = 0;
    imageSpeed = 1;
    speedType = 0;
    xScale = yScale = 1;
    angle = 0;
    blend = 0xFFFFFFFF;
    alpha = 1;
    x = y = 0;
}

void CTilemapElement::Reset()
{
    CLayerElement::Reset();
    if (cells && !Archive_ContainsPointer(cells)) KW_FREE(cells);
    tileSet = -1;
    x = y = 0;
    width = height = 0;
    animationFrame = 0;
    cells = nullptr;
    mask = 0x7FFFFFFF;
}

void CParticleElement::Reset()
{
    CLayerElement::Reset();
    systemId = -1;
}

void CTileElement::Reset()
{
    // visible is left as it is: every creator sets it.
    CLayerElement::Reset();
    spriteIndex = -1;
    x = y = 0;
    width = height = 0;
    xScale = yScale = 1;
    reserved = 0;
    blend = 0xFFFFFFFF;
    alpha = 1;
    sourceLeft = sourceTop = 0;
}

// ---- Pools -----------------------------------------------------------------------------

namespace {

// A free list refilled in doubling batches; objects are made a batch at a
// time and live until the program ends.
template <typename T>
struct Pool {
    explicit Pool(int32_t firstGrowth) : growth(firstGrowth) {}
    T* head = nullptr;
    int32_t freeCount = 0;
    int32_t growth;
    int32_t made = 0;
    std::vector<T*> batches;

    // The first fill keeps the growth count; each refill doubles it after.
    void Fill(bool doubles = true)
    {
        T* batch = new T[size_t(growth)];
        batches.push_back(batch);
        for (int32_t i = 0; i < growth; ++i) Push(&batch[i]);
        made += growth;
        if (doubles) growth *= 2;
    }
    void Push(T* object)
    {
        object->next = head;
        object->previous = nullptr;
        head = object;
        ++freeCount;
    }
    T* Take()
    {
        if (!head) Fill();
        T* object = head;
        head = static_cast<T*>(object->next);
        object->next = nullptr;
        --freeCount;
        return object;
    }
    ~Pool()
    {
        for (T* batch : batches) delete[] batch;
    }
};

Pool<CRoomLayer>& LayerPool()
{
    static Pool<CRoomLayer> pool(32);
    return pool;
}
Pool<CBackgroundElement>& BackgroundPool()
{
    static Pool<CBackgroundElement> pool(32);
    return pool;
}
Pool<CInstanceElement>& InstancePool()
{
    static Pool<CInstanceElement> pool(256);
    return pool;
}
Pool<CTileBatchElement>& TileBatchPool()
{
    static Pool<CTileBatchElement> pool(32);
    return pool;
}
Pool<CSpriteElement>& SpritePool()
{
    static Pool<CSpriteElement> pool(64);
    return pool;
}
Pool<CTilemapElement>& TilemapPool()
{
    static Pool<CTilemapElement> pool(32);
    return pool;
}
Pool<CParticleElement>& ParticlePool()
{
    static Pool<CParticleElement> pool(32);
    return pool;
}
Pool<CTileElement>& TilePool()
{
    static Pool<CTileElement> pool(1024);
    return pool;
}

template <typename T>
void ReturnTo(Pool<T>& pool, CLayerElement* element)
{
    element->Reset();
    pool.Push(static_cast<T*>(element));
}

void ReturnElement(CLayerElement* element)
{
    switch (element->kind) {
    case LAYER_ELEMENT_BACKGROUND: ReturnTo(BackgroundPool(), element); break;
    case LAYER_ELEMENT_INSTANCE: ReturnTo(InstancePool(), element); break;
    case LAYER_ELEMENT_TILE_BATCH: ReturnTo(TileBatchPool(), element); break;
    case LAYER_ELEMENT_SPRITE: ReturnTo(SpritePool(), element); break;
    case LAYER_ELEMENT_TILEMAP: ReturnTo(TilemapPool(), element); break;
    case LAYER_ELEMENT_PARTICLES: ReturnTo(ParticlePool(), element); break;
    case LAYER_ELEMENT_TILE: ReturnTo(TilePool(), element); break;
    default: break;
    }
}

void FreeLayerName(CRoomLayer* layer)
{
    if (layer->name && !Archive_ContainsPointer(layer->name)) KW_FREE(layer->name);
    layer->name = nullptr;
}

}  // namespace

void Layer_InitPools()
{
    if (LayerPoolsReady) return;
    LayerPool().Fill(false);
    BackgroundPool().Fill(false);
    InstancePool().Fill(false);
    TileBatchPool().Fill(false);
    SpritePool().Fill(false);
    TilemapPool().Fill(false);
    ParticlePool().Fill(false);
    TilePool().Fill(false);
    TileBlock_InitPool();
    delete LayerScriptInstance;
    LayerScriptInstance = nullptr;
    LayerPoolsReady = true;
    GlobalTileMask = 0x7FFFFFFF;
}

CRoomLayer* Layer_TakeLayer()
{
    Layer_InitPools();
    CRoomLayer* layer = LayerPool().Take();
    layer->clock.Reset();
    return layer;
}

void Layer_ReturnLayer(CRoomLayer* layer)
{
    if (!layer) return;
    FreeLayerName(layer);
    for (CLayerElement* e = layer->elementsHead; e;) {
        CLayerElement* next = e->next;
        ReturnElement(e);
        e = next;
    }
    *layer = CRoomLayer{};
    layer->clock.Reset();
    LayerPool().Push(layer);
}

CLayerElement* Layer_TakeElement(int32_t kind)
{
    Layer_InitPools();
    switch (kind) {
    case LAYER_ELEMENT_BACKGROUND: return BackgroundPool().Take();
    case LAYER_ELEMENT_INSTANCE: return InstancePool().Take();
    case LAYER_ELEMENT_TILE_BATCH: return TileBatchPool().Take();
    case LAYER_ELEMENT_SPRITE: return SpritePool().Take();
    case LAYER_ELEMENT_TILEMAP: return TilemapPool().Take();
    case LAYER_ELEMENT_PARTICLES: return ParticlePool().Take();
    case LAYER_ELEMENT_TILE: return TilePool().Take();
    default: return nullptr;
    }
}

void Layer_ReturnElement(CLayerElement* element)
{
    if (element) ReturnElement(element);
}

CParticleElement* Layer_NewParticleElement()
{
    return static_cast<CParticleElement*>(Layer_TakeElement(LAYER_ELEMENT_PARTICLES));
}

namespace {

struct PoolFigures {
    int32_t made = 0, freeCount = 0, growth = 0;
};

template <typename T>
PoolFigures FiguresOf(const Pool<T>& pool)
{
    return {pool.made, pool.freeCount, pool.growth};
}

PoolFigures PoolFiguresOf(int32_t kind)
{
    switch (kind) {
    case 0: return FiguresOf(LayerPool());
    case LAYER_ELEMENT_BACKGROUND: return FiguresOf(BackgroundPool());
    case LAYER_ELEMENT_INSTANCE: return FiguresOf(InstancePool());
    case LAYER_ELEMENT_TILE_BATCH: return FiguresOf(TileBatchPool());
    case LAYER_ELEMENT_SPRITE: return FiguresOf(SpritePool());
    case LAYER_ELEMENT_TILEMAP: return FiguresOf(TilemapPool());
    case LAYER_ELEMENT_PARTICLES: return FiguresOf(ParticlePool());
    case LAYER_ELEMENT_TILE: return FiguresOf(TilePool());
    default: return {};
    }
}

}  // namespace

int32_t Layer_PoolSize(int32_t kind)
{
    return PoolFiguresOf(kind).made;
}

int32_t Layer_PoolFree(int32_t kind)
{
    return PoolFiguresOf(kind).freeCount;
}

int32_t Layer_PoolGrowth(int32_t kind)
{
    // Only the layer, instance and tile pools tell their growth.
    const bool told = kind == 0 || kind == LAYER_ELEMENT_INSTANCE || kind == LAYER_ELEMENT_TILE;
    return told ? PoolFiguresOf(kind).growth : 0;
}

// ---- Room state ------------------------------------------------------------------------

CRoomLayerList::CRoomLayerList()
{
    layerMap.Allocate(128);
    elementMap.Allocate(128);
    instanceElementMap.Allocate(128);
}

CRoomLayerList* Layer_RoomList(CRoomData* room)
{
    if (!room) return nullptr;
    if (!room->layers) room->layers = new CRoomLayerList();
    return room->layers;
}

void Layer_ReleaseRoom(CRoomData* room)
{
    if (!room || !room->layers) return;
    Layer_FreeRoomLayers(room);
    delete room->layers;
    room->layers = nullptr;
}

// ---- Layer list primitives ---------------------------------------------------------------

namespace {

void Unlink(CRoomLayerList* list, CRoomLayer* layer)
{
    if (layer->previous) layer->previous->next = layer->next;
    else list->head = layer->next;
    if (layer->next) layer->next->previous = layer->previous;
    else list->tail = layer->previous;
    layer->next = layer->previous = nullptr;
    --list->count;
    ++list->layerChanges;
}

void PushHead(CRoomLayerList* list, CRoomLayer* layer)
{
    layer->previous = nullptr;
    layer->next = list->head;
    if (list->head) list->head->previous = layer;
    else list->tail = layer;
    list->head = layer;
    ++list->count;
    ++list->layerChanges;
}

void Append(CRoomLayerList* list, CRoomLayer* layer)
{
    layer->next = nullptr;
    layer->previous = list->tail;
    if (list->tail) list->tail->next = layer;
    else list->head = layer;
    list->tail = layer;
    ++list->count;
    ++list->layerChanges;
}

void InsertAfter(CRoomLayerList* list, CRoomLayer* after, CRoomLayer* layer)
{
    if (!after) {
        PushHead(list, layer);
        return;
    }
    layer->previous = after;
    layer->next = after->next;
    if (after->next) after->next->previous = layer;
    else list->tail = layer;
    after->next = layer;
    ++list->count;
    ++list->layerChanges;
}

void InsertBefore(CRoomLayerList* list, CRoomLayer* before, CRoomLayer* layer)
{
    InsertAfter(list, before->previous, layer);
}

void UnlinkElement(CLayerElement* element)
{
    CRoomLayer* layer = element->layer;
    if (!layer) return;
    if (element->previous) element->previous->next = element->next;
    else layer->elementsHead = element->next;
    if (element->next) element->next->previous = element->previous;
    else layer->elementsTail = element->previous;
    element->next = element->previous = nullptr;
    --layer->elementCount;
    ++layer->elementChanges;
}

void PutElement(CRoomLayer* layer, CLayerElement* element, bool atTail)
{
    element->layer = layer;
    if (atTail) {
        element->next = nullptr;
        element->previous = layer->elementsTail;
        if (layer->elementsTail) layer->elementsTail->next = element;
        else layer->elementsHead = element;
        layer->elementsTail = element;
    } else {
        element->previous = nullptr;
        element->next = layer->elementsHead;
        if (layer->elementsHead) layer->elementsHead->previous = element;
        else layer->elementsTail = element;
        layer->elementsHead = element;
    }
    ++layer->elementCount;
    ++layer->elementChanges;
}

// Whether an element is that of a deactivated instance (they trail their layer).
bool IsAsleep(const CLayerElement* e)
{
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* instance = static_cast<const CInstanceElement*>(e)->instance;
    return instance && instance->deactivated;
}

void PutElementBefore(CRoomLayer* layer, CLayerElement* before, CLayerElement* element)
{
    element->layer = layer;
    element->next = before;
    element->previous = before->previous;
    if (before->previous) before->previous->next = element;
    else layer->elementsHead = element;
    before->previous = element;
    ++layer->elementCount;
    ++layer->elementChanges;
}

// Mend: a loaded state may hold any layer id, the largest int too (a loaded
// id counts as made), and the id after it overflowed; the largest int itself,
// made, was a layer the layer map cannot hold, found by no id. When no id is
// left up to the largest the map holds, -1: no layer is made.
int32_t NewLayerId()
{
    const int32_t last = LastNewLayerId > MaxArchiveLayerId ? LastNewLayerId : MaxArchiveLayerId;
    if (last >= ID_MAP_LARGEST_ID) return -1;
    LastNewLayerId = last + 1;
    return LastNewLayerId;
}

}  // namespace

// ---- Look-up ----------------------------------------------------------------------------

CRoomLayer* Layer_FindById(CRoomData* room, int32_t id)
{
    if (!room || !room->layers) return nullptr;
    return static_cast<CRoomLayer*>(room->layers->layerMap.Get(id));
}

CRoomLayer* Layer_FindByName(CRoomData* room, const char* name)
{
    if (!room || !room->layers || !name) return nullptr;
    for (CRoomLayer* l = room->layers->head; l; l = l->next)
        if (l->name && strcasecmp(l->name, name) == 0) return l;
    return nullptr;
}

CRoomLayer* Layer_FindAtDepth(CRoomData* room, int32_t depth, bool dynamicOnly)
{
    if (!room || !room->layers) return nullptr;
    for (CRoomLayer* l = room->layers->head; l; l = l->next) {
        if (l->depth > depth) return nullptr;
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    }
    return nullptr;
}

bool Layer_IsDynamic(const CRoomLayer* layer) { return layer && layer->dynamic; }

// ---- Layers -----------------------------------------------------------------------------

CRoomLayer* Layer_CreateNamed(CRoomData* room, int32_t depth, const char* name)
{
    if (!room) return nullptr;
    const int32_t id = NewLayerId();
    if (id == -1) return nullptr;
    CRoomLayer* layer = Layer_TakeLayer();
    layer->id = id;
    layer->depth = depth;
    layer->dynamic = false;
    if (name) layer->name = KW_COPY_TEXT(name);
    Layer_InsertByDepth(room, layer);
    return layer;
}

CRoomLayer* Layer_CreateDynamic(CRoomData* room, int32_t depth)
{
    CRoomLayer* layer = Layer_CreateNamed(room, depth, nullptr);
    if (layer) layer->dynamic = true;
    return layer;
}

void Layer_AppendToList(CRoomLayerList* list, CRoomLayer* layer)
{
    Append(list, layer);
    list->layerMap.Insert(layer->id, layer);
}

void Layer_InsertByDepth(CRoomData* room, CRoomLayer* layer)
{
    CRoomLayerList* list = Layer_RoomList(room);
    if (!list || !layer) return;
    CRoomLayer* at = list->head;
    while (at && at->depth <= layer->depth) at = at->next;
    if (at) InsertBefore(list, at, layer);
    else Append(list, layer);
    list->layerMap.Insert(layer->id, layer);
}

void Layer_SetDepth(CRoomData* room, CRoomLayer* layer, int32_t depth, bool merge)
{
    CRoomLayerList* list = Layer_RoomList(room);
    if (!list || !layer || depth == layer->depth) return;
    int32_t old = layer->depth;
    layer->depth = depth;
    if (depth < old) {
        CRoomLayer* p = layer->previous;
        while (p && p->depth >= depth) p = p->previous;
        if (p && p == layer->previous) return;
        Unlink(list, layer);
        if (p) InsertAfter(list, p, layer);
        else PushHead(list, layer);
        return;
    }
    for (CRoomLayer* q = layer->next; q; q = q->next) {
        if (q->depth > depth) {
            if (layer->next == q) return;
            Unlink(list, layer);
            InsertBefore(list, q, layer);
            return;
        }
        if (q->depth == depth && merge && q->dynamic && layer->dynamic) {
            // Mend: appended after the other layer's last element, an awake
            // instance's element followed the elements of the deactivated
            // instances there, which trail their layer: instance_deactivate_layer
            // and the layer's animation, stopping at the first of those, never
            // reached it. Each goes after the other layer's awake elements,
            // those of deactivated instances after all.
            CLayerElement* firstAsleep = q->elementsHead;
            while (firstAsleep && !IsAsleep(firstAsleep)) firstAsleep = firstAsleep->next;
            while (CLayerElement* e = layer->elementsHead) {
                UnlinkElement(e);
                if (e->kind == LAYER_ELEMENT_INSTANCE) {
                    auto* ie = static_cast<CInstanceElement*>(e);
                    if (ie->instance) ie->instance->layerId = q->id;
                }
                if (firstAsleep && !IsAsleep(e)) PutElementBefore(q, firstAsleep, e);
                else PutElement(q, e, true);
            }
            Unlink(list, layer);
            list->layerMap.Remove(layer->id);
            Layer_ReturnLayer(layer);
            return;
        }
    }
    Unlink(list, layer);
    Append(list, layer);
}

void Layer_DestroyInstancesOn(CRoomData* room, CRoomLayer* layer)
{
    if (!room || !layer) return;
    const int32_t layerId = layer->id;
    std::vector<int32_t> elements;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_INSTANCE) elements.push_back(e->id);
    for (int32_t id : elements) {
        // What the Destroy events did may have taken the layer or the
        // element away, or moved the element elsewhere.
        if (Layer_FindById(room, layerId) != layer) return;
        CRoomLayer* on = nullptr;
        CLayerElement* e = Layer_FindElement(room, id, &on);
        if (!e || on != layer || e->kind != LAYER_ELEMENT_INSTANCE) continue;
        // Mend: the destroy passes a deactivated instance over, but its
        // element went all the same, and it slept on no layer, out of reach
        // of instance_activate_layer. It stays on its layer.
        const CInstance* held = static_cast<CInstanceElement*>(e)->instance;
        if (held && held->deactivated) continue;
        Layer_RemoveElement(room, layer, e, true);
    }
}

void Layer_Destroy(CRoomData* room, int32_t layerId)
{
    CRoomLayer* layer = Layer_FindById(room, layerId);
    if (!layer) return;
    // Mend: the instances on it when it is destroyed go with it; one a
    // Destroy event puts on it meanwhile is taken off it without its events
    // and, once the layer is gone, goes on a layer of its depth. Removing
    // and destroying from the head until none was left destroyed each one
    // made on it too, and never ended for a Destroy event making one each
    // time.
    std::vector<int32_t> present;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_INSTANCE) present.push_back(e->id);
    std::sort(present.begin(), present.end());  // looked up once per element
    // Mend: so too does a deactivated one the destroy passes over, which
    // was left asleep on no layer, out of reach of instance_activate_layer.
    // Each keeps its depth.
    std::vector<int32_t> arrived;
    const auto placeArrived = [&] {
        for (int32_t id : arrived) {
            CInstance* instance = InstanceIdMap_Get().Find(id);
            if (instance && !instance->destroyed) Layer_ReattachInstance(room, instance);
        }
    };
    // The particle systems whose elements it held go on a layer again once
    // it is gone (see Layer_ParticleElementLeaving).
    std::vector<int32_t> systems;
    const auto placeSystems = [&] {
        for (int32_t system : systems) Layer_PlaceParticleSystemAgain(system);
    };
    while (CLayerElement* e = layer->elementsHead) {
        bool destroy = true;
        if (e->kind == LAYER_ELEMENT_INSTANCE) {
            const CInstance* instance = static_cast<CInstanceElement*>(e)->instance;
            if (!std::binary_search(present.begin(), present.end(), e->id)) destroy = false;
            if (instance && (!destroy || instance->deactivated)) arrived.push_back(instance->id);
        }
        if (e->kind == LAYER_ELEMENT_PARTICLES) systems.push_back(static_cast<CParticleElement*>(e)->systemId);
        Layer_RemoveElement(room, layer, e, destroy);
        // Mend: the Destroy event of an instance on it may destroy the layer
        // itself (layer_destroy of its own layer): the layer was then back in
        // its pool, and unlinked from the room's list a second time, which
        // cut the list and left a layer of id -1 in it.
        if (Layer_FindById(room, layerId) != layer) {
            placeArrived();
            placeSystems();
            return;
        }
    }
    Unlink(room->layers, layer);
    room->layers->layerMap.Remove(layer->id);
    Layer_ReturnLayer(layer);
    placeArrived();
    placeSystems();
}

// ---- Elements ---------------------------------------------------------------------------

void Layer_LinkElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element, bool atTail)
{
    CRoomLayerList* list = Layer_RoomList(room);
    if (!list || !layer || !element) return;
    PutElement(layer, element, atTail);
    list->elementMap.Insert(element->id, element);
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        list->instanceElementMap.Insert(ie->instanceId, element);
    }
}

int32_t Layer_InsertElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element, bool build)
{
    if (!room || !layer || !element) return -1;
    element->id = NextLayerElementId++;
    Layer_LinkElement(room, layer, element, false);
    if (build) Layer_BuildElement(room, layer, element);
    return element->id;
}

int32_t Layer_InsertElementAtDepth(CRoomData* room, int32_t depth, CLayerElement* element, bool build,
                                   bool dynamicLayer)
{
    if (!room || !element) return -1;
    CRoomLayer* layer = Layer_FindAtDepth(room, depth, dynamicLayer);
    if (!layer && dynamicLayer) layer = Layer_CreateDynamic(room, depth);
    if (!layer) return -1;
    return Layer_InsertElement(room, layer, element, build);
}

CLayerElement* Layer_FindElement(CRoomData* room, int32_t id, CRoomLayer** outLayer)
{
    if (!room || !room->layers) return nullptr;
    CRoomLayerList* list = room->layers;
    CLayerElement* cached = list->lastElementFound;
    if (cached && cached->id == id) {
        if (outLayer) *outLayer = cached->layer;
        return cached;
    }
    auto* found = static_cast<CLayerElement*>(list->elementMap.Get(id));
    if (!found) return nullptr;
    if (outLayer) *outLayer = found->layer;
    list->lastElementFound = found;
    return found;
}

CLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int32_t id)
{
    if (!layer) return nullptr;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

CLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name)
{
    if (!layer || !name) return nullptr;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next)
        if (e->name && strcasecmp(e->name, name) == 0) return e;
    return nullptr;
}

void Layer_RemoveElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element, bool destroyInstance)
{
    if (!layer || !element) return;
    Layer_ParticleElementLeaving(room, element);
    CRoomLayerList* list = room ? room->layers : nullptr;
    if (list) {
        // Only the map entry that points here goes: a copy may share the id.
        if (list->elementMap.Get(element->id) == element) list->elementMap.Remove(element->id);
        if (list->lastElementFound == element) list->lastElementFound = nullptr;
    }
    CInstance* held = nullptr;
    if (element->kind == LAYER_ELEMENT_INSTANCE) held = static_cast<CInstanceElement*>(element)->instance;
    Layer_UnbuildElement(element);
    element->built = false;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        // The map may name another element of this instance id (a room that
        // lists the instance on two layers): removed, that one would be lost
        // to every look-up by instance.
        if (list && list->instanceElementMap.Get(ie->instanceId) == element)
            list->instanceElementMap.Remove(ie->instanceId);
        if (held) {
            held->onLayer = 0;
            held->layerId = -1;
        }
        // Through the script's own destroy: only a live instance goes, so a
        // deactivated one on a destroyed layer survives without its events.
        // Mend: off its layer first. Still on it, the element was destroyed
        // a second time with the layer by a Destroy event destroying that
        // layer, and given back to its pool twice, to be handed out twice.
        if (destroyInstance && ie->instanceId != -14) {
            const int32_t instanceId = ie->instanceId;
            UnlinkElement(element);
            ReturnElement(element);
            Game_InstanceDestroyTargets(nullptr, nullptr, instanceId, true);
            return;
        }
    }
    UnlinkElement(element);
    ReturnElement(element);
}

void Layer_DetachElementById(CRoomData* room, int32_t id, bool removeEmptyDynamicLayer, bool destroyInstance)
{
    CRoomLayer* layer = nullptr;
    CLayerElement* element = Layer_FindElement(room, id, &layer);
    if (!element) return;
    Layer_RemoveElement(room, layer, element, destroyInstance);
    if (removeEmptyDynamicLayer && layer && layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
}

void Layer_MoveElement(CRoomData* room, CLayerElement* element, CRoomLayer* target)
{
    if (!room || !element || !target || element->layer == target) return;
    CRoomLayer* left = element->layer;
    UnlinkElement(element);
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        if (ie->instance) {
            ie->instance->layerId = target->id;
            ie->instance->onLayer = 1;
        }
    }
    PutElement(target, element, false);
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        if (ie->instance) Layer_UpdateInstanceOrder(room, ie->instance);
    }
    Layer_ParticleElementMoved(room, element);
    // Mend: a dynamic layer its last element leaves goes, as one an instance
    // leaves does; layer_element_move left it there, empty, found by
    // layer_get_id_at_depth.
    if (left && left->dynamic && left->elementCount == 0) Layer_Destroy(room, left->id);
}
