#include "engine/physics/particle_layers.h"

#include "engine/physics/particle_systems.h"
#include "engine/world/archive.h"

ParticleLayerServices Particle_LayerServices{};

namespace {

const ParticleLayerServices& L() { return Particle_LayerServices; }

int32_t InsertInto(int32_t layerId, int32_t system)
{
    return L().insertIntoLayer ? L().insertIntoLayer(layerId, system) : -1;
}

int32_t InsertAtDepth(float depth, int32_t system)
{
    return L().insertAtDepth ? L().insertAtDepth(int32_t(depth), system) : -1;
}

bool CurrentRoomHas(int32_t layerId) { return L().currentRoomHasLayer && L().currentRoomHasLayer(layerId); }
bool TargetIsCurrent() { return !L().targetRoomIsCurrent || L().targetRoomIsCurrent(); }

void RemoveElement(CParticleSystem& s)
{
    if (s.layerElementId != -1 && L().removeElement) L().removeElement(s.layerElementId);
    s.layerElementId = -1;
}

}  // namespace

bool ParticleLayers_PlaceNew(int32_t layerId, int32_t system, int32_t* elementId, float* depth, bool* hasDepth)
{
    *hasDepth = false;
    if (layerId == -1) {
        *elementId = InsertAtDepth(0.0f, system);
        return true;
    }
    if (!L().targetRoomHasLayer || !L().targetRoomHasLayer(layerId)) return false;
    if (TargetIsCurrent()) {
        *elementId = InsertInto(layerId, system);
        if (*elementId == -1) return false;
    } else {
        *elementId = InsertAtDepth(0.0f, system);
    }
    if (L().layerDepth && TargetIsCurrent()) {
        *depth = L().layerDepth(layerId);
        *hasDepth = true;
    }
    return true;
}

void ParticleSystem_AttachLayers()
{
    if (!LayersMode) return;
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (!s || s->layerElementId != -1) continue;
        if (s->layerId != -1 && CurrentRoomHas(s->layerId)) s->layerElementId = InsertInto(s->layerId, i);
        if (s->layerElementId == -1) s->layerElementId = InsertAtDepth(s->depth, i);
    }
}

void ParticleSystem_DetachLayers()
{
    if (!LayersMode) return;
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (!s) continue;
        RemoveElement(*s);
        if (s->removeWithRoom) ParticleSystem_Destroy(i);
    }
}

void ParticleLayers_Remove(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s) return;
    RemoveElement(*s);
    s->layerId = -1;
    s->removeWithRoom = 0;
}

void ParticleLayers_MoveToDepth(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s) return;
    RemoveElement(*s);
    s->layerElementId = InsertAtDepth(s->depth, system);
    s->layerId = -1;
}

void ParticleSystem_SetLayer(int32_t system, int32_t layerId)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s) return;
    RemoveElement(*s);
    s->layerId = layerId;
    if (TargetIsCurrent() && CurrentRoomHas(layerId)) s->layerElementId = InsertInto(layerId, system);
    if (s->layerElementId == -1) s->layerElementId = InsertAtDepth(s->depth, system);
}

int32_t ParticleSystem_GetLayer(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    return s ? s->layerId : -1;
}
