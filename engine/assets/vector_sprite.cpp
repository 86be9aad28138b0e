// Vector sprite data, its textures and masks, and the drawing of a frame
// with stencil clip layers and anti-alias fringes.
#include "engine/assets/vector_sprite.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/matrix.h"

namespace {

// Engine comparison and stencil values (the device's numbering).
constexpr uint32_t CMP_EQUAL = 3, CMP_ALWAYS = 8;
constexpr uint32_t OP_KEEP = 1, OP_INCR = 7, OP_DECR = 8;
constexpr uint32_t ADDRESS_WRAP = 0, ADDRESS_CLAMP = 1;

// A bounds-checked reader: the data may come from any file, so every count
// is checked against what is left before anything is allocated.
struct Reader {
    const uint8_t* p;
    uint32_t size, at = 0;
    const char* error = nullptr;

    bool Need(uint64_t n)
    {
        if (error) return false;
        if (uint64_t(at) + n > size) {
            error = "vector data is cut short";
            return false;
        }
        return true;
    }
    uint32_t U32()
    {
        if (!Need(4)) return 0;
        uint32_t v;
        std::memcpy(&v, p + at, 4);
        at += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32()
    {
        uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // A count of items of at least itemBytes each that must fit in what is left.
    uint32_t Count(uint32_t itemBytes)
    {
        uint32_t n = U32();
        if (!error && uint64_t(n) * itemBytes > uint64_t(size - at)) error = "a count exceeds the vector data";
        return error ? 0 : n;
    }
    const uint8_t* Bytes(uint32_t n)
    {
        if (!Need(n)) return nullptr;
        const uint8_t* b = p + at;
        at += n;
        return b;
    }
    void Align4(uint32_t n)
    {
        uint32_t pad = (4 - n % 4) % 4;
        if (Need(pad)) at += pad;
    }
    uint32_t Colour()  // R, G, B, A bytes as ARGB
    {
        const uint8_t* b = Bytes(4);
        return b ? uint32_t(b[3]) << 24 | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2] : 0;
    }
    VectorMatrix Matrix()
    {
        VectorMatrix m;
        float v[9];
        for (float& f : v) f = F32();
        m.a = v[0], m.b = v[1], m.c = v[2], m.d = v[3], m.e = v[4], m.f = v[5];
        return m;
    }
    void Floats(std::vector<float>& out, uint32_t pairs)
    {
        out.resize(size_t(pairs) * 2);
        for (float& f : out) f = F32();
    }
    void Indices(std::vector<uint16_t>& out, uint32_t groups, uint32_t per)
    {
        out.resize(size_t(groups) * per);
        for (uint16_t& i : out) i = uint16_t(U32() & 0xFFFF);
    }
};

int32_t MakeTexture(const std::vector<uint32_t>& pixels, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || !GfxDevice) return -1;
    // The texture call counts its bytes in 32 bits: a fill of 2 GB of pixels
    // or more would overflow the count, so it gets no texture.
    const int64_t bytes = int64_t(w) * h * 4;
    if (bytes > INT32_MAX) return -1;
    return Texture_CreateFromPixels(w, h, pixels.data(), int32_t(bytes));
}

void DecodeBitmap(VectorObject& o, int32_t kind, const uint8_t* data, uint32_t dataLength, const uint8_t* alpha,
                  uint32_t alphaLength, const uint8_t* palette, uint32_t paletteLength, const uint8_t* tables,
                  uint32_t tablesLength)
{
    std::vector<uint32_t> pixels;
    int32_t w = o.width, h = o.height;
    // The size a decoder wrote, read once it has returned (as arguments beside
    // the decoder's call they could be read before it writes them).
    int32_t dw = 0, dh = 0;
    auto takeDecoded = [&](uint32_t* decoded) {
        if (!decoded) return;
        pixels.assign(decoded, decoded + size_t(dw) * size_t(dh));
        MemoryManager_FreeBlock(decoded);
        w = dw;
        h = dh;
    };
    switch (kind) {
    case 0: {
        std::vector<uint8_t> joined(tables, tables + tablesLength);
        joined.insert(joined.end(), data, data + dataLength);
        takeDecoded(JPEG_DecodeMemory(joined.data(), int32_t(joined.size()), &dw, &dh));
        break;
    }
    case 1: takeDecoded(JPEG_DecodeMemory(data, int32_t(dataLength), &dw, &dh)); break;
    case 2: {
        takeDecoded(JPEG_DecodeMemory(data, int32_t(dataLength), &dw, &dh));
        if (pixels.empty()) break;
        std::vector<uint8_t> plane(size_t(w) * size_t(h), 0xFF);
        uLongf got = uLongf(plane.size());
        int rc = uncompress(plane.data(), &got, alpha, uLong(alphaLength));
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        for (size_t i = 0; i < size_t(got) && i < pixels.size(); ++i)
            pixels[i] = (pixels[i] & 0xFFFFFFu) | uint32_t(plane[i]) << 24;
        break;
    }
    // Through PNG_DecodeMemory, not the cached decoder: nothing here frees the
    // cached image, and while one is cached the cached decoder answers every
    // later PNG with it, so every PNG bitmap after the first would get the
    // first one's pixels and size.
    case 3: takeDecoded(PNG_DecodeMemory(data, int32_t(dataLength), &dw, &dh)); break;
    case 4: takeDecoded(GIF_DecodeMemory(data, int32_t(dataLength), &dw, &dh)); break;
    case 5:
    case 8: {
        if (w <= 0 || h <= 0) break;
        size_t stride = (size_t(w) + 3) & ~size_t(3);
        if (stride * size_t(h) > dataLength) break;
        pixels.assign(size_t(w) * size_t(h), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint32_t index = data[size_t(y) * stride + size_t(x)];
                if (uint64_t(index) * 4 + 4 > paletteLength) continue;
                const uint8_t* c = palette + index * 4;
                pixels[size_t(y) * size_t(w) + size_t(x)] =
                    uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
            }
        break;
    }
    case 6:
    case 7:
    case 9: {
        if (w <= 0 || h <= 0) break;
        pixels.assign(size_t(w) * size_t(h), 0);
        size_t n = std::min(size_t(dataLength / 4), pixels.size());
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* c = data + i * 4;
            pixels[i] = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        }
        break;
    }
    default: break;
    }
    if (!pixels.empty()) o.textureId = MakeTexture(pixels, w, h);
    o.width = w;
    o.height = h;
}

void ReadSubshape(Reader& r, VectorSubshape& s, int32_t version)
{
    r.U32();
    s.fill = r.I32();
    s.line = r.I32();
    uint32_t nv = r.Count(8), nu = r.Count(8), nt = r.Count(12), nlv = r.Count(8), nlt = r.Count(12);
    uint32_t nfe = version >= 5 ? r.Count(8) : 0, nfn = version >= 5 ? r.Count(8) : 0;
    uint32_t nle = version >= 6 ? r.Count(8) : 0, nln = version >= 6 ? r.Count(8) : 0;
    r.Floats(s.vertices, nv);
    if (r.Need(uint64_t(nu) * 8)) r.at += nu * 8;
    r.Indices(s.triangles, nt, 3);
    r.Floats(s.lineVertices, nlv);
    r.Indices(s.lineTriangles, nlt, 3);
    r.Indices(s.fringeEdges, nfe, 2);
    r.Floats(s.fringeNormals, nfn);
    r.Indices(s.lineFringeEdges, nle, 2);
    r.Floats(s.lineFringeNormals, nln);
}

void ReadFill(Reader& r, VectorFill& f, const std::vector<VectorObject>& earlier)
{
    f.kind = r.I32();
    switch (f.kind) {
    case 1: f.colour = r.Colour(); break;
    case 2: {
        f.gradientKind = r.I32();
        f.matrix = r.Matrix();
        uint32_t k = r.Count(8);
        f.stops.resize(k);
        for (VectorGradientStop& s : f.stops) {
            s.ratio = r.I32();
            s.colour = r.Colour();
        }
        std::vector<uint32_t> texels;
        int32_t w = 0, h = 0;
        if (!r.error && VectorGradient_Texels(f, &texels, &w, &h)) f.textureId = MakeTexture(texels, w, h);
        break;
    }
    case 3: {
        f.bitmapFillKind = r.I32();
        int32_t id = r.I32();
        f.matrix = r.Matrix();
        for (size_t i = 0; i < earlier.size(); ++i)
            if (earlier[i].id == id) {
                f.bitmapObject = int32_t(i);
                break;
            }
        break;
    }
    default: break;
    }
}

}  // namespace

uint32_t VectorGradient_Colour(const VectorFill& g, int32_t ratio)
{
    if (g.stops.empty()) return 0;
    ratio = std::clamp(ratio, 0, 255);
    if (ratio < g.stops.front().ratio) return g.stops.front().colour;
    for (size_t i = 1; i < g.stops.size(); ++i) {
        if (g.stops[i].ratio < ratio) continue;
        int32_t r0 = g.stops[i - 1].ratio, r1 = g.stops[i].ratio;
        uint32_t d = r1 == r0 ? 0 : uint32_t((ratio - r0) * 256 / (r1 - r0));
        uint32_t c0 = g.stops[i - 1].colour, c1 = g.stops[i].colour, out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t a = c0 >> shift & 0xFF, b = c1 >> shift & 0xFF;
            out |= (((a * (256 - d)) >> 8) + ((b * d) >> 8)) << shift;
        }
        return out;
    }
    return g.stops.back().colour;
}

bool VectorGradient_Texels(const VectorFill& g, std::vector<uint32_t>* texels, int32_t* width, int32_t* height)
{
    if (g.gradientKind == 0) {
        *width = 256;
        *height = 1;
        texels->resize(256);
        for (int32_t i = 0; i < 256; ++i) (*texels)[size_t(i)] = VectorGradient_Colour(g, i);
        return true;
    }
    if (g.gradientKind == 1) {
        *width = *height = 64;
        texels->resize(64 * 64);
        for (int32_t j = 0; j < 64; ++j)
            for (int32_t i = 0; i < 64; ++i) {
                double d = std::sqrt(double((j - 31) * (j - 31) + (i - 31) * (i - 31)));
                (*texels)[size_t(j) * 64 + size_t(i)] = VectorGradient_Colour(g, int32_t(d / 31.0 * 255.0));
            }
        return true;
    }
    return false;
}

std::vector<uint8_t> VectorMask_Decode(const std::vector<uint8_t>& runs, int32_t width, int32_t height)
{
    size_t total = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    std::vector<uint8_t> mask(total, 0);
    size_t at = 0;
    for (uint8_t b : runs) {
        size_t n = size_t(b & 127) + 1;
        for (size_t i = 0; i < n && at < total; ++i) mask[at++] = uint8_t(b >> 7);
    }
    return mask;
}

VectorSpriteData* VectorData_Parse(const uint8_t* data, uint32_t size, const char** error)
{
    *error = nullptr;
    if (!data) {
        *error = "no vector data";
        return nullptr;
    }
    Reader r{data, size};
    auto* v = new VectorSpriteData;
    uint32_t h = r.U32();
    uint32_t tablesLength = h;
    if (h & 0x80000000u) {
        tablesLength = h & 0x7FFFFFFFu;
        v->version = r.I32();
    }
    const uint8_t* tables = r.Bytes(tablesLength);
    r.Align4(tablesLength);
    uint32_t objects = r.Count(8);
    v->objects.reserve(objects);
    for (uint32_t i = 0; i < objects && !r.error; ++i) {
        VectorObject o;
        o.type = r.I32();
        o.id = r.I32();
        if (o.type == 1) {
            for (int k = 0; k < 4; ++k) r.U32();
            uint32_t groups = r.Count(12);
            o.groups.resize(groups);
            for (VectorStyleGroup& g : o.groups) {
                uint32_t nf = r.Count(4), nl = r.Count(4), ns = r.Count(40);
                g.fills.resize(nf);
                for (VectorFill& f : g.fills) ReadFill(r, f, v->objects);
                g.lineColours.resize(nl);
                for (uint32_t& c : g.lineColours) c = r.Colour();
                g.subshapes.resize(ns);
                for (VectorSubshape& s : g.subshapes) ReadSubshape(r, s, v->version);
                if (r.error) break;
            }
        } else if (o.type == 2) {
            int32_t bitmapKind = r.I32();
            o.width = r.I32();
            o.height = r.I32();
            uint32_t ld = r.U32(), la = r.U32(), lp = r.U32();
            const uint8_t* bytes = r.Need(uint64_t(ld) + la + lp) ? r.Bytes(ld + la + lp) : nullptr;
            r.Align4(ld + la + lp);
            if (bytes)
                DecodeBitmap(o, bitmapKind, bytes, ld, bytes + ld, la, bytes + ld + la, lp, tables,
                             tables ? tablesLength : 0);
        }
        v->objects.push_back(std::move(o));
    }
    r.U32();
    uint32_t frames = r.Count(20);
    v->minX = r.F32() * VECTOR_SCALE;
    v->maxX = r.F32() * VECTOR_SCALE;
    v->minY = r.F32() * VECTOR_SCALE;
    v->maxY = r.F32() * VECTOR_SCALE;
    uint32_t masks = r.Count(4);
    v->maskCount = int32_t(masks);
    v->maskWidth = r.I32();
    v->maskHeight = r.I32();
    v->frames.resize(frames);
    for (VectorFrame& f : v->frames) {
        uint32_t n = r.Count(100);
        f.minX = r.F32() * VECTOR_SCALE;
        f.maxX = r.F32() * VECTOR_SCALE;
        f.minY = r.F32() * VECTOR_SCALE;
        f.maxY = r.F32() * VECTOR_SCALE;
        f.instances.resize(n);
        for (VectorInstance& in : f.instances) {
            in.present = r.I32();
            in.object = r.I32();
            in.depth = r.I32();
            in.clipDepth = r.I32();
            for (int32_t& m : in.multiply) m = r.I32();
            for (int32_t& a : in.add) a = r.I32();
            in.minX = r.F32() * VECTOR_SCALE;
            in.maxX = r.F32() * VECTOR_SCALE;
            in.minY = r.F32() * VECTOR_SCALE;
            in.maxY = r.F32() * VECTOR_SCALE;
            in.matrix = r.Matrix();
        }
        if (r.error) break;
    }
    v->maskRuns.resize(masks);
    for (std::vector<uint8_t>& runs : v->maskRuns) {
        uint32_t n = r.Count(1);
        const uint8_t* b = r.Bytes(n);
        if (b) runs.assign(b, b + n);
        r.Align4(n);
        if (r.error) break;
    }
    if (r.error) {
        *error = r.error;
        VectorData_Free(v);
        return nullptr;
    }
    return v;
}

void VectorData_Free(VectorSpriteData* v)
{
    if (!v) return;
    for (VectorObject& o : v->objects) {
        if (o.textureId >= 0) Texture_Free(o.textureId);
        for (VectorStyleGroup& g : o.groups)
            for (VectorFill& f : g.fills)
                if (f.textureId >= 0) Texture_Free(f.textureId);
    }
    delete v;
}

// ---- The sprite's side ----------------------------------------------------------

bool CSprite::ParseVectorData(const uint8_t* data, uint32_t size, int32_t originX, int32_t originY)
{
    const char* error = nullptr;
    VectorSpriteData* v = VectorData_Parse(data, size, &error);
    if (!v) {
        RunnerConsole->Print("Vector sprite %s cannot be read: %s\n", name ? name : "", error);
        return false;
    }
    FreeVectorData();
    vectorData = v;
    kind = SPRITE_KIND_VECTOR;
    bool fromFile = !archiveVector;
    if (v->maskCount > 0) {
        width = v->maskWidth;
        height = v->maskHeight;
        if (fromFile) precise = true;
        DecodeVectorMasks();
    } else {
        width = int32_t(v->maxX);
        height = int32_t(v->maxY);
        if (fromFile) precise = false;
    }
    if (fromFile) {
        bboxMode = 0;
        preload = true;
    }
    if (fromFile || precise) {
        bboxLeft = int32_t(v->minX);
        bboxTop = int32_t(v->minY);
        bboxRight = int32_t(v->maxX);
        bboxBottom = int32_t(v->maxY);
        xorigin = originX;
        yorigin = originY;
    }
    frameCount = int32_t(v->frames.size());
    transparent = true;
    float r = 0;
    const int32_t xs[2] = {bboxLeft, bboxRight}, ys[2] = {bboxTop, bboxBottom};
    for (int32_t x : xs)
        for (int32_t y : ys) {
            float dx = float(x - xorigin), dy = float(y - yorigin);
            r = std::max(r, std::sqrt(dx * dx + dy * dy));
        }
    radius = int32_t(r);
    return true;
}

bool CSprite::LoadVectorFile(const char* path, int32_t originX, int32_t originY)
{
    int32_t size = 0;
    uint8_t* data = Asset_ReadFile(path, &size);
    if (!data) return false;
    archiveVector = 0;
    bool ok = ParseVectorData(data, uint32_t(size), originX, originY);
    MemoryManager_FreeBlock(data);
    return ok;
}

void CSprite::DecodeVectorMasks()
{
    if (!vectorData) return;
    FreeMasks();
    if (!precise || vectorData->maskCount <= 0 || width <= 0 || height <= 0) return;
    std::vector<std::vector<uint8_t>> decoded;
    std::vector<const uint8_t*> frames;
    for (const std::vector<uint8_t>& runs : vectorData->maskRuns)
        decoded.push_back(VectorMask_Decode(runs, width, height));
    for (const std::vector<uint8_t>& m : decoded) frames.push_back(m.data());
    SetMasks(int32_t(frames.size()), frames.data());
}

void CSprite::FreeVectorData()
{
    VectorData_Free(vectorData);
    vectorData = nullptr;
}

namespace {

struct Affine {
    float a, b, c, d, e, f;
    void Apply(float x, float y, float* ox, float* oy) const
    {
        *ox = a * x + b * y + c;
        *oy = d * x + e * y + f;
    }
};

// first, then second.
Affine Then(const Affine& m, const Affine& n)
{
    return Affine{n.a * m.a + n.b * m.d, n.a * m.b + n.b * m.e, n.a * m.c + n.b * m.f + n.c,
                  n.d * m.a + n.e * m.d, n.d * m.b + n.e * m.e, n.d * m.c + n.e * m.f + n.f};
}

Affine Of(const VectorMatrix& m) { return Affine{m.a, m.b, m.c, m.d, m.e, m.f}; }

uint32_t Clamp255(int32_t v) { return uint32_t(std::clamp(v, 0, 255)); }

// The colour of a fill or line under the drawing colour and the instance's
// colour transform, as a device word; *outer gets the fringe's outer colour.
uint32_t ShapeColour(uint32_t argb, bool tinted, const uint32_t (&draw)[4], const VectorInstance& in,
                     uint32_t* outer)
{
    // channels R, G, B, A
    uint32_t src[4] = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF, argb >> 24};
    uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        uint32_t c = tinted ? (src[i] * draw[i]) >> 8 : draw[i];
        out[i] = Clamp255(int32_t((int64_t(c) * in.multiply[i]) >> 8) + in.add[i]);
    }
    *outer = Clamp255(in.add[3]) << 24 | out[0] << 16 | out[1] << 8 | out[2];
    return out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2];
}

struct DrawContext {
    Affine frame;
    uint32_t draw[4];
    bool antialias;
};

// Screen pixels per shape unit under m and the current view and projection.
float PixelsPerUnit(const Affine& m)
{
    Matrix44 view, projection, both;
    Matrix_Get(0, &view);
    Matrix_Get(1, &projection);
    Matrix_Multiply(&both, &view, &projection);
    auto toScreen = [&](float x, float y, float* sx, float* sy) {
        float px, py;
        m.Apply(x, y, &px, &py);
        float X = px * both.m[0][0] + py * both.m[1][0] + both.m[3][0];
        float Y = px * both.m[0][1] + py * both.m[1][1] + both.m[3][1];
        float W = px * both.m[0][3] + py * both.m[1][3] + both.m[3][3];
        if (W == 0) W = 1;
        *sx = X / W * float(ViewportSizeW);
        *sy = Y / W * float(ViewportSizeH);
    };
    float ox, oy, xx, xy, yx, yy;
    toScreen(0, 0, &ox, &oy);
    toScreen(1, 0, &xx, &xy);
    toScreen(0, 1, &yx, &yy);
    float lx = std::hypot(xx - ox, xy - oy), ly = std::hypot(yx - ox, yy - oy);
    return std::max(lx, ly) / 2.0f;
}

void EmitTriangles(const std::vector<float>& verts, const std::vector<uint16_t>& tris,
                   const std::vector<uint16_t>& edges, const std::vector<float>& normals, const Affine& m,
                   float fringeWidth, uint32_t colour, uint32_t outerColour, BackendTexture* texture,
                   const Affine* uv, float uScale, float vScale)
{
    size_t nv = std::min(verts.size() / 2, size_t(BATCH_MAX_VERTICES));
    std::vector<float> inner(nv * 2), outer;
    std::vector<float> tex(uv ? nv * 2 : 0);
    for (size_t i = 0; i < nv; ++i) {
        m.Apply(verts[2 * i], verts[2 * i + 1], &inner[2 * i], &inner[2 * i + 1]);
        if (uv) {
            uv->Apply(verts[2 * i], verts[2 * i + 1], &tex[2 * i], &tex[2 * i + 1]);
            tex[2 * i] *= uScale;
            tex[2 * i + 1] *= vScale;
        }
    }
    bool fringe = fringeWidth > 0 && !edges.empty();
    if (fringe) {
        outer = inner;
        size_t nn = std::min(nv, normals.size() / 2);
        for (size_t i = 0; i < nn; ++i)
            m.Apply(verts[2 * i] + normals[2 * i] * fringeWidth, verts[2 * i + 1] + normals[2 * i + 1] * fringeWidth,
                    &outer[2 * i], &outer[2 * i + 1]);
    }
    bool textured = texture != nullptr;
    auto emit = [&](const std::vector<uint32_t>& corners) {
        // corners: vertex index | 0x10000 for an outer copy
        const size_t chunk = 3 * 8192;
        for (size_t start = 0; start < corners.size(); start += chunk) {
            int32_t n = int32_t(std::min(chunk, corners.size() - start));
            if (textured) {
                auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, n));
                if (!v) return;
                for (int32_t k = 0; k < n; ++k) {
                    uint32_t c = corners[start + size_t(k)], i = c & 0xFFFF;
                    const std::vector<float>& p = c & 0x10000 ? outer : inner;
                    v[k] = VertexPCT{p[2 * i], p[2 * i + 1], Draw_Depth, c & 0x10000 ? outerColour : colour,
                                     uv ? tex[2 * i] : 0.0f, uv ? tex[2 * i + 1] : 0.0f};
                }
            } else {
                auto* v = static_cast<VertexPC*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PC, n));
                if (!v) return;
                for (int32_t k = 0; k < n; ++k) {
                    uint32_t c = corners[start + size_t(k)], i = c & 0xFFFF;
                    const std::vector<float>& p = c & 0x10000 ? outer : inner;
                    v[k] = VertexPC{p[2 * i], p[2 * i + 1], Draw_Depth, c & 0x10000 ? outerColour : colour};
                }
            }
        }
    };
    std::vector<uint32_t> corners;
    corners.reserve(tris.size() + (fringe ? edges.size() * 3 : 0));
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // A triangle naming a vertex the subshape does not have (data from a
        // file or a damaged entry) is left out: its corner would be read from
        // beyond the vertices.
        if (tris[t] >= nv || tris[t + 1] >= nv || tris[t + 2] >= nv) continue;
        corners.insert(corners.end(), {tris[t], tris[t + 1], tris[t + 2]});
    }
    if (fringe)
        for (size_t e = 0; e + 1 < edges.size(); e += 2) {
            uint32_t a = edges[e], b = edges[e + 1];
            if (a >= nv || b >= nv) continue;  // as a triangle past the vertices
            corners.insert(corners.end(), {a, b, b | 0x10000u, a, b | 0x10000u, a | 0x10000u});
        }
    emit(corners);
}

void DrawShape(const VectorSpriteData& data, const VectorInstance& in, const DrawContext& ctx, bool antialias)
{
    if (in.object < 0 || size_t(in.object) >= data.objects.size()) return;
    const VectorObject& object = data.objects[size_t(in.object)];
    if (object.type != 1) return;
    Affine m = Then(Of(in.matrix), ctx.frame);
    float fringeWidth = 0;
    if (antialias) {
        float p = PixelsPerUnit(m);
        if (p > 0) fringeWidth = VectorSpriteAALevel / p;
    }
    const Affine gradientNorm{1.0f / 32768.0f, 0, 0.5f, 0, 1.0f / 32768.0f, 0.5f};
    for (const VectorStyleGroup& g : object.groups)
        for (const VectorSubshape& s : g.subshapes) {
            if (s.fill >= 0 && size_t(s.fill) < g.fills.size() && !s.triangles.empty()) {
                const VectorFill& fill = g.fills[size_t(s.fill)];
                uint32_t outer = 0, colour;
                BackendTexture* texture = nullptr;
                Affine uv{};
                float us = 1, vs = 1;
                bool draws = true;
                if (fill.kind == 1) {
                    colour = ShapeColour(fill.colour, true, ctx.draw, in, &outer);
                    if (CurrentShader) texture = Texture_GetHandle(WhiteTexture);
                } else if (fill.kind == 2) {
                    colour = ShapeColour(0, false, ctx.draw, in, &outer);
                    texture = Texture_GetHandle(fill.textureId);
                    uv = Then(Of(fill.matrix), gradientNorm);
                    GpuState_SetSampler(0, SV_ADDRESSU, ADDRESS_CLAMP);
                    GpuState_SetSampler(0, SV_ADDRESSV, ADDRESS_CLAMP);
                    draws = texture != nullptr;
                } else if (fill.kind == 3 && fill.bitmapObject >= 0) {
                    const VectorObject& bitmap = data.objects[size_t(fill.bitmapObject)];
                    colour = ShapeColour(0, false, ctx.draw, in, &outer);
                    texture = bitmap.textureId >= 0 ? Texture_GetHandle(bitmap.textureId) : nullptr;
                    uv = Of(fill.matrix);
                    us = bitmap.width > 0 ? 1.0f / float(bitmap.width) : 0;
                    vs = bitmap.height > 0 ? 1.0f / float(bitmap.height) : 0;
                    uint32_t address = fill.bitmapFillKind == 0 || fill.bitmapFillKind == 2 ? ADDRESS_WRAP : ADDRESS_CLAMP;
                    GpuState_SetSampler(0, SV_ADDRESSU, address);
                    GpuState_SetSampler(0, SV_ADDRESSV, address);
                    draws = texture != nullptr;
                } else {
                    draws = false;
                    colour = 0;
                }
                if (draws)
                    EmitTriangles(s.vertices, s.triangles, s.fringeEdges, s.fringeNormals, m, fringeWidth, colour,
                                  outer, texture, fill.kind == 1 ? nullptr : &uv, us, vs);
            }
            if (s.line >= 0 && size_t(s.line) < g.lineColours.size() && !s.lineTriangles.empty()) {
                uint32_t outer = 0;
                uint32_t colour = ShapeColour(g.lineColours[size_t(s.line)], true, ctx.draw, in, &outer);
                BackendTexture* texture = CurrentShader ? Texture_GetHandle(WhiteTexture) : nullptr;
                EmitTriangles(s.lineVertices, s.lineTriangles, s.lineFringeEdges, s.lineFringeNormals, m,
                              fringeWidth, colour, outer, texture, nullptr, 1, 1);
            }
        }
}

}  // namespace

void CSprite::DrawVectorFrame(int32_t frame, float originX, float originY, float x, float y, float xscale,
                              float yscale, float angle, uint32_t colour, float alpha)
{
    if (!vectorData || vectorData->objects.empty() || vectorData->frames.empty()) return;
    const VectorSpriteData& data = *vectorData;
    const uint32_t saved[] = {GpuState_GetSampler(0, SV_ADDRESSU), GpuState_GetSampler(0, SV_ADDRESSV),
                              GpuState_GetRender(RS_STENCILREF),  GpuState_GetRender(RS_STENCILENABLE),
                              GpuState_GetRender(RS_STENCILFUNC), GpuState_GetRender(RS_STENCILPASS),
                              GpuState_GetRender(RS_COLORWRITEENABLE), GpuState_GetRender(RS_ZWRITEENABLE)};
    int32_t count = int32_t(data.frames.size());
    int32_t f = frame % count;
    if (f < 0) f += count;

    DrawContext ctx;
    float a = alpha * 255.0f;
    ctx.draw[0] = colour & 0xFF;
    ctx.draw[1] = colour >> 8 & 0xFF;
    ctx.draw[2] = colour >> 16 & 0xFF;
    ctx.draw[3] = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
    // translate(-origin) in shape units, scale to pixels, rotate, translate to (x, y)
    float radians = angle * 3.14159265f / 180.0f, c = std::cos(radians), s = std::sin(radians);
    float sx = VECTOR_SCALE * xscale, sy = VECTOR_SCALE * yscale;
    Affine place{sx, 0, -originX * xscale, 0, sy, -originY * yscale};
    Affine rotate{c, s, x, -s, c, y};
    ctx.frame = Then(place, rotate);
    ctx.antialias = VectorSpriteAntialias;

    const uint32_t colourWrite = saved[6], zWrite = saved[7];
    std::vector<const VectorInstance*> masks;
    auto drawMask = [&](const VectorInstance& in, uint32_t op) {
        GpuState_SetRender(RS_STENCILENABLE, 1);
        GpuState_SetRender(RS_STENCILFUNC, CMP_ALWAYS);
        GpuState_SetRender(RS_STENCILPASS, op);
        GpuState_SetRender(RS_COLORWRITEENABLE, 0);
        GpuState_SetRender(RS_ZWRITEENABLE, 0);
        DrawShape(data, in, ctx, false);
    };
    auto maskDone = [&]() {
        GpuState_SetRender(RS_STENCILREF, uint32_t(masks.size()));
        GpuState_SetRender(RS_STENCILFUNC, CMP_EQUAL);
        GpuState_SetRender(RS_STENCILPASS, OP_KEEP);
        GpuState_SetRender(RS_COLORWRITEENABLE, colourWrite);
        GpuState_SetRender(RS_ZWRITEENABLE, zWrite);
    };
    for (const VectorInstance& in : data.frames[size_t(f)].instances) {
        if (!in.present) continue;
        for (size_t k = masks.size(); k-- > 0;) {
            if (masks[k]->clipDepth >= in.depth) continue;
            const VectorInstance* done = masks[k];
            masks.erase(masks.begin() + std::ptrdiff_t(k));
            drawMask(*done, OP_DECR);
            maskDone();
        }
        if (in.clipDepth >= 1) {
            drawMask(in, OP_INCR);
            masks.push_back(&in);
            maskDone();
        } else {
            if (masks.empty()) GpuState_SetRender(RS_STENCILENABLE, 0);
            DrawShape(data, in, ctx, ctx.antialias);
        }
    }
    for (size_t k = masks.size(); k-- > 0;) drawMask(*masks[k], OP_DECR);
    GpuState_SetSampler(0, SV_ADDRESSU, saved[0]);
    GpuState_SetSampler(0, SV_ADDRESSV, saved[1]);
    GpuState_SetRender(RS_STENCILREF, saved[2]);
    GpuState_SetRender(RS_STENCILENABLE, saved[3]);
    GpuState_SetRender(RS_STENCILFUNC, saved[4]);
    GpuState_SetRender(RS_STENCILPASS, saved[5]);
    GpuState_SetRender(RS_COLORWRITEENABLE, colourWrite);
    GpuState_SetRender(RS_ZWRITEENABLE, zWrite);
}

namespace {
// The most tiles one tiled draw of a vector sprite makes (see DrawVectorTiled).
constexpr double VECTOR_TILES_MAX = 1.0e8;

float WrapOffset(float value, float period)
{
    if (period <= 0) return value;
    float q = value / period;
    return (q - std::floor(q)) * period;
}
}  // namespace

void CSprite::DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                              float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                              float alpha)
{
    if (xscale == 0 || yscale == 0) return;
    float tileW = std::fabs(xscale) * float(width), tileHgt = std::fabs(yscale) * float(height);
    if (!(tileW > 0) || !(tileHgt > 0)) return;
    float ux = float(xorigin) * xscale + (xscale < 0 ? tileW : 0);
    float uy = float(yorigin) * yscale + (yscale < 0 ? tileHgt : 0);
    // A direction that is not tiled keeps the given position, as the bitmap
    // sprites' and backgrounds' repeated draws keep it: wrapped like a tiled
    // one (by its tile size, from the room's origin), the single row or column
    // would be drawn within one tile of 0 instead of where it was asked for
    // (a layer background tiled across only, at layer y 200, at y 0 or above).
    float startX = x, startY = y;
    if (tileH) {
        float fx = WrapOffset(x - areaLeft - ux, tileW);
        if (fx > 0) fx -= tileW;
        startX = ux + areaLeft + fx;
    }
    if (tileV) {
        float fy = WrapOffset(y - areaTop - uy, tileHgt);
        if (fy > 0) fy -= tileHgt;
        startY = uy + areaTop + fy;
    }
    double columns = tileH ? std::ceil(double(areaWidth) / tileW) + 1 : 1;
    double rows = tileV ? std::ceil(double(areaHeight) / tileHgt) + 1 : 1;
    // A tiling of a tiny scale asks for more tiles than any frame can draw
    // (a scale of 1e-6 over a room asks for about 10^15): each tile costs
    // about 0.3 microseconds, so past 10^8 tiles one call would hold the game
    // for most of a minute or, past the loop's int range, for good. Such a
    // call draws nothing; every tiling a game can finish is drawn whole.
    // (A count that is not a number, from an area that is not, draws nothing too.)
    if (!(columns >= 1) || !(rows >= 1) || columns * rows > VECTOR_TILES_MAX) return;
    for (int32_t i = 0; i < int32_t(rows); ++i)
        for (int32_t j = 0; j < int32_t(columns); ++j)
            DrawVectorFrame(frame, float(xorigin), float(yorigin), startX + float(j) * tileW,
                            startY + float(i) * tileHgt, xscale, yscale, 0, colour, alpha);
}
