#include "engine/graphics/device/counting_device.h"

bool CountingDevice::Present()
{
    ++counts.presents;
    return inner->Present();
}

void CountingDevice::SetTransform(DeviceTransform which, const float matrix[16])
{
    ++counts.transforms;
    ++counts.transformKinds[uint32_t(which) < 8 ? uint32_t(which) : 7];
    inner->SetTransform(which, matrix);
}

void CountingDevice::SetViewport(const DeviceViewport& viewport)
{
    ++counts.targets;
    inner->SetViewport(viewport);
}

void CountingDevice::SetRenderState(uint32_t state, uint32_t value)
{
    ++counts.renderStates;
    ++counts.renderStateKinds[state < 256 ? state : 255];
    inner->SetRenderState(state, value);
}

void CountingDevice::SetSamplerState(uint32_t stage, uint32_t state, uint32_t value)
{
    ++counts.samplerStates;
    inner->SetSamplerState(stage, state, value);
}

void CountingDevice::SetStageBlend(uint32_t stage, DeviceStageBlend blend)
{
    ++counts.textures;
    inner->SetStageBlend(stage, blend);
}

void CountingDevice::SetMaterial(const DeviceMaterial& material)
{
    ++counts.lighting;
    inner->SetMaterial(material);
}

void CountingDevice::SetLight(uint32_t index, const DeviceLight& light)
{
    ++counts.lighting;
    inner->SetLight(index, light);
}

void CountingDevice::LightEnable(uint32_t index, bool enable)
{
    ++counts.lighting;
    inner->LightEnable(index, enable);
}

bool CountingDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    ++counts.clears;
    return inner->Clear(flags, argb, z, stencil);
}

bool CountingDevice::SetRenderTarget(uint32_t slot, DeviceSurface* surface)
{
    ++counts.targets;
    return inner->SetRenderTarget(slot, surface);
}

bool CountingDevice::SetDepthStencilSurface(DeviceSurface* surface)
{
    ++counts.targets;
    return inner->SetDepthStencilSurface(surface);
}

void CountingDevice::SetTexture(uint32_t stage, DeviceTexture* texture)
{
    ++counts.textures;
    inner->SetTexture(stage, texture);
}

void CountingDevice::SetFVF(uint32_t fvf)
{
    ++counts.vertexFormats;
    inner->SetFVF(fvf);
}

void CountingDevice::SetVertexDeclaration(DeviceVertexDecl* decl)
{
    ++counts.vertexFormats;
    inner->SetVertexDeclaration(decl);
}

void CountingDevice::SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride)
{
    ++counts.streams;
    inner->SetStreamSource(buffer, offsetBytes, stride);
}

bool CountingDevice::DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    ++counts.draws;
    counts.vertices += Device_VertexCount(type, primitiveCount);
    counts.primitives += primitiveCount;
    return inner->DrawPrimitive(type, startVertex, primitiveCount);
}

bool CountingDevice::DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data, uint32_t stride)
{
    ++counts.draws;
    counts.vertices += Device_VertexCount(type, primitiveCount);
    counts.primitives += primitiveCount;
    return inner->DrawPrimitiveUP(type, primitiveCount, data, stride);
}

bool CountingDevice::DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                                          const uint32_t* indices)
{
    ++counts.draws;
    counts.vertices += vertexCount;
    counts.primitives += primitiveCount;
    return inner->DrawIndexedPrimitive(type, vertexCount, primitiveCount, indices);
}
