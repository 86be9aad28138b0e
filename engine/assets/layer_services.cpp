#include "engine/assets/layer_services.h"

#include "engine/assets/layer_builtins.h"
#include "engine/assets/layers.h"
#include "engine/physics/particle_layers.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"

CRoomData* Layer_GetTargetRoom()
{
    if (LayerTargetRoomIndex != -1) {
        if (CRoomData* room = Room_Get(LayerTargetRoomIndex)) return room;
    }
    return ActiveRoom;
}

namespace {

bool TargetIsCurrent() { return Layer_GetTargetRoom() == ActiveRoom; }
bool TargetHasLayer(int32_t id) { return Layer_FindById(Layer_GetTargetRoom(), id) != nullptr; }
int32_t TargetFindLayer(const char* name)
{
    CRoomLayer* layer = Layer_FindByName(Layer_GetTargetRoom(), name);
    return layer ? layer->id : -1;
}
bool CurrentHasLayer(int32_t id) { return Layer_FindById(ActiveRoom, id) != nullptr; }

int32_t InsertIntoLayer(int32_t layerId, int32_t system)
{
    CRoomLayer* layer = Layer_FindById(ActiveRoom, layerId);
    if (!layer) return -1;
    CParticleElement* element = Layer_NewParticleElement();
    element->systemId = system;
    const int32_t id = Layer_InsertElement(ActiveRoom, layer, element, true);
    if (id == -1) Layer_ReturnElement(element);  // linked nowhere
    return id;
}

int32_t InsertAtDepth(int32_t depth, int32_t system)
{
    CParticleElement* element = Layer_NewParticleElement();
    element->systemId = system;
    int32_t id = Layer_InsertElementAtDepth(ActiveRoom, depth, element, true, true);
    if (id == -1) Layer_ReturnElement(element);   // linked nowhere
    return id;
}

void RemoveElement(int32_t elementId) { Layer_DetachElementById(ActiveRoom, elementId, true, false); }

float LayerDepth(int32_t layerId)
{
    CRoomLayer* layer = Layer_FindById(ActiveRoom, layerId);
    return layer ? float(layer->depth) : 0.0f;
}

CRoomLayer* FindByName(CRoomData* room, const char* name) { return Layer_FindByName(room, name); }

}  // namespace

// Mend: a particle element taken out of the current room by a layer operation
// (layer_destroy, an element destroy built-in with its id, the room's layers
// freed as the room goes or a load replaces it) left its system holding the
// element's id: drawn nowhere for the rest of the room while it went on making
// particles, and passed over by the next room start, which places only a
// system without an element. The system now learns it here, as the element
// leaves: it is on no layer from then on. The operations that take it from a
// room that stays place it again once they are done (Layer_Destroy once its
// layer is gone, never into it; the element destroy built-ins), as a room
// start places it; a room freed places nothing, its systems wait for the next
// room start or the placing after a load. And layer_element_move: the
// system's layer id follows its element, as an instance's does.
void Layer_ParticleElementLeaving(CRoomData* room, const CLayerElement* element)
{
    if (!element || element->kind != LAYER_ELEMENT_PARTICLES || !room || room != ActiveRoom) return;
    ParticleLayers_ElementLeft(static_cast<const CParticleElement*>(element)->systemId, element->id);
}

void Layer_ParticleElementMoved(CRoomData* room, const CLayerElement* element)
{
    if (!element || element->kind != LAYER_ELEMENT_PARTICLES || !element->layer || !room || room != ActiveRoom)
        return;
    ParticleLayers_ElementMoved(static_cast<const CParticleElement*>(element)->systemId, element->id,
                                element->layer->id);
}

void Layer_PlaceParticleSystemAgain(int32_t system) { ParticleLayers_PlaceAgain(system); }

void Layers_InstallServices()
{
    Run_Services.layerBuildRoomStart = Layer_BuildRoomStart;
    Run_Services.layerUnbuildRoom = Layer_UnbuildRoom;
    Run_Services.layerAnimateRoom = Layer_AnimateRoom;
    Run_Services.layerFindByName = FindByName;
    Particle_LayerServices.targetRoomIsCurrent = TargetIsCurrent;
    Particle_LayerServices.targetRoomHasLayer = TargetHasLayer;
    Particle_LayerServices.targetRoomFindLayer = TargetFindLayer;
    Particle_LayerServices.currentRoomHasLayer = CurrentHasLayer;
    Particle_LayerServices.insertIntoLayer = InsertIntoLayer;
    Particle_LayerServices.insertAtDepth = InsertAtDepth;
    Particle_LayerServices.removeElement = RemoveElement;
    Particle_LayerServices.layerDepth = LayerDepth;
}

void Layers_RegisterBuiltins()
{
    Layers_InstallServices();
    const BuiltinRowSet sets[] = {LayerBuiltins_Rows(), LayerElementBuiltins_Rows(), TilemapBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(LayerBuiltins_Order, LayerBuiltins_OrderCount, sets, sizeof sets / sizeof sets[0]);
}
