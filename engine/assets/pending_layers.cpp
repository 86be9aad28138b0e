// Room layers until the layer system lands: no room has layers, so an
// instance is never attached to one, a layer id finds nothing and no layer
// script instance exists.
#include "engine/world/neighbour_services.h"

CInstance* LayerScriptInstance = nullptr;

void Layer_AttachInstance(CRoomData*, CInstance*) {}
void Layer_OnDepthChanged(CRoomData*, CInstance*) {}
void Layer_UpdateInstanceOrder(CRoomData*, CInstance*) {}
CRoomLayer* Layer_FindById(CRoomData*, int32_t) { return nullptr; }
bool Layer_IsDynamic(const CRoomLayer*) { return false; }
void Layer_DetachInstance(CRoomData*, CInstance*) {}
void Layer_PlaceInstance(CRoomData*, CRoomLayer*, CInstance*) {}
