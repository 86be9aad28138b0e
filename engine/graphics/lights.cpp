#include "engine/graphics/lights.h"

#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"

namespace {

DeviceColourValue ColourOf(uint32_t colour)
{
    return DeviceColourValue{(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                             ((colour >> 16) & 0xFF) / 255.0f, 0.0f};
}

// What the game last defined. A device starts, and comes back from every
// reset, with no lights, a black ambient and a black material: a room that
// defines its lights once, in its Create event, would be drawn black after
// the first reset (a window sized or switched to full screen) unless the
// restore sends them again.
struct KeptLights {
    bool ambientDefined;
    uint32_t ambient;  // device order
    bool defined[8];
    DeviceLight light[8];
    bool enabled[8];
};
KeptLights Kept{};

void SendMaterial()
{
    DeviceMaterial material{};
    material.diffuse = material.ambient = material.specular = DeviceColourValue{1, 1, 1, 1};
    material.emissive = DeviceColourValue{0, 0, 0, 0};
    material.power = 1.0f;
    GfxDevice->SetMaterial(material);
    GfxDevice->SetRenderState(DEVRS_AMBIENT, Kept.ambient);
}

void DefineLight(int32_t light, const DeviceLight& l)
{
    const uint32_t index = static_cast<uint32_t>(light) & 7;
    Kept.defined[index] = true;
    Kept.light[index] = l;
    if (GfxDevice) GfxDevice->SetLight(index, l);
}

}  // namespace

void Light_DefineAmbient(uint32_t colour)
{
    Batch_EndPretransformed();
    Kept.ambientDefined = true;
    Kept.ambient = (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | ((colour >> 16) & 0xFF);
    if (GfxDevice) SendMaterial();
}

void Light_DefineDirection(int32_t light, float dx, float dy, float dz, uint32_t colour)
{
    Batch_EndPretransformed();
    DeviceLight l{};
    l.type = DEVLIGHT_DIRECTIONAL;
    l.diffuse = ColourOf(colour);
    l.direction[0] = dx, l.direction[1] = dy, l.direction[2] = dz;
    DefineLight(light, l);
}

void Light_DefinePoint(int32_t light, float x, float y, float z, float range, uint32_t colour)
{
    Batch_EndPretransformed();
    DeviceLight l{};
    l.type = DEVLIGHT_POINT;
    l.diffuse = ColourOf(colour);
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.range = range;
    l.attenuation0 = 1.0f;
    l.attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
    DefineLight(light, l);
}

void Light_Enable(int32_t light, bool enable)
{
    Batch_EndPretransformed();
    Kept.enabled[static_cast<uint32_t>(light) & 7] = enable;
    if (GfxDevice) GfxDevice->LightEnable(static_cast<uint32_t>(light) & 7, enable);
}

void Light_OnViewChanged()
{
}

void Light_Restore()
{
    if (!GfxDevice) return;
    if (Kept.ambientDefined) SendMaterial();
    for (uint32_t i = 0; i < 8; ++i) {
        if (Kept.defined[i]) GfxDevice->SetLight(i, Kept.light[i]);
        if (Kept.enabled[i]) GfxDevice->LightEnable(i, true);
    }
}

void Light_Forget()
{
    Kept = KeptLights{};
}
