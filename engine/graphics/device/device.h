// The graphics device the rest of the engine draws through: the calls the
// engine makes of a Direct3D 9 fixed-function device, with Direct3D's numbering
// of render states, sampler states, formats and primitive types, so the engine
// code above it reads as it would on that device. Two back ends implement it:
// OpenGL (device/gl) and a recording device for tests (device/null).
#pragma once

#include <cstdint>

// Primitive types.
enum DevicePrimitive : int32_t {
    DEVPRIM_POINTLIST = 1,
    DEVPRIM_LINELIST = 2,
    DEVPRIM_LINESTRIP = 3,
    DEVPRIM_TRIANGLELIST = 4,
    DEVPRIM_TRIANGLESTRIP = 5,
    DEVPRIM_TRIANGLEFAN = 6,
};

// Render states (device numbers).
enum DeviceRenderState : uint32_t {
    DEVRS_ZENABLE = 7,
    DEVRS_FILLMODE = 8,
    DEVRS_SHADEMODE = 9,
    DEVRS_ZWRITEENABLE = 14,
    DEVRS_ALPHATESTENABLE = 15,
    DEVRS_SRCBLEND = 19,
    DEVRS_DESTBLEND = 20,
    DEVRS_CULLMODE = 22,
    DEVRS_ZFUNC = 23,
    DEVRS_ALPHAREF = 24,
    DEVRS_ALPHAFUNC = 25,
    DEVRS_ALPHABLENDENABLE = 27,
    DEVRS_FOGENABLE = 28,
    DEVRS_FOGCOLOR = 34,
    DEVRS_FOGTABLEMODE = 35,
    DEVRS_FOGSTART = 36,
    DEVRS_FOGEND = 37,
    DEVRS_FOGDENSITY = 38,
    DEVRS_RANGEFOGENABLE = 48,
    DEVRS_STENCILENABLE = 52,
    DEVRS_STENCILFAIL = 53,
    DEVRS_STENCILZFAIL = 54,
    DEVRS_STENCILPASS = 55,
    DEVRS_STENCILFUNC = 56,
    DEVRS_STENCILREF = 57,
    DEVRS_STENCILMASK = 58,
    DEVRS_STENCILWRITEMASK = 59,
    DEVRS_LIGHTING = 137,
    DEVRS_AMBIENT = 139,
    DEVRS_FOGVERTEXMODE = 140,
    DEVRS_NORMALIZENORMALS = 143,
    DEVRS_COLORWRITEENABLE = 168,
};
constexpr uint32_t DEVRS_COUNT = 256;  // render state numbers stay below this

// Values of some render states.
enum : uint32_t {
    DEVFILL_POINT = 1, DEVFILL_WIREFRAME = 2, DEVFILL_SOLID = 3,
    DEVSHADE_FLAT = 1, DEVSHADE_GOURAUD = 2,
    DEVCULL_NONE = 1, DEVCULL_CW = 2, DEVCULL_CCW = 3,
    DEVFOG_NONE = 0, DEVFOG_EXP = 1, DEVFOG_EXP2 = 2, DEVFOG_LINEAR = 3,
    DEVCMP_NEVER = 1, DEVCMP_LESS = 2, DEVCMP_EQUAL = 3, DEVCMP_LESSEQUAL = 4, DEVCMP_GREATER = 5,
    DEVCMP_NOTEQUAL = 6, DEVCMP_GREATEREQUAL = 7, DEVCMP_ALWAYS = 8,
    DEVBLEND_ZERO = 1, DEVBLEND_ONE = 2, DEVBLEND_SRCCOLOR = 3, DEVBLEND_INVSRCCOLOR = 4,
    DEVBLEND_SRCALPHA = 5, DEVBLEND_INVSRCALPHA = 6, DEVBLEND_DESTALPHA = 7, DEVBLEND_INVDESTALPHA = 8,
    DEVBLEND_DESTCOLOR = 9, DEVBLEND_INVDESTCOLOR = 10, DEVBLEND_SRCALPHASAT = 11,
    DEVBLEND_BOTHSRCALPHA = 12, DEVBLEND_BOTHINVSRCALPHA = 13, DEVBLEND_BLENDFACTOR = 14,
    DEVBLEND_INVBLENDFACTOR = 15, DEVBLEND_SRCCOLOR2 = 16, DEVBLEND_INVSRCCOLOR2 = 17,
    DEVSTENCILOP_KEEP = 1, DEVSTENCILOP_ZERO = 2, DEVSTENCILOP_REPLACE = 3, DEVSTENCILOP_INCRSAT = 4,
    DEVSTENCILOP_DECRSAT = 5, DEVSTENCILOP_INVERT = 6, DEVSTENCILOP_INCR = 7, DEVSTENCILOP_DECR = 8,
};

// Sampler states (device numbers) and their values.
enum DeviceSamplerState : uint32_t {
    DEVSAMP_ADDRESSU = 1,
    DEVSAMP_ADDRESSV = 2,
    DEVSAMP_MAGFILTER = 5,
    DEVSAMP_MINFILTER = 6,
};
constexpr uint32_t DEVSAMP_COUNT = 14;
enum : uint32_t { DEVTEXF_POINT = 1, DEVTEXF_LINEAR = 2, DEVTADDRESS_WRAP = 1, DEVTADDRESS_CLAMP = 3 };

enum DeviceTransform : int32_t { DEVTS_VIEW = 0, DEVTS_PROJECTION = 1, DEVTS_WORLD = 2 };

// Clear flags.
constexpr uint32_t DEVCLEAR_TARGET = 1, DEVCLEAR_ZBUFFER = 2, DEVCLEAR_STENCIL = 4;

// Surface and texture formats.
enum DeviceFormat : uint32_t {
    DEVFMT_UNKNOWN = 0,
    DEVFMT_A8R8G8B8 = 21,
    DEVFMT_A4R4G4B4 = 26,
    DEVFMT_D32 = 71,
    DEVFMT_D24S8 = 75,
    DEVFMT_D16 = 80,
    DEVFMT_R16F = 111,
    DEVFMT_R32F = 114,
    DEVFMT_DXT1 = 0x31545844,
    DEVFMT_DXT2 = 0x32545844,
    DEVFMT_DXT3 = 0x33545844,
    DEVFMT_DXT4 = 0x34545844,
    DEVFMT_DXT5 = 0x35545844,
};

enum DevicePool : int32_t { DEVPOOL_DEFAULT = 0, DEVPOOL_MANAGED = 1, DEVPOOL_SYSTEMMEM = 2 };

// Usage bits of textures and vertex buffers.
constexpr uint32_t DEVUSAGE_RENDERTARGET = 1, DEVUSAGE_DEPTHSTENCIL = 2, DEVUSAGE_WRITEONLY = 8,
                   DEVUSAGE_DYNAMIC = 0x200;

// Lock flags.
constexpr uint32_t DEVLOCK_READONLY = 0x10, DEVLOCK_NOOVERWRITE = 0x1000, DEVLOCK_DISCARD = 0x2000;

// Fixed-function vertex format bits.
constexpr uint32_t DEVFVF_XYZ = 0x002, DEVFVF_XYZRHW = 0x004, DEVFVF_POSITION_MASK = 0x00E, DEVFVF_NORMAL = 0x010,
                   DEVFVF_DIFFUSE = 0x040, DEVFVF_SPECULAR = 0x080, DEVFVF_TEXCOUNT_MASK = 0xF00,
                   DEVFVF_TEXCOUNT_SHIFT = 8;

// Vertex declaration element types and usages (device numbers).
enum : uint8_t {
    DEVDECLTYPE_FLOAT1 = 0, DEVDECLTYPE_FLOAT2 = 1, DEVDECLTYPE_FLOAT3 = 2, DEVDECLTYPE_FLOAT4 = 3,
    DEVDECLTYPE_D3DCOLOR = 4, DEVDECLTYPE_UBYTE4 = 5, DEVDECLTYPE_UNUSED = 17,
};
enum : uint8_t {
    DEVDECLUSAGE_POSITION = 0, DEVDECLUSAGE_BLENDWEIGHT = 1, DEVDECLUSAGE_BLENDINDICES = 2,
    DEVDECLUSAGE_NORMAL = 3, DEVDECLUSAGE_PSIZE = 4, DEVDECLUSAGE_TEXCOORD = 5, DEVDECLUSAGE_TANGENT = 6,
    DEVDECLUSAGE_BINORMAL = 7, DEVDECLUSAGE_TESSFACTOR = 8, DEVDECLUSAGE_POSITIONT = 9,
    DEVDECLUSAGE_COLOR = 10, DEVDECLUSAGE_FOG = 11, DEVDECLUSAGE_DEPTH = 12, DEVDECLUSAGE_SAMPLE = 13,
};

struct DeviceVertexElement {
    uint16_t stream;  // 0xFF ends the list
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};

struct DeviceRect {
    int32_t left, top, right, bottom;
};

struct DeviceViewport {
    int32_t x, y, width, height;
    float minZ, maxZ;
};

struct DeviceLockedRect {
    int32_t pitch;  // bytes between rows
    void* bits;
};

struct DeviceColourValue {
    float r, g, b, a;
};

struct DeviceMaterial {
    DeviceColourValue diffuse, ambient, specular, emissive;
    float power;
};

enum : int32_t { DEVLIGHT_POINT = 1, DEVLIGHT_SPOT = 2, DEVLIGHT_DIRECTIONAL = 3 };

struct DeviceLight {
    int32_t type;
    DeviceColourValue diffuse, specular, ambient;
    float position[3];
    float direction[3];
    float range;
    float falloff;
    float attenuation0, attenuation1, attenuation2;
    float theta, phi;
};

enum DeviceStatus : int32_t { DEVSTATUS_OK = 0, DEVSTATUS_LOST = 1, DEVSTATUS_NOTRESET = 2 };

// Texture stage 0 blending: texture times diffuse, or the texture alone.
enum DeviceStageBlend : int32_t { DEVSTAGE_MODULATE = 0, DEVSTAGE_SELECTTEXTURE = 1 };

struct DeviceCaps {
    int32_t maxTextureWidth;   // 0 when the device gives none
    int32_t maxTextureHeight;
    int32_t numSimultaneousRTs;
    bool tableFog;
    bool vertexFog;
    uint32_t vertexShaderVersion;  // low 16 bits: major << 8 | minor
    uint32_t pixelShaderVersion;
    int32_t maxActiveLights;
};

struct DeviceDisplayMode {
    int32_t width, height;
    int32_t refreshRate;
    DeviceFormat format;
};

// Presentation parameters of the device (the values the engine fills in).
enum : int32_t { DEVSWAP_DISCARD = 1, DEVSWAP_FLIP = 2, DEVSWAP_COPY = 3, DEVSWAP_FLIPEX = 5 };
constexpr uint32_t DEVPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t DEVPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

struct DevicePresentParams {
    int32_t backBufferWidth, backBufferHeight;
    DeviceFormat backBufferFormat;
    int32_t backBufferCount;
    int32_t multiSampleType;
    int32_t multiSampleQuality;
    int32_t swapEffect;
    void* deviceWindow;
    int32_t windowed;
    int32_t enableAutoDepthStencil;
    DeviceFormat autoDepthStencilFormat;
    uint32_t flags;
    int32_t fullScreenRefreshRate;
    uint32_t presentationInterval;
};

// Behaviour flags of device creation.
constexpr uint32_t DEVCREATE_FPU_PRESERVE = 0x02, DEVCREATE_SOFTWARE_VP = 0x20, DEVCREATE_HARDWARE_VP = 0x40;

class DeviceSurface {
public:
    virtual ~DeviceSurface() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual DeviceFormat Format() const = 0;
    // Lockable surfaces only (system-memory copies and lockable render targets).
    virtual bool Lock(DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags) = 0;
    virtual void Unlock() = 0;
};

class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual DeviceFormat Format() const = 0;
    virtual int32_t Levels() const = 0;
    // Level 0's surface, owned by the texture (render targets draw into it).
    virtual DeviceSurface* SurfaceLevel0() = 0;
    virtual bool Lock(int32_t level, DeviceLockedRect* out, const DeviceRect* rect, uint32_t flags) = 0;
    virtual void Unlock(int32_t level) = 0;
    // Writes a rectangle of level 0 from the caller's pixels, rows `pitch`
    // bytes apart. A device that can take them as they stand needs no system
    // copy for it; this one goes through a lock.
    virtual bool Write(const DeviceRect& rect, const void* pixels, int32_t pitch);
};

class DeviceVertexBuffer {
public:
    virtual ~DeviceVertexBuffer() = default;
    virtual uint32_t SizeBytes() const = 0;
    virtual bool Lock(uint32_t offset, uint32_t bytes, void** out, uint32_t flags) = 0;
    virtual bool Unlock() = 0;
};

class DeviceVertexDecl {
public:
    virtual ~DeviceVertexDecl() = default;
};

// Programmable stages. The device keeps one file of vec4 constant registers
// per stage, as the device it stands in for does; a program reads its
// stage's registers through one uniform array of the registers it uses.
constexpr int32_t DEV_VERTEX_REGISTERS = 256, DEV_PIXEL_REGISTERS = 224;

struct DeviceProgramAttribute {
    const char* name;
    uint8_t usage, usageIndex;  // the vertex element it reads
};

struct DeviceProgramSampler {
    const char* name;
    int32_t stage;  // the texture stage it samples
};

// A vertex and a fragment program in the device's shading language (GLSL
// 1.20 on the GL device), and the names the device fills in.
struct DeviceProgramDesc {
    const char* vertexText;
    const char* fragmentText;
    const char* vertexRegistersName;
    int32_t vertexRegisterCount;
    const char* pixelRegistersName;
    int32_t pixelRegisterCount;
    const char* clipAdjustName;  // vec4: x and y the device's pixel-centre shift in clip units
    const DeviceProgramAttribute* attributes;
    int32_t attributeCount;
    const DeviceProgramSampler* samplers;
    int32_t samplerCount;
};

class DeviceProgram {
public:
    virtual ~DeviceProgram() = default;
};

// The device. Objects it creates are deleted by the caller (plain delete) and
// must not outlive it.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    virtual const DeviceCaps& Caps() const = 0;
    virtual DeviceStatus TestCooperativeLevel() = 0;
    virtual bool Reset(DevicePresentParams* params) = 0;
    virtual bool GetDisplayMode(DeviceDisplayMode* out) = 0;
    // True while the display is in its vertical blank (frame pacing).
    virtual bool InVerticalBlank() = 0;

    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    // Queues the back buffer for showing. A device may leave the part that
    // waits for the drawing (the window's swap) owed, to be done by
    // CompletePresent: the next frame's logic then runs while the renderer
    // draws this one.
    virtual bool Present() = 0;
    // Does what the last Present still owes, if anything; true when it did.
    // The device does it itself before anything that draws, reads a surface
    // or replaces the back buffer; the engine calls it before sleeping,
    // resizing the window or showing a dialog, so that a frame is never shown
    // later than it could be.
    virtual bool CompletePresent() = 0;

    virtual void SetTransform(DeviceTransform which, const float matrix[16]) = 0;
    virtual void SetViewport(const DeviceViewport& viewport) = 0;
    virtual void SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) = 0;
    virtual void SetStageBlend(uint32_t stage, DeviceStageBlend blend) = 0;
    virtual void SetMaterial(const DeviceMaterial& material) = 0;
    virtual void SetLight(uint32_t index, const DeviceLight& light) = 0;
    virtual void LightEnable(uint32_t index, bool enable) = 0;

    // Clears the viewport of the current targets; write masks do not apply.
    virtual bool Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;

    // True when textures of the format keep it (a compressed one its blocks);
    // one it does not offer is made, but kept as 32-bit colour.
    virtual bool OffersTextureFormat(DeviceFormat format) const = 0;
    virtual DeviceTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                         DeviceFormat format, DevicePool pool) = 0;
    virtual DeviceSurface* CreateRenderTarget(int32_t width, int32_t height, DeviceFormat format,
                                              int32_t multiSample, bool lockable) = 0;
    virtual DeviceSurface* CreateDepthStencilSurface(int32_t width, int32_t height, DeviceFormat format,
                                                     int32_t multiSample, bool discard) = 0;
    // The back buffer, owned by the device.
    virtual DeviceSurface* BackBuffer() = 0;
    virtual DeviceSurface* DefaultDepthStencil() = 0;

    virtual bool SetRenderTarget(uint32_t slot, DeviceSurface* surface) = 0;
    virtual DeviceSurface* GetRenderTarget(uint32_t slot) = 0;
    virtual bool SetDepthStencilSurface(DeviceSurface* surface) = 0;
    virtual DeviceSurface* GetDepthStencilSurface() = 0;
    // Copies a rectangle between surfaces (whole surfaces when a rect is null).
    virtual bool StretchRect(DeviceSurface* source, const DeviceRect* sourceRect, DeviceSurface* dest,
                             const DeviceRect* destRect, bool linear) = 0;

    virtual void SetTexture(uint32_t stage, DeviceTexture* texture) = 0;

    virtual DeviceVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) = 0;
    virtual DeviceVertexDecl* CreateVertexDeclaration(const DeviceVertexElement* elements) = 0;
    virtual void SetFVF(uint32_t fvf) = 0;
    virtual void SetVertexDeclaration(DeviceVertexDecl* decl) = 0;
    virtual void SetStreamSource(DeviceVertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride) = 0;
    virtual bool DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual bool DrawPrimitiveUP(DevicePrimitive type, uint32_t primitiveCount, const void* data,
                                 uint32_t stride) = 0;
    // Primitives of the stream's first vertexCount vertices (from its offset)
    // picked by indices held in system memory: a vertex that several
    // primitives share is fetched and lit once.
    virtual bool DrawIndexedPrimitive(DevicePrimitive type, uint32_t vertexCount, uint32_t primitiveCount,
                                      const uint32_t* indices) = 0;

    // Links a program; null with the reason in error (errorSize bytes) when it
    // does not link. A device that draws nothing keeps a plain record.
    virtual DeviceProgram* CreateProgram(const DeviceProgramDesc& desc, char* error, uint32_t errorSize);
    // Null returns to fixed function.
    virtual void SetProgram(DeviceProgram* program);
    // Writes count registers of a stage's constant file from start (four
    // floats each); registers past the file are not written.
    virtual void SetShaderConstants(bool vertexStage, uint32_t start, const float* values, uint32_t count);
};

// The display adapter and the factory of devices: stands in for the object a
// Direct3D program creates first.
struct DeviceAdapterIdentifier {
    char description[512];
    char deviceName[512];
};

class GraphicsPlatform {
public:
    virtual ~GraphicsPlatform() = default;
    virtual int32_t AdapterCount() = 0;
    virtual bool AdapterIdentifier(int32_t adapter, DeviceAdapterIdentifier* out) = 0;
    virtual bool AdapterCaps(int32_t adapter, DeviceCaps* out) = 0;
    virtual bool CheckMultiSample(int32_t adapter, DeviceFormat format, bool windowed, int32_t samples) = 0;
    virtual bool AdapterDisplayMode(int32_t adapter, DeviceDisplayMode* out) = 0;
    // The window is the engine's main window handle (an OsWindow) or null.
    virtual GraphicsDevice* CreateDevice(int32_t adapter, void* window, uint32_t behaviour,
                                         DevicePresentParams* params) = 0;
};

// Vertex counts of primitive counts and back.
uint32_t Device_VertexCount(DevicePrimitive type, uint32_t primitiveCount);
// Size in bytes of one vertex of a fixed-function format.
uint32_t Device_FVFSize(uint32_t fvf);
// Bytes per pixel of a colour format as the devices keep it: 16-bit ARGB
// two, every other format four (compressed and float ones as 32-bit colour).
int32_t Device_FormatBytes(DeviceFormat format);
