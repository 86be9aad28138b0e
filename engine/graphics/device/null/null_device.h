// A device that draws nothing and records what it is asked: every state send,
// transform, clear, target change and draw lands in a call log that unit tests
// read. Textures and surfaces keep their pixels in memory so that locks and
// clears behave; draws do not touch pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/device/device.h"

enum NullCallKind : int32_t {
    NULLCALL_RENDERSTATE,   // a = state, b = value
    NULLCALL_SAMPLERSTATE,  // a = stage, b = state, c = value
    NULLCALL_STAGEBLEND,    // a = stage, b = blend
    NULLCALL_TRANSFORM,     // a = which
    NULLCALL_VIEWPORT,      // a..d = x, y, width, height
    NULLCALL_CLEAR,         // a = flags, b = colour
    NULLCALL_DRAW,          // a = type, b = primitives, c = vertices, d = the vertices an indexed draw picks
                            // from (0: not indexed), texture = stage 0, data = vertices (the picked ones in order)
    NULLCALL_SETTEXTURE,    // a = stage, texture
    NULLCALL_SETRENDERTARGET,  // a = slot, surface
    NULLCALL_SETDEPTHSTENCIL,  // surface
    NULLCALL_STRETCHRECT,
    NULLCALL_BEGINSCENE,
    NULLCALL_ENDSCENE,
    NULLCALL_PRESENT,
    NULLCALL_MATERIAL,
    NULLCALL_LIGHT,         // a = index
    NULLCALL_LIGHTENABLE,   // a = index, b = enable
    NULLCALL_RESET,
};

struct NullCall {
    NullCallKind kind;
    uint32_t a, b, c, d;
    const void* texture;
    const void* surface;
    uint32_t fvf;                // draws: the format (0 with a declaration)
    std::vector<uint8_t> data;   // draws: the vertices drawn
};

class NullSurface final : public DeviceSurface {
public:
    NullSurface(int32_t width, int32_t height, DeviceFormat format);
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    DeviceFormat Format() const override { return format; }
    bool Lock(DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags) override;
    void Unlock() override {}
    uint32_t* Pixels()
    {
        if (whole) Settle();
        return pixels.data();
    }
    // Fills the rectangle from (x0, y0) up to (x1, y1) with one word.
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t word);

private:
    void Settle();

    int32_t width, height;
    DeviceFormat format;
    // A surface filled whole keeps only the word until its pixels are
    // locked or read: a frame clears its targets whole and draws nothing
    // into them here, and the fills cost more than the rest of a frame.
    bool whole = true;
    uint32_t wholeWord = 0;
    std::vector<uint32_t> pixels;
};

class NullTexture final : public DeviceTexture {
public:
    NullTexture(int32_t width, int32_t height, int32_t levels, DeviceFormat format);
    int32_t Width() const override { return surface.Width(); }
    int32_t Height() const override { return surface.Height(); }
    DeviceFormat Format() const override { return surface.Format(); }
    int32_t Levels() const override { return levels; }
    DeviceSurface* SurfaceLevel0() override { return &surface; }
    bool Lock(int32_t level, DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags) override;
    void Unlock(int32_t) override {}

private:
    int32_t levels;
    NullSurface surface;
};

class NullDevice final : public GraphicsDevice {
public:
    explicit NullDevice(int32_t backBufferWidth = 640, int32_t backBufferHeight = 480);
    ~NullDevice() override;

    const DeviceCaps& Caps() const override { return caps; }
    DeviceStatus TestCooperativeLevel() override { return status; }
    bool Reset(DevicePresentParams* params) override;
    bool GetDisplayMode(DeviceDisplayMode* out) override;
    bool InVerticalBlank() override { return true; }
    bool BeginScene() override;
    bool EndScene() override;
    bool Present() override;
    bool CompletePresent() override { return false; }  // it shows nothing, so nothing is owed
    void SetTransform(DeviceTransform which, const float matrix[16]) override;
    void SetViewport(const DeviceViewport& viewport) override;
    void SetRenderState(uint32_t state, uint32_t value) override;
    void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) override;
    void SetStageBlend(uint32_t stage, DeviceStageBlend blend) override;
    void SetMaterial(const DeviceMaterial& material) override;
    void SetLight(uint32_t index, const DeviceLight& light) override;
    void LightEnable(uint32_t index, bool enable) override;
    bool Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    bool OffersTextureFormat(DeviceFormat format) const override;
    DeviceTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage, DeviceFormat format,
                                 DevicePool pool) override;
    DeviceSurface* CreateRenderTarget(int32_t width, int32_t height, DeviceFormat format, int32_t multiSample,
                                      bool lockable) override;
    DeviceSurface* CreateDepthStencilSurface(int32_t width, int32_t height, DeviceFormat format,
                                             int32_t multiSample, bool discard) override;
    DeviceSurface* BackBuffer() override { return backBuffer; }
    DeviceSurface* DefaultDepthStencil() override { return depthBuffer; }
    bool SetRenderTarget(uint32_t slot, DeviceSurface* surface) override;
    DeviceSurface* GetRenderTarget(uint32_t slot) override { return slot < 4 ? targets[slot] : nullptr; }
    bool SetDepthStencilSurface(DeviceSurface* surface) override;
    DeviceSurface* GetDepthStencilSurface() override { return depthStencil; }
    bool StretchRect(DeviceSurface* source, const DeviceRect* sourceRect, DeviceSurface* dest,
                     const DeviceRect* destRect, bool linear) override;
    void SetTexture(uint32_t stage, DeviceTexture* texture) override;
    DeviceVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) override;
    DeviceVertexDecl* CreateVertexDeclaration(const DeviceVertexElement* elements) override;
    void SetFVF(uint32_t value) override { fvf = value; declaration = nullptr; }
    void SetVertexDeclaration(DeviceVertexDecl* decl) override { declaration = decl; }
    void SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride) override;
    bool DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data, uint32_t stride) override;
    bool DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                              const uint32_t* indices) override;

    // Test helpers.
    int32_t Count(NullCallKind kind) const;
    // Forgets the calls; their vertices' buffers are kept for the draws to
    // come (a test that clears the log every frame made them anew for every
    // draw of every frame).
    void ClearLog();
    const NullCall* Last(NullCallKind kind) const;

    std::vector<NullCall> calls;
    DeviceCaps caps;
    DeviceStatus status = DEVSTATUS_OK;
    bool failCreateTexture = false;  // makes texture and surface creation fail
    bool offersCompressedFormats = true;  // false: a device without the DXT formats
    bool failCreateVertexBuffer = false;  // makes vertex buffer creation fail
    int32_t failResets = 0;  // number of resets that fail before one succeeds
    int32_t resets = 0;
    uint32_t renderStates[DEVRS_COUNT];
    uint32_t samplerStates[16][DEVSAMP_COUNT];
    DeviceStageBlend stageBlend[8];
    float transforms[3][16];
    DeviceViewport viewport;
    DeviceTexture* textures[16];
    DeviceMaterial material;
    DeviceLight lights[8];
    bool lightEnabled[8];
    DeviceDisplayMode displayMode;

private:
    NullSurface* backBuffer;
    NullSurface* depthBuffer;
    DeviceSurface* targets[4];
    DeviceSurface* depthStencil;
    uint32_t fvf = 0;
    DeviceVertexDecl* declaration = nullptr;
    DeviceVertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;
    bool inScene = false;
    std::vector<std::vector<uint8_t>> spareBuffers;

    // An empty buffer for a draw's vertices, one a cleared log left if any.
    std::vector<uint8_t> TakeBuffer();
};

// A platform of one adapter whose devices are NullDevices; with
// failCreate set, device creation fails (the caller's fallbacks are tested).
class NullPlatform final : public GraphicsPlatform {
public:
    int32_t AdapterCount() override { return 1; }
    bool AdapterIdentifier(int32_t adapter, DeviceAdapterIdentifier* out) override;
    bool AdapterCaps(int32_t adapter, DeviceCaps* out) override;
    bool CheckMultiSample(int32_t adapter, DeviceFormat format, bool windowed, int32_t samples) override;
    bool AdapterDisplayMode(int32_t adapter, DeviceDisplayMode* out) override;
    GraphicsDevice* CreateDevice(int32_t adapter, void* window, uint32_t behaviour,
                                 DevicePresentParams* params) override;

    char description[512] = "Null adapter";
    int32_t failCreate = 0;     // number of creations that fail before one succeeds
    int32_t createAttempts = 0;
    NullDevice* lastDevice = nullptr;
    DevicePresentParams lastParams{};
    uint32_t lastBehaviour = 0;
};
