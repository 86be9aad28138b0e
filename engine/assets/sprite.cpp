// Sprite records, the SPRT reader, run-time frames, collision masks, drawing
// and the registry by index and name.
#include "engine/assets/sprite.h"
#include "engine/assets/vector_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <strings.h>

#include "engine/assets/image_requests.h"
#include "engine/assets/resource_table.h"
#include "engine/assets/skeleton_sprite.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/base/murmur_hash.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/error_report.h"
#include "engine/services/ds_map.h"
#include "engine/services/file_io.h"
#include "engine/services/http.h"
#include "engine/world/archive.h"
#include "engine/world/run_services.h"

namespace {

constexpr float PI_SINGLE = 3.1415927f;

ResourceTable<CSprite> sprites;
constexpr const char* NEW_NAME = "__newsprite";
CNameIndexMap* nameMap = nullptr;

CNameIndexMap& Names()
{
    if (!nameMap) nameMap = new (MemoryManager_AllocBlock(sizeof(CNameIndexMap), __FILE__, __LINE__, true))
        CNameIndexMap(128);
    return *nameMap;
}

// The ellipse tests divide by radii that are 0 for a box 1 or 2 pixels across:
// IEEE arithmetic makes the quotient infinite, or not a number on the centre
// line, and the comparisons below rely on what those give.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559);

int32_t I32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The frame's (u, v) of a room point for an instance pose.
struct PoseTransform {
    double x, y;
    float ox, oy, rx, ry;  // origin and the reciprocal scales
    float c, s;
    bool rotated, scaled;
    PoseTransform(const CSprite& sprite, const SpritePose& pose)
        : x(pose.x), y(pose.y), ox(float(sprite.xorigin)), oy(float(sprite.yorigin)),
          rx(1.0f / pose.xscale), ry(1.0f / pose.yscale)
    {
        float r = -pose.angle * PI_SINGLE / 180.0f;
        c = std::cos(r);
        s = std::sin(r);
        rotated = pose.angle != 0.0f;
        scaled = pose.xscale != 1.0f || pose.yscale != 1.0f;
    }
    // Rounded by floor (point, rectangle, line tests) or toward zero (overlap).
    void Map(double X, double Y, bool useFloor, bool rotate, int32_t* u, int32_t* v) const
    {
        double dx = X - x, dy = Y - y;
        double fu, fv;
        if (rotate) {
            fu = (dx * c + dy * s) * rx + ox;
            fv = (dy * c - dx * s) * ry + oy;
        } else {
            fu = dx * rx + ox;
            fv = dy * ry + oy;
        }
        fu = useFloor ? std::floor(fu) : std::trunc(fu);
        fv = useFloor ? std::floor(fv) : std::trunc(fv);
        // Converting a value beyond int32 is undefined; such a value (an
        // infinite or NaN one from a zero scale among them) names no pixel of
        // the frame, so it is put outside it.
        *u = !(fu >= -1e9) ? -1000000000 : fu > 1e9 ? 1000000000 : int32_t(fu);
        *v = !(fv >= -1e9) ? -1000000000 : fv > 1e9 ? 1000000000 : int32_t(fv);
    }
};

bool Inside(const CSprite& s, int32_t u, int32_t v)
{
    return u >= 0 && v >= 0 && u < s.width && v < s.height;
}

// The sprite should be drawn at (x, y) with radius r against the cull
// rectangle as seen in the world transform's own space, so that a sprite
// drawn under a transform is culled where it lands.
bool Visible(double r, double x, double y)
{
    if (CullDirty) Cull_UpdateBounds();
    const CullRectangle& cull = CullLocal;
    if (r >= cull.top - y && r >= y - cull.bottom && r >= cull.left - x && r >= x - cull.right) return true;
    if (LayersMode) {
        ViewCamera* camera = CameraRegistry_GetActive();
        if (camera && !ViewCamera_Is2D(camera)) return true;
    }
    return false;
}

int32_t NewSlot()
{
    return sprites.Append(NEW_NAME);
}

// Gives back the last slot after a failed creation.
void DropLastSlot()
{
    sprites.DropLast();
}

void Name(int32_t index)
{
    sprites.items[index]->index = index;
    sprites.items[index]->name = sprites.names[index];
}

}  // namespace

// ---- Name map ----------------------------------------------------------------------------

uint32_t Hash_MurmurString(const char* text)
{
    return MurmurHash3_32(text, text ? std::strlen(text) : 0, 0);
}

CNameIndexMap::CNameIndexMap(int32_t initial) : capacity(initial), count(0), mask(0), threshold(0), slots(nullptr)
{
    Allocate();
}

CNameIndexMap::~CNameIndexMap()
{
    MemoryManager_FreeBlock(slots);
}

void CNameIndexMap::Allocate()
{
    slots = static_cast<Slot*>(MemoryManager_AllocBlock(sizeof(Slot) * size_t(capacity), __FILE__, __LINE__, true));
    std::memset(slots, 0, sizeof(Slot) * size_t(capacity));
    count = 0;
    mask = capacity - 1;
    threshold = int32_t(float(capacity) * 0.8f);
}

void CNameIndexMap::Reset()
{
    MemoryManager_FreeBlock(slots);
    Allocate();
}

int32_t CNameIndexMap::FindSlot(const char* name) const
{
    uint32_t h = Hash_MurmurString(name) & 0x7FFFFFFFu;
    // 0 marks an empty slot: a name hashing to 0 ("spr_7f8ef55e") would be
    // stored as one and never found, so it is filed as 1 (where it shares the
    // key of names hashing to 1, as names of one hash always do).
    if (h == 0) h = 1;
    int32_t p = int32_t(h & uint32_t(mask));
    for (int32_t steps = 0; slots[p].hash != 0 && Distance(p) >= steps; ++steps) {
        if (slots[p].hash == h) return p;
        p = (p + 1) & mask;
    }
    return -1;
}

int32_t CNameIndexMap::Find(const char* name) const
{
    int32_t p = FindSlot(name);
    return p < 0 ? -1 : slots[p].value;
}

void CNameIndexMap::Insert(const char* name, int32_t value)
{
    if (count > threshold) Grow();
    ++count;
    uint32_t h = Hash_MurmurString(name) & 0x7FFFFFFFu;
    if (h == 0) h = 1;  // as FindSlot files it
    Slot carried{name, value, h};
    int32_t p = int32_t(h & uint32_t(mask)), d = 0;
    for (;;) {
        Slot& s = slots[p];
        if (s.hash == 0) {
            s = carried;
            return;
        }
        int32_t resident = Distance(p);
        if (resident == d && s.hash == carried.hash && s.key == carried.key) {
            s.value = carried.value;
            return;
        }
        if (resident < d) {
            std::swap(s, carried);
            d = resident;
        }
        p = (p + 1) & mask;
        ++d;
    }
}

void CNameIndexMap::Remove(const char* name)
{
    int32_t p = FindSlot(name);
    if (p < 0) return;
    for (;;) {
        int32_t q = (p + 1) & mask;
        if (slots[q].hash == 0 || Distance(q) == 0) break;
        slots[p] = slots[q];
        p = q;
    }
    slots[p] = Slot{nullptr, 0, 0};
    --count;
}

void CNameIndexMap::Grow()
{
    Slot* old = slots;
    int32_t oldCapacity = capacity;
    capacity *= 2;
    Allocate();
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash != 0) Insert(old[i].key, old[i].value);
    MemoryManager_FreeBlock(old);
}

// ---- Record ------------------------------------------------------------------------------

bool Ellipse_ContainsPoint(const InstanceBox& rect, double x, double y)
{
    int32_t cx = (rect.left + rect.right) / 2;
    int32_t cy = (rect.top + rect.bottom) / 2;
    int32_t rx = (rect.right - rect.left) / 2;
    int32_t ry = (rect.bottom - rect.top) / 2;
    // A zero radius leaves no point inside: an infinite or not-a-number sum is not <= 1.
    const double a = (x - cx) / rx, b = (y - cy) / ry;
    return a * a + b * b <= 1.0;
}

CSprite::CSprite()
    : bboxMode(0), bboxLeft(0), bboxTop(0), bboxRight(0), bboxBottom(0), frameCount(0), width(0), height(0),
      xorigin(0), yorigin(0), radius(0), precise(0), masksReady(0), transparent(0), smooth(0), preload(0),
      separateMasks(1), ownsEntries(0), ownedEntryCount(0), maskCount(0), masks(nullptr), bitmapCount(0),
      bitmaps(nullptr), textureCount(0), textureIds(nullptr), entries(nullptr), name(nullptr), index(0),
      archiveMaskCount(0), archiveMaskData(nullptr), shownFramesMasks(nullptr), playbackSpeed(30.0f),
      playbackSpeedType(0),
      kind(SPRITE_KIND_BITMAP), archiveVector(0), vectorData(nullptr), skeleton(nullptr), maskHulls(nullptr)
{
    Clear();
}

CSprite::~CSprite()
{
    Clear();
}

void CSprite::FreeBitmaps()
{
    for (int32_t i = 0; i < bitmapCount; ++i) delete bitmaps[i];
    MemoryManager_FreeBlock(bitmaps);
    bitmaps = nullptr;
    bitmapCount = 0;
}

void CSprite::FreeOwnedEntries()
{
    if (ownsEntries && entries)
        for (int32_t i = 0; i < ownedEntryCount; ++i) MemoryManager_FreeBlock(entries[i]);
    MemoryManager_FreeBlock(entries);
    entries = nullptr;
    ownsEntries = 0;
    ownedEntryCount = 0;
}

void CSprite::Clear()
{
    FreeVectorData();
    archiveVector = 0;
    delete skeleton;
    skeleton = nullptr;
    FreeOwnedEntries();
    FreeBitmaps();
    FreeTextures();
    MemoryManager_FreeBlock(textureIds);
    textureIds = nullptr;
    textureCount = 0;
    FreeMasks();
    // The archive masks stay, but no longer describe what the sprite shows:
    // decoded for the frames it gets next (a copy of another sprite, a file)
    // they would give the old shape, read at the new size, past the end of
    // what the archive stored when that is larger. Frames that are its own
    // archive frames again (a copy of them) take them back.
    shownFramesMasks = nullptr;
    frameCount = 0;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    width = height = 1;
    transparent = 1;
    smooth = 0;
    preload = 1;
    bboxMode = 0;
    precise = 1;
    xorigin = yorigin = 0;
    name = nullptr;
    index = 0;
    kind = SPRITE_KIND_BITMAP;
}

bool CSprite::LoadFromArchive(const uint8_t* e, uint32_t size)
{
    Clear();
    if (size < 60) return false;
    width = I32(e + 4);
    height = I32(e + 8);
    bboxLeft = I32(e + 12);
    bboxRight = I32(e + 16);
    bboxBottom = I32(e + 20);
    bboxTop = I32(e + 24);
    transparent = I32(e + 28) != 0;
    smooth = I32(e + 32) != 0;
    preload = I32(e + 36) != 0;
    bboxMode = I32(e + 40);
    precise = I32(e + 44) != 0;
    xorigin = I32(e + 48);
    yorigin = I32(e + 52);
    frameCount = I32(e + 56);
    uint32_t at = 60;
    if (frameCount < 0) {
        if (size < 68) return false;
        kind = I32(e + 64);
        frameCount = 0;
        at = 68;
        if (LayersMode) {
            if (size < 76) return false;
            std::memcpy(&playbackSpeed, e + 68, 4);
            playbackSpeedType = I32(e + 72);
            at = 76;
        }
        if (kind == SPRITE_KIND_VECTOR || kind == SPRITE_KIND_SKELETAL) return LoadSpecialKind(e, size, at);
        if (kind != SPRITE_KIND_BITMAP) {
            RunnerConsole->Print("Sprite kind %d is not supported\n", kind);
            kind = SPRITE_KIND_BITMAP;
            return true;
        }
        if (LayersMode) {
            if (size < at + 4) return false;
            frameCount = I32(e + at);
            at += 4;
        }
    }
    if (width < 0 || height < 0 || frameCount < 0) return false;
    if (uint64_t(at) + uint64_t(frameCount) * 4 + 4 > size) return false;
    if (frameCount > 0) {
        entries = static_cast<TPageEntry**>(
            MemoryManager_AllocBlock(sizeof(TPageEntry*) * size_t(frameCount), __FILE__, __LINE__, true));
        for (int32_t i = 0; i < frameCount; ++i) {
            uint32_t offset = uint32_t(I32(e + at + 4 * uint32_t(i)));
            // An entry the archive cannot hold, or one that is not aligned, is left out.
            bool usable = offset != 0 && offset % 2 == 0 && Archive_InRange(offset, sizeof(TPageEntry));
            entries[i] = usable ? reinterpret_cast<TPageEntry*>(ArchiveBase + offset) : nullptr;
        }
    }
    at += uint32_t(frameCount) * 4;
    int32_t masksStored = I32(e + at);
    at += 4;
    uint64_t maskBytes = uint64_t(height) * ((uint64_t(width) + 7) / 8);
    if (masksStored > 0) {
        if (uint64_t(at) + maskBytes * uint64_t(masksStored) > size) return false;
        archiveMaskCount = masksStored;
        archiveMaskData = e + at;
        separateMasks = masksStored == frameCount;
    } else {
        archiveMaskCount = 0;
        archiveMaskData = nullptr;
    }
    shownFramesMasks = archiveMaskData;
    int32_t keepLeft = bboxLeft, keepTop = bboxTop, keepRight = bboxRight, keepBottom = bboxBottom;
    ComputeBounds();
    bboxLeft = keepLeft;
    bboxTop = keepTop;
    bboxRight = keepRight;
    bboxBottom = keepBottom;
    return true;
}

// Vector and skeleton payloads: a word the reader skips, then the kind's data.
bool CSprite::LoadSpecialKind(const uint8_t* e, uint32_t size, uint32_t at)
{
    bool ok = true;
    const char* spriteName = Archive_String(uint32_t(I32(e)), &ok);
    if (!ok) return false;
    at += 4;
    if (at > size) return false;
    if (kind == SPRITE_KIND_VECTOR) {
        archiveVector = 1;
        const char* keepName = name;
        name = spriteName;
        bool read = ParseVectorData(e + at, size - at, xorigin, yorigin);
        name = keepName;
        return read;
    }
    if (size - at < 20) return false;
    skeleton = new CSkeletonAsset;
    if (!skeleton->LoadFromArchive(e + at + 20, size - at - 20, uint32_t(I32(e + at)), uint32_t(I32(e + at + 4)),
                                   uint32_t(I32(e + at + 8)), uint32_t(I32(e + at + 12)), uint32_t(I32(e + at + 16)),
                                   spriteName))
        return false;
    frameCount = INT32_MAX;
    return true;
}

void CSprite::ComputeBounds()
{
    radius = 0;
    const int64_t dxs[2] = {xorigin, int64_t(width) - xorigin}, dys[2] = {yorigin, int64_t(height) - yorigin};
    for (int64_t dx : dxs)
        for (int64_t dy : dys) {
            // Exact squares for every real sprite; absurd sizes saturate.
            float d = std::ceil(std::sqrt(float(double(dx) * double(dx) + double(dy) * double(dy))));
            radius = std::max(radius, d >= 2147483647.0f ? INT32_MAX : int32_t(d));
        }
    if (bboxMode == 2) return;
    if (!transparent || bboxMode == 1) {
        bboxLeft = bboxTop = 0;
        bboxRight = width - 1;
        bboxBottom = height - 1;
    }
    if (frameCount <= 0) bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    // The frames decide in the full-image mode too.
    if (kind == SPRITE_KIND_VECTOR) {
        if (vectorData && !vectorData->frames.empty()) {
            bboxLeft = int32_t(vectorData->minX);
            bboxRight = int32_t(vectorData->maxX);
            bboxTop = int32_t(vectorData->minY);
            bboxBottom = int32_t(vectorData->maxY);
        }
        return;
    }
    // Archive frames have no run-time pixels to scan: a scan of nothing would
    // leave the box inverted (w - 1, h - 1, 0, 0), a box of no pixel, after a
    // script set the mode (the box queries answered it so, and an instance's
    // box came out a pixel short on every side). Such a sprite takes its whole
    // frame instead (no frames: the empty box).
    if (bitmapCount == 0) {
        if (frameCount > 0) {
            bboxLeft = bboxTop = 0;
            bboxRight = width - 1;
            bboxBottom = height - 1;
        }
        return;
    }
    int32_t left = width - 1, top = height - 1, right = 0, bottom = 0;
    for (int32_t i = 0; i < bitmapCount; ++i) {
        BitmapBounds b = bitmaps[i]->OpaqueBounds();
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    bboxLeft = left;
    bboxTop = top;
    bboxRight = right;
    bboxBottom = bottom;
}

SpriteFrameRect CSprite::GetFrameRect(int32_t frame) const
{
    SpriteFrameRect r{0, 0, 0, 0};
    if (frame < 0 || frame >= frameCount) return r;
    if (entries && entries[frame]) {
        const TPageEntry* e = entries[frame];
        return {e->targetX, e->targetY, e->targetX + e->sourceWidth, e->targetY + e->sourceHeight};
    }
    if (bitmaps && frame < bitmapCount && bitmaps[frame]) {
        BitmapBounds b = bitmaps[frame]->OpaqueBounds();
        return {b.left, b.top, b.right, b.bottom};
    }
    if (kind == SPRITE_KIND_VECTOR && vectorData && size_t(frame) < vectorData->frames.size()) {
        const VectorFrame& f = vectorData->frames[size_t(frame)];
        return {int32_t(f.minX), int32_t(f.minY), int32_t(f.maxX), int32_t(f.maxY)};
    }
    return r;
}

void CSprite::SetBBoxMode(int32_t mode)
{
    if (mode < 0 || mode > 2 || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBounds();
}

void CSprite::SetManualBBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (bboxMode != 2) return;
    bboxLeft = left;
    bboxTop = top;
    bboxRight = right;
    bboxBottom = bottom;
}

int32_t CSprite::PickFrame(int32_t frame) const
{
    if (frameCount <= 0) return -1;
    int32_t f = frame % frameCount;
    return f < 0 ? f + frameCount : f;
}

TPageEntry* CSprite::FrameEntry(int32_t frame) const
{
    int32_t f = PickFrame(frame);
    return f >= 0 && entries ? entries[f] : nullptr;
}

int64_t CSprite::GetFrameTexture(int32_t frame) const
{
    int32_t f = PickFrame(frame);
    if (f < 0 || kind == SPRITE_KIND_VECTOR) return -1;
    if (entries && !ownsEntries) return int64_t(reinterpret_cast<intptr_t>(entries[f]));
    return textureIds && f < textureCount ? textureIds[f] : -1;
}

void CSprite::FreeTextures()
{
    for (int32_t i = 0; i < textureCount; ++i)
        if (textureIds[i] >= 0) {
            Texture_Free(textureIds[i]);
            textureIds[i] = -1;
        }
}

void CSprite::BuildTextures()
{
    FreeTextures();
    if (entries && !ownsEntries) return;
    MemoryManager_FreeBlock(textureIds);
    textureIds = nullptr;
    textureCount = bitmapCount;
    if (!bitmapCount) return;
    textureIds = static_cast<int32_t*>(MemoryManager_AllocBlock(sizeof(int32_t) * size_t(bitmapCount), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < bitmapCount; ++i) {
        textureIds[i] = Texture_CreateFromBitmap(bitmaps[i]);
        if (preload) Texture_Preload(textureIds[i]);
    }
}

void CSprite::BuildOwnEntries()
{
    if (entries && !ownsEntries) return;
    FreeOwnedEntries();
    if (!bitmapCount) return;
    entries = static_cast<TPageEntry**>(
        MemoryManager_AllocBlock(sizeof(TPageEntry*) * size_t(bitmapCount), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < bitmapCount; ++i) {
        auto* e = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
        auto w = int16_t(bitmaps[i]->width), h = int16_t(bitmaps[i]->height);
        *e = TPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(i < textureCount ? textureIds[i] : -1)};
        entries[i] = e;
    }
    ownsEntries = 1;
    ownedEntryCount = bitmapCount;
}

void CSprite::CopyFrom(const CSprite& other)
{
    if (other.kind != SPRITE_KIND_BITMAP) return;
    // A copy onto itself would clear the very frames it copies and leave the
    // sprite empty (sprite_assign of a sprite to itself): it keeps what it has.
    if (&other == this) return;
    Clear();
    width = other.width;
    height = other.height;
    bboxLeft = other.bboxLeft;
    bboxTop = other.bboxTop;
    bboxRight = other.bboxRight;
    bboxBottom = other.bboxBottom;
    transparent = other.transparent;
    smooth = other.smooth;
    preload = other.preload;
    bboxMode = other.bboxMode;
    precise = other.precise;
    xorigin = other.xorigin;
    yorigin = other.yorigin;
    frameCount = other.frameCount;
    radius = other.radius;
    shownFramesMasks = other.shownFramesMasks;
    if (other.entries && !other.ownsEntries && frameCount > 0) {
        // Borrowed entries are shared as a list of their own.
        entries = static_cast<TPageEntry**>(
            MemoryManager_AllocBlock(sizeof(TPageEntry*) * size_t(frameCount), __FILE__, __LINE__, true));
        std::memcpy(entries, other.entries, sizeof(TPageEntry*) * size_t(frameCount));
    }
    if (other.bitmapCount) {
        bitmaps = static_cast<CBitmap32**>(
            MemoryManager_AllocBlock(sizeof(CBitmap32*) * size_t(other.bitmapCount), __FILE__, __LINE__, true));
        for (int32_t i = 0; i < other.bitmapCount; ++i) bitmaps[i] = new CBitmap32(*other.bitmaps[i]);
        bitmapCount = other.bitmapCount;
    }
    BuildTextures();
    if (!other.entries || other.ownsEntries) BuildOwnEntries();
    GenerateMasks();
}

// ---- Run-time images -------------------------------------------------------------------

bool CSprite::LoadImageData(const uint8_t* data, int32_t length, int32_t frames, bool precise_, bool removeBackground,
                            bool smooth_, int32_t originX, int32_t originY, bool keepAlpha)
{
    int32_t w = 0, h = 0;
    uint32_t* pixels = Image_DecodeMemory(data, length, &w, &h);
    if (!pixels) return false;
    SetFromPixels(pixels, w, h, frames, precise_, removeBackground, smooth_, originX, originY, keepAlpha);
    MemoryManager_FreeBlock(pixels);
    return true;
}

bool CSprite::SetFromPixels(const uint32_t* pixels, int32_t w, int32_t h, int32_t frames, bool precise_,
                            bool removeBackground, bool smooth_, int32_t originX, int32_t originY, bool keepAlpha)
{
    Clear();
    transparent = removeBackground;
    smooth = smooth_;
    frameCount = frames < 1 ? 1 : frames;
    CBitmap32* image = CBitmap32::ConstructFromPixels(pixels, w, h);
    if (!image->valid) {
        RunnerConsole->Print("CSprite::LoadStrip :: Unable to load sprite data\n");
        delete image;
        frameCount = 0;
        return true;
    }
    if (!keepAlpha) {
        for (int32_t i = 0; i < w * h; ++i) image->pixels[i] |= 0xFF000000u;
        if (removeBackground) {
            image->RemoveBackground();
            if (smooth_) image->SmoothEdges();
        }
    }
    // More frames than columns make frames 0 pixels wide: nothing to draw.
    width = w / frameCount;
    height = h;
    bitmaps = static_cast<CBitmap32**>(
        MemoryManager_AllocBlock(sizeof(CBitmap32*) * size_t(frameCount), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < frameCount; ++i) bitmaps[i] = CBitmap32::ConstructPart(*image, i * width, 0, width, height);
    bitmapCount = frameCount;
    delete image;
    xorigin = originX;
    yorigin = originY;
    bboxMode = 0;
    preload = 1;
    precise = precise_;
    Refresh();
    return true;
}

bool CSprite::ExtractBitmaps()
{
    if (kind != SPRITE_KIND_BITMAP || !entries || frameCount <= 0) return false;
    FreeBitmaps();
    bitmaps = static_cast<CBitmap32**>(
        MemoryManager_AllocBlock(sizeof(CBitmap32*) * size_t(frameCount), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < frameCount; ++i) {
        CBitmap32* b = TPageEntry_ReadBack(entries[i], nullptr);
        // The frames read so far are kept (bitmap count i); the sprite still
        // draws from the page entries it shares.
        if (!b) return false;
        bitmaps[i] = b;
        bitmapCount = i + 1;
    }
    return true;
}

namespace {

CBitmap32* ConvertImage(TBitmap* image, bool removeBackground, bool smooth, bool keepAlpha)
{
    return keepAlpha ? CBitmap32::ConstructFromTBitmap(image, removeBackground, smooth)
                     : CBitmap32::ConstructFromTBitmapKeyed(image, removeBackground, smooth);
}

CBitmap32** GrowBitmaps(CBitmap32** old, int32_t oldCount, int32_t newCount)
{
    auto* list = static_cast<CBitmap32**>(
        MemoryManager_AllocBlock(sizeof(CBitmap32*) * size_t(newCount), __FILE__, __LINE__, true));
    if (oldCount) std::memcpy(list, old, sizeof(CBitmap32*) * size_t(oldCount));
    MemoryManager_FreeBlock(old);
    return list;
}

}  // namespace

void CSprite::SetFromBitmap(TBitmap* image, bool precise_, bool removeBackground, bool smooth_, bool preload_,
                            int32_t originX, int32_t originY, bool keepAlpha)
{
    const char* keepName = name;
    int32_t keepIndex = index;
    Clear();
    name = keepName;
    index = keepIndex;
    transparent = removeBackground;
    smooth = smooth_;
    preload = preload_;
    precise = precise_;
    xorigin = originX;
    yorigin = originY;
    bboxMode = 0;
    CBitmap32* frame = ConvertImage(image, removeBackground, smooth_, keepAlpha);
    if (!frame->valid) {
        // Nothing usable was grabbed: the sprite stays without frames.
        delete frame;
        return;
    }
    width = frame->width;
    height = frame->height;
    frameCount = 1;
    bitmaps = GrowBitmaps(nullptr, 0, 1);
    bitmaps[0] = frame;
    bitmapCount = 1;
    Refresh();
}

bool CSprite::AppendBitmapFrame(TBitmap* image, bool removeBackground, bool smooth_, bool keepAlpha)
{
    if (kind != SPRITE_KIND_BITMAP || (frameCount > 0 && bitmapCount < frameCount)) return false;
    CBitmap32* frame = ConvertImage(image, removeBackground, smooth_, keepAlpha);
    if (!frame->valid) {
        delete frame;
        return false;
    }
    if (frameCount == 0) {
        width = frame->width;
        height = frame->height;
    }
    frame->Resize(width, height);
    bitmaps = GrowBitmaps(bitmaps, bitmapCount, frameCount + 1);
    bitmaps[frameCount] = frame;
    ++frameCount;
    bitmapCount = frameCount;
    shownFramesMasks = nullptr;  // a frame the archive masks never described
    FreeOwnedEntries();
    Refresh();
    return true;
}

void CSprite::MergeFrom(const CSprite& other)
{
    if (frameCount > 0 && bitmapCount < frameCount) {
        Error_ReportRuntime("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (other.bitmapCount < other.frameCount || other.bitmapCount == 0) {
        Error_ReportRuntime("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    if (frameCount == 0) {
        width = other.width;
        height = other.height;
    }
    // The source may be this sprite: take the counts before growing.
    int32_t added = other.frameCount, before = frameCount;
    CBitmap32** source = other.bitmaps;
    auto* list = GrowBitmaps(nullptr, 0, before + added);
    if (before) std::memcpy(list, bitmaps, sizeof(CBitmap32*) * size_t(before));
    for (int32_t i = 0; i < added; ++i) {
        list[before + i] = new CBitmap32(*source[i]);
        list[before + i]->Resize(width, height);
    }
    MemoryManager_FreeBlock(bitmaps);
    bitmaps = list;
    frameCount = before + added;
    bitmapCount = frameCount;
    shownFramesMasks = nullptr;  // frames the archive masks never described
    FreeOwnedEntries();
    Refresh();
}

void CSprite::SetAlphaFrom(const CSprite& other)
{
    if (other.frameCount <= 0) return;
    if ((entries && !ownsEntries) || bitmapCount < frameCount) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                            false);
        return;
    }
    if ((other.entries && !other.ownsEntries) || other.bitmapCount < other.frameCount || other.bitmapCount == 0) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                            false);
        return;
    }
    for (int32_t i = 0; i < frameCount; ++i)
        bitmaps[i]->SetAlphaFromBrightness(*other.bitmaps[i % other.bitmapCount]);
    BuildTextures();
    BuildOwnEntries();
}

TBitmap* CSprite::FrameToBitmap(int32_t frame) const
{
    if (kind != SPRITE_KIND_BITMAP || frame < 0 || frame >= frameCount || frame >= bitmapCount || !bitmaps[frame])
        return nullptr;
    return bitmaps[frame]->ToTBitmap();
}

void CSprite::Refresh()
{
    BuildTextures();
    BuildOwnEntries();
    ComputeBounds();
    GenerateMasks();
}

// ---- Masks -------------------------------------------------------------------------------

void CSprite::SetMasks(int32_t count, const uint8_t* const* frames)
{
    FreeMasks();
    size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    if (count <= 0 || bytes == 0) return;
    masks = static_cast<uint8_t**>(MemoryManager_AllocBlock(sizeof(uint8_t*) * size_t(count), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < count; ++i) {
        masks[i] = static_cast<uint8_t*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, false));
        std::memcpy(masks[i], frames[i], bytes);
    }
    maskCount = count;
    masksReady = 1;
}

void CSprite::FreeMasks()
{
    for (int32_t i = 0; i < maskCount; ++i) MemoryManager_FreeBlock(masks[i]);
    MemoryManager_FreeBlock(masks);
    masks = nullptr;
    MemoryManager_FreeBlock(maskHulls);
    maskHulls = nullptr;
    maskCount = 0;
    masksReady = 0;
}

void CSprite::DecodeMasks()
{
    if (masksReady || archiveMaskCount <= 0 || !archiveMaskData || width <= 0 || height <= 0) return;
    if (shownFramesMasks != archiveMaskData) return;  // other frames than those the masks were stored with
    separateMasks = archiveMaskCount == frameCount;
    size_t bytes = size_t(width) * size_t(height);
    size_t rowBytes = (size_t(width) + 7) / 8;
    masks = static_cast<uint8_t**>(
        MemoryManager_AllocBlock(sizeof(uint8_t*) * size_t(archiveMaskCount), __FILE__, __LINE__, true));
    const uint8_t* at = archiveMaskData;
    for (int32_t m = 0; m < archiveMaskCount; ++m) {
        uint8_t* mask = static_cast<uint8_t*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, false));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                mask[size_t(y) * size_t(width) + size_t(x)] = (at[size_t(y) * rowBytes + size_t(x / 8)] >> (7 - x % 8)) & 1;
        masks[m] = mask;
        at += rowBytes * size_t(height);
    }
    maskCount = archiveMaskCount;
    masksReady = 1;
}

void CSprite::GenerateMasks()
{
    FreeMasks();
    if (!precise || !transparent) return;
    if (frameCount <= 0 || kind != SPRITE_KIND_BITMAP || (entries && !ownsEntries) || bitmapCount == 0) return;
    size_t bytes = size_t(width) * size_t(height);
    masks = static_cast<uint8_t**>(MemoryManager_AllocBlock(sizeof(uint8_t*) * size_t(bitmapCount), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < bitmapCount; ++i) {
        masks[i] = static_cast<uint8_t*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, true));
        const CBitmap32* b = bitmaps[i];
        for (int32_t y = 0; y < std::min(height, b->height); ++y)
            for (int32_t x = 0; x < std::min(width, b->width); ++x)
                masks[i][size_t(y) * size_t(width) + size_t(x)] = (b->pixels[size_t(y) * size_t(b->width) + size_t(x)] >> 24) != 0;
    }
    maskCount = bitmapCount;
    masksReady = 1;
}

void CSprite::SetPreciseMasks(bool value)
{
    if (uint8_t(value) == precise) return;
    precise = value;
    if (kind == SPRITE_KIND_BITMAP) GenerateMasks();
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, InstanceBox manual, int32_t maskKind, uint32_t tolerance)
{
    if (kind != SPRITE_KIND_BITMAP) return;
    FreeMasks();
    if ((entries && !ownsEntries) || bitmapCount == 0 || frameCount <= 0) return;
    auto solidPixel = [&](uint32_t p) { return (p & 0xFF000000u) > tolerance; };
    if (mode == 0) {
        int32_t left = width, top = height, right = -1, bottom = -1;
        for (int32_t f = 0; f < bitmapCount; ++f) {
            const CBitmap32* b = bitmaps[f];
            int32_t cl = b->width, ct = b->height, cr = -1, cb = -1;
            for (int32_t y = 0; y < b->height; ++y)
                for (int32_t x = 0; x < b->width; ++x) {
                    uint32_t p = b->pixels[size_t(y) * size_t(b->width) + size_t(x)];
                    if (solidPixel(p)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                    if (p >> 24) {
                        cl = std::min(cl, x);
                        cr = std::max(cr, x);
                        ct = std::min(ct, y);
                        cb = std::max(cb, y);
                    }
                }
            if (ownsEntries && entries && f < ownedEntryCount) {
                TPageEntry* e = entries[f];
                if (cr < 0) {
                    e->targetX = e->targetY = 0;
                    e->targetWidth = e->targetHeight = 1;
                } else {
                    // Set from the frame's own pixels rather than added to the
                    // entry's place: the frame's texture starts at (0, 0), and
                    // a second call would otherwise move the rectangle off the
                    // image by the crop once more.
                    e->sourceX = int16_t(cl);
                    e->sourceY = int16_t(ct);
                    e->targetX = int16_t(cl);
                    e->targetY = int16_t(ct);
                    e->sourceWidth = e->targetWidth = int16_t(cr - cl + 1);
                    e->sourceHeight = e->targetHeight = int16_t(cb - ct + 1);
                }
            }
        }
        if (right < 0) left = top = right = bottom = 0;
        bboxLeft = left;
        bboxTop = top;
        bboxRight = right;
        bboxBottom = bottom;
    } else if (mode == 1) {
        bboxLeft = bboxTop = 0;
        bboxRight = width - 1;
        bboxBottom = height - 1;
    } else if (mode == 2) {
        // Negative values last become 0: a frame 0 pixels wide or high has no last column or row.
        bboxLeft = std::max(std::min(manual.left, width - 1), 0);
        bboxRight = std::max(std::min(manual.right, width - 1), 0);
        bboxTop = std::max(std::min(manual.top, height - 1), 0);
        bboxBottom = std::max(std::min(manual.bottom, height - 1), 0);
    }
    size_t bytes = size_t(width) * size_t(height);
    masks = static_cast<uint8_t**>(MemoryManager_AllocBlock(sizeof(uint8_t*) * size_t(frameCount), __FILE__, __LINE__, true));
    maskCount = frameCount;
    int32_t cx = (bboxLeft + bboxRight) / 2, cy = (bboxTop + bboxBottom) / 2;
    float rx = float(cx - bboxLeft) + 0.5f, ry = float(cy - bboxTop) + 0.5f;
    for (int32_t f = 0; f < frameCount; ++f) {
        uint8_t* mask = static_cast<uint8_t*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, true));
        const CBitmap32* b = bitmaps[std::min(f, bitmapCount - 1)];
        if (maskKind == 0) {
            for (int32_t y = 0; y < std::min(height, b->height); ++y)
                for (int32_t x = 0; x < std::min(width, b->width); ++x)
                    mask[size_t(y) * size_t(width) + size_t(x)] = solidPixel(b->pixels[size_t(y) * size_t(b->width) + size_t(x)]);
        } else {
            for (int32_t j = bboxTop; j <= bboxBottom; ++j)
                for (int32_t i = bboxLeft; i <= bboxRight; ++i) {
                    float a = float(i - cx) / rx, c = float(j - cy) / ry;
                    bool set = maskKind == 1 ? true : maskKind == 2 ? a * a + c * c < 1.0f
                             : maskKind == 3 ? std::fabs(a) + std::fabs(c) < 1.0f : false;
                    if (set && i >= 0 && j >= 0 && i < width && j < height) mask[size_t(j) * size_t(width) + size_t(i)] = 1;
                }
        }
        if (!separate && f > 0)
            for (size_t p = 0; p < bytes; ++p) mask[p] |= masks[0][p];
        masks[f] = mask;
    }
    masksReady = 1;
}

bool CSprite::Solid(int32_t frame, int32_t u, int32_t v) const
{
    if (!masksReady || maskCount <= 0) return true;
    int32_t m = frame % maskCount;
    if (m < 0) m += maskCount;
    return masks[m][size_t(v) * size_t(width) + size_t(u)] != 0;
}

bool CSprite::MaskHitsPoint(const SpritePose& pose, int32_t px, int32_t py)
{
    DecodeMasks();
    if (!masksReady) return true;
    if (frameCount <= 0) return false;
    PoseTransform t(*this, pose);
    int32_t u, v;
    t.Map(px, py, true, std::fabs(pose.angle) >= 0.0001f, &u, &v);
    return Inside(*this, u, v) && Solid(pose.frame, u, v);
}

bool CSprite::MaskHitsRect(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    DecodeMasks();
    if (!masksReady) return true;
    if (frameCount <= 0) return false;
    int32_t left = std::max(std::min(x1, x2), pose.box.left), right = std::min(std::max(x1, x2), pose.box.right);
    int32_t top = std::max(std::min(y1, y2), pose.box.top), bottom = std::min(std::max(y1, y2), pose.box.bottom);
    PoseTransform t(*this, pose);
    bool rotate = std::fabs(pose.angle) >= 0.0001f;
    for (int32_t x = left; x <= right; ++x)
        for (int32_t y = top; y <= bottom; ++y) {
            int32_t u, v;
            t.Map(x, y, true, rotate, &u, &v);
            if (Inside(*this, u, v) && Solid(pose.frame, u, v)) return true;
        }
    return false;
}

bool CSprite::MaskHitsEllipse(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    DecodeMasks();
    if (!masksReady) return true;
    if (frameCount <= 0) return false;
    InstanceBox rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    int32_t left = std::max(rect.left, pose.box.left), right = std::min(rect.right, pose.box.right);
    int32_t top = std::max(rect.top, pose.box.top), bottom = std::min(rect.bottom, pose.box.bottom);
    float cx = float((rect.left + rect.right) / 2), cy = float((rect.top + rect.bottom) / 2);
    float rx = float((rect.right - rect.left) / 2), ry = float((rect.bottom - rect.top) / 2);
    PoseTransform t(*this, pose);
    bool rotate = std::fabs(pose.angle) >= 0.0001f;
    for (int32_t x = left; x <= right; ++x)
        for (int32_t y = top; y <= bottom; ++y) {
            const float a = (float(x) - cx) / rx, b = (float(y) - cy) / ry;
            // A zero radius keeps the whole centre line (0 / 0 is not a number,
            // and a sum that is not a number is not > 1) and nothing beside it.
            if (a * a + b * b > 1.0f) continue;
            int32_t u, v;
            t.Map(x, y, true, rotate, &u, &v);
            if (Inside(*this, u, v) && Solid(pose.frame, u, v)) return true;
        }
    return false;
}

bool CSprite::MaskHitsLine(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 == x2 || y1 == y2) return MaskHitsRect(pose, x1, y1, x2, y2);
    DecodeMasks();
    if (!masksReady) return true;
    if (frameCount <= 0) return false;
    PoseTransform t(*this, pose);
    auto test = [&](double X, double Y) {
        int32_t u, v;
        t.Map(X, Y, true, true, &u, &v);
        return Inside(*this, u, v) && Solid(pose.frame, u, v);
    };
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int32_t from = std::max(y1, pose.box.top), to = std::min(y2, pose.box.bottom);
        for (int32_t Y = from; Y <= to; ++Y)
            if (test(x1 + double(Y - y1) * (x2 - x1) / (y2 - y1), Y)) return true;
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int32_t from = std::max(x1, pose.box.left), to = std::min(x2, pose.box.right);
        double slope = double(y2 - y1) / (x2 - x1);
        for (int32_t X = from; X <= to; ++X)
            if (test(X, y1 + (X - x1) * slope)) return true;
    }
    return false;
}

// The extent of a mask's set pixels along u, v, u + v and u - v: an octagon
// about them (a disc's hugs it, a box's is the box), for the frame size it
// was made at.
struct MaskHull {
    int32_t u0, u1, v0, v1, s0, s1, d0, d1;
    int32_t width, height;
    bool made, empty;
};

namespace {

// The rows of a column where a pose can put one of its mask's set pixels.
// The mapped u and v are affine in the row, and a value truncated to pixel p
// lies within 1 of p, so each of the hull's four pairs of bounds (on u, v,
// u + v and u - v) leaves an interval of rows. The slack lies far above the
// rounding of Map's arithmetic and of this, and a row more is kept on each
// side, so the rows kept hold every row Map puts on a set pixel: the walk
// over them answers as the walk over the whole column.
struct ColumnReach {
    const PoseTransform& t;
    const MaskHull hull;
    const bool rotate;
    double top;
    bool usable;
    // Per bound pair: the change per row, its reciprocal, the change per
    // column, and the bounds.
    double rate[4], perRate[4], columnRate[4], lo[4], hi[4];

    ColumnReach(const PoseTransform& pose, const MaskHull& h, bool rotated, int32_t left, int32_t right,
                int32_t boxTop, int32_t boxBottom)
        : t(pose), hull(h), rotate(rotated), top(boxTop)
    {
        double reach = std::fabs(left - t.x) + std::fabs(right - t.x) + std::fabs(boxTop - t.y) +
                       std::fabs(boxBottom - t.y);
        double slack = 1e-9 * (1 + reach * (std::fabs(double(t.rx)) + std::fabs(double(t.ry))) +
                               std::fabs(double(t.ox)) + std::fabs(double(t.oy)));
        double bu = rotate ? double(t.s) * t.rx : 0.0, bv = rotate ? double(t.c) * t.ry : double(t.ry);
        rate[0] = bu;
        rate[1] = bv;
        rate[2] = bu + bv;
        rate[3] = bu - bv;
        const double cu = rotate ? double(t.c) * t.rx : double(t.rx), cv = rotate ? -double(t.s) * t.ry : 0.0;
        columnRate[0] = cu;
        columnRate[1] = cv;
        columnRate[2] = cu + cv;
        columnRate[3] = cu - cv;
        const double spare[4] = {1 + slack, 1 + slack, 2 + 2 * slack, 2 + 2 * slack};
        const int32_t from[4] = {hull.u0, hull.v0, hull.s0, hull.d0}, to[4] = {hull.u1, hull.v1, hull.s1, hull.d1};
        // A pose beyond plain arithmetic (a zero or tiny scale, a place or
        // an angle that is not a number, a place a billion pixels away) is
        // walked in full; below that no value here overflows.
        usable = std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.c) && std::isfinite(t.s) && slack < 1;
        for (int32_t k = 0; k < 4; ++k) {
            perRate[k] = rate[k] != 0 ? 1 / rate[k] : 0;
            lo[k] = from[k] - spare[k];
            hi[k] = to[k] + spare[k];
            usable = usable && std::isfinite(rate[k]) && std::isfinite(perRate[k]) && std::isfinite(columnRate[k]) &&
                     (columnRate[k] == 0 || std::isfinite(1 / columnRate[k]));
        }
    }
    // The mapped u, v, u + v and u - v at the box's top row of column X.
    void AtTop(int32_t X, double (&at)[4]) const
    {
        double dx = X - t.x, dy = top - t.y, au, av;
        if (rotate) {
            au = (dx * t.c + dy * t.s) * t.rx + t.ox;
            av = (dy * t.c - dx * t.s) * t.ry + t.oy;
        } else {
            au = dx * t.rx + t.ox;
            av = dy * t.ry + t.oy;
        }
        at[0] = au;
        at[1] = av;
        at[2] = au + av;
        at[3] = au - av;
    }
    // Narrows the columns [*c0, *c1], counted from the box's left, to those
    // where some row of the box's `rows` can hold each pair of bounds: each
    // value is affine in the column too, and over the rows it spans a band
    // as wide as its change per row times the rows.
    void NarrowColumns(int32_t left, int64_t rows, int64_t* c0, int64_t* c1) const
    {
        double at[4];
        AtTop(left, at);
        for (int32_t k = 0; k < 4 && *c0 <= *c1; ++k) {
            const double span = rate[k] * double(rows);
            NarrowRange(at[k], columnRate[k], columnRate[k] != 0 ? 1 / columnRate[k] : 0,
                        lo[k] - std::max(span, 0.0), hi[k] - std::min(span, 0.0), c0, c1);
        }
    }
    // Narrows the rows [*t0, *t1] of column X, counted from the box's top.
    void Narrow(int32_t X, int64_t* t0, int64_t* t1) const
    {
        double at[4];
        AtTop(X, at);
        for (int32_t k = 0; k < 4 && *t0 <= *t1; ++k) NarrowRange(at[k], rate[k], perRate[k], lo[k], hi[k], t0, t1);
    }
    // Narrows [*n0, *n1] (0 or more) to the n where lo < at + rate n < hi can
    // hold, one to spare on each side for the rounding of these products.
    static void NarrowRange(double at, double rate, double perRate, double lo, double hi, int64_t* n0, int64_t* n1)
    {
        if (rate == 0) {
            if (at <= lo || at >= hi) *n1 = *n0 - 1;
            return;
        }
        double a = (lo - at) * perRate, b = (hi - at) * perRate;
        if (rate < 0) std::swap(a, b);
        a -= 1;
        b += 1;
        // Past *n0 (0 or more) a bound is positive: truncation is its floor.
        if (a > double(*n0)) *n0 = a > double(*n1) ? *n1 + 1 : int64_t(a);
        if (b < double(*n1)) *n1 = b < double(*n0) ? *n0 - 1 : int64_t(b);
    }
};

}  // namespace

MaskHull CSprite::HullOf(int32_t frame)
{
    if (width <= 0 || height <= 0) return MaskHull{0, -1, 0, -1, 0, -1, 0, -1, width, height, true, true};
    if (!masksReady || maskCount <= 0)  // every pixel of the frame counts as set
        return MaskHull{0, width - 1, 0, height - 1, 0, width + height - 2, 1 - height, width - 1, width, height, true, false};
    int32_t m = frame % maskCount;
    if (m < 0) m += maskCount;
    if (!maskHulls)
        maskHulls = static_cast<MaskHull*>(
            MemoryManager_AllocBlock(sizeof(MaskHull) * size_t(maskCount), __FILE__, __LINE__, true));
    MaskHull& h = maskHulls[m];
    if (h.made && h.width == width && h.height == height) return h;
    h = MaskHull{width, -1, height, -1, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, width, height, true, true};
    for (int32_t v = 0; v < height; ++v) {
        const uint8_t* row = masks[m] + size_t(v) * size_t(width);
        int32_t first = 0, last = width - 1;
        while (first < width && !row[first]) ++first;
        if (first == width) continue;
        while (!row[last]) --last;
        h.u0 = std::min(h.u0, first);
        h.u1 = std::max(h.u1, last);
        h.v0 = std::min(h.v0, v);
        h.v1 = v;
        h.s0 = std::min(h.s0, first + v);
        h.s1 = std::max(h.s1, last + v);
        h.d0 = std::min(h.d0, first - v);
        h.d1 = std::max(h.d1, last - v);
        h.empty = false;
    }
    return h;
}

bool CSprite::MasksOverlap(const SpritePose& pose, CSprite* other, const SpritePose& otherPose)
{
    return Overlap(pose, other, otherPose, true);
}

bool CSprite::MasksOverlapEveryPixel(const SpritePose& pose, CSprite* other, const SpritePose& otherPose)
{
    return Overlap(pose, other, otherPose, false);
}

bool CSprite::Overlap(const SpritePose& pose, CSprite* other, const SpritePose& otherPose, bool clip)
{
    if (!other || frameCount <= 0 || other->frameCount <= 0) return false;
    ProfileSection section(3);
    DecodeMasks();
    other->DecodeMasks();
    int32_t left = std::max(pose.box.left, otherPose.box.left), right = std::min(pose.box.right, otherPose.box.right);
    int32_t top = std::max(pose.box.top, otherPose.box.top), bottom = std::min(pose.box.bottom, otherPose.box.bottom);
    if (left > right || top > bottom) return false;
    PoseTransform a(*this, pose), b(*other, otherPose);
    bool rotate = pose.angle != 0.0f || otherPose.angle != 0.0f;
    // Most of a crowd's overlaps with a round mask lie in its box's corners,
    // where no set pixel is: only the rows both hulls reach are walked.
    std::optional<ColumnReach> reachA, reachB;
    if (clip) {
        reachA.emplace(a, HullOf(pose.frame), rotate, left, right, top, bottom);
        reachB.emplace(b, other->HullOf(otherPose.frame), rotate, left, right, top, bottom);
        if (!reachA->usable || !reachB->usable) {
            reachA.reset();
            reachB.reset();
        } else if (reachA->hull.empty || reachB->hull.empty) {
            return false;
        }
    }
    int64_t c0 = 0, c1 = int64_t(right) - left;
    if (reachA) {
        reachA->NarrowColumns(left, int64_t(bottom) - top, &c0, &c1);
        reachB->NarrowColumns(left, int64_t(bottom) - top, &c0, &c1);
    }
    for (int64_t column = c0; column <= c1; ++column) {
        const int32_t x = int32_t(left + column);
        int64_t first = 0, last = int64_t(bottom) - top;
        if (reachA) {
            reachA->Narrow(x, &first, &last);
            reachB->Narrow(x, &first, &last);
        }
        for (int64_t row = first; row <= last; ++row) {
            int32_t y = int32_t(top + row), u1, v1, u2, v2;
            a.Map(x, y, false, rotate, &u1, &v1);
            if (!Inside(*this, u1, v1) || !Solid(pose.frame, u1, v1)) continue;
            b.Map(x, y, false, rotate, &u2, &v2);
            if (Inside(*other, u2, v2) && other->Solid(otherPose.frame, u2, v2)) return true;
        }
    }
    return false;
}

// ---- Drawing -----------------------------------------------------------------------------

bool CSprite::DrawFailed()
{
    RunnerConsole->Print("Error attempting to draw sprite %s\n", name ? name : "<undefined>");
    return false;
}

void CSprite::DrawAt(int32_t frame, float x, float y)
{
    ProfileSection section(16);
    int32_t f = PickFrame(frame);
    if (f < 0 || kind == SPRITE_KIND_SKELETAL) return;  // a skeleton never loads here
    if (!Projection2D && !Visible(radius, x, y)) return;
    if (kind == SPRITE_KIND_VECTOR) {
        DrawVectorFrame(f, float(xorigin), float(yorigin), x, y, 1, 1, 0, 0xFFFFFFFFu, 1);
        return;
    }
    bool ok = entries ? TPageEntry_DrawAt(entries[f], x - float(xorigin), y - float(yorigin))
                      : textureIds && f < textureCount && Texture_DrawAt(textureIds[f], x - float(xorigin), y - float(yorigin));
    if (!ok) DrawFailed();
}

void CSprite::DrawTransformed(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                              uint32_t colour, float alpha)
{
    ProfileSection section(15);
    int32_t f = PickFrame(frame);
    if (f < 0 || kind == SPRITE_KIND_SKELETAL) return;
    if (!Projection2D && !Mode3D) {
        float r = std::max(std::fabs(float(radius) * xscale), std::fabs(float(radius) * yscale));
        if (!Visible(r, x, y)) return;
    }
    if (kind == SPRITE_KIND_VECTOR) {
        DrawVectorFrame(f, float(xorigin), float(yorigin), x, y, xscale, yscale, angle, colour, alpha);
        return;
    }
    float radians = angle * PI_SINGLE / 180.0f;
    bool ok = entries ? TPageEntry_DrawTransformed(entries[f], float(xorigin), float(yorigin), x, y, xscale, yscale,
                                                   radians, colour, alpha)
                      : textureIds && f < textureCount &&
                            Texture_DrawTransformed(textureIds[f], float(xorigin), float(yorigin), x, y, xscale, yscale,
                                                    radians, colour, alpha);
    if (!ok) DrawFailed();
}

void CSprite::DrawResized(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    int32_t f = PickFrame(frame);
    if (f < 0 || w <= 0 || h <= 0 || width <= 0 || height <= 0 || kind == SPRITE_KIND_SKELETAL) return;
    float xs = w / float(width), ys = h / float(height);
    if (kind == SPRITE_KIND_VECTOR) {
        DrawVectorFrame(f, 0, 0, x, y, xs, ys, 0, colour, alpha);
        return;
    }
    bool ok = entries ? TPageEntry_DrawTransformed(entries[f], 0, 0, x, y, xs, ys, 0, colour, alpha)
                      : textureIds && f < textureCount &&
                            Texture_DrawTransformed(textureIds[f], 0, 0, x, y, xs, ys, 0, colour, alpha);
    if (!ok) DrawFailed();
}

void CSprite::DrawRegion(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha)
{
    int32_t f = PickFrame(frame);
    if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
    bool ok = entries ? TPageEntry_DrawRegion(entries[f], left, top, w, h, x, y, xscale, yscale, 0, colour, alpha)
                      : textureIds && f < textureCount &&
                            Texture_DrawRegion(textureIds[f], left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
    if (!ok) DrawFailed();
}

void CSprite::DrawRegionTransformed(int32_t frame, float left, float top, float w, float h, float x, float y,
                                    float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                    uint32_t c4, float alpha)
{
    int32_t f = PickFrame(frame);
    if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
    float a = angle * PI_SINGLE / 180.0f;
    if (!Projection2D) {
        float m = std::max(xscale, yscale);
        double cx = x + (std::cos(a) * w / 2 + std::sin(a) * h / 2) * m;
        double cy = y - (std::sin(a) * w / 2 - std::cos(a) * h / 2) * m;
        double R = std::sqrt(double(w) * w + double(h) * h) * m * 0.5;
        if (!Visible(R, cx, cy)) return;
    }
    bool ok = entries ? TPageEntry_DrawRegionTransformed(entries[f], left, top, w, h, x, y, xscale, yscale, a, c1,
                                                         c2, c3, c4, alpha)
                      : textureIds && f < textureCount &&
                            Texture_DrawRegionTransformed(textureIds[f], left, top, w, h, x, y, xscale, yscale, a, c1,
                                                          c2, c3, c4, alpha);
    if (!ok) DrawFailed();
}

void CSprite::DrawCorners(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                          uint32_t colour, float alpha)
{
    int32_t f = PickFrame(frame);
    if (f < 0 || !entries || kind != SPRITE_KIND_BITMAP) return;
    if (!TPageEntry_DrawCorners(entries[f], x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) DrawFailed();
}

void CSprite::DrawRepeated(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                           float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                           float alpha)
{
    int32_t f = PickFrame(frame);
    if (f >= 0 && kind == SPRITE_KIND_VECTOR)
        DrawVectorTiled(f, x, y, xscale, yscale, tileH, tileV, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    if (f < 0 || kind != SPRITE_KIND_BITMAP) return;
    bool ok = entries ? TPageEntry_DrawRepeated(entries[f], float(xorigin), float(yorigin), x, y, xscale, yscale, tileH,
                                                tileV, colour, alpha)
                      : textureIds && f < textureCount &&
                            Texture_DrawRepeated(textureIds[f], float(xorigin), float(yorigin), x, y, xscale, yscale,
                                                 tileH, tileV, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    if (!ok) DrawFailed();
}

// ---- Registry ----------------------------------------------------------------------------

int32_t Sprite_GetCount() { return sprites.count; }
int32_t Sprite_Count() { return sprites.count; }

bool Sprite_IsValid(int32_t index) { return Sprite_FromIndex(index) != nullptr; }

CSprite* Sprite_FromIndex(int32_t index)
{
    return sprites.Get(index);
}

const char* Sprite_GetName(int32_t index)
{
    if (!Sprite_IsValid(index)) return "<undefined>";
    // A sprite a replace put into an emptied slot has no name: an empty text.
    const char* name = sprites.NameOf(index);
    return name ? name : "";
}

int32_t Sprite_IndexOfName(const char* name)
{
    if (!name) return -1;
    return Names().Find(name);
}

int32_t Sprite_Append(CSprite* sprite)
{
    int32_t index = NewSlot();
    delete sprites.items[index];
    sprites.items[index] = sprite;
    Name(index);
    Names().Insert(sprites.names[index], index);
    return index;
}

void Sprite_ResetAll()
{
    sprites.Reset();
    Names().Reset();
}

bool Sprite_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Sprite_ResetAll();
    return Archive_LoadRecords(
        chunk, size, {"SPRT", "sprites", "sprite", 60}, [](uint32_t n) { sprites.Resize(int32_t(n)); },
        [](uint32_t i, uint32_t offset, const char* name) {
            auto* sprite = new CSprite();
            if (!sprite->LoadFromArchive(ArchiveBase + offset, ArchiveLength - offset)) {
                delete sprite;
                return false;
            }
            sprites.Set(int32_t(i), sprite, name);
            Name(int32_t(i));
            Names().Insert(sprites.names[i], int32_t(i));
            return true;
        });
}

void Sprite_InitTextures()
{
    for (int32_t i = 0; i < sprites.count; ++i)
        if (CSprite* s = sprites.items[i]) {
            s->BuildTextures();
            s->BuildOwnEntries();
        }
}

void Sprite_ReleaseAll()
{
    for (int32_t i = 0; i < sprites.count; ++i)
        if (sprites.items[i]) sprites.items[i]->FreeTextures();
    Sprite_ResetAll();
}

uint8_t* Asset_ReadFile(const char* path, int32_t* size)
{
    if (!path || !*path) return nullptr;
    // The save area first, then beside the program, whatever the working folder.
    // A file in neither place is not read, as for every file a script names
    // (one the player picked in a file dialog is let in by the read list).
    // A file that is in the save area is read from there only: when it
    // cannot be read, one of that name beside the program is not taken.
    uint32_t length = 0;
    char* data = File_ExistsInSaveAreaSilently(path) ? File_ReadFromSaveAreaSilently(path, &length)
                                                     : File_ReadFromProgramDir(path, &length);
    // Mend: the size goes back as a 32-bit count, which cannot hold a file of
    // 2 GB or more; such a file is not read rather than read short.
    if (data && length >= 0x7FFFFFFF) {
        KW_FREE(data);
        return nullptr;
    }
    if (data) *size = int32_t(length);
    return reinterpret_cast<uint8_t*>(data);
}

bool Asset_FileFound(const char* path)
{
    int32_t size = 0;
    uint8_t* data = Asset_ReadFile(path, &size);
    MemoryManager_FreeBlock(data);
    return data != nullptr;
}

bool Asset_FileExists(const char* path)
{
    if (!path || !*path) return false;
    return File_ExistsInSaveAreaSilently(path) || File_ExistsInProgramDir(path);
}

namespace {

// Only a new sprite takes a vector file: a replacement reads every file as
// an image (a vector file then fails as one and the sprite keeps its frames).
bool LoadFile(CSprite* sprite, const char* path, int32_t frames, bool precise, bool removeBackground, bool smooth,
              int32_t originX, int32_t originY, bool keepAlpha, bool vectorFiles = false)
{
    size_t length = std::strlen(path);
    const char* dot = std::strrchr(path, '.');
    if (vectorFiles && dot && strcasecmp(dot, ".vts") == 0) return sprite->LoadVectorFile(path, originX, originY);
    if (length > 4 && strcasecmp(path + length - 5, ".json") == 0) {
        // Without the skeletal runtime the asset never completes: the file is read as an image.
        CSkeletonAsset asset;
        asset.LoadFromFile(path);
    }
    int32_t size = 0;
    uint8_t* data = Asset_ReadFile(path, &size);
    if (!data) return false;
    bool ok = sprite->LoadImageData(data, size, frames, precise, removeBackground, smooth, originX, originY, keepAlpha);
    MemoryManager_FreeBlock(data);
    return ok;
}

// One pending address load.
struct SpriteAsyncRequest {
    int32_t index, frames, originX, originY, options;  // options: 1 precise, 2 remove background, 4 smooth, 8 preload
};

void StartAsyncLoad(const char* url, int32_t index, int32_t frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int32_t originX, int32_t originY)
{
    SpriteAsyncRequest record{index, frames, originX, originY,
                              (precise ? 1 : 0) | (removeBackground ? 2 : 0) | (smooth ? 4 : 0) | (preload ? 8 : 0)};
    Asset_GetImage(url, Sprite_Add, Sprite_FreeAsyncRequest, &record, sizeof record);
}

}  // namespace

int32_t Sprite_CreateFromFile(const char* path, int32_t frames, bool precise, bool removeBackground, bool smooth,
                              bool preload, int32_t originX, int32_t originY)
{
    if (!path) return -1;
    int32_t index = NewSlot();
    if (Asset_IsUrl(path)) {
        // The slot holds an empty sprite until the Image Loaded event.
        Name(index);
        Names().Insert(sprites.names[index], index);
        StartAsyncLoad(path, index, frames, precise, removeBackground, smooth, preload, originX, originY);
        return index;
    }
    if (!LoadFile(sprites.items[index], path, frames, precise, removeBackground, smooth, originX, originY,
                  !removeBackground, true)) {
        DropLastSlot();
        return -1;
    }
    Name(index);
    Names().Insert(sprites.names[index], index);
    return index;
}

namespace {

// A slot to replace into is given a sprite when it has none. A slot that
// sprite_delete emptied also lost its name: it stays without one (the
// replace enters and sets the name the slot has).
void FillSlot(int32_t index)
{
    if (!sprites.items[index]) sprites.items[index] = new CSprite();
}

}  // namespace

bool Sprite_ReplaceFromFile(int32_t index, const char* path, int32_t frames, bool precise, bool removeBackground,
                            bool smooth, bool preload, int32_t originX, int32_t originY)
{
    if (index < 0 || index >= sprites.count || !path) return false;
    // A file that is not there changes nothing, an empty slot stays empty.
    const bool url = Asset_IsUrl(path);
    if (!url && !Asset_FileFound(path)) return false;
    // The slot's name is entered again; a slot without one (emptied by
    // sprite_delete; the built-ins refuse such a slot before this) has none.
    FillSlot(index);
    if (url) {
        Name(index);
        if (sprites.names[index]) Names().Insert(sprites.names[index], index);
        StartAsyncLoad(path, index, frames, precise, removeBackground, smooth, preload, originX, originY);
        return false;
    }
    bool ok = LoadFile(sprites.items[index], path, frames, precise, removeBackground, smooth, originX, originY,
                       !removeBackground);
    Name(index);
    if (sprites.names[index]) Names().Insert(sprites.names[index], index);
    return ok;
}

int32_t Sprite_CreateFromAlphaFile(const char* path, int32_t frames, bool precise, bool, int32_t originX,
                                   int32_t originY)
{
    // The alpha forms load files only: an address is a path like any other.
    if (!path) return -1;
    int32_t index = NewSlot();
    // The name is entered only after a successful load: entered before, a
    // failed load would leave it naming a slot past the end.
    if (!LoadFile(sprites.items[index], path, frames, precise, true, false, originX, originY, true)) {
        DropLastSlot();
        return -1;
    }
    Name(index);
    Names().Insert(sprites.names[index], index);
    return index;
}

bool Sprite_ReplaceAlphaFromFile(int32_t index, const char* path, int32_t frames, bool precise, bool,
                                 int32_t originX, int32_t originY)
{
    if (index < 0 || index >= sprites.count || !path || !Asset_FileFound(path)) return false;
    FillSlot(index);
    bool ok = LoadFile(sprites.items[index], path, frames, precise, true, false, originX, originY, true);
    Name(index);
    return ok;
}

void Sprite_FreeAsyncRequest(HTTP_REQ_CONTEXT* request) { Asset_FreeImageRecord(request); }

int32_t Sprite_Add(HTTP_REQ_CONTEXT* request, void* data, int32_t* mapId)
{
    const auto* record = static_cast<const SpriteAsyncRequest*>(data);
    int64_t received = request->received;
    const char* url = request->url ? request->url : "";
    *mapId = Asset_ImageLoadedMap(request, record ? record->index : -1);
    if (!record || request->httpStatus != 200 || received <= 0 || !request->body) return ASYNC_EVENT_IMAGE_LOADED;
    CSprite* sprite = Sprite_FromIndex(record->index);
    if (!sprite) return ASYNC_EVENT_IMAGE_LOADED;
    int32_t length = int32_t(std::min<int64_t>(received, request->bodySize));
    bool removeBackground = (record->options & 2) != 0;
    if (!sprite->LoadImageData(request->body, length, record->frames, (record->options & 1) != 0, removeBackground,
                               (record->options & 4) != 0, record->originX, record->originY, !removeBackground))
        RunnerConsole->Print("Failed to decode data in Sprite_Add %s\n", url);
    Name(record->index);
    // A replaced sprite's instances take its new box, as after sprite_replace.
    Sprite_RefreshInstances(record->index);
    return ASYNC_EVENT_IMAGE_LOADED;
}

bool Sprite_CopyInto(int32_t destination, int32_t source)
{
    CSprite* from = Sprite_FromIndex(source);
    if (!from || destination < 0 || destination >= sprites.count) return false;
    if (!sprites.items[destination]) sprites.items[destination] = new CSprite();
    sprites.items[destination]->CopyFrom(*from);
    if (sprites.names[destination]) Name(destination);
    return true;
}

int32_t Sprite_Clone(int32_t source)
{
    CSprite* from = Sprite_FromIndex(source);
    if (!from) return -1;
    int32_t index = NewSlot();
    Names().Insert(sprites.names[index], index);
    CSprite* copy = sprites.items[index];
    copy->CopyFrom(*from);
    // An archive sprite's copy gets frames of its own, read back from the pages.
    if (copy->bitmapCount == 0 && copy->entries && !copy->ownsEntries && copy->ExtractBitmaps()) {
        std::vector<TPageEntry> shared;
        for (int32_t f = 0; f < copy->frameCount; ++f)
            shared.push_back(copy->entries[f] ? *copy->entries[f] : TPageEntry{});
        MemoryManager_FreeBlock(copy->entries);
        copy->entries = nullptr;
        copy->BuildTextures();
        copy->BuildOwnEntries();
        // A frame stored smaller on its page was read back at that size: its
        // own entry draws it at the size the page entry drew it. A ratio below
        // one (or a zero width) would draw nothing, so it counts as one.
        for (int32_t f = 0; f < copy->ownedEntryCount && f < int32_t(shared.size()); ++f) {
            const TPageEntry& was = shared[size_t(f)];
            int32_t ratio = was.sourceWidth > 0 ? int32_t(double(was.targetWidth) / double(was.sourceWidth)) : 1;
            if (ratio < 1) ratio = 1;
            TPageEntry* own = copy->entries[f];
            own->targetWidth = int16_t(own->targetWidth * ratio);
            own->targetHeight = int16_t(own->targetHeight * ratio);
            own->fullWidth = own->targetWidth;
            own->fullHeight = own->targetHeight;
        }
    }
    Name(index);
    return index;
}

bool Sprite_Remove(int32_t index)
{
    if (!Sprite_IsValid(index)) return false;
    if (sprites.names[index]) Names().Remove(sprites.names[index]);
    sprites.Remove(index);
    return true;
}

int32_t Sprite_CreateBlank()
{
    int32_t index = NewSlot();
    Names().Insert(sprites.names[index], index);
    Name(index);
    return index;
}

namespace {

// RGBA bytes of a run-time frame into a strip at column x.
void CopyFrameRgba(const CBitmap32& frame, std::vector<uint8_t>& out, int32_t stripWidth, int32_t x)
{
    for (int32_t row = 0; row < frame.height; ++row)
        for (int32_t col = 0; col < frame.width && x + col < stripWidth; ++col) {
            uint32_t p = frame.pixels[size_t(row) * size_t(frame.width) + size_t(col)];
            uint8_t* d = &out[(size_t(row) * size_t(stripWidth) + size_t(x + col)) * 4];
            d[0] = uint8_t(p >> 16);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p);
            d[3] = uint8_t(p >> 24);
        }
}

}  // namespace

bool Sprite_SaveFrame(int32_t index, int32_t frame, const char* path)
{
    CSprite* sprite = Sprite_FromIndex(index);
    TBitmap* image = sprite && path ? sprite->FrameToBitmap(frame) : nullptr;
    if (!image) {
        RunnerConsole->Print("sprite_save() failed - no bitmap data available\n");
        return false;
    }
    return Asset_SavePngAndDelete(image, path);
}

bool Sprite_SaveStrip(int32_t index, const char* path)
{
    CSprite* sprite = Sprite_FromIndex(index);
    if (!sprite || !path || sprite->kind != SPRITE_KIND_BITMAP || sprite->frameCount <= 0) return false;
    for (int32_t i = 0; i < sprite->frameCount; ++i)
        if (i >= sprite->bitmapCount || !sprite->bitmaps[i]->valid) {
            RunnerConsole->Print("sprite_save_strip() failed - Missing bitmap data\n");
            return false;
        }
    int32_t w = sprite->width, h = sprite->height;
    // A strip of over 2^28 pixels (1 GB) is not written: its width would
    // overflow and the heap could not give it.
    if (w < 1 || h < 1 || int64_t(w) * sprite->frameCount * h > (int64_t(1) << 28)) return false;
    int32_t stripWidth = w * sprite->frameCount;
    std::vector<uint8_t> strip(size_t(stripWidth) * size_t(h) * 4, 0);
    for (size_t p = 3; p < strip.size(); p += 4) strip[p] = 0xFF;
    for (int32_t i = 0; i < sprite->frameCount; ++i) {
        CBitmap32 frame(*sprite->bitmaps[i]);
        frame.Resize(w, h);
        CopyFrameRgba(frame, strip, stripWidth, i * w);
    }
    return write_png_file(path, strip.data(), stripWidth, h);
}
