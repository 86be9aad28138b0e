#include "engine/assets/resource_ops.h"

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/bitmap32.h"
#include "engine/runtime/error_report.h"

namespace {

// Every frame has a run-time bitmap of its own.
bool HasOwnBitmaps(const CSprite* s)
{
    if (s->entries && !s->ownsEntries) return false;
    return s->bitmapCount >= s->frameCount && s->bitmaps;
}

void AppendBitmap(CSprite* s, CBitmap32* bitmap)
{
    auto** grown = static_cast<CBitmap32**>(
        MemoryManager_AllocBlock(sizeof(CBitmap32*) * size_t(s->bitmapCount + 1), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < s->bitmapCount; ++i) grown[i] = s->bitmaps[i];
    grown[s->bitmapCount] = bitmap;
    if (s->bitmaps) MemoryManager_FreeBlock(s->bitmaps);
    s->bitmaps = grown;
    ++s->bitmapCount;
    ++s->frameCount;
}

// Each pixel's alpha becomes the smaller of its alpha and the other pixel's
// (red + green + blue) / 3, over the common area.
void AlphaFromBrightness(CBitmap32* target, const CBitmap32* source)
{
    if (!target || !source || !target->valid || !source->valid) return;
    const int32_t w = target->width < source->width ? target->width : source->width;
    const int32_t h = target->height < source->height ? target->height : source->height;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = target->pixels[size_t(y) * size_t(target->width) + size_t(x)];
            const uint32_t q = source->pixels[size_t(y) * size_t(source->width) + size_t(x)];
            const uint32_t brightness = (((q >> 16) & 0xFF) + ((q >> 8) & 0xFF) + (q & 0xFF)) / 3;
            const uint32_t alpha = p >> 24;
            p = (p & 0x00FFFFFFu) | ((alpha < brightness ? alpha : brightness) << 24);
        }
}

}  // namespace

void Sprite_MergeFrom(CSprite* sprite, const CSprite* other)
{
    if (!sprite || !other) return;
    if (!HasOwnBitmaps(sprite)) {
        Error_ReportRuntime("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (!HasOwnBitmaps(other)) {
        Error_ReportRuntime("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    if (sprite->frameCount == 0) {
        sprite->width = other->width;
        sprite->height = other->height;
    }
    const int32_t count = other->frameCount;
    for (int32_t i = 0; i < count; ++i) {
        auto* copy = new CBitmap32(*other->bitmaps[i]);
        copy->Resize(sprite->width, sprite->height);
        AppendBitmap(sprite, copy);
    }
    sprite->Refresh();
}

bool Sprite_AppendFrame(CSprite* sprite, const uint32_t* pixels, int32_t width, int32_t height,
                        bool removeBackground, bool smooth, bool keepAlpha)
{
    if (!sprite || !pixels || !HasOwnBitmaps(sprite)) return false;
    CBitmap32* image = CBitmap32::ConstructFromPixels(pixels, width, height);
    if (!image->valid) {
        delete image;
        return false;
    }
    if (!keepAlpha) {
        for (int32_t i = 0; i < image->width * image->height; ++i) image->pixels[i] |= 0xFF000000u;
        if (removeBackground) {
            image->RemoveBackground();
            if (smooth) image->SmoothEdges();
        }
    }
    if (sprite->frameCount == 0) {
        sprite->width = image->width;
        sprite->height = image->height;
    }
    image->Resize(sprite->width, sprite->height);
    AppendBitmap(sprite, image);
    sprite->Refresh();
    return true;
}

void Sprite_SetAlphaFrom(CSprite* sprite, const CSprite* other)
{
    if (!sprite || !other || other->frameCount <= 0) return;
    if (!HasOwnBitmaps(sprite)) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                            false);
        return;
    }
    if (!HasOwnBitmaps(other)) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                            false);
        return;
    }
    for (int32_t i = 0; i < sprite->frameCount; ++i)
        AlphaFromBrightness(sprite->bitmaps[i], other->bitmaps[i % other->frameCount]);
    sprite->BuildTextures();
    sprite->BuildOwnEntries();
}

void Background_SetAlphaFrom(CBackgroundImage* background, const CBackgroundImage* other)
{
    if (!background || !other || !background->bitmap || !other->bitmap) return;
    AlphaFromBrightness(background->bitmap, other->bitmap);
    background->BuildTexture();
    background->BuildOwnEntry();
}
