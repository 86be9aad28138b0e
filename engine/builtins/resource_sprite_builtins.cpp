#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/assets/background.h"
#include "engine/graphics/tbitmap.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/display.h"
#include "engine/graphics/pixels.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/collision_tree.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };

void SetReal(RValue& result, double d) { result = Value_Real(d); }
void SetText(RValue& result, const char* text)
{
    Value_Clear(&result);
    Value_SetString(&result, text ? text : "");
}
// Flags given as arguments count as set when greater than 0.
bool Flag(RValue* args, int i) { return VTGR(args, i) > 0.0; }

// ---- Sprite queries -------------------------------------------------------------------

void F_SpriteExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, Sprite_IsValid(VTGI32(a, 0))); }
void F_SpriteName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, Sprite_GetName(VTGI32(a, 0))); }

template <class Field>
void SpriteQuery(RValue& r, RValue* a, Field field)
{
    const CSprite* s = Sprite_FromIndex(VTGI32(a, 0));
    SetReal(r, s ? double(field(*s)) : -1.0);
}

#define SPRITE_QUERY(Name, expression) \
    void Name(RValue& r, CInstance*, CInstance*, int, RValue* a) \
    { \
        SpriteQuery(r, a, [](const CSprite& s) { return expression; }); \
    }
SPRITE_QUERY(F_SpriteGetNumber, s.frameCount)
SPRITE_QUERY(F_SpriteGetWidth, s.width)
SPRITE_QUERY(F_SpriteGetHeight, s.height)
SPRITE_QUERY(F_SpriteGetTransparent, s.transparent ? 1 : 0)
SPRITE_QUERY(F_SpriteGetSmooth, s.smooth ? 1 : 0)
SPRITE_QUERY(F_SpriteGetPreload, s.preload ? 1 : 0)
SPRITE_QUERY(F_SpriteGetXOffset, s.xorigin)
SPRITE_QUERY(F_SpriteGetYOffset, s.yorigin)
SPRITE_QUERY(F_SpriteGetBBoxMode, s.bboxMode)
SPRITE_QUERY(F_SpriteGetBBoxLeft, s.bboxLeft)
SPRITE_QUERY(F_SpriteGetBBoxRight, s.bboxRight)
SPRITE_QUERY(F_SpriteGetBBoxTop, s.bboxTop)
SPRITE_QUERY(F_SpriteGetBBoxBottom, s.bboxBottom)
SPRITE_QUERY(F_SpriteGetPrecise, s.precise ? 1 : 0)
#undef SPRITE_QUERY

void F_SpriteGetSpeedType(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const CSprite* s = Sprite_FromIndex(index);
    if (!s) RunnerConsole->Print("Sprite id %d not found\n", index);
    SetReal(r, s ? double(s->playbackSpeedType) : -1.0);
}

void F_SpriteGetSpeed(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const CSprite* s = Sprite_FromIndex(index);
    if (!s) RunnerConsole->Print("Sprite id %d not found\n", index);
    SetReal(r, s ? double(s->playbackSpeed) : -1.0);
}

void F_SpriteSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const float speed = VTGF(a, 1);
    const int32_t type = VTGI32(a, 2);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) {
        RunnerConsole->Print("Sprite id %d not found\n", index);
        return;
    }
    s->playbackSpeed = speed;
    s->playbackSpeedType = type;
}

void F_ReturnZero(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, 0.0); }

// ---- Sprite setters -------------------------------------------------------------------
// Each converts all its arguments, in order, before it looks the sprite up,
// so that a wrong argument is reported for a missing sprite too.

void F_SpriteCollisionMask(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const bool separate = Flag(a, 1);
    const int32_t bboxMode = VTGI32(a, 2);
    InstanceBox box{};
    box.left = VTGI32(a, 3);
    box.top = VTGI32(a, 4);
    box.right = VTGI32(a, 5);
    box.bottom = VTGI32(a, 6);
    const int32_t kind = VTGI32(a, 7);
    const uint32_t tolerance = uint32_t(VTGI32(a, 8));
    CSprite* s = Sprite_FromIndex(index);
    if (!s) return;
    if (s->kind == SPRITE_VECTOR) {
        Error_ReportRuntime("sprite_collision_mask: not supported for vector sprites", false);
        return;
    }
    if (s->frameCount <= 0) return;
    s->precise = 1;
    s->SetCollisionMask(separate, bboxMode, box, kind, tolerance);
    // The mask's box is the sprite's box now: as after a merge.
    Sprite_RefreshInstances(index);
}

void F_SpriteSetOffset(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t x = VTGI32(a, 1), y = VTGI32(a, 2);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) return;
    s->xorigin = x;
    s->yorigin = y;
    Sprite_RefreshInstances(index);
}

void F_SpriteSetBBoxMode(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t mode = VTGI32(a, 1);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) return;
    s->SetBBoxMode(mode);
    Sprite_RefreshInstances(index);
}

void F_SpriteSetBBox(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t left = VTGI32(a, 1), top = VTGI32(a, 2), right = VTGI32(a, 3), bottom = VTGI32(a, 4);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) return;
    s->SetManualBBox(left, top, right, bottom);
    Sprite_RefreshInstances(index);
}

void F_SpriteSetPrecise(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const bool precise = Flag(a, 1);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) return;
    if (precise && s->kind == SPRITE_VECTOR && !s->masksReady) {
        Error_ReportRuntime(
            "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
            false);
        return;
    }
    s->SetPreciseMasks(precise);
    Sprite_RefreshInstances(index);
}

// ---- Sprite creation ------------------------------------------------------------------

void F_SpriteAdd(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const char* file = VTGS(a, 0);
    const int32_t frames = VTGI32(a, 1);
    int32_t index;
    if (argc == 6)
        index = Sprite_CreateFromFile(file, frames, false, Flag(a, 2), Flag(a, 3), false, VTGI32(a, 4), VTGI32(a, 5));
    else
        index = Sprite_CreateFromFile(file, frames, Flag(a, 2), Flag(a, 3), Flag(a, 4), Flag(a, 5), VTGI32(a, 6),
                                      VTGI32(a, 7));
    // The loader leaves the preload flag as it was: the form decides it.
    if (CSprite* s = Sprite_FromIndex(index)) s->preload = argc == 6 ? 0 : Flag(a, 5);
    SetReal(r, index);
}

void F_SpriteReplace(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    SetReal(r, -1.0);
    if (argc != 7 && argc != 9) return;
    const int32_t index = VTGI32(a, 0);
    const char* file = VTGS(a, 1);
    const int32_t frames = VTGI32(a, 2);
    // The flags in argument order: precise, transparent, smooth, preload;
    // the current form fixes precise and preload.
    const bool current = argc == 7;
    const bool precise = current || Flag(a, 3);
    const bool transparent = Flag(a, current ? 3 : 4);
    const bool smooth = Flag(a, current ? 4 : 5);
    const bool preload = current || Flag(a, 6);
    const int32_t xorig = VTGI32(a, current ? 5 : 7), yorig = VTGI32(a, current ? 6 : 8);
    if (!Sprite_IsValid(index)) return;
    const bool done = Sprite_ReplaceFromFile(index, file, frames, precise, transparent, smooth, preload, xorig, yorig);
    if (done) Sprite_FromIndex(index)->preload = preload;
    // As after a merge: the instances showing the sprite take its new box.
    Sprite_RefreshInstances(index);
    SetReal(r, done ? 1.0 : 0.0);
}

// Makes the sprite one frame of the grabbed image (deleted here).
void SpriteFromGrab(int32_t index, TBitmap* image, bool precise, bool transparent, bool smooth, bool preload,
                    int32_t xorig, int32_t yorig, bool ownAlpha)
{
    if (!image) return;
    if (CSprite* s = Sprite_FromIndex(index))
        s->SetFromBitmap(image, precise, transparent, smooth, preload, xorig, yorig, ownAlpha);
    delete image;
}

void F_SpriteCreateFromScreen(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t index = Sprite_CreateBlank();
    SetReal(r, index);
    TBitmap* image = Screen_GrabBitmap(VTGI32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3));
    if (argc == 8)
        SpriteFromGrab(index, image, true, Flag(a, 4), Flag(a, 5), true, VTGI32(a, 6), VTGI32(a, 7), !Flag(a, 4));
    else
        SpriteFromGrab(index, image, Flag(a, 4), Flag(a, 5), Flag(a, 6), Flag(a, 7), VTGI32(a, 8), VTGI32(a, 9),
                       false);
}

void F_SpriteCreateFromSurface(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t index = Sprite_CreateBlank();
    SetReal(r, index);
    TBitmap* image = Surface_GrabBitmap(VTGI32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3), VTGI32(a, 4));
    if (argc == 11)
        SpriteFromGrab(index, image, Flag(a, 5), Flag(a, 6), Flag(a, 7), Flag(a, 8), VTGI32(a, 9), VTGI32(a, 10),
                       true);
    else
        SpriteFromGrab(index, image, true, Flag(a, 5), Flag(a, 6), false, VTGI32(a, 7), VTGI32(a, 8), !Flag(a, 5));
}

void F_Unsupported(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    RunnerConsole->Print("unsupported function\n");
    SetReal(r, -1.0);
}

// The older header's forms that keep the file's own alpha.
void F_SpriteAddAlpha(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, Sprite_CreateFromAlphaFile(VTGS(a, 0), VTGI32(a, 1), Flag(a, 2), Flag(a, 3), VTGI32(a, 4),
                                          VTGI32(a, 5)));
}
void F_SpriteReplaceAlpha(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Sprite_ReplaceAlphaFromFile(VTGI32(a, 0), VTGS(a, 1), VTGI32(a, 2), Flag(a, 3), Flag(a, 4), VTGI32(a, 5),
                                VTGI32(a, 6));
    Sprite_RefreshInstances(VTGI32(a, 0));  // as after a merge
    SetReal(r, -1.0);  // whatever the outcome
}
void F_BackgroundAddAlpha(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, Background_CreateFromAlphaFile(VTGS(a, 0), Flag(a, 1)));
}
void F_BackgroundReplaceAlpha(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, Background_ReplaceAlphaFromFile(VTGI32(a, 0), VTGS(a, 1), Flag(a, 2)) ? 1.0 : 0.0);
}

void F_SpriteDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    SetReal(r, Sprite_IsValid(index) ? (Sprite_Remove(index) ? 1.0 : 0.0) : -1.0);
}

void F_SpriteDuplicate(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const CSprite* s = Sprite_FromIndex(VTGI32(a, 0));
    if (!s) {
        SetReal(r, -1.0);
        return;
    }
    if (s->kind == SPRITE_VECTOR) {
        Error_ReportRuntime("sprite_duplicate: not supported for vector sprites", false);
        return;
    }
    if (s->kind == SPRITE_SKELETON) {
        Error_ReportRuntime("sprite_duplicate: not supported for skeleton based sprites", false);
        return;
    }
    SetReal(r, Sprite_Clone(VTGI32(a, 0)));
}

// The vector-before-skeleton, destination-before-source refusals of assign
// and merge; true when the pair may be used.
bool PairAllowed(const char* verb, const char* missing, const CSprite* to, const CSprite* from)
{
    if (!to || !from) {
        Error_ReportRuntime(missing, false);
        return false;
    }
    char text[256];
    const struct {
        const CSprite* sprite;
        int32_t kind;
        const char* what;
    } checks[] = {
        {to, SPRITE_VECTOR, "not supported for vector sprites - destination sprite is a vector sprite"},
        {from, SPRITE_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
        {to, SPRITE_SKELETON, "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {from, SPRITE_SKELETON, "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& c : checks)
        if (c.sprite->kind == c.kind) {
            std::snprintf(text, sizeof text, "%s: %s", verb, c.what);
            Error_ReportRuntime(text, false);
            return false;
        }
    return true;
}

void F_SpriteAssign(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t to = VTGI32(a, 0);
    const int32_t from = VTGI32(a, 1);
    if (!PairAllowed("sprite_assign", "Cannot assign to or from non-existing sprite", Sprite_FromIndex(to),
                     Sprite_FromIndex(from)))
        return;
    if (!Sprite_CopyInto(to, from)) {
        Error_ReportRuntime("Error assigning a sprite.", false);
        return;
    }
    Sprite_RefreshInstances(to);  // as after a merge
}

void F_SpriteMerge(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t toIndex = VTGI32(a, 0);
    CSprite* to = Sprite_FromIndex(toIndex);
    CSprite* from = Sprite_FromIndex(VTGI32(a, 1));
    if (!PairAllowed("sprite_merge", "Cannot merge to or from non-existing sprite", to, from)) return;
    to->MergeFrom(*from);
    // The new frames may widen the box (or give a sprite without frames its
    // size): instances showing the sprite would otherwise keep the old box,
    // and their place in the collision tree, until they next move. So after
    // every change of a sprite's frames or box (an assignment, a replacement,
    // a collision mask, frames added), not only after the four setters.
    Sprite_RefreshInstances(toIndex);
}

void F_SpriteSetAlphaFromSprite(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CSprite* to = Sprite_FromIndex(VTGI32(a, 0));
    CSprite* from = Sprite_FromIndex(VTGI32(a, 1));
    if (!to || !from) return;
    if (to->kind == SPRITE_VECTOR) {
        Error_ReportRuntime(
            "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite",
            false);
        return;
    }
    if (from->kind == SPRITE_VECTOR) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                            "transparency from is a vector sprite",
                            false);
        return;
    }
    to->SetAlphaFrom(*from);
}

// Appends the grabbed image (deleted here) as a further frame.
void AppendGrabbed(const char* name, RValue* a, int first, bool surface)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t surfaceId = surface ? VTGI32(a, 1) : -1;
    const int32_t x = VTGI32(a, first), y = VTGI32(a, first + 1), w = VTGI32(a, first + 2), h = VTGI32(a, first + 3);
    const bool removeBack = Flag(a, first + 4);
    const bool smooth = Flag(a, first + 5);
    CSprite* s = Sprite_FromIndex(index);
    if (!s) return;
    if (s->kind == SPRITE_VECTOR) {
        char text[128];
        std::snprintf(text, sizeof text, "%s: not supported with vector sprites", name);
        Error_ReportRuntime(text, false);
        return;
    }
    TBitmap* image = surface ? Surface_GrabBitmap(surfaceId, x, y, w, h) : Screen_GrabBitmap(x, y, w, h);
    if (!image) return;
    s->AppendBitmapFrame(image, removeBack, smooth, !removeBack);
    delete image;
    // As after a merge: the instances showing the sprite take its new box.
    Sprite_RefreshInstances(index);
}

void F_SpriteAddFromScreen(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    AppendGrabbed("sprite_add_from_screen", a, 1, false);
}

void F_SpriteAddFromSurface(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    AppendGrabbed("sprite_add_from_surface", a, 2, true);
}

// A frame's run-time image, for saving; null when the sprite has none.
const CBitmap32* FrameBitmap(const CSprite* s, int32_t frame)
{
    if (frame < 0 || frame >= s->frameCount || frame >= s->bitmapCount || !s->bitmaps) return nullptr;
    const CBitmap32* b = s->bitmaps[frame];
    return b && b->valid ? b : nullptr;
}

// RGBA bytes of device-order pixels, for the PNG writer.
std::vector<uint8_t> Rgba(const uint32_t* pixels, size_t count)
{
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        bytes[i * 4 + 0] = uint8_t(p >> 16);
        bytes[i * 4 + 1] = uint8_t(p >> 8);
        bytes[i * 4 + 2] = uint8_t(p);
        bytes[i * 4 + 3] = uint8_t(p >> 24);
    }
    return bytes;
}

void F_SpriteSave(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CSprite* s = Sprite_FromIndex(VTGI32(a, 0));
    const int32_t frame = VTGI32(a, 1);
    // A file argument without text names no file the writer can open.
    const char* file = VTGS(a, 2);
    if (!s) return;
    if (s->kind == SPRITE_VECTOR) {
        Error_ReportRuntime("sprite_save: not supported for vector sprites", false);
        return;
    }
    const CBitmap32* frameImage = FrameBitmap(s, frame);
    if (!frameImage) {
        RunnerConsole->Print("sprite_save() failed - no bitmap data available\n");
        return;
    }
    CBitmap32 image = *frameImage;
    if (image.width != s->width || image.height != s->height) image.Resize(s->width, s->height);
    const std::vector<uint8_t> bytes = Rgba(image.pixels, size_t(image.width) * size_t(image.height));
    write_png_file(file, bytes.data(), image.width, image.height);
}

void F_SpriteSaveStrip(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CSprite* s = Sprite_FromIndex(VTGI32(a, 0));
    const char* file = VTGS(a, 1);
    if (!s) return;
    if (s->kind == SPRITE_VECTOR) {
        Error_ReportRuntime("sprite_save_strip: not supported for vector sprites", false);
        return;
    }
    for (int32_t f = 0; f < s->frameCount; ++f)
        if (!FrameBitmap(s, f)) {
            RunnerConsole->Print("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
    const int32_t w = s->width, h = s->height, frames = s->frameCount;
    std::vector<uint32_t> strip(size_t(w) * size_t(frames) * size_t(h), 0xFF000000u);
    for (int32_t f = 0; f < frames; ++f) {
        const CBitmap32& b = *s->bitmaps[f];
        for (int32_t y = 0; y < h && y < b.height; ++y)
            std::memcpy(&strip[size_t(y) * size_t(w) * size_t(frames) + size_t(f) * size_t(w)],
                        &b.pixels[size_t(y) * size_t(b.width)], size_t(w < b.width ? w : b.width) * 4);
    }
    const std::vector<uint8_t> bytes = Rgba(strip.data(), strip.size());
    write_png_file(file, bytes.data(), w * frames, h);
}

// ---- Prefetch and flush ---------------------------------------------------------------

BackendTexture* TextureOfValue(int64_t value)
{
    if (value == -1) return nullptr;
    int32_t id = int32_t(value);
    if (!Texture_IsValid(id)) {
        const auto* entry = reinterpret_cast<const TPageEntry*>(intptr_t(value));
        id = entry ? entry->textureId : -1;
    }
    return Texture_IsValid(id) ? Texture_GetHandle(id) : nullptr;
}

void TextureAction(BackendTexture* t, bool prefetch)
{
    if (!t) return;
    if (prefetch) BackendTexture_Prefetch(t);
    else BackendTexture_Flush(t);
}

// 0 done (also for a missing sprite), -1 for a vector sprite.
int SpriteTextures(const char* name, int32_t index, bool prefetch, const char* suffix)
{
    CSprite* s = Sprite_FromIndex(index);
    if (!s) {
        RunnerConsole->Print("%s%s: Sprite id %d not found\n", name, suffix, index);
        return 0;
    }
    if (s->kind == SPRITE_VECTOR) {
        RunnerConsole->Print("%s%s: not supported for vector sprites (sprite id %d)\n", name, suffix, index);
        return -1;
    }
    for (int32_t f = 0; f < s->frameCount; ++f) TextureAction(TextureOfValue(s->GetFrameTexture(f)), prefetch);
    return 0;
}

void F_SpritePrefetch(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, SpriteTextures("sprite_prefetch", VTGI32(a, 0), true, ""));
}
void F_SpriteFlush(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, SpriteTextures("sprite_flush", VTGI32(a, 0), false, ""));
}

int BackgroundTexture(const char* name, int32_t index)
{
    CBackgroundImage* b = Background_FromIndex(index);
    if (!b) {
        RunnerConsole->Print("%s: Background id %d not found\n", name, index);
        return 0;
    }
    TextureAction(TextureOfValue(b->GetTextureRef()), true);
    return 0;
}

// The elements of a one-row array, or null after the line that says why.
const RValueArrayRow* MultiRow(const char* name, const RValue* value)
{
    if (Value_Kind(value) != VALUE_ARRAY || !value->arr) {
        RunnerConsole->Print("%s: parameter should be array of sprite indices\n", name);
        return nullptr;
    }
    if (value->arr->rowCount != 1) {
        RunnerConsole->Print("%s: array parameter invalid\n", name);
        return nullptr;
    }
    return &value->arr->rows[0];
}

template <class Each>
void Multi(RValue& r, const char* name, const RValue* value, Each each)
{
    SetReal(r, -1.0);
    const RValueArrayRow* row = MultiRow(name, value);
    if (!row) return;
    for (int32_t i = 0; i < row->length; ++i) {
        const RValue& e = row->items[i];
        if (Value_Kind(&e) != VALUE_REAL) {
            RunnerConsole->Print("%s: array entry %d has wrong type\n", name, i);
            continue;
        }
        if (each(int32_t(e.real)) < 0) return;
    }
    SetReal(r, 0.0);
}

void F_SpritePrefetchMulti(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Multi(r, "sprite_prefetch_multi", &a[0],
          [](int32_t i) { return SpriteTextures("sprite_prefetch", i, true, "_multi"); });
}
void F_SpriteFlushMulti(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Multi(r, "sprite_flush_multi", &a[0], [](int32_t i) { return SpriteTextures("sprite_flush", i, false, "_multi"); });
}
void F_BackgroundPrefetch(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, BackgroundTexture("background_prefetch", VTGI32(a, 0)));
}
void F_BackgroundPrefetchMulti(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Multi(r, "background_prefetch_multi", &a[0],
          [](int32_t i) { return BackgroundTexture("background_prefetch_multi", i); });
}

// ---- Backgrounds ----------------------------------------------------------------------

void F_BackgroundExists(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, Background_IsValid(VTGI32(a, 0)));
}
void F_BackgroundName(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetText(r, Background_GetName(VTGI32(a, 0)));
}

template <class Field>
void BackgroundQuery(RValue& r, RValue* a, Field field)
{
    const CBackgroundImage* b = Background_FromIndex(VTGI32(a, 0));
    SetReal(r, b ? double(field(*b)) : -1.0);
}
void F_BackgroundGetWidth(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundQuery(r, a, [](const CBackgroundImage& b) { return b.width; });
}
void F_BackgroundGetHeight(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundQuery(r, a, [](const CBackgroundImage& b) { return b.height; });
}
void F_BackgroundGetTransparent(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundQuery(r, a, [](const CBackgroundImage& b) { return b.transparent ? 1 : 0; });
}
void F_BackgroundGetSmooth(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundQuery(r, a, [](const CBackgroundImage& b) { return b.smooth ? 1 : 0; });
}
void F_BackgroundGetPreload(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundQuery(r, a, [](const CBackgroundImage& b) { return b.preload ? 1 : 0; });
}

// Fills a background with a block of device-order pixels (not freed).
void F_BackgroundSetAlphaFromBackground(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CBackgroundImage* to = Background_FromIndex(VTGI32(a, 0));
    CBackgroundImage* from = Background_FromIndex(VTGI32(a, 1));
    if (to && from) to->SetAlphaFrom(*from);
}

void F_BackgroundCreateColour(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t w = VTGI32(a, 0), h = VTGI32(a, 1);
    const uint32_t colour = VTGU32(a, 2);
    const bool preload = argc == 4 ? Flag(a, 3) : true;
    const int32_t index = Background_CreateBlank();
    SetReal(r, index);
    Background_FromIndex(index)->FillColour(w, h, colour, preload);
}

void F_BackgroundCreateGradient(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t w = VTGI32(a, 0), h = VTGI32(a, 1);
    const bool preload = argc == 6 ? Flag(a, 5) : true;
    const int32_t index = Background_CreateBlank();
    SetReal(r, index);
    Background_FromIndex(index)->FillGradient(w, h, VTGU32(a, 2), VTGU32(a, 3), VTGI32(a, 4), preload);
}

void F_BackgroundCreateFromScreen(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t index = Background_CreateBlank();
    SetReal(r, index);
    if (argc != 6 && argc != 7) return;
    TBitmap* image = Screen_GrabBitmap(VTGI32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3));
    if (!image) return;
    if (argc == 6)
        Background_FromIndex(index)->SetFromBitmap(image, Flag(a, 4), Flag(a, 5), false, !Flag(a, 4));
    else
        Background_FromIndex(index)->SetFromBitmap(image, Flag(a, 4), Flag(a, 5), Flag(a, 6), false);
    delete image;
}

void F_BackgroundCreateFromSurface(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t index = Background_CreateBlank();
    SetReal(r, index);
    TBitmap* image = Surface_GrabBitmap(VTGI32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3), VTGI32(a, 4));
    if (!image) return;
    const bool transparent = Flag(a, 5);
    const bool preload = argc == 8 ? Flag(a, 7) : true;
    Background_FromIndex(index)->SetFromBitmap(image, transparent, Flag(a, 6), preload, !transparent);
    delete image;
}

void F_BackgroundAdd(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const bool preload = argc == 4 ? Flag(a, 3) : true;
    SetReal(r, Background_CreateFromFile(VTGS(a, 0), Flag(a, 1), Flag(a, 2), preload));
}

void F_BackgroundReplace(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const char* file = VTGS(a, 1);
    const bool removeBack = Flag(a, 2), smooth = Flag(a, 3);
    const bool preload = argc == 5 ? Flag(a, 4) : true;
    if (!Background_FromIndex(index)) {
        Error_ReportRuntime("Trying to replace non-existing background.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Background_ReplaceFromFile(index, file, removeBack, smooth, preload) ? 1.0 : 0.0);
}

void F_BackgroundDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!Background_IsValid(index)) {
        Error_ReportRuntime("Trying to delete non-existing background.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Background_Remove(index) ? 1.0 : 0.0);
}

void F_BackgroundDuplicate(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!Background_IsValid(index)) {
        Error_ReportRuntime("Trying to duplicate non-existing background.", false);
        SetReal(r, -1.0);
        return;
    }
    SetReal(r, Background_Clone(index));
}

// An empty destination slot inside the table gets a background of its own first.
void F_BackgroundAssign(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t to = VTGI32(a, 0), from = VTGI32(a, 1);
    if (!Background_CopyInto(to, from)) Error_ReportRuntime("Error assigning a background.", false);
}

void F_BackgroundSave(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CBackgroundImage* b = Background_FromIndex(VTGI32(a, 0));
    const char* file = VTGS(a, 1);
    if (!b || !file) {
        Error_ReportRuntime("Trying to save non-existing background bitmap.", false);
        return;
    }
    if (!b->bitmap || !b->bitmap->valid) {
        RunnerConsole->Print("background_save() failed - no bitmap data available\n");
        return;
    }
    CBitmap32 image = *b->bitmap;
    if (image.width != b->width || image.height != b->height) image.Resize(b->width, b->height);
    const std::vector<uint8_t> bytes = Rgba(image.pixels, size_t(image.width) * size_t(image.height));
    write_png_file(file, bytes.data(), image.width, image.height);
}

}  // namespace

void Sprite_RefreshInstances(int32_t sprite)
{
    CRoomData* room = ActiveRoom;
    if (!room) return;
    // An instance whose mask is the sprite takes its box from it as well:
    // left out, it would keep the old box until it next moved.
    for (CInstance* list : {room->activeHead, room->deactivatedHead})
        for (CInstance* i = list; i; i = i->roomNext)
            if (i->sprite_index == sprite || i->mask_index == sprite) {
                i->bboxDirty = 1;
                CollisionTree_QueueUpdate(i);
            }
}

namespace {

const BuiltinRow kRows[] = {
    {"sprite_name", F_SpriteName, 1, 0},
    {"sprite_exists", F_SpriteExists, 1, 0},
    {"sprite_get_name", F_SpriteName, 1, 0},
    {"sprite_get_number", F_SpriteGetNumber, 1, 0},
    {"sprite_get_width", F_SpriteGetWidth, 1, 0},
    {"sprite_get_height", F_SpriteGetHeight, 1, 0},
    {"sprite_get_transparent", F_SpriteGetTransparent, 1, 0},
    {"sprite_get_smooth", F_SpriteGetSmooth, 1, 0},
    {"sprite_get_preload", F_SpriteGetPreload, 1, 0},
    {"sprite_get_xoffset", F_SpriteGetXOffset, 1, 0},
    {"sprite_get_yoffset", F_SpriteGetYOffset, 1, 0},
    {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1, 0},
    {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1, 0},
    {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1, 0},
    {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1, 0},
    {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1, 0},
    {"sprite_get_precise", F_SpriteGetPrecise, 1, 0},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, 0},
    {"sprite_set_cache_size", F_ReturnZero, 2, 0},
    {"sprite_set_cache_size_ext", F_ReturnZero, 3, 0},
    {"font_set_cache_size", F_ReturnZero, 2, 0},
    {"sprite_get_tpe", F_ReturnZero, 2, 0},
    {"sprite_set_offset", F_SpriteSetOffset, 3, 1},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, 1},
    {"sprite_set_bbox", F_SpriteSetBBox, 5, 1},
    {"sprite_set_precise", F_SpriteSetPrecise, 2, 1},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, 1},
    {"sprite_add", F_SpriteAdd, 6, 1},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, 1},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, 1},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, 1},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, 1},
    {"sprite_replace", F_SpriteReplace, 7, 1},
    {"sprite_add_alpha", F_SpriteAddAlpha, 6, 1},
    {"sprite_replace_alpha", F_SpriteReplaceAlpha, 7, 1},
    {"sprite_add_sprite", F_Unsupported, 1, 1},
    {"sprite_replace_sprite", F_Unsupported, 2, 1},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, 1},
    {"sprite_delete", F_SpriteDelete, 1, 1},
    {"sprite_duplicate", F_SpriteDuplicate, 1, 1},
    {"sprite_assign", F_SpriteAssign, 2, 1},
    {"sprite_merge", F_SpriteMerge, 2, 1},
    {"sprite_save", F_SpriteSave, 3, 1},
    {"sprite_prefetch", F_SpritePrefetch, 1, 1},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, 1},
    {"sprite_flush", F_SpriteFlush, 1, 1},
    {"sprite_flush_multi", F_SpriteFlushMulti, 1, 1},
    {"sprite_set_speed", F_SpriteSetSpeed, 3, 1},
    {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, 1},
    {"sprite_get_speed", F_SpriteGetSpeed, 1, 1},
    {"background_name", F_BackgroundName, 1, 0},
    {"background_exists", F_BackgroundExists, 1, 0},
    {"background_get_name", F_BackgroundName, 1, 0},
    {"background_get_width", F_BackgroundGetWidth, 1, 0},
    {"background_get_height", F_BackgroundGetHeight, 1, 0},
    {"background_get_transparent", F_BackgroundGetTransparent, 1, 0},
    {"background_get_smooth", F_BackgroundGetSmooth, 1, 0},
    {"background_get_preload", F_BackgroundGetPreload, 1, 0},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, 1},
    {"background_create_color", F_BackgroundCreateColour, 3, 1},
    {"background_create_colour", F_BackgroundCreateColour, 3, 1},
    {"background_replace", F_BackgroundReplace, 4, 1},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, 1},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, 1},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, 1},
    {"background_add", F_BackgroundAdd, 3, 1},
    {"background_add_alpha", F_BackgroundAddAlpha, 2, 1},
    {"background_replace_alpha", F_BackgroundReplaceAlpha, 3, 1},
    {"background_add_background", F_Unsupported, 1, 1},
    {"background_replace_background", F_Unsupported, 2, 1},
    {"background_delete", F_BackgroundDelete, 1, 1},
    {"background_duplicate", F_BackgroundDuplicate, 1, 1},
    {"background_assign", F_BackgroundAssign, 2, 1},
    {"background_save", F_BackgroundSave, 2, 1},
    {"background_prefetch", F_BackgroundPrefetch, 1, 1},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, 1},
    {"background_flush", F_BackgroundPrefetch, 1, 1},
    {"background_flush_multi", F_BackgroundPrefetchMulti, 1, 1},
};

// The older headers register the creation built-ins with their longer
// argument lists; the entries are the same and pick their form by the count
// actually passed.
const BuiltinRow kOlderHeaderRows[] = {
    {"sprite_add", F_SpriteAdd, 8, 1},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 10, 1},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 5, 1},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 11, 1},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 6, 1},
    {"sprite_replace", F_SpriteReplace, 9, 1},
    {"background_create_color", F_BackgroundCreateColour, 4, 1},
    {"background_create_colour", F_BackgroundCreateColour, 4, 1},
    {"background_replace", F_BackgroundReplace, 5, 1},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 7, 1},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 8, 1},
    {"background_create_gradient", F_BackgroundCreateGradient, 6, 1},
    {"background_add", F_BackgroundAdd, 4, 1},
};

}  // namespace

BuiltinRowSet ResourceSpriteBuiltins_Rows() { return BuiltinRows_Of(kRows); }
BuiltinRowSet ResourceSpriteBuiltins_OlderHeaderRows() { return BuiltinRows_Of(kOlderHeaderRows); }
