// A device that passes every call on to another device and counts the calls
// by kind, so that a frame's draw calls and state changes can be read while it
// runs on a real back end. The objects it hands out are the inner device's.
#pragma once

#include <cstdint>

#include "engine/graphics/device/device.h"

struct DeviceCallCounts {
    int64_t draws;           // DrawPrimitive, DrawPrimitiveUP and DrawIndexedPrimitive
    int64_t vertices;        // the vertices those draws give the device (an indexed draw's distinct ones)
    int64_t primitives;      // the triangles, lines or points they draw
    int64_t renderStates;    // SetRenderState
    int64_t samplerStates;   // SetSamplerState
    int64_t transforms;      // SetTransform
    int64_t textures;        // SetTexture
    int64_t vertexFormats;   // SetFVF and SetVertexDeclaration
    int64_t streams;         // SetStreamSource
    int64_t lighting;        // SetMaterial, SetLight, LightEnable
    int64_t targets;         // SetRenderTarget, SetDepthStencilSurface, SetViewport
    int64_t clears;
    int64_t presents;
    int64_t renderStateKinds[256];  // SetRenderState by device state id (ids above 255 in the last)
    int64_t transformKinds[8];      // SetTransform by which (world, view, projection, texture 0..4)

    // Everything but draws, clears and presents.
    int64_t StateChanges() const
    {
        return renderStates + samplerStates + transforms + textures + vertexFormats + streams + lighting + targets;
    }
};

class CountingDevice final : public GraphicsDevice {
public:
    // The inner device stays owned by the caller.
    explicit CountingDevice(GraphicsDevice* inner) : inner(inner) {}

    GraphicsDevice* Inner() const { return inner; }
    DeviceCallCounts counts{};

    const DeviceCaps& Caps() const override { return inner->Caps(); }
    DeviceStatus TestCooperativeLevel() override { return inner->TestCooperativeLevel(); }
    bool Reset(DevicePresentParams* params) override { return inner->Reset(params); }
    bool GetDisplayMode(DeviceDisplayMode* out) override { return inner->GetDisplayMode(out); }
    bool InVerticalBlank() override { return inner->InVerticalBlank(); }
    bool BeginScene() override { return inner->BeginScene(); }
    bool EndScene() override { return inner->EndScene(); }
    bool Present() override;
    bool CompletePresent() override { return inner->CompletePresent(); }
    void SetTransform(DeviceTransform which, const float matrix[16]) override;
    void SetViewport(const DeviceViewport& viewport) override;
    void SetRenderState(uint32_t state, uint32_t value) override;
    void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) override;
    void SetStageBlend(uint32_t stage, DeviceStageBlend blend) override;
    void SetMaterial(const DeviceMaterial& material) override;
    void SetLight(uint32_t index, const DeviceLight& light) override;
    void LightEnable(uint32_t index, bool enable) override;
    bool Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    bool OffersTextureFormat(DeviceFormat format) const override { return inner->OffersTextureFormat(format); }
    DeviceTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, DeviceFormat format,
                                 DevicePool pool) override
    {
        return inner->CreateTexture(width, height, levels, usage, format, pool);
    }
    DeviceSurface* CreateRenderTarget(int32_t width, int32_t height, DeviceFormat format, int32_t multiSample,
                                      bool lockable) override
    {
        return inner->CreateRenderTarget(width, height, format, multiSample, lockable);
    }
    DeviceSurface* CreateDepthStencilSurface(int32_t width, int32_t height, DeviceFormat format, int32_t multiSample,
                                             bool discard) override
    {
        return inner->CreateDepthStencilSurface(width, height, format, multiSample, discard);
    }
    DeviceSurface* BackBuffer() override { return inner->BackBuffer(); }
    DeviceSurface* DefaultDepthStencil() override { return inner->DefaultDepthStencil(); }
    bool SetRenderTarget(uint32_t slot, DeviceSurface* surface) override;
    DeviceSurface* GetRenderTarget(uint32_t slot) override { return inner->GetRenderTarget(slot); }
    bool SetDepthStencilSurface(DeviceSurface* surface) override;
    DeviceSurface* GetDepthStencilSurface() override { return inner->GetDepthStencilSurface(); }
    bool StretchRect(DeviceSurface* source, const DeviceRect* sourceRect, DeviceSurface* dest,
                     const DeviceRect* destRect, bool linear) override
    {
        return inner->StretchRect(source, sourceRect, dest, destRect, linear);
    }
    void SetTexture(uint32_t stage, DeviceTexture* texture) override;
    DeviceVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) override
    {
        return inner->CreateVertexBuffer(bytes, usage, pool);
    }
    DeviceVertexDecl* CreateVertexDeclaration(const DeviceVertexElement* elements) override
    {
        return inner->CreateVertexDeclaration(elements);
    }
    void SetFVF(uint32_t fvf) override;
    void SetVertexDeclaration(DeviceVertexDecl* decl) override;
    void SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride) override;
    bool DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data, uint32_t stride) override;
    bool DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                              const uint32_t* indices) override;
    DeviceProgram* CreateProgram(const DeviceProgramDesc& desc, char* error, uint32_t errorSize) override
    {
        return inner->CreateProgram(desc, error, errorSize);
    }
    void SetProgram(DeviceProgram* program) override { inner->SetProgram(program); }
    void SetShaderConstants(bool vertexStage, uint32_t start, const float* values, uint32_t count) override
    {
        inner->SetShaderConstants(vertexStage, start, values, count);
    }

private:
    GraphicsDevice* inner;
};
