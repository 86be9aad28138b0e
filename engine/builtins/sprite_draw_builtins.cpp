// Sprite and background drawing built-ins of the Graphic group: they resolve
// the sub-image, check the resource and hand the drawing to the sprite and
// background records.
#include <cmath>

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kVectorSprite = 1, kSkeletonSprite = 2;

float F(RValue* args, int i) { return VTGF(args, i); }
uint32_t C(RValue* args, int i) { return uint32_t(VTGI32(args, i)); }

float RoomWidth() { return ActiveRoom ? float(ActiveRoom->width) : 0.0f; }
float RoomHeight() { return ActiveRoom ? float(ActiveRoom->height) : 0.0f; }

// Sub-image first, then the sprite, as the rows read them; null (reported) when missing.
CSprite* CheckedSprite(CInstance* self, RValue* args, int32_t* frame)
{
    *frame = Graphic_SubImage(self, args);
    int32_t index = VTGI32(args, 0);
    if (!Sprite_IsValid(index)) {
        Error_ReportRuntime("Trying to draw non-existing sprite.", false);
        return nullptr;
    }
    return Sprite_FromIndex(index);
}

// Vector and skeletal sprites cannot be drawn in parts or on free corners.
bool KindSupported(const CSprite* sprite, const char* vectorMessage, const char* skeletonMessage)
{
    if (sprite->kind == kVectorSprite) {
        Error_ReportRuntime(vectorMessage, false);
        return false;
    }
    if (sprite->kind == kSkeletonSprite) {
        Error_ReportRuntime(skeletonMessage, false);
        return false;
    }
    return true;
}

void DrawSelf(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    // Mend: called with no instance there is no sprite, place or frame of
    // its own to read (they would be read through null): nothing is drawn.
    if (!self) return;
    CSprite* sprite = Sprite_IsValid(self->sprite_index) ? Sprite_FromIndex(self->sprite_index) : nullptr;
    if (!sprite) {
        Error_ReportRuntime("Trying to draw non-existing sprite.", false);
        return;
    }
    sprite->DrawTransformed(self->ImageFrame(), self->x, self->y, self->image_xscale,
                            self->image_yscale, self->image_angle, self->image_blend, self->image_alpha);
}

void Sprite(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    if (CSprite* s = CheckedSprite(self, a, &frame)) s->DrawAt(frame, F(a, 2), F(a, 3));
}

void SpriteExt(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    if (CSprite* s = CheckedSprite(self, a, &frame))
        s->DrawTransformed(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), C(a, 7), F(a, 8));
}

void SpritePos(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    int32_t frame = VTGI32(a, 1);
    CSprite* s = Sprite_FromIndex(VTGI32(a, 0));
    // This row skips the sprite check of the others and would use a missing
    // sprite as it is: report it as they do instead.
    if (!s) {
        Error_ReportRuntime("Trying to draw non-existing sprite.", false);
        return;
    }
    if (!KindSupported(s, "draw_sprite_pos: not supported for vector sprites",
                       "draw_sprite_pos: not supported for skeleton based sprites"))
        return;
    s->DrawCorners(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), uint32_t(-1),
                   F(a, 10));
}

void SpriteStretched(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    if (CSprite* s = CheckedSprite(self, a, &frame))
        s->DrawResized(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), kWhite, Draw_GetAlpha());
}

void SpriteStretchedExt(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    if (CSprite* s = CheckedSprite(self, a, &frame))
        s->DrawResized(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}

void SpritePart(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    CSprite* s = CheckedSprite(self, a, &frame);
    if (!s || !KindSupported(s, "draw_sprite_part: not supported for vector sprites",
                             "draw_sprite_part: not supported for skeleton based sprites"))
        return;
    s->DrawRegion(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}

void SpritePartExt(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    CSprite* s = CheckedSprite(self, a, &frame);
    if (!s || !KindSupported(s, "draw_sprite_part_ext: not supported for vector sprites",
                             "draw_sprite_part_ext: not supported for skeleton based sprites"))
        return;
    s->DrawRegion(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), C(a, 10), F(a, 11));
}

void SpriteGeneral(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    CSprite* s = CheckedSprite(self, a, &frame);
    if (!s || !KindSupported(s, "draw_sprite_general: not supported for vector sprites",
                             "draw_sprite_general: not supported for skeleton based sprites"))
        return;
    s->DrawRegionTransformed(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9),
                             F(a, 10), C(a, 11), C(a, 12), C(a, 13), C(a, 14), F(a, 15));
}

void SpriteTiled(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    if (CSprite* s = CheckedSprite(self, a, &frame))
        s->DrawRepeated(frame, F(a, 2), F(a, 3), 1.0f, 1.0f, true, true, 0.0f, 0.0f, RoomWidth(), RoomHeight(),
                        kWhite, Draw_GetAlpha());
}

void SpriteTiledExt(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = 0;
    if (CSprite* s = CheckedSprite(self, a, &frame))
        s->DrawRepeated(frame, F(a, 2), F(a, 3), F(a, 4), F(a, 5), true, true, 0.0f, 0.0f, RoomWidth(), RoomHeight(),
                        C(a, 6), F(a, 7));
}

// Backgrounds: in layers mode the index names a sprite, drawn with its frame 0.
struct BackgroundTarget {
    CBackgroundImage* background = nullptr;
    CSprite* sprite = nullptr;
    bool found() const { return background || sprite; }
};

BackgroundTarget FindBackground(int32_t index)
{
    BackgroundTarget t;
    if (LayersMode) t.sprite = Sprite_IsValid(index) ? Sprite_FromIndex(index) : nullptr;
    else t.background = Background_IsValid(index) ? Background_FromIndex(index) : nullptr;
    if (!t.found()) Error_ReportRuntime("Trying to draw non-existing background.", false);
    return t;
}

void Background(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundTarget t = FindBackground(VTGI32(a, 0));
    if (t.sprite) t.sprite->DrawAt(0, F(a, 1), F(a, 2));
    else if (t.background) t.background->DrawAt(F(a, 1), F(a, 2));
}

void BackgroundExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundTarget t = FindBackground(VTGI32(a, 0));
    if (t.sprite) t.sprite->DrawTransformed(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
    else if (t.background) t.background->DrawTransformed(F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}

void BackgroundStretchedWith(RValue* a, uint32_t colour, float alpha)
{
    BackgroundTarget t = FindBackground(VTGI32(a, 0));
    if (t.sprite) t.sprite->DrawResized(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), colour, alpha);
    else if (t.background) t.background->DrawResized(F(a, 1), F(a, 2), F(a, 3), F(a, 4), colour, alpha);
}
void BackgroundStretched(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundStretchedWith(a, kWhite, Draw_GetAlpha());
}
void BackgroundStretchedExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundStretchedWith(a, C(a, 5), F(a, 6));
}

void BackgroundPartWith(RValue* a, float xscale, float yscale, uint32_t colour, float alpha)
{
    BackgroundTarget t = FindBackground(VTGI32(a, 0));
    if (t.sprite)
        t.sprite->DrawRegion(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), xscale, yscale, colour, alpha);
    else if (t.background)
        t.background->DrawRegion(F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), xscale, yscale, colour, alpha);
}
void BackgroundPart(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundPartWith(a, 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
void BackgroundPartExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundPartWith(a, F(a, 7), F(a, 8), C(a, 9), F(a, 10));
}

void BackgroundGeneral(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundTarget t = FindBackground(VTGI32(a, 0));
    if (t.sprite)
        t.sprite->DrawRegionTransformed(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8),
                                        F(a, 9), C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
    else if (t.background)
        t.background->DrawRegionTransformed(F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8),
                                            F(a, 9), C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
}

void BackgroundTiledWith(RValue* a, float xscale, float yscale, uint32_t colour, float alpha)
{
    BackgroundTarget t = FindBackground(VTGI32(a, 0));
    if (t.sprite)
        t.sprite->DrawRepeated(0, F(a, 1), F(a, 2), xscale, yscale, true, true, 0.0f, 0.0f, RoomWidth(), RoomHeight(),
                               colour, alpha);
    else if (t.background)
        t.background->DrawRepeated(F(a, 1), F(a, 2), xscale, yscale, true, true, 0.0f, 0.0f, RoomWidth(),
                                   RoomHeight(), colour, alpha);
}
void BackgroundTiled(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundTiledWith(a, 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
void BackgroundTiledExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    BackgroundTiledWith(a, F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}

const BuiltinRow kRows[] = {
    {"draw_self", DrawSelf, 0, 0},
    {"draw_sprite", Sprite, 4, 0},
    {"draw_sprite_ext", SpriteExt, 9, 0},
    {"draw_sprite_pos", SpritePos, 11, 0},
    {"draw_sprite_stretched", SpriteStretched, 6, 0},
    {"draw_sprite_stretched_ext", SpriteStretchedExt, 8, 0},
    {"draw_sprite_part", SpritePart, 8, 0},
    {"draw_sprite_part_ext", SpritePartExt, 12, 0},
    {"draw_sprite_general", SpriteGeneral, 16, 0},
    {"draw_sprite_tiled", SpriteTiled, 4, 0},
    {"draw_sprite_tiled_ext", SpriteTiledExt, 8, 0},
    {"draw_background", Background, 3, 0},
    {"draw_background_ext", BackgroundExt, 8, 0},
    {"draw_background_stretched", BackgroundStretched, 5, 0},
    {"draw_background_stretched_ext", BackgroundStretchedExt, 7, 0},
    {"draw_background_part", BackgroundPart, 7, 0},
    {"draw_background_part_ext", BackgroundPartExt, 11, 0},
    {"draw_background_general", BackgroundGeneral, 15, 0},
    {"draw_background_tiled", BackgroundTiled, 3, 0},
    {"draw_background_tiled_ext", BackgroundTiledExt, 7, 0},
};

}  // namespace

int32_t Graphic_SubImage(CInstance* self, RValue* args)
{
    int32_t frame = VTGI32(args, 1);
    // Mend: with no caller there is no image_index to read (it would be read
    // through null): a negative sub-image is frame 0 then.
    if (frame < 0) frame = self ? self->ImageFrame() : 0;
    return frame;
}

BuiltinRowSet SpriteDrawBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void Graphic_DrawSpriteExt(CInstance* self, int32_t sprite, int32_t subimg, float x, float y, float xscale,
                           float yscale, float angle, int32_t colour, float alpha)
{
    // The direct entry truncates image_index toward zero; compiled scripts pass
    // sprite constants, and an index without a sprite draws nothing. With no
    // caller a negative sub-image is frame 0, as in the rows.
    if (subimg < 0) subimg = self ? Real_TruncateToInt32(double(self->image_index)) : 0;
    if (CSprite* s = Sprite_FromIndex(sprite)) s->DrawTransformed(subimg, x, y, xscale, yscale, angle, uint32_t(colour), alpha);
}
