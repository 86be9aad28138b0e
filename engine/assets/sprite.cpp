// Sprite records, their collision masks and the registry by index.
#include "engine/assets/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double PI_SINGLE = 3.1415927;

CSprite** spriteTable = nullptr;
int32_t spriteCount = 0;
int32_t spriteCapacity = 0;

double AxisTerm(double value, int32_t centre, int32_t radius)
{
    if (radius == 0) return value == centre ? 0.0 : std::numeric_limits<double>::infinity();
    double t = (value - centre) / radius;
    return t * t;
}

}  // namespace

bool Ellipse_ContainsPoint(const InstanceBox& rect, double x, double y)
{
    int32_t cx = (rect.left + rect.right) / 2;
    int32_t cy = (rect.top + rect.bottom) / 2;
    int32_t rx = (rect.right - rect.left) / 2;
    int32_t ry = (rect.bottom - rect.top) / 2;
    return AxisTerm(x, cx, rx) + AxisTerm(y, cy, ry) <= 1.0;
}

CSprite::CSprite()
    : width(0), height(0), xorigin(0), yorigin(0), bboxLeft(0), bboxTop(0), bboxRight(0), bboxBottom(0),
      frameCount(0), precise(0), kind(SPRITE_KIND_BITMAP), maskCount(0), masks(nullptr)
{
}

CSprite::~CSprite()
{
    for (int32_t i = 0; i < maskCount; ++i) MemoryManager_FreeBlock(masks[i]);
    MemoryManager_FreeBlock(masks);
}

void CSprite::SetMasks(int32_t count, const uint8_t* const* frames)
{
    for (int32_t i = 0; i < maskCount; ++i) MemoryManager_FreeBlock(masks[i]);
    MemoryManager_FreeBlock(masks);
    masks = nullptr;
    maskCount = 0;
    size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    if (count <= 0 || bytes == 0) return;
    masks = static_cast<uint8_t**>(MemoryManager_AllocBlock(sizeof(uint8_t*) * size_t(count), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < count; ++i) {
        masks[i] = static_cast<uint8_t*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, false));
        std::memcpy(masks[i], frames[i], bytes);
    }
    maskCount = count;
}

// Maps a room point back into the frame (inverse of scale, then rotation,
// about the origin) and reads the mask there.
bool CSprite::PixelSet(const SpritePose& pose, double px, double py) const
{
    if (pose.xscale == 0.0f || pose.yscale == 0.0f) return false;
    double r = double(pose.angle) * PI_SINGLE / 180.0;
    double c = std::cos(r), s = std::sin(r);
    double dx = px - pose.x, dy = py - pose.y;
    double rx = c * dx - s * dy;
    double ry = s * dx + c * dy;
    double u = std::floor(rx / pose.xscale + xorigin);
    double v = std::floor(ry / pose.yscale + yorigin);
    if (u < 0 || v < 0 || u >= width || v >= height) return false;
    // Without masks the whole bounding box counts as set.
    if (maskCount == 0 || !precise) return u >= bboxLeft && u <= bboxRight && v >= bboxTop && v <= bboxBottom;
    int32_t frame = pose.frame < 0 ? 0 : pose.frame;
    const uint8_t* mask = masks[std::min(frame % std::max(frameCount, 1), maskCount - 1)];
    return mask[size_t(v) * size_t(width) + size_t(u)] != 0;
}

bool CSprite::MaskHitsPoint(const SpritePose& pose, int32_t px, int32_t py) const { return PixelSet(pose, px, py); }

bool CSprite::MaskHitsRect(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    int32_t left = std::max(std::min(x1, x2), pose.box.left), right = std::min(std::max(x1, x2), pose.box.right);
    int32_t top = std::max(std::min(y1, y2), pose.box.top), bottom = std::min(std::max(y1, y2), pose.box.bottom);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (PixelSet(pose, x, y)) return true;
    return false;
}

bool CSprite::MaskHitsEllipse(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    InstanceBox rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    int32_t left = std::max(rect.left, pose.box.left), right = std::min(rect.right, pose.box.right);
    int32_t top = std::max(rect.top, pose.box.top), bottom = std::min(rect.bottom, pose.box.bottom);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (Ellipse_ContainsPoint(rect, x, y) && PixelSet(pose, x, y)) return true;
    return false;
}

bool CSprite::MaskHitsLine(const SpritePose& pose, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    int32_t steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int32_t i = 0; i <= steps; ++i) {
        double t = steps ? double(i) / steps : 0.0;
        double x = std::round(x1 + (x2 - x1) * t), y = std::round(y1 + (y2 - y1) * t);
        if (x < pose.box.left || x > pose.box.right || y < pose.box.top || y > pose.box.bottom) continue;
        if (PixelSet(pose, x, y)) return true;
    }
    return false;
}

bool CSprite::MasksOverlap(const SpritePose& pose, const CSprite* other, const SpritePose& otherPose) const
{
    int32_t left = std::max(pose.box.left, otherPose.box.left), right = std::min(pose.box.right, otherPose.box.right);
    int32_t top = std::max(pose.box.top, otherPose.box.top), bottom = std::min(pose.box.bottom, otherPose.box.bottom);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (PixelSet(pose, x, y) && other->PixelSet(otherPose, x, y)) return true;
    return false;
}

// ---- Registry ---------------------------------------------------------------------

bool Sprite_IsValid(int32_t index) { return Sprite_FromIndex(index) != nullptr; }

CSprite* Sprite_FromIndex(int32_t index)
{
    if (index < 0 || index >= spriteCount) return nullptr;
    return spriteTable[index];
}

int32_t Sprite_Add(CSprite* sprite)
{
    if (spriteCount == spriteCapacity) {
        int32_t grown = spriteCapacity ? spriteCapacity * 2 : 16;
        auto* table = static_cast<CSprite**>(MemoryManager_AllocBlock(sizeof(CSprite*) * size_t(grown), __FILE__, __LINE__, true));
        if (spriteCount) std::memcpy(table, spriteTable, sizeof(CSprite*) * size_t(spriteCount));
        MemoryManager_FreeBlock(spriteTable);
        spriteTable = table;
        spriteCapacity = grown;
    }
    spriteTable[spriteCount] = sprite;
    return spriteCount++;
}

void Sprite_ResetAll()
{
    for (int32_t i = 0; i < spriteCount; ++i) delete spriteTable[i];
    MemoryManager_FreeBlock(spriteTable);
    spriteTable = nullptr;
    spriteCount = 0;
    spriteCapacity = 0;
}

int32_t Sprite_Count() { return spriteCount; }
