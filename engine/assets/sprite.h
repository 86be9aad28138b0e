// Sprites: frames of equal size with an origin, a bounding box, collision
// masks and a playback speed. Frames are texture-page entries borrowed from
// the archive, or run-time bitmaps with a texture and an owned entry each.
// The registry owns every sprite by index and finds sprites by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

struct TPageEntry;
struct HTTP_REQ_CONTEXT;
class CBitmap32;
class TBitmap;
class CSkeletonAsset;
struct VectorSpriteData;
struct MaskHull;

constexpr int32_t SPRITE_KIND_BITMAP = 0;
constexpr int32_t SPRITE_KIND_VECTOR = 1;
constexpr int32_t SPRITE_KIND_SKELETAL = 2;

// Integer box of an instance, edges inclusive.
struct InstanceBox {
    int32_t left, top, right, bottom;
};

// A frame's rectangle in the sprite's image: left, top, right, bottom.
struct SpriteFrameRect {
    int32_t left, top, right, bottom;
};

// Where and how an instance places a sprite frame.
struct SpritePose {
    int32_t frame;
    InstanceBox box;
    double x, y;
    float xscale, yscale, angle;
};

class CSprite {
public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // ---- Record ----
    void Clear();
    // Reads a SPRT entry (size: the bytes the archive holds from the entry on).
    bool LoadFromArchive(const uint8_t* entry, uint32_t size);
    void ComputeBounds();
    void SetBBoxMode(int32_t mode);
    void SetManualBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The frame's entry pointer (borrowed entries) or texture id; -1 when none.
    int64_t GetFrameTexture(int32_t frame) const;
    // The part of the frame that holds pixels: its page entry's placed
    // rectangle, a run-time bitmap's opaque bounds or a vector frame's bounds;
    // zeros for a frame outside the sprite.
    SpriteFrameRect GetFrameRect(int32_t frame) const;
    // The frame's entry, or null; the index is reduced modulo the frame count.
    TPageEntry* FrameEntry(int32_t frame) const;
    void BuildTextures();
    void FreeTextures();
    void BuildOwnEntries();
    void CopyFrom(const CSprite& other);

    // ---- Run-time images ----
    // Decodes PNG, JPEG or GIF data into a strip of frames; false when it does not decode.
    bool LoadImageData(const uint8_t* data, int32_t length, int32_t frames, bool precise, bool removeBackground,
                       bool smooth, int32_t originX, int32_t originY, bool keepAlpha);
    bool SetFromPixels(const uint32_t* pixels, int32_t w, int32_t h, int32_t frames, bool precise,
                       bool removeBackground, bool smooth, int32_t originX, int32_t originY, bool keepAlpha);
    // One frame from a grabbed image (sprite_create_from_screen/_surface);
    // keepAlpha keeps the image's alpha, otherwise it is made opaque and the
    // options key out the bottom-left colour. The image stays the caller's.
    void SetFromBitmap(TBitmap* image, bool precise, bool removeBackground, bool smooth, bool preload,
                       int32_t originX, int32_t originY, bool keepAlpha);
    // A further frame, stretched to the sprite's size (the image's size for a
    // sprite without frames). False, changing nothing, for a sprite whose
    // frames are archive page regions or that is not a bitmap sprite.
    bool AppendBitmapFrame(TBitmap* image, bool removeBackground, bool smooth, bool keepAlpha);
    // Appends copies of the other's frames, stretched to this size. Both
    // need run-time frames (a duplicated sprite); otherwise the runtime error
    // names the one that lacks them and nothing changes.
    void MergeFrom(const CSprite& other);
    // Each frame's alpha becomes at most the brightness of the other's frame
    // (frame i modulo its count). Both need frames of their own.
    void SetAlphaFrom(const CSprite& other);
    // A copy of a run-time frame in the PNG writer's byte order (red, green,
    // blue, alpha); null out of range or without run-time frames.
    TBitmap* FrameToBitmap(int32_t frame) const;
    // Textures, owned entries, bounds and masks after a change of the frames.
    void Refresh();
    // Reads the frames of page entries back into bitmaps of their own; false
    // when a page cannot be read, with the frames before it read.
    bool ExtractBitmaps();

    // ---- Masks ----
    // Per-pixel masks: frames of width x height bytes, non-zero = set (copied).
    void SetMasks(int32_t count, const uint8_t* const* frames);
    void DecodeMasks();
    void FreeMasks();
    void GenerateMasks();
    void SetPreciseMasks(bool value);
    // kind 0 precise, 1 rectangle, 2 ellipse, 3 diamond; bboxMode 0 automatic, 1 full, 2 manual.
    void SetCollisionMask(bool separate, int32_t bboxMode, InstanceBox manual, int32_t kind, uint32_t tolerance);
    // Per-pixel tests; the caller has found the bounding boxes to overlap.
    bool MaskHitsPoint(const SpritePose& pose, int32_t px, int32_t py);
    bool MaskHitsRect(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool MaskHitsEllipse(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool MaskHitsLine(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Walks only the rows of each column that can reach a set pixel of both
    // masks; the answer is always that of visiting every pixel of the boxes'
    // overlap, which MasksOverlapEveryPixel does.
    bool MasksOverlap(const SpritePose& pose, CSprite* other, const SpritePose& otherPose);
    bool MasksOverlapEveryPixel(const SpritePose& pose, CSprite* other, const SpritePose& otherPose);

    // ---- Vector sprites (vector_sprite.cpp) ----
    // False (console line) when the data is cut short; nothing changes then.
    bool ParseVectorData(const uint8_t* data, uint32_t size, int32_t originX, int32_t originY);
    bool LoadVectorFile(const char* path, int32_t originX, int32_t originY);
    void DecodeVectorMasks();
    void FreeVectorData();
    void DrawVectorFrame(int32_t frame, float originX, float originY, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha);
    void DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                         float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                         float alpha);

    // ---- Drawing (angles in degrees, colours engine colours, alpha 0..1) ----
    void DrawAt(int32_t frame, float x, float y);
    void DrawTransformed(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha);
    void DrawResized(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha);
    void DrawRegion(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                    float yscale, uint32_t colour, float alpha);
    void DrawRegionTransformed(int32_t frame, float left, float top, float w, float h, float x, float y,
                               float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                               uint32_t c4, float alpha);
    void DrawCorners(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     uint32_t colour, float alpha);
    void DrawRepeated(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                      float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

    int32_t bboxMode;
    int32_t bboxLeft, bboxTop, bboxRight, bboxBottom;  // in sprite pixels, inclusive
    int32_t frameCount;
    int32_t width, height;
    int32_t xorigin, yorigin;
    int32_t radius;
    uint8_t precise;       // 1: collisions per pixel
    uint8_t masksReady;
    uint8_t transparent, smooth, preload;
    uint8_t separateMasks;
    uint8_t ownsEntries;
    int32_t ownedEntryCount;
    int32_t maskCount;     // byte masks
    uint8_t** masks;
    int32_t bitmapCount;
    CBitmap32** bitmaps;
    int32_t textureCount;
    int32_t* textureIds;
    TPageEntry** entries;
    const char* name;
    int32_t index;
    int32_t archiveMaskCount;
    const uint8_t* archiveMaskData;
    // The archive masks stored with the frames the sprite shows now, through
    // any copies of them (null for frames made at run time): a precise test
    // decodes the sprite's own archive masks only while they are these.
    const uint8_t* shownFramesMasks;
    float playbackSpeed;
    int32_t playbackSpeedType;
    int32_t kind;
    uint8_t archiveVector;            // 1: the vector data came from the archive
    VectorSpriteData* vectorData;     // vector sprites
    CSkeletonAsset* skeleton;         // skeletal sprites
    MaskHull* maskHulls;              // one per mask, with the masks (null until the overlap test asks)

private:
    int32_t PickFrame(int32_t frame) const;
    bool LoadSpecialKind(const uint8_t* entry, uint32_t size, uint32_t at);
    bool DrawFailed();
    bool Solid(int32_t frame, int32_t u, int32_t v) const;
    bool Overlap(const SpritePose& pose, CSprite* other, const SpritePose& otherPose, bool clip);
    // The hull of the set pixels of the mask a frame uses, made on first use.
    MaskHull HullOf(int32_t frame);
    void FreeBitmaps();
    void FreeOwnedEntries();
};

// ---- Registry ------------------------------------------------------------------------
int32_t Sprite_GetCount();
int32_t Sprite_Count();
bool Sprite_IsValid(int32_t index);
CSprite* Sprite_FromIndex(int32_t index);   // null when out of range or empty
const char* Sprite_GetName(int32_t index);  // "<undefined>" when not valid
int32_t Sprite_IndexOfName(const char* name);
// Appends a sprite made by the caller; the registry owns it. Answers its index.
int32_t Sprite_Append(CSprite* sprite);
// Deletes every sprite and name.
void Sprite_ResetAll();
// The SPRT chunk (registered with the archive walk).
bool Sprite_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
// Textures of the run-time sprites once the device exists.
void Sprite_InitTextures();
void Sprite_ReleaseAll();

// sprite_add: an image file (PNG, JPEG or GIF; a strip of frames). -1 when it
// cannot be read or decoded.
int32_t Sprite_CreateFromFile(const char* path, int32_t frames, bool precise, bool removeBackground, bool smooth,
                              bool preload, int32_t originX, int32_t originY);
bool Sprite_ReplaceFromFile(int32_t index, const char* path, int32_t frames, bool precise, bool removeBackground,
                            bool smooth, bool preload, int32_t originX, int32_t originY);
// sprite_add_alpha / sprite_replace_alpha: the image keeps its own alpha.
int32_t Sprite_CreateFromAlphaFile(const char* path, int32_t frames, bool precise, bool preload, int32_t originX,
                                   int32_t originY);
bool Sprite_ReplaceAlphaFromFile(int32_t index, const char* path, int32_t frames, bool precise, bool preload,
                                 int32_t originX, int32_t originY);
// The completion of an address load: builds the Image Loaded map (its id in
// mapId), fills the sprite when the data arrived and decode, answers 60.
int32_t Sprite_Add(HTTP_REQ_CONTEXT* request, void* record, int32_t* mapId);
// The clean-up of an address load: frees the request's record.
void Sprite_FreeAsyncRequest(HTTP_REQ_CONTEXT* request);
bool Sprite_CopyInto(int32_t destination, int32_t source);
int32_t Sprite_Clone(int32_t source);
bool Sprite_Remove(int32_t index);
int32_t Sprite_CreateBlank();
// sprite_save: one run-time frame as a PNG file at the sprite's size. False
// (console line) when the frame has no run-time image or the file cannot be written.
bool Sprite_SaveFrame(int32_t index, int32_t frame, const char* path);
// sprite_save_strip: every frame side by side on opaque black.
bool Sprite_SaveStrip(int32_t index, const char* path);

// Reads a whole file for the asset loaders: from the save area when it is
// there, else as given. Null when it cannot be read; the caller frees the block.
uint8_t* Asset_ReadFile(const char* path, int32_t* size);
// Whether Asset_ReadFile would find the file (it is read and let go).
bool Asset_FileFound(const char* path);
// Whether the file is there to be read (it can be opened in one of those
// places), whether or not its bytes can then be read.
bool Asset_FileExists(const char* path);

// True when (x, y) lies in the ellipse inscribed in the integer rectangle.
bool Ellipse_ContainsPoint(const InstanceBox& rect, double x, double y);

// Name to index by the low 31 bits of MurmurHash3 (seed 0), open addressing
// with robin-hood displacement. Lookups compare hashes, never texts.
class CNameIndexMap {
public:
    explicit CNameIndexMap(int32_t capacity = 128);
    ~CNameIndexMap();
    CNameIndexMap(const CNameIndexMap&) = delete;
    CNameIndexMap& operator=(const CNameIndexMap&) = delete;

    int32_t FindSlot(const char* name) const;
    int32_t Find(const char* name) const;   // the index, or -1
    void Insert(const char* name, int32_t value);
    void Remove(const char* name);
    void Reset();                            // empties it, keeping the capacity
    int32_t Capacity() const { return capacity; }

private:
    struct Slot {
        const char* key;
        int32_t value;
        uint32_t hash;
    };
    void Allocate();
    void Grow();
    int32_t Distance(int32_t at) const { return (capacity + at - int32_t(slots[at].hash & uint32_t(mask))) & mask; }

    int32_t capacity, count, mask, threshold;
    Slot* slots;
};
uint32_t Hash_MurmurString(const char* text);
