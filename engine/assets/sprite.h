// Sprites as instances see them: size, origin, bounding box, frame count,
// collision masks, and the sprite registry by index. Only what collisions
// and the instance built-ins read exists so far.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

constexpr int32_t SPRITE_KIND_BITMAP = 0;
constexpr int32_t SPRITE_KIND_SKELETAL = 2;

// Integer box of an instance, edges inclusive.
struct InstanceBox {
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
    ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // Gives the sprite per-pixel masks: frames of width x height bytes,
    // non-zero = set (copied). Frames past the masks use the last mask.
    void SetMasks(int32_t count, const uint8_t* const* frames);

    // Per-pixel tests against the mask of a frame placed like the instance;
    // all coordinates integers.
    bool MaskHitsPoint(const SpritePose& pose, int32_t px, int32_t py) const;
    bool MaskHitsRect(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool MaskHitsEllipse(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool MaskHitsLine(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool MasksOverlap(const SpritePose& pose, const CSprite* other, const SpritePose& otherPose) const;

    int32_t width, height;
    int32_t xorigin, yorigin;
    int32_t bboxLeft, bboxTop, bboxRight, bboxBottom;  // in sprite pixels, inclusive
    int32_t frameCount;
    uint8_t precise;       // 1: collisions per pixel
    int32_t kind;
    int32_t maskCount;
    uint8_t** masks;

private:
    bool PixelSet(const SpritePose& pose, double px, double py) const;
};

bool Sprite_IsValid(int32_t index);
CSprite* Sprite_FromIndex(int32_t index);   // null when out of range or free
// Appends a sprite; the registry owns it. Answers its index.
int32_t Sprite_Add(CSprite* sprite);
// Deletes every sprite.
void Sprite_ResetAll();
int32_t Sprite_Count();

// True when (x, y) lies in the ellipse inscribed in the integer rectangle.
bool Ellipse_ContainsPoint(const InstanceBox& rect, double x, double y);
