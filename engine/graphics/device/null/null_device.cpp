#include "engine/graphics/device/null/null_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

class NullVertexBuffer final : public DeviceVertexBuffer {
public:
    explicit NullVertexBuffer(uint32_t bytes) : bytes(bytes) {}
    uint32_t SizeBytes() const override { return static_cast<uint32_t>(bytes.size()); }
    bool Lock(uint32_t offset, uint32_t length, void** out, uint32_t) override
    {
        if (offset > bytes.size()) return false;
        (void)length;
        *out = bytes.data() + offset;
        return true;
    }
    bool Unlock() override { return true; }
    std::vector<uint8_t> bytes;
};

class NullVertexDecl final : public DeviceVertexDecl {};

int32_t BytesPerPixel(DeviceFormat format)
{
    return format == DEVFMT_A4R4G4B4 ? 2 : 4;
}

}  // namespace

NullSurface::NullSurface(int32_t width, int32_t height, DeviceFormat format)
    : width(width), height(height), format(format)
{
}

void NullSurface::Settle()
{
    whole = false;
    pixels.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), wholeWord);
}

void NullSurface::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t word)
{
    if (x0 <= 0 && y0 <= 0 && x1 >= width && y1 >= height) {
        whole = true;
        wholeWord = word;
        return;
    }
    // A row at a time through one pointer: a pixel store may alias the
    // surface's width, which the compiler then reloads for every pixel.
    uint32_t* const rows = Pixels();
    const size_t w = static_cast<size_t>(width);
    for (int32_t y = y0; y < y1; ++y)
        std::fill(rows + static_cast<size_t>(y) * w + x0, rows + static_cast<size_t>(y) * w + x1, word);
}

bool NullSurface::Lock(DeviceLockedRect* out, const DeviceRect* rect, uint32_t)
{
    int32_t x = rect ? rect->left : 0;
    int32_t y = rect ? rect->top : 0;
    if (x < 0 || y < 0 || x > width || y > height) return false;
    out->pitch = width * BytesPerPixel(format);
    out->bits = reinterpret_cast<uint8_t*>(Pixels()) + static_cast<size_t>(y) * out->pitch +
                static_cast<size_t>(x) * BytesPerPixel(format);
    return true;
}

NullTexture::NullTexture(int32_t width, int32_t height, int32_t levels, DeviceFormat format)
    : levels(levels), surface(width, height, format)
{
}

bool NullTexture::Lock(int32_t level, DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags)
{
    if (level != 0) return false;
    return surface.Lock(out, rect, flags);
}

namespace {

// A device makes nothing larger than its capabilities say (a limit of 0 is
// none), as the real device does: callers learn the limit from the refusal.
bool SizeWithinCaps(const DeviceCaps& caps, int32_t width, int32_t height)
{
    if (width < 1 || height < 1) return false;
    return (caps.maxTextureWidth <= 0 || width <= caps.maxTextureWidth) &&
           (caps.maxTextureHeight <= 0 || height <= caps.maxTextureHeight);
}

}  // namespace

NullDevice::NullDevice(int32_t backBufferWidth, int32_t backBufferHeight)
{
    caps = DeviceCaps{4096, 4096, 4, true, true, 0x300, 0x300, 8};
    std::memset(renderStates, 0, sizeof renderStates);
    std::memset(samplerStates, 0, sizeof samplerStates);
    std::memset(transforms, 0, sizeof transforms);
    std::memset(textures, 0, sizeof textures);
    std::memset(&material, 0, sizeof material);
    std::memset(lights, 0, sizeof lights);
    std::memset(lightEnabled, 0, sizeof lightEnabled);
    for (auto& blend : stageBlend) blend = DEVSTAGE_MODULATE;
    viewport = DeviceViewport{0, 0, backBufferWidth, backBufferHeight, 0.0f, 1.0f};
    displayMode = DeviceDisplayMode{1920, 1080, 60, DEVFMT_A8R8G8B8};
    backBuffer = new NullSurface(backBufferWidth, backBufferHeight, DEVFMT_A8R8G8B8);
    depthBuffer = new NullSurface(backBufferWidth, backBufferHeight, DEVFMT_D24S8);
    targets[0] = backBuffer;
    targets[1] = targets[2] = targets[3] = nullptr;
    depthStencil = depthBuffer;
}

NullDevice::~NullDevice()
{
    delete backBuffer;
    delete depthBuffer;
}

bool NullDevice::Reset(DevicePresentParams* params)
{
    ++resets;
    calls.push_back(NullCall{NULLCALL_RESET, 0, 0, 0, 0, nullptr, nullptr, 0, {}});
    if (failResets > 0) {
        --failResets;
        return false;
    }
    delete backBuffer;
    delete depthBuffer;
    backBuffer = new NullSurface(params->backBufferWidth, params->backBufferHeight, DEVFMT_A8R8G8B8);
    depthBuffer = new NullSurface(params->backBufferWidth, params->backBufferHeight, DEVFMT_D24S8);
    targets[0] = backBuffer;
    targets[1] = targets[2] = targets[3] = nullptr;
    depthStencil = depthBuffer;
    viewport = DeviceViewport{0, 0, params->backBufferWidth, params->backBufferHeight, 0.0f, 1.0f};
    status = DEVSTATUS_OK;
    return true;
}

bool NullDevice::GetDisplayMode(DeviceDisplayMode* out)
{
    *out = displayMode;
    return true;
}

bool NullDevice::BeginScene()
{
    calls.push_back(NullCall{NULLCALL_BEGINSCENE, 0, 0, 0, 0, nullptr, nullptr, 0, {}});
    if (inScene) return false;
    inScene = true;
    return true;
}

bool NullDevice::EndScene()
{
    calls.push_back(NullCall{NULLCALL_ENDSCENE, 0, 0, 0, 0, nullptr, nullptr, 0, {}});
    if (!inScene) return false;
    inScene = false;
    return true;
}

bool NullDevice::Present()
{
    calls.push_back(NullCall{NULLCALL_PRESENT, 0, 0, 0, 0, nullptr, nullptr, 0, {}});
    return status == DEVSTATUS_OK;
}

void NullDevice::SetTransform(DeviceTransform which, const float matrix[16])
{
    if (which < 0 || which > 2) return;
    std::memcpy(transforms[which], matrix, sizeof transforms[which]);
    calls.push_back(NullCall{NULLCALL_TRANSFORM, static_cast<uint32_t>(which), 0, 0, 0, nullptr, nullptr, 0, {}});
}

void NullDevice::SetViewport(const DeviceViewport& value)
{
    viewport = value;
    calls.push_back(NullCall{NULLCALL_VIEWPORT, static_cast<uint32_t>(value.x), static_cast<uint32_t>(value.y),
                             static_cast<uint32_t>(value.width), static_cast<uint32_t>(value.height), nullptr,
                             nullptr, 0, {}});
}

void NullDevice::SetRenderState(uint32_t state, uint32_t value)
{
    if (state < DEVRS_COUNT) renderStates[state] = value;
    calls.push_back(NullCall{NULLCALL_RENDERSTATE, state, value, 0, 0, nullptr, nullptr, 0, {}});
}

void NullDevice::SetSamplerState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (stage < 16 && state < DEVSAMP_COUNT) samplerStates[stage][state] = value;
    calls.push_back(NullCall{NULLCALL_SAMPLERSTATE, stage, state, value, 0, nullptr, nullptr, 0, {}});
}

void NullDevice::SetStageBlend(uint32_t stage, DeviceStageBlend blend)
{
    if (stage < 8) stageBlend[stage] = blend;
    calls.push_back(NullCall{NULLCALL_STAGEBLEND, stage, static_cast<uint32_t>(blend), 0, 0, nullptr, nullptr, 0, {}});
}

void NullDevice::SetMaterial(const DeviceMaterial& value)
{
    material = value;
    calls.push_back(NullCall{NULLCALL_MATERIAL, 0, 0, 0, 0, nullptr, nullptr, 0, {}});
}

void NullDevice::SetLight(uint32_t index, const DeviceLight& light)
{
    if (index < 8) lights[index] = light;
    calls.push_back(NullCall{NULLCALL_LIGHT, index, 0, 0, 0, nullptr, nullptr, 0, {}});
}

void NullDevice::LightEnable(uint32_t index, bool enable)
{
    if (index < 8) lightEnabled[index] = enable;
    calls.push_back(NullCall{NULLCALL_LIGHTENABLE, index, enable ? 1u : 0u, 0, 0, nullptr, nullptr, 0, {}});
}

bool NullDevice::Clear(uint32_t flags, uint32_t argb, float, uint32_t)
{
    calls.push_back(NullCall{NULLCALL_CLEAR, flags, argb, 0, 0, nullptr, targets[0], 0, {}});
    if (!(flags & DEVCLEAR_TARGET)) return true;
    for (DeviceSurface* target : targets) {
        auto* surface = static_cast<NullSurface*>(target);
        if (!surface || BytesPerPixel(surface->Format()) != 4) continue;
        int32_t x0 = std::max(viewport.x, 0), y0 = std::max(viewport.y, 0);
        int32_t x1 = std::min(viewport.x + viewport.width, surface->Width());
        int32_t y1 = std::min(viewport.y + viewport.height, surface->Height());
        if (x1 <= x0) continue;
        surface->Fill(x0, y0, x1, y1, argb);
    }
    return true;
}

// It keeps every format's pixels as words, and records the format asked for.
bool NullDevice::OffersTextureFormat(DeviceFormat format) const
{
    const bool compressed = format == DEVFMT_DXT1 || format == DEVFMT_DXT2 || format == DEVFMT_DXT3 ||
                            format == DEVFMT_DXT4 || format == DEVFMT_DXT5;
    return offersCompressedFormats || !compressed;
}

DeviceTexture* NullDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t, DeviceFormat format,
                                         DevicePool)
{
    if (failCreateTexture || !SizeWithinCaps(caps, width, height)) return nullptr;
    return new NullTexture(width, height, levels < 1 ? 1 : levels, format);
}

DeviceSurface* NullDevice::CreateRenderTarget(int32_t width, int32_t height, DeviceFormat format, int32_t, bool)
{
    if (failCreateTexture || !SizeWithinCaps(caps, width, height)) return nullptr;
    return new NullSurface(width, height, format);
}

DeviceSurface* NullDevice::CreateDepthStencilSurface(int32_t width, int32_t height, DeviceFormat format, int32_t, bool)
{
    if (failCreateTexture || !SizeWithinCaps(caps, width, height)) return nullptr;
    return new NullSurface(width, height, format);
}

bool NullDevice::SetRenderTarget(uint32_t slot, DeviceSurface* surface)
{
    if (slot >= 4 || (slot == 0 && !surface)) return false;
    targets[slot] = surface;
    calls.push_back(NullCall{NULLCALL_SETRENDERTARGET, slot, 0, 0, 0, nullptr, surface, 0, {}});
    if (slot == 0 && surface) viewport = DeviceViewport{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    return true;
}

bool NullDevice::SetDepthStencilSurface(DeviceSurface* surface)
{
    depthStencil = surface;
    calls.push_back(NullCall{NULLCALL_SETDEPTHSTENCIL, 0, 0, 0, 0, nullptr, surface, 0, {}});
    return true;
}

bool NullDevice::StretchRect(DeviceSurface* source, const DeviceRect* sourceRect, DeviceSurface* dest,
                             const DeviceRect* destRect, bool)
{
    calls.push_back(NullCall{NULLCALL_STRETCHRECT, 0, 0, 0, 0, nullptr, dest, 0, {}});
    if (!source || !dest) return false;
    auto* from = static_cast<NullSurface*>(source);
    auto* to = static_cast<NullSurface*>(dest);
    DeviceRect s = sourceRect ? *sourceRect : DeviceRect{0, 0, from->Width(), from->Height()};
    DeviceRect d = destRect ? *destRect : DeviceRect{0, 0, to->Width(), to->Height()};
    int32_t dw = d.right - d.left, dh = d.bottom - d.top;
    int32_t sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    if (BytesPerPixel(from->Format()) != 4 || BytesPerPixel(to->Format()) != 4) return true;
    // Nearest-pixel scaling is enough for the tests that use this device.
    for (int32_t y = 0; y < dh; ++y) {
        int32_t ty = d.top + y, sy = s.top + y * sh / dh;
        if (ty < 0 || ty >= to->Height() || sy < 0 || sy >= from->Height()) continue;
        for (int32_t x = 0; x < dw; ++x) {
            int32_t tx = d.left + x, sx = s.left + x * sw / dw;
            if (tx < 0 || tx >= to->Width() || sx < 0 || sx >= from->Width()) continue;
            to->Pixels()[static_cast<size_t>(ty) * to->Width() + tx] =
                from->Pixels()[static_cast<size_t>(sy) * from->Width() + sx];
        }
    }
    return true;
}

void NullDevice::SetTexture(uint32_t stage, DeviceTexture* texture)
{
    if (stage < 16) textures[stage] = texture;
    calls.push_back(NullCall{NULLCALL_SETTEXTURE, stage, 0, 0, 0, texture, nullptr, 0, {}});
}

DeviceVertexBuffer* NullDevice::CreateVertexBuffer(uint32_t bytes, uint32_t, DevicePool)
{
    if (bytes == 0 || failCreateVertexBuffer) return nullptr;
    return new NullVertexBuffer(bytes);
}

DeviceVertexDecl* NullDevice::CreateVertexDeclaration(const DeviceVertexElement*)
{
    return new NullVertexDecl();
}

void NullDevice::SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride)
{
    stream = buffer;
    streamOffset = offsetBytes;
    streamStride = stride;
}

bool NullDevice::DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    uint32_t vertices = Device_VertexCount(type, primitiveCount);
    NullCall call{NULLCALL_DRAW, static_cast<uint32_t>(type), primitiveCount, vertices, 0, textures[0], targets[0],
                  declaration ? 0 : fvf, TakeBuffer()};
    if (stream) {
        auto* buffer = static_cast<NullVertexBuffer*>(stream);
        size_t from = streamOffset + static_cast<size_t>(startVertex) * streamStride;
        size_t to = std::min(buffer->bytes.size(), from + static_cast<size_t>(vertices) * streamStride);
        if (from < to) call.data.assign(buffer->bytes.begin() + from, buffer->bytes.begin() + to);
    }
    calls.push_back(std::move(call));
    return true;
}

bool NullDevice::DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data, uint32_t stride)
{
    uint32_t vertices = Device_VertexCount(type, primitiveCount);
    NullCall call{NULLCALL_DRAW, static_cast<uint32_t>(type), primitiveCount, vertices, 0, textures[0], targets[0],
                  declaration ? 0 : fvf, TakeBuffer()};
    const auto* bytes = static_cast<const uint8_t*>(data);
    call.data.assign(bytes, bytes + static_cast<size_t>(vertices) * stride);
    calls.push_back(std::move(call));
    return true;
}

// Recorded as the plain draw of the vertices the indices pick, in their order:
// what reaches the rasteriser is the same either way.
bool NullDevice::DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                                      const uint32_t* indices)
{
    uint32_t vertices = Device_VertexCount(type, primitiveCount);
    NullCall call{NULLCALL_DRAW, static_cast<uint32_t>(type), primitiveCount, vertices, vertexCount, textures[0],
                  targets[0], declaration ? 0 : fvf, TakeBuffer()};
    // A stream without a stride gives no vertices (the copy below would be
    // handed a null destination for nothing).
    if (stream && indices && streamStride > 0) {
        auto* buffer = static_cast<NullVertexBuffer*>(stream);
        // Sized for every vertex and cut to those taken: a copy a vertex
        // into place, not a growing insert.
        call.data.resize(static_cast<size_t>(vertices) * streamStride);
        uint8_t* to = call.data.data();
        const uint8_t* const bytes = buffer->bytes.data();
        const size_t size = buffer->bytes.size(), stride = streamStride;
        for (uint32_t i = 0; i < vertices; ++i) {
            if (indices[i] >= vertexCount) continue;
            size_t from = streamOffset + static_cast<size_t>(indices[i]) * stride;
            if (from + stride > size) continue;
            std::memcpy(to, bytes + from, stride);
            to += stride;
        }
        call.data.resize(static_cast<size_t>(to - call.data.data()));
    }
    calls.push_back(std::move(call));
    return true;
}

void NullDevice::ClearLog()
{
    for (NullCall& call : calls)
        if (call.data.capacity() > 0) spareBuffers.push_back(std::move(call.data));
    calls.clear();
}

std::vector<uint8_t> NullDevice::TakeBuffer()
{
    if (spareBuffers.empty()) return {};
    std::vector<uint8_t> buffer = std::move(spareBuffers.back());
    spareBuffers.pop_back();
    buffer.clear();
    return buffer;
}

int32_t NullDevice::Count(NullCallKind kind) const
{
    return static_cast<int32_t>(std::count_if(calls.begin(), calls.end(), [kind](const NullCall& c) {
        return c.kind == kind;
    }));
}

const NullCall* NullDevice::Last(NullCallKind kind) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

bool NullPlatform::AdapterIdentifier(int32_t adapter, DeviceAdapterIdentifier* out)
{
    if (adapter != 0) return false;
    std::snprintf(out->description, sizeof out->description, "%s", description);
    std::snprintf(out->deviceName, sizeof out->deviceName, "null0");
    return true;
}

bool NullPlatform::AdapterCaps(int32_t adapter, DeviceCaps* out)
{
    if (adapter != 0) return false;
    *out = DeviceCaps{4096, 4096, 4, true, true, 0x300, 0x300, 8};
    return true;
}

bool NullPlatform::CheckMultiSample(int32_t, DeviceFormat, bool, int32_t samples)
{
    return samples == 2 || samples == 4;
}

bool NullPlatform::AdapterDisplayMode(int32_t adapter, DeviceDisplayMode* out)
{
    if (adapter != 0) return false;
    *out = DeviceDisplayMode{1920, 1080, 60, DEVFMT_A8R8G8B8};
    return true;
}

GraphicsDevice* NullPlatform::CreateDevice(int32_t, void*, uint32_t behaviour, DevicePresentParams* params)
{
    ++createAttempts;
    lastParams = *params;
    lastBehaviour = behaviour;
    if (failCreate > 0) {
        --failCreate;
        return nullptr;
    }
    lastDevice = new NullDevice(params->backBufferWidth, params->backBufferHeight);
    return lastDevice;
}
