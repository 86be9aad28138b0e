#include "engine/graphics/lights.h"

#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"

namespace {

DeviceColourValue ColourOf(uint32_t colour)
{
    return DeviceColourValue{(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                             ((colour >> 16) & 0xFF) / 255.0f, 0.0f};
}

}  // namespace

void Light_DefineAmbient(uint32_t colour)
{
    Batch_EndPretransformed();
    if (!GfxDevice) return;
    DeviceMaterial material{};
    material.diffuse = material.ambient = material.specular = DeviceColourValue{1, 1, 1, 1};
    material.emissive = DeviceColourValue{0, 0, 0, 0};
    material.power = 1.0f;
    GfxDevice->SetMaterial(material);
    uint32_t device = (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | ((colour >> 16) & 0xFF);
    GfxDevice->SetRenderState(DEVRS_AMBIENT, device);
}

void Light_DefineDirection(int32_t light, float dx, float dy, float dz, uint32_t colour)
{
    Batch_EndPretransformed();
    if (!GfxDevice) return;
    DeviceLight l{};
    l.type = DEVLIGHT_DIRECTIONAL;
    l.diffuse = ColourOf(colour);
    l.direction[0] = dx, l.direction[1] = dy, l.direction[2] = dz;
    GfxDevice->SetLight(static_cast<uint32_t>(light) & 7, l);
}

void Light_DefinePoint(int32_t light, float x, float y, float z, float range, uint32_t colour)
{
    Batch_EndPretransformed();
    if (!GfxDevice) return;
    DeviceLight l{};
    l.type = DEVLIGHT_POINT;
    l.diffuse = ColourOf(colour);
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.range = range;
    l.attenuation0 = 1.0f;
    l.attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
    GfxDevice->SetLight(static_cast<uint32_t>(light) & 7, l);
}

void Light_Enable(int32_t light, bool enable)
{
    Batch_EndPretransformed();
    if (GfxDevice) GfxDevice->LightEnable(static_cast<uint32_t>(light) & 7, enable);
}

void Light_OnViewChanged()
{
}
