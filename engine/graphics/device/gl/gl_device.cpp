#include "engine/graphics/device/gl/gl_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/graphics/device/gl/gl_functions.h"
#include "engine/os/gl_context.h"
#include "engine/os/window.h"

bool GLPresentFinishes = true;
bool GLPresentDefers = true;

namespace {

class GLDevice;
class GLPlatform;

struct GLFormatInfo {
    GLenum internal, format, type;
    int32_t bytes;
};

GLFormatInfo FormatInfo(DeviceFormat format)
{
    if (format == DEVFMT_A4R4G4B4) return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2};
    // Float formats, and compressed ones the renderer does not keep, are kept
    // as 32-bit colour; pixels come and go as 32-bit colour for every one.
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
}

// A rectangle of at least one pixel inside a width x height surface.
bool RectInside(const DeviceRect& r, int32_t width, int32_t height)
{
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.right > r.left &&
           r.bottom > r.top;
}

bool IsDepthFormat(DeviceFormat format)
{
    return format == DEVFMT_D16 || format == DEVFMT_D24S8 || format == DEVFMT_D32;
}

// A compressed texture takes new pixels in whole 4 x 4 blocks, or blocks cut
// by its own edges: the rectangle grown to them.
DeviceRect WholeBlocks(const DeviceRect& r, int32_t width, int32_t height)
{
    return DeviceRect{r.left & ~3, r.top & ~3, std::min(width, (r.right + 3) & ~3),
                      std::min(height, (r.bottom + 3) & ~3)};
}

GLenum CompareOf(uint32_t value)
{
    switch (value) {
    case DEVCMP_NEVER: return GL_NEVER;
    case DEVCMP_LESS: return GL_LESS;
    case DEVCMP_EQUAL: return GL_EQUAL;
    case DEVCMP_LESSEQUAL: return GL_LEQUAL;
    case DEVCMP_GREATER: return GL_GREATER;
    case DEVCMP_NOTEQUAL: return GL_NOTEQUAL;
    case DEVCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum BlendOf(uint32_t value)
{
    switch (value) {
    case DEVBLEND_ONE: return GL_ONE;
    case DEVBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case DEVBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case DEVBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case DEVBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case DEVBLEND_DESTALPHA: return GL_DST_ALPHA;
    case DEVBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case DEVBLEND_DESTCOLOR: return GL_DST_COLOR;
    case DEVBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case DEVBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case DEVBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case DEVBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ZERO;
    }
}

GLenum StencilOpOf(uint32_t value)
{
    switch (value) {
    case DEVSTENCILOP_ZERO: return GL_ZERO;
    case DEVSTENCILOP_REPLACE: return GL_REPLACE;
    case DEVSTENCILOP_INCRSAT: return GL_INCR;
    case DEVSTENCILOP_DECRSAT: return GL_DECR;
    case DEVSTENCILOP_INVERT: return GL_INVERT;
    case DEVSTENCILOP_INCR: return GL_INCR_WRAP;
    case DEVSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum PrimitiveOf(DevicePrimitive type)
{
    switch (type) {
    case DEVPRIM_LINELIST: return GL_LINES;
    case DEVPRIM_LINESTRIP: return GL_LINE_STRIP;
    case DEVPRIM_TRIANGLELIST: return GL_TRIANGLES;
    case DEVPRIM_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case DEVPRIM_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_POINTS;
    }
}

GLint AddressOf(uint32_t value)
{
    switch (value) {
    case 2: return GL_MIRRORED_REPEAT;
    case DEVTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case 4: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

void ArgbToFloats(uint32_t argb, float out[4])
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

void Multiply(float out[16], const float a[16], const float b[16])
{
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                           a[i * 4 + 3] * b[3 * 4 + j];
    std::memcpy(out, r, sizeof r);
}

float FloatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// State groups applied lazily before the next draw or clear.
enum : uint32_t {
    DIRTY_TARGETS = 1u << 0,
    DIRTY_VIEWPORT = 1u << 1,
    DIRTY_TRANSFORM = 1u << 2,  // the model-view matrix (world or view)
    DIRTY_LIGHTS = 1u << 3,     // lights, or the view they are sent under
    DIRTY_DEPTH = 1u << 4,
    DIRTY_BLEND = 1u << 5,
    DIRTY_ALPHATEST = 1u << 6,
    DIRTY_CULL = 1u << 7,
    DIRTY_RASTER = 1u << 8,
    DIRTY_FOG = 1u << 9,
    DIRTY_LIGHTING = 1u << 10,
    DIRTY_STENCIL = 1u << 11,
    DIRTY_COLOURWRITE = 1u << 12,
    DIRTY_TEXTURE = 1u << 13,
    DIRTY_PROJECTION = 1u << 14,
    DIRTY_ALL = 0xFFFFFFFFu,
};

// Objects made by a device; the device orphans them when it goes first.
class GLResource {
public:
    explicit GLResource(GLDevice* device);
    virtual ~GLResource();
    virtual void ReleaseGL() = 0;  // the device is going: free the GL objects now
    GLDevice* device;
    GLResource* prev = nullptr;
    GLResource* next = nullptr;
};

class GLTexture;

class GLSurface final : public DeviceSurface, public GLResource {
public:
    GLSurface(GLDevice* device, GLuint texture, GLuint renderbuffer, int32_t width, int32_t height,
              DeviceFormat format, bool ownsObject, GLTexture* owner);
    ~GLSurface() override;
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    DeviceFormat Format() const override { return format; }
    bool Lock(DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags) override;
    void Unlock() override;
    void ReleaseGL() override;

    GLuint texture;
    GLuint renderbuffer;
    int32_t width, height;
    DeviceFormat format;
    bool ownsObject;
    GLTexture* owner;
    std::vector<uint8_t> staging;
    DeviceRect lockRect{};
    uint32_t lockFlags = 0;
    bool locked = false;
};

class GLTexture final : public DeviceTexture, public GLResource {
public:
    GLTexture(GLDevice* device, GLuint id, int32_t width, int32_t height, int32_t levels, DeviceFormat format,
              bool managed);
    ~GLTexture() override;
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    DeviceFormat Format() const override { return format; }
    int32_t Levels() const override { return levels; }
    DeviceSurface* SurfaceLevel0() override { return &level0; }
    bool Lock(int32_t level, DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags) override;
    void Unlock(int32_t level) override;
    bool Write(const DeviceRect& rect, const void* pixels, int32_t pitch) override;
    void ReleaseGL() override;

    GLuint id;
    int32_t width, height, levels;
    DeviceFormat format;
    bool managed;                 // can be locked
    // The renderer keeps it in blocks (DXT5), compressing what it is given:
    // no framebuffer reads it, and writes land in whole blocks.
    bool compressed = false;
    // The system copy locks go through, made at a lock and dropped once the
    // whole texture has been written, so a texture filled once costs no
    // memory beside the renderer's own.
    std::vector<uint8_t> shadow;
    bool written = false;  // some pixels have been uploaded
    GLSurface level0;
    GLint magFilter = GL_NEAREST, minFilter = GL_NEAREST, wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    DeviceRect lockRect{};
    uint32_t lockFlags = 0;
    bool locked = false;
};

class GLVertexBuffer final : public DeviceVertexBuffer, public GLResource {
public:
    GLVertexBuffer(GLDevice* device, GLuint id, uint32_t size, bool streamed);
    ~GLVertexBuffer() override;
    uint32_t SizeBytes() const override { return size; }
    bool Lock(uint32_t offset, uint32_t bytes, void** out, uint32_t flags) override;
    bool Unlock() override;
    void ReleaseGL() override;

    GLuint id;
    uint32_t size;
    std::vector<uint8_t> shadow;  // used when buffers cannot be mapped by range
    uint32_t lockOffset = 0, lockBytes = 0;
    bool mapped = false;
    bool locked = false;
    bool readOnly = false;  // the lock reads
    bool streamed;  // rewritten every frame (dynamic usage)
};

class GLVertexDecl final : public DeviceVertexDecl {
public:
    std::vector<DeviceVertexElement> elements;
};

// A linked program: where its register arrays, clip adjustment, vertex
// inputs and samplers are, and what it was last given.
class GLProgram final : public DeviceProgram, public GLResource {
public:
    GLProgram(GLDevice* device, GLuint id) : GLResource(device), id(id) {}
    ~GLProgram() override;
    void ReleaseGL() override;

    struct Input {
        GLuint location;
        uint8_t usage, usageIndex;
    };
    GLuint id;
    GLint vertexRegisters = -1, pixelRegisters = -1, clipAdjust = -1;
    int32_t vertexRegisterCount = 0, pixelRegisterCount = 0;
    std::vector<Input> inputs;
    std::vector<int32_t> samplerStages;
    uint64_t vertexVersion = 0, pixelVersion = 0;  // of the registers last uploaded
    float clip[2] = {-1e30f, -1e30f};
};

// Where the attributes of one vertex are, in bytes from its start (-1 none).
struct VertexLayout {
    int32_t position = 0, positionSize = 3, normal = -1, colour = -1, texcoord = -1;
};

class GLDevice final : public GraphicsDevice {
public:
    GLDevice(GLPlatform* platform, DevicePresentParams* params);
    ~GLDevice() override;

    const DeviceCaps& Caps() const override { return caps; }
    DeviceStatus TestCooperativeLevel() override;
    bool Reset(DevicePresentParams* params) override;
    bool GetDisplayMode(DeviceDisplayMode* out) override;
    bool InVerticalBlank() override { return true; }
    bool BeginScene() override;
    bool EndScene() override;
    bool Present() override;
    bool CompletePresent() override;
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
    DeviceSurface* CreateDepthStencilSurface(int32_t width, int32_t height, DeviceFormat format, int32_t multiSample,
                                             bool discard) override;
    DeviceSurface* BackBuffer() override { return backBuffer; }
    DeviceSurface* DefaultDepthStencil() override { return backDepth; }
    bool SetRenderTarget(uint32_t slot, DeviceSurface* surface) override;
    DeviceSurface* GetRenderTarget(uint32_t slot) override { return slot < 4 ? targets[slot] : nullptr; }
    bool SetDepthStencilSurface(DeviceSurface* surface) override;
    DeviceSurface* GetDepthStencilSurface() override { return depth; }
    bool StretchRect(DeviceSurface* source, const DeviceRect* sourceRect, DeviceSurface* dest,
                     const DeviceRect* destRect, bool linear) override;
    void SetTexture(uint32_t stage, DeviceTexture* texture) override;
    DeviceVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) override;
    DeviceVertexDecl* CreateVertexDeclaration(const DeviceVertexElement* elements) override;
    void SetFVF(uint32_t value) override;
    void SetVertexDeclaration(DeviceVertexDecl* decl) override;
    void SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride) override;
    bool DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data, uint32_t stride) override;
    bool DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                              const uint32_t* indices) override;
    DeviceProgram* CreateProgram(const DeviceProgramDesc& desc, char* error, uint32_t errorSize) override;
    void SetProgram(DeviceProgram* program) override;
    void SetShaderConstants(bool vertexStage, uint32_t start, const float* values, uint32_t count) override;
    GLProgram* CurrentProgram() const { return program; }

    // For the resources.
    void Track(GLResource* resource);
    void Untrack(GLResource* resource);
    void Forget(GLSurface* surface);
    void Forget(GLTexture* texture);
    void Forget(GLVertexBuffer* buffer);
    void BindTextureForUpdate(GLuint id);
    void BindArrayBuffer(GLuint id);
    bool ReadSurface(GLSurface* surface, const DeviceRect& rect, void* bits, int32_t pitch);
    bool CanMapRange() const { return hasMapRange; }
    // Forgets errors left by earlier calls so a creation's own error is seen.
    void DrainErrors()
    {
        for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {
        }
    }

    GLFunctions gl;

private:
    void ResetStateToDefaults();
    bool MakeBackBuffer(int32_t width, int32_t height);
    // Copies the back buffer into the window's framebuffer, scaled to the
    // window's size as last taken (windowWidth x windowHeight).
    void CopyToWindow();
    GLuint NewTexture(int32_t width, int32_t height, const GLFormatInfo& info, const void* pixels);
    void ZeroTexture(int32_t width, int32_t height, const GLFormatInfo& info);
    void FlushState();
    void ApplyTargets();
    void ApplyProjection();
    void LoadModelView();
    void ApplyLights();
    void ApplyFog();
    void ApplyTexture();
    // Vertices in client memory at clientData, or (clientData null) in the
    // bound buffer object at byte offset bufferOffset; with indices, the
    // primitives of the first vertexCount vertices that they pick.
    bool Draw(DevicePrimitive type, uint32_t first, uint32_t primitiveCount, const uint8_t* clientData,
              uintptr_t bufferOffset, uint32_t stride, const uint32_t* indices = nullptr, uint32_t vertexCount = 0);
    VertexLayout LayoutOf(bool* hasDiffuse, bool* hasNormal) const;
    // A program's vertex inputs from the vertex format, its registers, clip
    // adjustment and samplers' textures, before a draw.
    void ApplyProgram(const uint8_t* clientData, uintptr_t bufferOffset, uint32_t stride);
    void DisableProgramInputs(uint32_t keep);

    GLPlatform* platform;
    OsGLContext* context;
    DeviceCaps caps;
    bool hasMapRange = false;
    bool hasProvoking = false;
    bool hasResetStatus = false;
    bool hasS3tc = false;
    bool inScene = false;
    bool lost = false;
    // The last present queued its frame but has not waited for it yet (see
    // CompletePresent).
    bool presentOwed = false;
    // The window's size as the GL last took it for the window's framebuffer:
    // the size frames are copied to the window at.
    int32_t windowWidth = 0, windowHeight = 0;
    uint32_t dirty = DIRTY_ALL;
    bool pointRaster = false;  // the transforms were applied for a point list

    uint32_t renderStates[DEVRS_COUNT];
    uint32_t samplers[8][DEVSAMP_COUNT];
    DeviceStageBlend stageBlend = DEVSTAGE_MODULATE;
    float transforms[3][16];
    DeviceViewport viewport{};
    DeviceMaterial material{};
    DeviceLight lights[8];
    bool lightEnabled[8];
    DeviceTexture* textures[8];

    GLSurface* backBuffer = nullptr;
    GLSurface* backDepth = nullptr;
    GLSurface* targets[4] = {};
    GLSurface* depth = nullptr;
    GLuint drawFbo = 0, readFbo = 0, blitFbo = 0;
    GLuint attachedColour[4] = {};
    GLuint attachedDepth = 0;
    GLenum attachedDepthFormat = 0;

    uint32_t fvf = 0;
    GLVertexDecl* declaration = nullptr;
    GLVertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0, streamStride = 0;
    GLuint boundArrayBuffer = 0;
    GLuint boundTexture = 0;
    bool textureEnabled = false;
    GLint textureEnvMode = 0;  // the stage blend last sent (0: none yet)
    bool colourArray = false, normalArray = false, texcoordArray = false;
    bool colourMaterial = false;
    // The lighting constants GL holds, so that turning lighting on or off
    // (several hundred times a frame in a match) sends only what changed: each
    // material or light-model call makes the driver revalidate its
    // fixed-function state at the next draw.
    bool lightingSent = false;         // the values below are what GL holds
    float ambientSent[4] = {};         // the light model's ambient colour
    DeviceMaterial materialSent = {};  // its diffuse only while diffuseSent
    bool diffuseSent = false;

    GLResource* resources = nullptr;

    GLProgram* program = nullptr;
    float vertexConstants[DEV_VERTEX_REGISTERS][4] = {};
    float pixelConstants[DEV_PIXEL_REGISTERS][4] = {};
    uint64_t vertexConstantsVersion = 1, pixelConstantsVersion = 1;
    uint32_t enabledInputs = 0;  // generic vertex arrays enabled, by location
};

class GLPlatform final : public GraphicsPlatform {
public:
    GLPlatform(OsWindow* window, OsGLContext* context, const GLFunctions& gl);
    ~GLPlatform() override;
    int32_t AdapterCount() override { return 1; }
    bool AdapterIdentifier(int32_t adapter, DeviceAdapterIdentifier* out) override;
    bool AdapterCaps(int32_t adapter, DeviceCaps* out) override;
    bool CheckMultiSample(int32_t adapter, DeviceFormat format, bool windowed, int32_t samples) override;
    bool AdapterDisplayMode(int32_t adapter, DeviceDisplayMode* out) override;
    GraphicsDevice* CreateDevice(int32_t adapter, void* window, uint32_t behaviour,
                                 DevicePresentParams* params) override;

    OsWindow* window;
    OsGLContext* context;
    GLFunctions gl;
    DeviceCaps caps{};
    int32_t major = 0, minor = 0;
    bool hasMapRange = false, hasProvoking = false, hasResetStatus = false, hasS3tc = false;
    GLDevice* device = nullptr;
    char description[512];
};

// ---------------------------------------------------------------------------
// Resources

GLResource::GLResource(GLDevice* device) : device(device)
{
    if (device) device->Track(this);
}

GLResource::~GLResource()
{
    if (device) device->Untrack(this);
}

GLSurface::GLSurface(GLDevice* device, GLuint texture, GLuint renderbuffer, int32_t width, int32_t height,
                     DeviceFormat format, bool ownsObject, GLTexture* owner)
    : GLResource(device), texture(texture), renderbuffer(renderbuffer), width(width), height(height),
      format(format), ownsObject(ownsObject), owner(owner)
{
}

GLSurface::~GLSurface()
{
    if (device) {
        device->Forget(this);
        ReleaseGL();
    }
}

void GLSurface::ReleaseGL()
{
    if (!ownsObject || !device) return;
    if (texture) device->gl.glDeleteTextures(1, &texture);
    if (renderbuffer) device->gl.glDeleteRenderbuffers(1, &renderbuffer);
    texture = renderbuffer = 0;
}

bool GLSurface::Lock(DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags)
{
    if (locked || !device || IsDepthFormat(format)) return false;
    if (owner && owner->managed) {
        if (!owner->Lock(0, out, rect, flags)) return false;
        locked = true;
        return true;
    }
    DeviceRect r = rect ? *rect : DeviceRect{0, 0, width, height};
    if (!RectInside(r, width, height)) return false;
    int32_t bytes = FormatInfo(format).bytes;
    int32_t pitch = (r.right - r.left) * bytes;
    staging.assign(static_cast<size_t>(pitch) * (r.bottom - r.top), 0);
    if (!(flags & DEVLOCK_DISCARD) && !device->ReadSurface(this, r, staging.data(), pitch)) return false;
    lockRect = r;
    lockFlags = flags;
    locked = true;
    out->pitch = pitch;
    out->bits = staging.data();
    return true;
}

void GLSurface::Unlock()
{
    if (!locked) return;
    locked = false;
    if (owner && owner->managed) {
        owner->Unlock(0);
        return;
    }
    if (!device || (lockFlags & DEVLOCK_READONLY) || !texture) return;
    GLFormatInfo info = FormatInfo(format);
    device->BindTextureForUpdate(texture);
    device->gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    device->gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    device->gl.glTexSubImage2D(GL_TEXTURE_2D, 0, lockRect.left, lockRect.top, lockRect.right - lockRect.left,
                               lockRect.bottom - lockRect.top, info.format, info.type, staging.data());
    staging.clear();
}

GLTexture::GLTexture(GLDevice* device, GLuint id, int32_t width, int32_t height, int32_t levels,
                     DeviceFormat format, bool managed)
    : GLResource(device), id(id), width(width), height(height), levels(levels), format(format), managed(managed),
      level0(device, id, 0, width, height, format, false, this)
{
}

GLTexture::~GLTexture()
{
    if (device) {
        device->Forget(this);
        ReleaseGL();
    }
}

void GLTexture::ReleaseGL()
{
    if (id && device) device->gl.glDeleteTextures(1, &id);
    id = 0;
    level0.texture = 0;
}

bool GLTexture::Lock(int32_t level, DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags)
{
    if (level != 0 || locked || !managed) return false;
    DeviceRect r = rect ? *rect : DeviceRect{0, 0, width, height};
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.right < r.left || r.bottom < r.top)
        return false;
    int32_t bytes = FormatInfo(format).bytes;
    if (shadow.empty()) {
        shadow.assign(static_cast<size_t>(width) * height * bytes, 0);
        // What the lock does not overwrite must read as the texture holds it.
        const bool whole = r.left == 0 && r.top == 0 && r.right == width && r.bottom == height;
        if (written && (!whole || (flags & DEVLOCK_READONLY)) &&
            !device->ReadSurface(&level0, DeviceRect{0, 0, width, height}, shadow.data(), width * bytes)) {
            shadow = std::vector<uint8_t>();
            return false;
        }
    }
    out->pitch = width * bytes;
    out->bits = shadow.data() + static_cast<size_t>(r.top) * out->pitch + static_cast<size_t>(r.left) * bytes;
    lockRect = r;
    lockFlags = flags;
    locked = true;
    return true;
}

void GLTexture::Unlock(int32_t level)
{
    if (level != 0 || !locked) return;
    locked = false;
    if ((lockFlags & DEVLOCK_READONLY) || !device || !id) return;
    // The copy holds the whole texture, so the blocks around the rectangle go with it.
    if (compressed) lockRect = WholeBlocks(lockRect, width, height);
    int32_t w = lockRect.right - lockRect.left, h = lockRect.bottom - lockRect.top;
    if (w <= 0 || h <= 0) return;
    GLFormatInfo info = FormatInfo(format);
    device->BindTextureForUpdate(id);
    device->gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    device->gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    device->gl.glTexSubImage2D(GL_TEXTURE_2D, 0, lockRect.left, lockRect.top, w, h, info.format, info.type,
                               shadow.data() + (static_cast<size_t>(lockRect.top) * width + lockRect.left) *
                                                   info.bytes);
    device->gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    written = true;
    if (w == width && h == height) shadow = std::vector<uint8_t>();
}

// Straight from the caller's rows to the renderer: no system copy is made
// for it, and one a lock left behind is kept in step.
bool GLTexture::Write(const DeviceRect& rect, const void* pixels, int32_t pitch)
{
    if (!managed || locked || !device || !id || !pixels || !RectInside(rect, width, height)) return false;
    if (compressed) {
        // Part of a block goes through a lock: the copy gives the rest of it.
        const DeviceRect blocks = WholeBlocks(rect, width, height);
        if (std::memcmp(&blocks, &rect, sizeof rect) != 0) return DeviceTexture::Write(rect, pixels, pitch);
    }
    GLFormatInfo info = FormatInfo(format);
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (pitch < w * info.bytes || pitch % info.bytes != 0) return false;
    const auto* source = static_cast<const uint8_t*>(pixels);
    if (!shadow.empty())
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(shadow.data() + (static_cast<size_t>(rect.top + row) * width + rect.left) * info.bytes,
                        source + static_cast<size_t>(row) * pitch, static_cast<size_t>(w) * info.bytes);
    device->BindTextureForUpdate(id);
    device->gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    device->gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / info.bytes);
    device->gl.glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, w, h, info.format, info.type, source);
    device->gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    written = true;
    return true;
}

GLVertexBuffer::GLVertexBuffer(GLDevice* device, GLuint id, uint32_t size, bool streamed)
    : GLResource(device), id(id), size(size), streamed(streamed)
{
    if (!device->CanMapRange()) shadow.assign(size, 0);
}

GLVertexBuffer::~GLVertexBuffer()
{
    if (device) {
        device->Forget(this);
        ReleaseGL();
    }
}

void GLVertexBuffer::ReleaseGL()
{
    if (id && device) device->gl.glDeleteBuffers(1, &id);
    id = 0;
}

bool GLVertexBuffer::Lock(uint32_t offset, uint32_t bytes, void** out, uint32_t flags)
{
    if (locked || !device || !id || offset >= size) return false;
    if (bytes == 0 || offset + bytes > size) bytes = size - offset;
    device->BindArrayBuffer(id);
    readOnly = (flags & DEVLOCK_READONLY) != 0;
    if (device->CanMapRange()) {
        GLbitfield access = GL_MAP_WRITE_BIT;
        if (readOnly) {
            access = GL_MAP_READ_BIT;
        } else if (flags & DEVLOCK_DISCARD) {
            // Fresh storage for the buffer: a software renderer still drawing
            // from the old storage would otherwise make the map wait for it.
            device->gl.glBufferData(GL_ARRAY_BUFFER, size, nullptr, streamed ? GL_STREAM_DRAW : GL_STATIC_DRAW);
            access |= GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
        } else if (flags & DEVLOCK_NOOVERWRITE) {
            access |= GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        }
        void* p = device->gl.glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes, access);
        if (!p) return false;
        mapped = true;
        *out = p;
    } else {
        *out = shadow.data() + offset;
    }
    lockOffset = offset;
    lockBytes = bytes;
    locked = true;
    return true;
}

bool GLVertexBuffer::Unlock()
{
    if (!locked || !device) return false;
    locked = false;
    device->BindArrayBuffer(id);
    if (mapped) {
        mapped = false;
        return device->gl.glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
    // The system copy holds what was written: a read changed nothing to send.
    if (!readOnly) device->gl.glBufferSubData(GL_ARRAY_BUFFER, lockOffset, lockBytes, shadow.data() + lockOffset);
    return true;
}

GLProgram::~GLProgram()
{
    if (device) {
        if (device->CurrentProgram() == this) device->SetProgram(nullptr);
        ReleaseGL();
    }
}

void GLProgram::ReleaseGL()
{
    if (id && device) device->gl.glDeleteProgram(id);
    id = 0;
}

// ---------------------------------------------------------------------------
// Device

GLDevice::GLDevice(GLPlatform* platform, DevicePresentParams* params)
    : gl(platform->gl), platform(platform), context(platform->context), caps(platform->caps),
      hasMapRange(platform->hasMapRange), hasProvoking(platform->hasProvoking),
      hasResetStatus(platform->hasResetStatus), hasS3tc(platform->hasS3tc)
{
    gl.glGenFramebuffers(1, &drawFbo);
    gl.glGenFramebuffers(1, &readFbo);
    gl.glGenFramebuffers(1, &blitFbo);
    // Fixed settings: counter-clockwise fronts (the mirrored projection turns
    // the device's clockwise into the GL's counter-clockwise), no mipmaps, and
    // flat shading from the first vertex.
    gl.glFrontFace(GL_CCW);
    gl.glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    gl.glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    if (hasProvoking) gl.glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glHint(GL_FOG_HINT, GL_NICEST);
    MakeBackBuffer(params->backBufferWidth, params->backBufferHeight);
    OS_GLSetSwapInterval(context, params->presentationInterval == DEVPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    OS_GLDrawableSize(context, &windowWidth, &windowHeight);
    ResetStateToDefaults();
}

GLDevice::~GLDevice()
{
    CompletePresent();
    delete backBuffer;
    delete backDepth;
    backBuffer = backDepth = nullptr;
    // Whatever the engine still holds stays valid as an empty shell.
    while (resources) {
        GLResource* r = resources;
        r->ReleaseGL();
        Untrack(r);
        r->device = nullptr;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &drawFbo);
    gl.glDeleteFramebuffers(1, &readFbo);
    gl.glDeleteFramebuffers(1, &blitFbo);
    platform->device = nullptr;
}

void GLDevice::Track(GLResource* resource)
{
    resource->prev = nullptr;
    resource->next = resources;
    if (resources) resources->prev = resource;
    resources = resource;
}

void GLDevice::Untrack(GLResource* resource)
{
    if (resource->prev) resource->prev->next = resource->next;
    else if (resources == resource) resources = resource->next;
    if (resource->next) resource->next->prev = resource->prev;
    resource->prev = resource->next = nullptr;
}

void GLDevice::Forget(GLSurface* surface)
{
    for (auto& target : targets)
        if (target == surface) {
            target = nullptr;
            dirty |= DIRTY_TARGETS;
        }
    if (depth == surface) {
        depth = nullptr;
        dirty |= DIRTY_TARGETS;
    }
    // A deleted object's name may be reused: drop it from the attachment cache.
    for (auto& id : attachedColour)
        if (surface->texture && id == surface->texture) id = static_cast<GLuint>(-1);
    if (surface->renderbuffer && attachedDepth == surface->renderbuffer) attachedDepth = static_cast<GLuint>(-1);
}

void GLDevice::Forget(GLTexture* texture)
{
    for (auto& t : textures)
        if (t == texture) t = nullptr;
    Forget(&texture->level0);
    if (boundTexture == texture->id) boundTexture = static_cast<GLuint>(-1);
    dirty |= DIRTY_TEXTURE;
}

void GLDevice::Forget(GLVertexBuffer* buffer)
{
    if (stream == buffer) stream = nullptr;
    if (boundArrayBuffer == buffer->id) boundArrayBuffer = static_cast<GLuint>(-1);
}

void GLDevice::BindTextureForUpdate(GLuint id)
{
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, id);
    boundTexture = id;
    dirty |= DIRTY_TEXTURE;
}

void GLDevice::BindArrayBuffer(GLuint id)
{
    if (boundArrayBuffer == id) return;
    gl.glBindBuffer(GL_ARRAY_BUFFER, id);
    boundArrayBuffer = id;
}

bool GLDevice::ReadSurface(GLSurface* surface, const DeviceRect& rect, void* bits, int32_t pitch)
{
    if (!surface->texture) return false;
    CompletePresent();
    GLFormatInfo info = FormatInfo(surface->format);
    if (surface->owner && surface->owner->compressed) {
        // No framebuffer takes a compressed texture: the renderer unpacks the whole level.
        std::vector<uint8_t> whole(static_cast<size_t>(surface->width) * surface->height * info.bytes);
        BindTextureForUpdate(surface->texture);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glGetTexImage(GL_TEXTURE_2D, 0, info.format, info.type, whole.data());
        const size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * info.bytes;
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y - rect.top) * pitch,
                        whole.data() + (static_cast<size_t>(y) * surface->width + rect.left) * info.bytes, rowBytes);
        return true;
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->texture, 0);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, pitch / info.bytes);
    // Rows are stored top first in every surface, so no flip is needed here.
    gl.glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, info.format, info.type, bits);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
    return true;
}

void GLDevice::ResetStateToDefaults()
{
    std::memset(renderStates, 0, sizeof renderStates);
    renderStates[DEVRS_ZENABLE] = 1;
    renderStates[DEVRS_FILLMODE] = DEVFILL_SOLID;
    renderStates[DEVRS_SHADEMODE] = DEVSHADE_GOURAUD;
    renderStates[DEVRS_ZWRITEENABLE] = 1;
    renderStates[DEVRS_SRCBLEND] = DEVBLEND_ONE;
    renderStates[DEVRS_DESTBLEND] = DEVBLEND_ZERO;
    renderStates[DEVRS_CULLMODE] = DEVCULL_CCW;
    renderStates[DEVRS_ZFUNC] = DEVCMP_LESSEQUAL;
    renderStates[DEVRS_ALPHAFUNC] = DEVCMP_ALWAYS;
    renderStates[DEVRS_FOGEND] = 0x3F800000u;      // 1.0
    renderStates[DEVRS_FOGDENSITY] = 0x3F800000u;  // 1.0
    renderStates[DEVRS_STENCILFAIL] = DEVSTENCILOP_KEEP;
    renderStates[DEVRS_STENCILZFAIL] = DEVSTENCILOP_KEEP;
    renderStates[DEVRS_STENCILPASS] = DEVSTENCILOP_KEEP;
    renderStates[DEVRS_STENCILFUNC] = DEVCMP_ALWAYS;
    renderStates[DEVRS_STENCILMASK] = 0xFFFFFFFFu;
    renderStates[DEVRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    renderStates[DEVRS_LIGHTING] = 1;
    renderStates[DEVRS_COLORWRITEENABLE] = 0xF;
    for (auto& stage : samplers) {
        std::memset(stage, 0, sizeof stage);
        stage[DEVSAMP_ADDRESSU] = DEVTADDRESS_WRAP;
        stage[DEVSAMP_ADDRESSV] = DEVTADDRESS_WRAP;
        stage[DEVSAMP_MAGFILTER] = DEVTEXF_POINT;
        stage[DEVSAMP_MINFILTER] = DEVTEXF_POINT;
    }
    stageBlend = DEVSTAGE_MODULATE;
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto& m : transforms) std::memcpy(m, identity, sizeof m);
    std::memset(&material, 0, sizeof material);
    std::memset(lights, 0, sizeof lights);
    std::memset(lightEnabled, 0, sizeof lightEnabled);
    std::memset(textures, 0, sizeof textures);
    targets[0] = backBuffer;
    targets[1] = targets[2] = targets[3] = nullptr;
    depth = backDepth;
    viewport = DeviceViewport{0, 0, backBuffer ? backBuffer->width : 1, backBuffer ? backBuffer->height : 1, 0, 1};
    fvf = 0;
    declaration = nullptr;
    stream = nullptr;
    SetProgram(nullptr);
    lightingSent = diffuseSent = false;
    dirty = DIRTY_ALL;
}

bool GLDevice::MakeBackBuffer(int32_t width, int32_t height)
{
    delete backBuffer;
    delete backDepth;
    backBuffer = backDepth = nullptr;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    backBuffer = static_cast<GLSurface*>(CreateRenderTarget(width, height, DEVFMT_A8R8G8B8, 0, true));
    backDepth = static_cast<GLSurface*>(CreateDepthStencilSurface(width, height, DEVFMT_D24S8, 0, true));
    targets[0] = backBuffer;
    targets[1] = targets[2] = targets[3] = nullptr;
    depth = backDepth;
    dirty |= DIRTY_TARGETS | DIRTY_VIEWPORT;
    return backBuffer && backDepth;
}

DeviceStatus GLDevice::TestCooperativeLevel()
{
    if (hasResetStatus && gl.glGetGraphicsResetStatus() != GL_NO_ERROR) lost = true;
    return lost ? DEVSTATUS_NOTRESET : DEVSTATUS_OK;
}

bool GLDevice::Reset(DevicePresentParams* params)
{
    CompletePresent();
    inScene = false;
    if (!MakeBackBuffer(params->backBufferWidth, params->backBufferHeight)) return false;
    OS_GLSetSwapInterval(context, params->presentationInterval == DEVPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    ResetStateToDefaults();
    lost = false;
    return true;
}

bool GLDevice::GetDisplayMode(DeviceDisplayMode* out)
{
    return platform->AdapterDisplayMode(0, out);
}

bool GLDevice::BeginScene()
{
    if (inScene) return false;
    inScene = true;
    return true;
}

bool GLDevice::EndScene()
{
    if (!inScene) return false;
    inScene = false;
    return true;
}

bool GLDevice::Present()
{
    if (lost || !backBuffer) return false;
    // A frame still owed its wait goes first: frames are shown in order and
    // at most one is queued.
    CompletePresent();
    if (OS_GLIsOffscreen(context)) {
        // Nothing is shown: the flush starts the drawing, and the finish owed
        // keeps frames from queueing up.
        gl.glFlush();
        presentOwed = GLPresentFinishes;
    } else {
        CopyToWindow();
        // The swap must have the whole picture to copy it to the window: it
        // is owed, and the flush lets the renderer draw meanwhile.
        gl.glFlush();
        presentOwed = true;
    }
    if (!GLPresentDefers) CompletePresent();
    return true;
}

void GLDevice::CopyToWindow()
{
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer->texture, 0);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glDrawBuffer(GL_BACK);
    bool scaled = windowWidth != backBuffer->width || windowHeight != backBuffer->height;
    // The window shows row 0 at its bottom: mirror while copying.
    gl.glBlitFramebuffer(0, 0, backBuffer->width, backBuffer->height, 0, windowHeight, windowWidth, 0,
                         GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
}

bool GLDevice::CompletePresent()
{
    if (!presentOwed) return false;
    presentOwed = false;
    if (OS_GLIsOffscreen(context)) {
        gl.glFinish();
        return true;
    }
    // Mend: the frame fills the window as the window is when it is shown. It
    // was copied at the size the window had when last seen, and the window
    // may have been sized since (the user dragging its edge, the window
    // manager carrying out a size asked for): swapped as it was, a shrunk
    // window showed a corner of the picture and a grown one the picture in a
    // part of it. The driver takes the window's new size for its framebuffer
    // only after a swap, so that swap is done at once and the frame, which
    // the back buffer still holds (whatever draws next waits for this swap
    // first), is copied again at the new size and swapped.
    int32_t width = 0, height = 0;
    OS_GLDrawableSize(context, &width, &height);
    if (width != windowWidth || height != windowHeight) {
        OS_GLSwapBuffers(context);
        OS_GLDrawableSize(context, &windowWidth, &windowHeight);
        CopyToWindow();
    }
    OS_GLSwapBuffers(context);
    return true;
}

void GLDevice::SetTransform(DeviceTransform which, const float matrix[16])
{
    if (which < 0 || which > 2) return;
    if (std::memcmp(transforms[which], matrix, sizeof transforms[which]) == 0) return;
    std::memcpy(transforms[which], matrix, sizeof transforms[which]);
    // A new world matrix only changes the model-view matrix: the lights stay
    // where the view put them, and fog follows the projection alone.
    if (which == DEVTS_WORLD) dirty |= DIRTY_TRANSFORM;
    if (which == DEVTS_VIEW) dirty |= DIRTY_TRANSFORM | DIRTY_LIGHTS;
    if (which == DEVTS_PROJECTION) dirty |= DIRTY_PROJECTION | DIRTY_FOG;
}

void GLDevice::SetViewport(const DeviceViewport& value)
{
    viewport = value;
    dirty |= DIRTY_VIEWPORT | DIRTY_PROJECTION;
}

void GLDevice::SetRenderState(uint32_t state, uint32_t value)
{
    if (state >= DEVRS_COUNT || renderStates[state] == value) return;
    renderStates[state] = value;
    switch (state) {
    case DEVRS_ZENABLE: case DEVRS_ZWRITEENABLE: case DEVRS_ZFUNC: dirty |= DIRTY_DEPTH; break;
    case DEVRS_ALPHABLENDENABLE: case DEVRS_SRCBLEND: case DEVRS_DESTBLEND: dirty |= DIRTY_BLEND; break;
    case DEVRS_ALPHATESTENABLE: case DEVRS_ALPHAREF: case DEVRS_ALPHAFUNC: dirty |= DIRTY_ALPHATEST; break;
    case DEVRS_CULLMODE: dirty |= DIRTY_CULL; break;
    case DEVRS_FILLMODE: case DEVRS_SHADEMODE: dirty |= DIRTY_RASTER; break;
    case DEVRS_FOGENABLE: case DEVRS_FOGCOLOR: case DEVRS_FOGTABLEMODE: case DEVRS_FOGVERTEXMODE:
    case DEVRS_FOGSTART: case DEVRS_FOGEND: case DEVRS_FOGDENSITY: case DEVRS_RANGEFOGENABLE:
        dirty |= DIRTY_FOG;
        break;
    case DEVRS_LIGHTING: case DEVRS_AMBIENT: case DEVRS_NORMALIZENORMALS: dirty |= DIRTY_LIGHTING; break;
    case DEVRS_STENCILENABLE: case DEVRS_STENCILFAIL: case DEVRS_STENCILZFAIL: case DEVRS_STENCILPASS:
    case DEVRS_STENCILFUNC: case DEVRS_STENCILREF: case DEVRS_STENCILMASK: case DEVRS_STENCILWRITEMASK:
        dirty |= DIRTY_STENCIL;
        break;
    case DEVRS_COLORWRITEENABLE: dirty |= DIRTY_COLOURWRITE; break;
    default: break;
    }
}

void GLDevice::SetSamplerState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (stage >= 8 || state >= DEVSAMP_COUNT) return;
    samplers[stage][state] = value;
    if (stage == 0) dirty |= DIRTY_TEXTURE;
}

void GLDevice::SetStageBlend(uint32_t stage, DeviceStageBlend blend)
{
    if (stage != 0) return;
    stageBlend = blend;
    dirty |= DIRTY_TEXTURE;
}

void GLDevice::SetMaterial(const DeviceMaterial& value)
{
    material = value;
    dirty |= DIRTY_LIGHTING;
}

void GLDevice::SetLight(uint32_t index, const DeviceLight& light)
{
    if (index >= 8) return;
    lights[index] = light;
    dirty |= DIRTY_LIGHTS;
}

void GLDevice::LightEnable(uint32_t index, bool enable)
{
    if (index >= 8) return;
    lightEnabled[index] = enable;
    dirty |= DIRTY_LIGHTS;
}

bool GLDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    if (lost || !flags) return false;
    FlushState();
    // Clears cover the viewport whatever the write masks say.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    GLbitfield bits = 0;
    if (flags & DEVCLEAR_TARGET) {
        float c[4];
        ArgbToFloats(argb, c);
        gl.glClearColor(c[0], c[1], c[2], c[3]);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & DEVCLEAR_ZBUFFER) && depth) {
        gl.glClearDepth(z);
        gl.glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & DEVCLEAR_STENCIL) && depth && depth->format == DEVFMT_D24S8) {
        gl.glClearStencil(static_cast<GLint>(stencil & 0xFF));
        gl.glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits) gl.glClear(bits);
    gl.glDisable(GL_SCISSOR_TEST);
    dirty |= DIRTY_COLOURWRITE | DIRTY_DEPTH | DIRTY_STENCIL;
    return true;
}

// A texture of one level (textures never sample mipmaps) with nearest
// sampling and the given first pixels (null: left undefined); 0 when GL
// refuses it.
GLuint GLDevice::NewTexture(int32_t width, int32_t height, const GLFormatInfo& info, const void* pixels)
{
    DrainErrors();
    GLuint id = 0;
    gl.glGenTextures(1, &id);
    BindTextureForUpdate(id);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, info.internal, width, height, 0, info.format, info.type, pixels);
    if (gl.glGetError() != GL_NO_ERROR) {
        gl.glDeleteTextures(1, &id);
        return 0;
    }
    return id;
}

// Clears the texture bound for update, in bands of rows: a whole target's
// worth of zeros at once would add its size to the peak memory.
void GLDevice::ZeroTexture(int32_t width, int32_t height, const GLFormatInfo& info)
{
    const size_t row = static_cast<size_t>(width) * info.bytes;
    const int32_t band = std::max<int32_t>(1, std::min<int32_t>(height, static_cast<int32_t>((256 * 1024) / row)));
    std::vector<uint8_t> zero(row * static_cast<size_t>(band), 0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t y = 0; y < height; y += band)
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, std::min(band, height - y), info.format, info.type,
                           zero.data());
}

bool GLDevice::OffersTextureFormat(DeviceFormat format) const
{
    return format == DEVFMT_A8R8G8B8 || format == DEVFMT_A4R4G4B4 || (format == DEVFMT_DXT5 && hasS3tc);
}

DeviceTexture* GLDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                       DeviceFormat format, DevicePool pool)
{
    if (width < 1 || height < 1 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) return nullptr;
    GLFormatInfo info = FormatInfo(format);
    // Pixels still come as 32-bit colour; the renderer compresses them.
    const bool compressed = format == DEVFMT_DXT5 && hasS3tc && !(usage & DEVUSAGE_RENDERTARGET);
    if (compressed) info.internal = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    GLuint id = NewTexture(width, height, info, nullptr);
    if (!id) return nullptr;
    bool managed = !(usage & DEVUSAGE_RENDERTARGET) && pool != DEVPOOL_DEFAULT;
    auto* texture = new GLTexture(this, id, width, height, levels < 1 ? 1 : levels, format, managed);
    texture->compressed = compressed;
    if (usage & DEVUSAGE_RENDERTARGET) {
        // A new target starts cleared, as a device's fresh memory would not be
        // relied on anyway; this keeps read-backs deterministic.
        ZeroTexture(width, height, info);
    }
    return texture;
}

DeviceSurface* GLDevice::CreateRenderTarget(int32_t width, int32_t height, DeviceFormat format, int32_t, bool)
{
    if (width < 1 || height < 1 || width > caps.maxTextureWidth || height > caps.maxTextureHeight) return nullptr;
    GLFormatInfo info = FormatInfo(format);
    GLuint id = NewTexture(width, height, info, nullptr);
    if (!id) return nullptr;
    ZeroTexture(width, height, info);
    return new GLSurface(this, id, 0, width, height, format, true, nullptr);
}

DeviceSurface* GLDevice::CreateDepthStencilSurface(int32_t width, int32_t height, DeviceFormat format, int32_t,
                                                   bool)
{
    if (width < 1 || height < 1) return nullptr;
    DrainErrors();
    GLuint id = 0;
    gl.glGenRenderbuffers(1, &id);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, id);
    GLenum internal = format == DEVFMT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8;
    if (format == DEVFMT_D32) internal = GL_DEPTH_COMPONENT32;
    gl.glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (gl.glGetError() != GL_NO_ERROR) {
        gl.glDeleteRenderbuffers(1, &id);
        return nullptr;
    }
    return new GLSurface(this, 0, id, width, height, format, true, nullptr);
}

bool GLDevice::SetRenderTarget(uint32_t slot, DeviceSurface* surface)
{
    if (slot >= static_cast<uint32_t>(caps.numSimultaneousRTs)) return false;
    if (slot == 0 && !surface) return false;
    auto* s = static_cast<GLSurface*>(surface);
    if (s && IsDepthFormat(s->format)) return false;
    targets[slot] = s;
    dirty |= DIRTY_TARGETS;
    if (slot == 0) {
        // As on the device: a new first target resets the viewport to its size.
        viewport = DeviceViewport{0, 0, s->width, s->height, 0.0f, 1.0f};
        dirty |= DIRTY_VIEWPORT | DIRTY_TRANSFORM;
    }
    return true;
}

bool GLDevice::SetDepthStencilSurface(DeviceSurface* surface)
{
    auto* s = static_cast<GLSurface*>(surface);
    if (s && !IsDepthFormat(s->format)) return false;
    depth = s;
    dirty |= DIRTY_TARGETS;
    return true;
}

bool GLDevice::StretchRect(DeviceSurface* source, const DeviceRect* sourceRect, DeviceSurface* dest,
                           const DeviceRect* destRect, bool linear)
{
    auto* from = static_cast<GLSurface*>(source);
    auto* to = static_cast<GLSurface*>(dest);
    if (lost || !from || !to || !from->texture || !to->texture) return false;
    DeviceRect s = sourceRect ? *sourceRect : DeviceRect{0, 0, from->width, from->height};
    DeviceRect d = destRect ? *destRect : DeviceRect{0, 0, to->width, to->height};
    if (!RectInside(s, from->width, from->height) || !RectInside(d, to->width, to->height)) return false;
    CompletePresent();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from->texture, 0);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blitFbo);
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to->texture, 0);
    gl.glDrawBuffer(GL_COLOR_ATTACHMENT0);
    gl.glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                         linear ? GL_LINEAR : GL_NEAREST);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    return true;
}

void GLDevice::SetTexture(uint32_t stage, DeviceTexture* texture)
{
    if (stage >= 8) return;
    textures[stage] = texture;
    if (stage == 0) dirty |= DIRTY_TEXTURE;
}

DeviceVertexBuffer* GLDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool)
{
    if (bytes == 0) return nullptr;
    DrainErrors();
    GLuint id = 0;
    gl.glGenBuffers(1, &id);
    BindArrayBuffer(id);
    gl.glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, (usage & DEVUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (gl.glGetError() != GL_NO_ERROR) {
        gl.glDeleteBuffers(1, &id);
        boundArrayBuffer = static_cast<GLuint>(-1);
        return nullptr;
    }
    return new GLVertexBuffer(this, id, bytes, (usage & DEVUSAGE_DYNAMIC) != 0);
}

DeviceVertexDecl* GLDevice::CreateVertexDeclaration(const DeviceVertexElement* elements)
{
    auto* decl = new GLVertexDecl();
    for (const DeviceVertexElement* e = elements; e->stream != 0xFF; ++e) decl->elements.push_back(*e);
    return decl;
}

void GLDevice::SetFVF(uint32_t value)
{
    fvf = value;
    declaration = nullptr;
}

void GLDevice::SetVertexDeclaration(DeviceVertexDecl* decl)
{
    declaration = static_cast<GLVertexDecl*>(decl);
}

void GLDevice::SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride)
{
    stream = static_cast<GLVertexBuffer*>(buffer);
    streamOffset = offsetBytes;
    streamStride = stride;
}

bool GLDevice::DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (!stream || !stream->id) return false;
    BindArrayBuffer(stream->id);
    return Draw(type, startVertex, primitiveCount, nullptr, streamOffset, streamStride);
}

bool GLDevice::DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data, uint32_t stride)
{
    if (!data) return false;
    BindArrayBuffer(0);
    return Draw(type, 0, primitiveCount, static_cast<const uint8_t*>(data), 0, stride);
}

bool GLDevice::DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                                    const uint32_t* indices)
{
    if (!stream || !stream->id || !indices || vertexCount == 0) return false;
    BindArrayBuffer(stream->id);
    return Draw(type, 0, primitiveCount, nullptr, streamOffset, streamStride, indices, vertexCount);
}

namespace {

// The GL side's log of a shader or program, after what failed.
template <typename GetLog>
void CopyLog(char* error, uint32_t errorSize, const char* what, GetLog getLog)
{
    if (!error || errorSize == 0) return;
    int n = std::snprintf(error, errorSize, "%s", what);
    if (n < 0 || uint32_t(n) >= errorSize - 1) return;
    GLsizei length = 0;
    getLog(static_cast<GLsizei>(errorSize - uint32_t(n) - 1), &length, error + n);
    error[std::min<uint32_t>(errorSize - 1, uint32_t(n) + uint32_t(std::max(0, int(length))))] = 0;
}

}  // namespace

DeviceProgram* GLDevice::CreateProgram(const DeviceProgramDesc& desc, char* error, uint32_t errorSize)
{
    if (error && errorSize) *error = 0;
    // Inputs take generic locations 1 to 15.
    if (desc.attributeCount > 15) {
        if (error && errorSize) std::snprintf(error, errorSize, "more than 15 vertex inputs\n");
        return nullptr;
    }
    GLuint stages[2] = {};
    const char* texts[2] = {desc.vertexText, desc.fragmentText};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        stages[i] = gl.glCreateShader(kinds[i]);
        gl.glShaderSource(stages[i], 1, &texts[i], nullptr);
        gl.glCompileShader(stages[i]);
        GLint compiled = GL_FALSE;
        gl.glGetShaderiv(stages[i], GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            ok = false;
            CopyLog(error, errorSize, i == 0 ? "vertex program: " : "fragment program: ",
                    [&](GLsizei size, GLsizei* length, char* out) {
                        gl.glGetShaderInfoLog(stages[i], size, length, out);
                    });
        }
    }
    GLuint id = 0;
    if (ok) {
        id = gl.glCreateProgram();
        gl.glAttachShader(id, stages[0]);
        gl.glAttachShader(id, stages[1]);
        // Location 0 is the fixed-function position in this profile: inputs start at 1.
        for (int32_t i = 0; i < desc.attributeCount; ++i)
            gl.glBindAttribLocation(id, GLuint(i + 1), desc.attributes[i].name);
        gl.glLinkProgram(id);
        GLint linked = GL_FALSE;
        gl.glGetProgramiv(id, GL_LINK_STATUS, &linked);
        if (!linked) {
            ok = false;
            CopyLog(error, errorSize, "linking: ", [&](GLsizei size, GLsizei* length, char* out) {
                gl.glGetProgramInfoLog(id, size, length, out);
            });
            gl.glDeleteProgram(id);
        }
    }
    for (GLuint stage : stages)
        if (stage) gl.glDeleteShader(stage);
    if (!ok) return nullptr;

    auto* result = new GLProgram(this, id);
    result->vertexRegisters = gl.glGetUniformLocation(id, desc.vertexRegistersName);
    result->pixelRegisters = gl.glGetUniformLocation(id, desc.pixelRegistersName);
    result->clipAdjust = gl.glGetUniformLocation(id, desc.clipAdjustName);
    result->vertexRegisterCount = std::min(desc.vertexRegisterCount, DEV_VERTEX_REGISTERS);
    result->pixelRegisterCount = std::min(desc.pixelRegisterCount, DEV_PIXEL_REGISTERS);
    for (int32_t i = 0; i < desc.attributeCount; ++i)
        result->inputs.push_back({GLuint(i + 1), desc.attributes[i].usage, desc.attributes[i].usageIndex});
    gl.glUseProgram(id);
    for (int32_t i = 0; i < desc.samplerCount; ++i) {
        const GLint location = gl.glGetUniformLocation(id, desc.samplers[i].name);
        if (location < 0) continue;
        gl.glUniform1i(location, desc.samplers[i].stage);
        result->samplerStages.push_back(desc.samplers[i].stage);
    }
    gl.glUseProgram(program ? program->id : 0);
    return result;
}

void GLDevice::SetProgram(DeviceProgram* value)
{
    auto* next = static_cast<GLProgram*>(value);
    if (next == program) return;
    program = next;
    gl.glUseProgram(program ? program->id : 0);
    if (!program) DisableProgramInputs(0);
    // Fixed function has its own stage-0 texture switch and blend to restore.
    dirty |= DIRTY_TEXTURE;
    textureEnvMode = 0;
}

void GLDevice::SetShaderConstants(bool vertexStage, uint32_t start, const float* values, uint32_t count)
{
    const uint32_t limit = vertexStage ? DEV_VERTEX_REGISTERS : DEV_PIXEL_REGISTERS;
    if (!values || start >= limit) return;
    count = std::min(count, limit - start);
    std::memcpy(vertexStage ? vertexConstants[start] : pixelConstants[start], values, size_t(count) * 16);
    ++(vertexStage ? vertexConstantsVersion : pixelConstantsVersion);
}

void GLDevice::DisableProgramInputs(uint32_t keep)
{
    for (uint32_t changed = enabledInputs & ~keep; changed; changed &= changed - 1) {
        const auto location = static_cast<GLuint>(__builtin_ctz(changed));
        gl.glDisableVertexAttribArray(location);
    }
    enabledInputs &= keep;
}

void GLDevice::ApplyProgram(const uint8_t* clientData, uintptr_t bufferOffset, uint32_t stride)
{
    // The vertex format's elements, from the declaration or the fixed-function bits.
    DeviceVertexElement elements[16];
    int32_t count = 0;
    if (declaration) {
        for (const DeviceVertexElement& e : declaration->elements)
            if (count < 16) elements[count++] = e;
    } else {
        uint16_t offset = 0;
        auto add = [&](uint8_t type, uint8_t usage, uint8_t index, uint16_t size) {
            elements[count++] = DeviceVertexElement{0, offset, type, 0, usage, index};
            offset = static_cast<uint16_t>(offset + size);
        };
        if ((fvf & DEVFVF_POSITION_MASK) == DEVFVF_XYZRHW) add(DEVDECLTYPE_FLOAT4, DEVDECLUSAGE_POSITIONT, 0, 16);
        else add(DEVDECLTYPE_FLOAT3, DEVDECLUSAGE_POSITION, 0, 12);
        if (fvf & DEVFVF_NORMAL) add(DEVDECLTYPE_FLOAT3, DEVDECLUSAGE_NORMAL, 0, 12);
        if (fvf & DEVFVF_DIFFUSE) add(DEVDECLTYPE_D3DCOLOR, DEVDECLUSAGE_COLOR, 0, 4);
        if (fvf & DEVFVF_SPECULAR) add(DEVDECLTYPE_D3DCOLOR, DEVDECLUSAGE_COLOR, 1, 4);
        const uint32_t texcoords = std::min<uint32_t>((fvf & DEVFVF_TEXCOUNT_MASK) >> DEVFVF_TEXCOUNT_SHIFT, 8);
        for (uint32_t i = 0; i < texcoords; ++i) add(DEVDECLTYPE_FLOAT2, DEVDECLUSAGE_TEXCOORD, uint8_t(i), 8);
    }
    uint32_t wanted = 0;
    for (const GLProgram::Input& input : program->inputs) {
        const DeviceVertexElement* found = nullptr;
        for (int32_t i = 0; i < count && !found; ++i)
            if (elements[i].usageIndex == input.usageIndex &&
                (elements[i].usage == input.usage ||
                 (input.usage == DEVDECLUSAGE_POSITION && elements[i].usage == DEVDECLUSAGE_POSITIONT)))
                found = &elements[i];
        if (!found) {
            // An input the format lacks reads as the device gives one: (0, 0, 0, 1).
            if (enabledInputs & (1u << input.location)) {
                gl.glDisableVertexAttribArray(input.location);
                enabledInputs &= ~(1u << input.location);
            }
            gl.glVertexAttrib4f(input.location, 0.0f, 0.0f, 0.0f, 1.0f);
            continue;
        }
        const void* at = clientData ? static_cast<const void*>(clientData + found->offset)
                                    : reinterpret_cast<const void*>(bufferOffset + found->offset);
        const auto gap = static_cast<GLsizei>(stride);
        switch (found->type) {
        case DEVDECLTYPE_D3DCOLOR:
            // Bytes B, G, R, A in memory, as the fixed-function colours take them.
            gl.glVertexAttribPointer(input.location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, gap, at);
            break;
        case DEVDECLTYPE_UBYTE4: gl.glVertexAttribPointer(input.location, 4, GL_UNSIGNED_BYTE, GL_FALSE, gap, at); break;
        default:
            gl.glVertexAttribPointer(input.location, found->type <= DEVDECLTYPE_FLOAT4 ? found->type + 1 : 4, GL_FLOAT,
                                     GL_FALSE, gap, at);
            break;
        }
        if (!(enabledInputs & (1u << input.location))) gl.glEnableVertexAttribArray(input.location);
        wanted |= 1u << input.location;
        enabledInputs |= 1u << input.location;
    }
    DisableProgramInputs(wanted);

    // The registers, when they have changed since this program last read them.
    if (program->vertexRegisters >= 0 && program->vertexVersion != vertexConstantsVersion) {
        gl.glUniform4fv(program->vertexRegisters, program->vertexRegisterCount, vertexConstants[0]);
        program->vertexVersion = vertexConstantsVersion;
    }
    if (program->pixelRegisters >= 0 && program->pixelVersion != pixelConstantsVersion) {
        gl.glUniform4fv(program->pixelRegisters, program->pixelRegisterCount, pixelConstants[0]);
        program->pixelVersion = pixelConstantsVersion;
    }
    // The pixel-centre shift the fixed-function projection takes (ApplyProjection).
    const float w = viewport.width > 0 ? static_cast<float>(viewport.width) : 1.0f;
    const float h = viewport.height > 0 ? static_cast<float>(viewport.height) : 1.0f;
    const float shift = pointRaster ? 1.0f - 1.0f / 32.0f : 1.0f;
    if (program->clipAdjust >= 0 && (program->clip[0] != shift / w || program->clip[1] != shift / h)) {
        program->clip[0] = shift / w;
        program->clip[1] = shift / h;
        gl.glUniform4f(program->clipAdjust, program->clip[0], program->clip[1], 0.0f, 0.0f);
    }
    // Samplers on other stages than 0 (stage 0 goes through ApplyTexture).
    for (int32_t stage : program->samplerStages) {
        if (stage <= 0 || stage >= 8) continue;
        auto* texture = static_cast<GLTexture*>(textures[stage]);
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(stage));
        gl.glBindTexture(GL_TEXTURE_2D, texture ? texture->id : 0);
        if (texture && texture->id) {
            GLint mag = samplers[stage][DEVSAMP_MAGFILTER] >= DEVTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
            GLint min = samplers[stage][DEVSAMP_MINFILTER] >= DEVTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
            GLint s = AddressOf(samplers[stage][DEVSAMP_ADDRESSU]);
            GLint t = AddressOf(samplers[stage][DEVSAMP_ADDRESSV]);
            if (texture->magFilter != mag) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->magFilter = mag);
            if (texture->minFilter != min) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture->minFilter = min);
            if (texture->wrapS != s) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture->wrapS = s);
            if (texture->wrapT != t) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture->wrapT = t);
        }
        gl.glActiveTexture(GL_TEXTURE0);
    }
}

VertexLayout GLDevice::LayoutOf(bool* hasDiffuse, bool* hasNormal) const
{
    VertexLayout layout;
    if (declaration) {
        int32_t offset = 0;
        (void)offset;
        layout.position = -1;
        for (const DeviceVertexElement& e : declaration->elements) {
            if (e.usageIndex != 0) continue;
            switch (e.usage) {
            case DEVDECLUSAGE_POSITION:
            case DEVDECLUSAGE_POSITIONT:
                layout.position = e.offset;
                layout.positionSize = e.type == DEVDECLTYPE_FLOAT2 ? 2 : e.type == DEVDECLTYPE_FLOAT4 ? 4 : 3;
                break;
            case DEVDECLUSAGE_NORMAL: layout.normal = e.offset; break;
            case DEVDECLUSAGE_COLOR: layout.colour = e.offset; break;
            case DEVDECLUSAGE_TEXCOORD: layout.texcoord = e.offset; break;
            default: break;
            }
        }
    } else {
        int32_t offset = 0;
        uint32_t position = fvf & DEVFVF_POSITION_MASK;
        layout.position = 0;
        layout.positionSize = position == DEVFVF_XYZRHW ? 4 : 3;
        offset = position == DEVFVF_XYZRHW ? 16 : 12;
        if (fvf & DEVFVF_NORMAL) {
            layout.normal = offset;
            offset += 12;
        }
        if (fvf & DEVFVF_DIFFUSE) {
            layout.colour = offset;
            offset += 4;
        }
        if (fvf & DEVFVF_SPECULAR) offset += 4;
        if (fvf & DEVFVF_TEXCOUNT_MASK) layout.texcoord = offset;
    }
    *hasDiffuse = layout.colour >= 0;
    *hasNormal = layout.normal >= 0;
    return layout;
}

bool GLDevice::Draw(DevicePrimitive type, uint32_t first, uint32_t primitiveCount, const uint8_t* clientData,
                    uintptr_t bufferOffset, uint32_t stride, const uint32_t* indices, uint32_t vertexCount)
{
    if (lost || primitiveCount == 0) return false;
    bool hasDiffuse = false, hasNormal = false;
    VertexLayout layout = LayoutOf(&hasDiffuse, &hasNormal);
    if (layout.position < 0) return false;
    if ((type == DEVPRIM_POINTLIST) != pointRaster) {
        pointRaster = type == DEVPRIM_POINTLIST;
        dirty |= DIRTY_PROJECTION;
    }
    FlushState();
    // Into a buffer object the "pointer" is a byte offset: it stays an integer
    // until the one cast GL's pointer arguments need (no arithmetic on null).
    auto at = [&](int32_t field) -> const void* {
        if (clientData) return clientData + field;
        return reinterpret_cast<const void*>(bufferOffset + uintptr_t(field));
    };

    gl.glVertexPointer(layout.positionSize, GL_FLOAT, static_cast<GLsizei>(stride), at(layout.position));
    if (program) {
        // The fixed-function arrays are not read: none stays enabled over old pointers.
        if (colourArray) gl.glDisableClientState(GL_COLOR_ARRAY);
        if (normalArray) gl.glDisableClientState(GL_NORMAL_ARRAY);
        if (texcoordArray) gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        colourArray = normalArray = texcoordArray = false;
        ApplyProgram(clientData, bufferOffset, stride);
        const auto n = static_cast<GLsizei>(Device_VertexCount(type, primitiveCount));
        if (indices) gl.glDrawRangeElements(PrimitiveOf(type), 0, vertexCount - 1, n, GL_UNSIGNED_INT, indices);
        else gl.glDrawArrays(PrimitiveOf(type), static_cast<GLint>(first), n);
        return true;
    }
    // Device colours are ARGB words, bytes B, G, R, A in memory: GL reads them as they are.
    if (hasDiffuse) {
        if (!colourArray) gl.glEnableClientState(GL_COLOR_ARRAY);
        colourArray = true;
        gl.glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), at(layout.colour));
    } else {
        if (colourArray) gl.glDisableClientState(GL_COLOR_ARRAY);
        colourArray = false;
        gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (hasNormal) {
        if (!normalArray) gl.glEnableClientState(GL_NORMAL_ARRAY);
        normalArray = true;
        gl.glNormalPointer(GL_FLOAT, static_cast<GLsizei>(stride), at(layout.normal));
    } else {
        // Vertices without a normal light as if it were (0, 0, 0).
        if (normalArray) gl.glDisableClientState(GL_NORMAL_ARRAY);
        normalArray = false;
        gl.glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (layout.texcoord >= 0) {
        if (!texcoordArray) gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        texcoordArray = true;
        gl.glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), at(layout.texcoord));
    } else if (texcoordArray) {
        gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        texcoordArray = false;
    }
    // Lit vertices take their diffuse colour from the vertex when it has one.
    bool wantColourMaterial = hasDiffuse && renderStates[DEVRS_LIGHTING];
    if (wantColourMaterial != colourMaterial) {
        if (wantColourMaterial) {
            gl.glEnable(GL_COLOR_MATERIAL);
            diffuseSent = false;  // the vertices' colours overwrite it
        } else {
            gl.glDisable(GL_COLOR_MATERIAL);
            gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material.diffuse.r);
            materialSent.diffuse = material.diffuse;
            diffuseSent = true;
        }
        colourMaterial = wantColourMaterial;
    }
    const auto count = static_cast<GLsizei>(Device_VertexCount(type, primitiveCount));
    // No element buffer is ever bound: the indices are read from client memory.
    if (indices)
        gl.glDrawRangeElements(PrimitiveOf(type), 0, vertexCount - 1, count, GL_UNSIGNED_INT, indices);
    else
        gl.glDrawArrays(PrimitiveOf(type), static_cast<GLint>(first), count);
    return true;
}

void GLDevice::FlushState()
{
    // Every draw and clear passes here: the frame before is shown first.
    if (presentOwed) CompletePresent();
    if (!dirty) return;
    if (dirty & DIRTY_TARGETS) ApplyTargets();
    if (dirty & DIRTY_VIEWPORT) {
        gl.glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        gl.glDepthRange(viewport.minZ, viewport.maxZ);
    }
    if (dirty & DIRTY_PROJECTION) ApplyProjection();
    if (dirty & DIRTY_LIGHTS) ApplyLights();
    else if (dirty & DIRTY_TRANSFORM) LoadModelView();
    if (dirty & DIRTY_DEPTH) {
        if (renderStates[DEVRS_ZENABLE]) gl.glEnable(GL_DEPTH_TEST);
        else gl.glDisable(GL_DEPTH_TEST);
        gl.glDepthFunc(CompareOf(renderStates[DEVRS_ZFUNC]));
        gl.glDepthMask(renderStates[DEVRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    if (dirty & DIRTY_BLEND) {
        if (renderStates[DEVRS_ALPHABLENDENABLE]) gl.glEnable(GL_BLEND);
        else gl.glDisable(GL_BLEND);
        uint32_t src = renderStates[DEVRS_SRCBLEND], dst = renderStates[DEVRS_DESTBLEND];
        GLenum s = BlendOf(src), d = BlendOf(dst);
        if (src == DEVBLEND_BOTHSRCALPHA) s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
        if (src == DEVBLEND_BOTHINVSRCALPHA) s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
        gl.glBlendFunc(s, d);
    }
    if (dirty & DIRTY_ALPHATEST) {
        if (renderStates[DEVRS_ALPHATESTENABLE]) gl.glEnable(GL_ALPHA_TEST);
        else gl.glDisable(GL_ALPHA_TEST);
        gl.glAlphaFunc(CompareOf(renderStates[DEVRS_ALPHAFUNC]), (renderStates[DEVRS_ALPHAREF] & 0xFF) / 255.0f);
    }
    if (dirty & DIRTY_CULL) {
        // The mirrored projection makes the device's clockwise the GL's counter-clockwise.
        switch (renderStates[DEVRS_CULLMODE]) {
        case DEVCULL_CW: gl.glEnable(GL_CULL_FACE); gl.glCullFace(GL_FRONT); break;
        case DEVCULL_CCW: gl.glEnable(GL_CULL_FACE); gl.glCullFace(GL_BACK); break;
        default: gl.glDisable(GL_CULL_FACE); break;
        }
    }
    if (dirty & DIRTY_RASTER) {
        uint32_t fill = renderStates[DEVRS_FILLMODE];
        gl.glPolygonMode(GL_FRONT_AND_BACK, fill == DEVFILL_POINT ? GL_POINT : fill == DEVFILL_WIREFRAME ? GL_LINE
                                                                                                          : GL_FILL);
        gl.glShadeModel(renderStates[DEVRS_SHADEMODE] == DEVSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    }
    if (dirty & DIRTY_FOG) ApplyFog();
    if (dirty & DIRTY_LIGHTING) {
        if (renderStates[DEVRS_LIGHTING]) gl.glEnable(GL_LIGHTING);
        else gl.glDisable(GL_LIGHTING);
        if (renderStates[DEVRS_NORMALIZENORMALS]) gl.glEnable(GL_NORMALIZE);
        else gl.glDisable(GL_NORMALIZE);
        float ambient[4];
        ArgbToFloats(renderStates[DEVRS_AMBIENT], ambient);
        auto differs = [](const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) != 0; };
        const float power = std::clamp(material.power, 0.0f, 128.0f);
        const bool all = !lightingSent;
        if (all || differs(ambient, ambientSent, sizeof ambient)) gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        if (all || differs(&material.ambient, &materialSent.ambient, sizeof material.ambient))
            gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material.ambient.r);
        if (all || differs(&material.specular, &materialSent.specular, sizeof material.specular))
            gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &material.specular.r);
        if (all || differs(&material.emissive, &materialSent.emissive, sizeof material.emissive))
            gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material.emissive.r);
        if (all || differs(&power, &materialSent.power, sizeof power))
            gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, power);
        const bool diffuseChanged =
            !diffuseSent || differs(&material.diffuse, &materialSent.diffuse, sizeof material.diffuse);
        if (!colourMaterial && diffuseChanged) {
            gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material.diffuse.r);
            materialSent.diffuse = material.diffuse;
            diffuseSent = true;
        }
        std::memcpy(ambientSent, ambient, sizeof ambient);
        materialSent.ambient = material.ambient;
        materialSent.specular = material.specular;
        materialSent.emissive = material.emissive;
        materialSent.power = power;
        lightingSent = true;
    }
    if (dirty & DIRTY_STENCIL) {
        if (renderStates[DEVRS_STENCILENABLE]) gl.glEnable(GL_STENCIL_TEST);
        else gl.glDisable(GL_STENCIL_TEST);
        gl.glStencilFunc(CompareOf(renderStates[DEVRS_STENCILFUNC]), static_cast<GLint>(renderStates[DEVRS_STENCILREF]),
                         renderStates[DEVRS_STENCILMASK]);
        gl.glStencilOp(StencilOpOf(renderStates[DEVRS_STENCILFAIL]), StencilOpOf(renderStates[DEVRS_STENCILZFAIL]),
                       StencilOpOf(renderStates[DEVRS_STENCILPASS]));
        gl.glStencilMask(renderStates[DEVRS_STENCILWRITEMASK]);
    }
    if (dirty & DIRTY_COLOURWRITE) {
        uint32_t mask = renderStates[DEVRS_COLORWRITEENABLE];
        gl.glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (dirty & DIRTY_TEXTURE) ApplyTexture();
    dirty = 0;
}

void GLDevice::ApplyTargets()
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    GLenum buffers[4];
    int32_t count = 0;
    for (int32_t i = 0; i < 4; ++i) {
        GLuint id = targets[i] ? targets[i]->texture : 0;
        if (attachedColour[i] != id) {
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, id, 0);
            attachedColour[i] = id;
        }
        buffers[i] = id ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (id) count = i + 1;
    }
    GLuint depthId = depth ? depth->renderbuffer : 0;
    GLenum depthFormat = depth ? static_cast<GLenum>(depth->format) : 0u;
    if (attachedDepth != depthId || attachedDepthFormat != depthFormat) {
        bool stencil = depth && depth->format == DEVFMT_D24S8;
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthId);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? depthId : 0);
        attachedDepth = depthId;
        attachedDepthFormat = depthFormat;
    }
    gl.glDrawBuffers(count > 0 ? count : 1, buffers);
}

void GLDevice::LoadModelView()
{
    float modelView[16];
    Multiply(modelView, transforms[DEVTS_WORLD], transforms[DEVTS_VIEW]);
    gl.glLoadMatrixf(modelView);
}

void GLDevice::ApplyProjection()
{
    // From the device's clip space to GL's: the half-pixel shift of the device's
    // pixel centres, rows mirrored (row 0 on top) and z from 0..1 to -1..1.
    float w = viewport.width > 0 ? static_cast<float>(viewport.width) : 1.0f;
    float h = viewport.height > 0 ? static_cast<float>(viewport.height) : 1.0f;
    // A point on a pixel corner belongs to the pixel below and right of it on
    // the device; GL's point squares decide such ties the other way, so points
    // take a shift short of half a pixel by 1/64.
    const float shift = pointRaster ? 1.0f - 1.0f / 32.0f : 1.0f;
    const float clip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, shift / w, shift / h, -1, 1};
    float projection[16];
    Multiply(projection, transforms[DEVTS_PROJECTION], clip);
    // The model-view matrix stays the current one between flushes.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadMatrixf(projection);
    gl.glMatrixMode(GL_MODELVIEW);
}

void GLDevice::ApplyLights()
{
    // Lights are given in world space: GL transforms them by the model-view
    // matrix current when they are sent, so they are sent under the view alone.
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadMatrixf(transforms[DEVTS_VIEW]);
    static const float black[4] = {0, 0, 0, 1};
    for (int32_t i = 0; i < 8; ++i) {
        GLenum light = GL_LIGHT0 + i;
        if (!lightEnabled[i]) {
            gl.glDisable(light);
            continue;
        }
        const DeviceLight& l = lights[i];
        gl.glEnable(light);
        gl.glLightfv(light, GL_DIFFUSE, &l.diffuse.r);
        gl.glLightfv(light, GL_AMBIENT, l.type ? &l.ambient.r : black);
        gl.glLightfv(light, GL_SPECULAR, &l.specular.r);
        if (l.type == DEVLIGHT_DIRECTIONAL) {
            // The device gives the direction the light travels; GL the way to the light.
            const float position[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0.0f};
            gl.glLightfv(light, GL_POSITION, position);
            gl.glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            gl.glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
            gl.glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
            gl.glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float position[4] = {l.position[0], l.position[1], l.position[2], 1.0f};
            gl.glLightfv(light, GL_POSITION, position);
            if (l.type == DEVLIGHT_SPOT) {
                gl.glLightfv(light, GL_SPOT_DIRECTION, l.direction);
                gl.glLightf(light, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                gl.glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
            } else {
                gl.glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            }
            gl.glLightf(light, GL_CONSTANT_ATTENUATION, l.attenuation0);
            gl.glLightf(light, GL_LINEAR_ATTENUATION, l.attenuation1);
            gl.glLightf(light, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        }
    }
    LoadModelView();
}

void GLDevice::ApplyFog()
{
    uint32_t mode = renderStates[DEVRS_FOGTABLEMODE];
    bool table = mode != DEVFOG_NONE;
    if (!table) mode = renderStates[DEVRS_FOGVERTEXMODE];
    if (!renderStates[DEVRS_FOGENABLE] || mode == DEVFOG_NONE) {
        gl.glDisable(GL_FOG);
        return;
    }
    gl.glEnable(GL_FOG);
    gl.glFogi(GL_FOG_MODE, mode == DEVFOG_EXP ? GL_EXP : mode == DEVFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    float colour[4];
    ArgbToFloats(renderStates[DEVRS_FOGCOLOR], colour);
    gl.glFogfv(GL_FOG_COLOR, colour);
    gl.glFogf(GL_FOG_DENSITY, FloatOf(renderStates[DEVRS_FOGDENSITY]));
    float start = FloatOf(renderStates[DEVRS_FOGSTART]);
    float end = FloatOf(renderStates[DEVRS_FOGEND]);
    // Table fog under a projection without w (orthographic) is measured in
    // depth-buffer units; GL measures eye distance: map back through the projection.
    const float* p = transforms[DEVTS_PROJECTION];
    if (table && p[11] == 0.0f && p[10] != 0.0f) {
        start = (start - p[14]) / p[10];
        end = (end - p[14]) / p[10];
    }
    gl.glFogf(GL_FOG_START, start);
    gl.glFogf(GL_FOG_END, end);
}

void GLDevice::ApplyTexture()
{
    auto* texture = static_cast<GLTexture*>(textures[0]);
    if (!texture || !texture->id) {
        if (textureEnabled) gl.glDisable(GL_TEXTURE_2D);
        textureEnabled = false;
        return;
    }
    if (boundTexture != texture->id) {
        gl.glBindTexture(GL_TEXTURE_2D, texture->id);
        boundTexture = texture->id;
    }
    if (!textureEnabled) gl.glEnable(GL_TEXTURE_2D);
    textureEnabled = true;
    const GLint envMode = stageBlend == DEVSTAGE_MODULATE ? GL_MODULATE : GL_REPLACE;
    if (textureEnvMode != envMode) gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnvMode = envMode);
    // Sampler state lives in the texture object: bring it in line with the stage.
    GLint mag = samplers[0][DEVSAMP_MAGFILTER] >= DEVTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    GLint min = samplers[0][DEVSAMP_MINFILTER] >= DEVTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    GLint s = AddressOf(samplers[0][DEVSAMP_ADDRESSU]);
    GLint t = AddressOf(samplers[0][DEVSAMP_ADDRESSV]);
    if (texture->magFilter != mag) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->magFilter = mag);
    if (texture->minFilter != min) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture->minFilter = min);
    if (texture->wrapS != s) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture->wrapS = s);
    if (texture->wrapT != t) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture->wrapT = t);
}

// ---------------------------------------------------------------------------
// Platform

GLPlatform::GLPlatform(OsWindow* window, OsGLContext* context, const GLFunctions& gl)
    : window(window), context(context), gl(gl)
{
    const char* version = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
    if (version) std::sscanf(version, "%d.%d", &major, &minor);
    const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    auto has = [extensions](const char* name) {
        if (!extensions) return false;
        size_t n = std::strlen(name);
        for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name))
            if ((p == extensions || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
        return false;
    };
    int32_t v = major * 10 + minor;
    hasMapRange = gl.glMapBufferRange && (v >= 30 || has("GL_ARB_map_buffer_range"));
    hasProvoking = gl.glProvokingVertex && (v >= 32 || has("GL_ARB_provoking_vertex"));
    hasResetStatus = gl.glGetGraphicsResetStatus && (v >= 45 || has("GL_KHR_robustness"));
    // Compressed textures are read back through the texture itself.
    hasS3tc = gl.glGetTexImage && has("GL_EXT_texture_compression_s3tc");
    GLint maxTexture = 0, maxDrawBuffers = 1, maxAttachments = 1;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    gl.glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxDrawBuffers);
    gl.glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &maxAttachments);
    caps.maxTextureWidth = caps.maxTextureHeight = maxTexture;
    caps.numSimultaneousRTs = std::max(1, std::min({maxDrawBuffers, maxAttachments, 4}));
    caps.tableFog = true;
    caps.vertexFog = true;
    // HLSL shaders compile to GLSL 1.20 programs (graphics/shader_compiler.h):
    // the register files of shader model 3.0.
    caps.vertexShaderVersion = 0xFFFE0300u;
    caps.pixelShaderVersion = 0xFFFF0300u;
    caps.maxActiveLights = 8;
    const char* renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
    std::snprintf(description, sizeof description, "%s", renderer ? renderer : "OpenGL");
}

GLPlatform::~GLPlatform()
{
    delete device;
    OS_GLContextDestroy(context);
}

bool GLPlatform::AdapterIdentifier(int32_t adapter, DeviceAdapterIdentifier* out)
{
    if (adapter != 0) return false;
    std::snprintf(out->description, sizeof out->description, "%s", description);
    std::snprintf(out->deviceName, sizeof out->deviceName, "%s", OS_DisplayName(0));
    return true;
}

bool GLPlatform::AdapterCaps(int32_t adapter, DeviceCaps* out)
{
    if (adapter != 0) return false;
    *out = caps;
    return true;
}

bool GLPlatform::CheckMultiSample(int32_t, DeviceFormat, bool, int32_t)
{
    return false;  // the back buffer is a single-sampled framebuffer object
}

bool GLPlatform::AdapterDisplayMode(int32_t adapter, DeviceDisplayMode* out)
{
    OsDisplayMode mode;
    if (!OS_DisplayCurrentMode(adapter, &mode)) return false;
    *out = DeviceDisplayMode{mode.width, mode.height, mode.refreshRate, DEVFMT_A8R8G8B8};
    return true;
}

GraphicsDevice* GLPlatform::CreateDevice(int32_t adapter, void*, uint32_t, DevicePresentParams* params)
{
    if (adapter != 0 || device) return nullptr;
    if (!OS_GLMakeCurrent(context)) return nullptr;
    device = new GLDevice(this, params);
    return device;
}

void* GetProc(void* context, const char* name)
{
    return OS_GLGetProcAddress(static_cast<OsGLContext*>(context), name);
}

}  // namespace

GraphicsPlatform* GLPlatform_Create(OsWindow* window)
{
    OsGLContext* context = OS_GLContextCreate(window);
    if (!context) return nullptr;
    GLFunctions gl{};
    const char* missing = nullptr;
    if (!GLFunctions_Load(&gl, GetProc, context, &missing)) {
        std::fprintf(stderr, "OpenGL entry point %s is missing\n", missing);
        OS_GLContextDestroy(context);
        return nullptr;
    }
    return new GLPlatform(window, context, gl);
}
