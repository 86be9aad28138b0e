// Instances on layers: every instance of the current room sits on one layer
// through an instance element; depth changes move it to (or move) a dynamic
// layer of the new depth; deactivated instances' elements trail the others.
#include <cmath>
#include <vector>

#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"

namespace {

CInstanceElement* ElementOf(const CRoomData* room, int32_t instanceId)
{
    if (!room || !room->layers) return nullptr;
    return static_cast<CInstanceElement*>(room->layers->instanceElementMap.Get(instanceId));
}

void UnlinkFromLayer(CLayerElement* element)
{
    CRoomLayer* layer = element->layer;
    if (element->previous) element->previous->next = element->next;
    else layer->elementsHead = element->next;
    if (element->next) element->next->previous = element->previous;
    else layer->elementsTail = element->previous;
    element->next = element->previous = nullptr;
    --layer->elementCount;
    ++layer->elementChanges;
}

void Relink(CRoomLayer* layer, CLayerElement* element, bool atTail)
{
    UnlinkFromLayer(element);
    element->layer = layer;
    if (atTail) {
        element->previous = layer->elementsTail;
        if (layer->elementsTail) layer->elementsTail->next = element;
        else layer->elementsHead = element;
        layer->elementsTail = element;
    } else {
        element->next = layer->elementsHead;
        if (layer->elementsHead) layer->elementsHead->previous = element;
        else layer->elementsTail = element;
        layer->elementsHead = element;
    }
    ++layer->elementCount;
    ++layer->elementChanges;
}

// Takes an element off its layer for good: maps, cache, pool; an emptied
// dynamic layer goes too.
void DropElement(CRoomData* room, CRoomLayer* layer, CInstanceElement* element, CInstance* instance)
{
    CRoomLayerList* list = room->layers;
    if (list->elementMap.Get(element->id) == element) list->elementMap.Remove(element->id);
    if (list->instanceElementMap.Get(element->instanceId) == element)
        list->instanceElementMap.Remove(element->instanceId);
    if (list->lastElementFound == element) list->lastElementFound = nullptr;
    // The instance is handled here, not by the removal.
    element->instance = nullptr;
    element->instanceId = -1;
    Layer_RemoveElement(nullptr, layer, element, false);
    if (instance) {
        instance->onLayer = 0;
        instance->layerId = -1;
    }
    if (layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
}

}  // namespace

void Layer_ReattachInstance(CRoomData* room, CInstance* instance)
{
    if (!instance) return;
    const float depth = instance->depth;
    Layer_AttachInstance(room, instance);
    instance->depth = depth;
}

void Layer_AttachInstance(CRoomData* room, CInstance* instance)
{
    if (!LayersMode || !room || !instance || instance->onLayer) return;
    if (instance->layerId != -1) {
        if (CRoomLayer* layer = Layer_FindById(room, instance->layerId)) {
            Layer_PlaceInstance(room, layer, instance);
            return;
        }
    }
    int32_t d = int32_t(std::trunc(instance->depth));
    CRoomLayer* layer = Layer_FindAtDepth(room, d, true);
    if (!layer) layer = Layer_CreateDynamic(room, d);
    Layer_PlaceInstance(room, layer, instance);
}

void Layer_PlaceInstance(CRoomData* room, CRoomLayer* layer, CInstance* instance)
{
    if (!room || !layer || !instance || instance->onLayer) return;
    Layer_RoomList(room);
    CInstanceElement* element = ElementOf(room, instance->id);
    bool reused = element != nullptr;
    if (element && element->instance) {
        RunnerConsole->Print("Attempting to add instance %d multiple times to a layer", instance->id);
        return;
    }
    if (!element) {
        element = static_cast<CInstanceElement*>(Layer_TakeElement(LAYER_ELEMENT_INSTANCE));
        element->id = NextLayerElementId++;
        element->instanceId = instance->id;
    } else if (element->layer && element->layer != layer) {
        // An unbound element left on another layer follows the instance.
        // Mend: a dynamic layer it leaves empty goes, as one an instance
        // leaves does; it stayed (a persistent instance back in a kept room
        // at another depth than it left it at left one of its old depth at
        // each visit, found by layer_get_id_at_depth).
        CRoomLayer* left = element->layer;
        Relink(layer, element, false);
        if (left->dynamic && left->elementCount == 0) Layer_Destroy(room, left->id);
    }
    element->instance = instance;
    instance->layerId = layer->id;
    instance->onLayer = 1;
    instance->depth = float(layer->depth);
    // Put on a layer, not by its depth: the one it was to go back on is forgotten.
    if (!layer->dynamic) instance->carriedLayerId = -1;
    element->built = true;
    if (!reused) {
        Layer_LinkElement(room, layer, element, instance->deactivated != 0);
    } else {
        if (!element->layer) Layer_LinkElement(room, layer, element, instance->deactivated != 0);
        else if (instance->deactivated) Layer_UpdateInstanceOrder(room, instance);
    }
}

void Layer_BuildInstanceElement(CRoomData* room, CRoomLayer* layer, CInstanceElement* element)
{
    if (!room || !layer || !element) return;
    if (element->instanceId < 0) return;
    CInstance* instance = InstanceIdMap_Get().Find(element->instanceId);
    if (!instance) return;
    if (instance->onLayer && instance->layerId != -1) {
        for (CRoomLayer* old = room->layers->head; old; old = old->next) {
            if (old->id != instance->layerId) continue;
            for (CLayerElement* e = old->elementsHead; e; e = e->next) {
                if (e == element || e->kind != LAYER_ELEMENT_INSTANCE) continue;
                auto* other = static_cast<CInstanceElement*>(e);
                if (other->instance != instance) continue;
                CRoomLayerList* list = room->layers;
                if (list->elementMap.Get(other->id) == other) list->elementMap.Remove(other->id);
                if (list->lastElementFound == other) list->lastElementFound = nullptr;
                other->instance = nullptr;
                other->instanceId = -1;   // the instance stays bound to the new element
                Layer_RemoveElement(nullptr, old, other, false);
                break;
            }
            break;
        }
    }
    element->instance = instance;
    instance->layerId = layer->id;
    instance->onLayer = 1;
    element->built = true;
    room->layers->instanceElementMap.Insert(element->instanceId, element);
}

void Layer_DetachInstance(CRoomData* room, CInstance* instance)
{
    if (!instance || !instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layerId);
    if (layer) {
        Layer_DetachInstanceFromLayer(room, layer, instance);
        return;
    }
    instance->onLayer = 0;
    instance->layerId = -1;
}

void Layer_DetachInstanceFromLayer(CRoomData* room, CRoomLayer* layer, CInstance* instance)
{
    if (!room || !layer || !instance || !instance->onLayer) return;
    CInstanceElement* element = ElementOf(room, instance->id);
    if (!element || !element->layer) return;
    if (element->layer != layer) {
        RunnerConsole->Print("Layer system integrity compromised, instance %d not on layer %d\n", instance->id,
                             layer->id);
        return;
    }
    DropElement(room, layer, element, instance);
}

void Layer_DropInstanceElement(CRoomData* room, CRoomLayer* layer, int32_t instanceId)
{
    if (!room || !layer || instanceId == -1) return;
    CInstanceElement* element = ElementOf(room, instanceId);
    if (!element || !element->layer) return;
    if (element->layer != layer) {
        RunnerConsole->Print("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                             layer->id);
        return;
    }
    DropElement(room, layer, element, nullptr);
}

void Layer_DropEmptyDynamicLayers(CRoomData* room)
{
    if (!room || !room->layers) return;
    for (CRoomLayer* layer = room->layers->head; layer;) {
        CRoomLayer* next = layer->next;
        if (layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
        layer = next;
    }
}

int32_t Layer_GetInstanceLayerId(const CRoomData* room, int32_t instanceId)
{
    CInstanceElement* element = ElementOf(room, instanceId);
    return element && element->layer ? element->layer->id : -1;
}

void Layer_UpdateInstanceOrder(CRoomData* room, CInstance* instance)
{
    if (!LayersMode || !room || !instance || !instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layerId);
    CInstanceElement* element = ElementOf(room, instance->id);
    if (!layer || !element || !element->layer) return;
    Relink(element->layer, element, instance->deactivated != 0);
}

void Layer_GatherDeactivated(CRoomLayer* layer)
{
    if (!layer) return;
    // Walked from the tail, each one found is appended in turn.
    CLayerElement* stop = layer->elementsTail;
    if (!stop) return;
    std::vector<CLayerElement*> moving;
    for (CLayerElement* e = stop; e; e = e->previous) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        auto* ie = static_cast<CInstanceElement*>(e);
        CInstance* instance = InstanceIdMap_Get().Find(ie->instanceId);
        if (instance && instance->deactivated) moving.push_back(e);
    }
    for (CLayerElement* e : moving) Relink(layer, e, true);
}

void Layer_OnDepthChanged(CRoomData* room, CInstance* instance)
{
    if (!room || !instance || !instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layerId);
    if (!layer) return;
    int32_t d = int32_t(std::trunc(instance->depth));
    if (d == layer->depth) return;
    CInstanceElement* element = ElementOf(room, instance->id);
    if (layer->dynamic && layer->elementCount == 1 && layer->elementsHead == element) {
        Layer_SetDepth(room, layer, d, true);
        return;
    }
    Layer_DetachInstance(room, instance);
    instance->layerId = -1;
    Layer_AttachInstance(room, instance);
}
