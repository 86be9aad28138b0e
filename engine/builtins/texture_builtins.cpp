// Texture, texture-state and UV built-ins of the Graphic group. A texture
// value is a texture id or a reference to a texture-page entry.
#include <cmath>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/gpu_state.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/world/instance.h"

namespace {

constexpr int32_t kVectorSprite = 1, kSkeletonSprite = 2;

void SetReal(RValue& result, double d) { result = Value_Real(d); }

// -1 and 0..the number of texture ids are ids; any other value names a
// texture-page entry, followed only where TPageEntry_FromValue finds one.
bool IsIdValue(intptr_t value) { return value >= -1 && value <= Texture_GetCount(); }

const TPageEntry* EntryOf(intptr_t value) { return IsIdValue(value) ? nullptr : TPageEntry_FromValue(value); }

// The texture id a value stands for: an entry stands for its page, so a
// 64-bit reference is never cut down to an unrelated id; a value that is
// neither stands for none.
int32_t TextureIdOf(intptr_t value)
{
    if (IsIdValue(value)) return int32_t(value);
    const TPageEntry* e = EntryOf(value);
    return e ? e->textureId : -1;
}

void ResultPointer(RValue& result, int64_t reference)
{
    result = Value_Pointer(reinterpret_cast<void*>(intptr_t(reference)));
}

// The UV array of a texture value: the entry's rectangle on its page, its
// crop offsets and the share of the full image it covers.
void ResultUvs(RValue& result, intptr_t value, int32_t count)
{
    double uv[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    if (const TPageEntry* e = EntryOf(value)) {
        BackendTexture* page = Texture_GetHandle(e->textureId);
        // An entry whose page has no texture has no size to measure it by
        // (reading one would fault): its rectangle stays the whole of 0..1.
        // A page of no width or height is measured as any other, by 1 / 0.
        if (page) {
            float invW = 1.0f / float(page->width), invH = 1.0f / float(page->height);
            uv[0] = e->sourceX * invW;
            uv[1] = e->sourceY * invH;
            uv[2] = (e->sourceX + e->targetWidth) * invW;
            uv[3] = (e->sourceY + e->targetHeight) * invH;
        }
        uv[4] = e->targetX;
        uv[5] = e->targetY;
        // A frame 0 pixels wide or high has a share of 0 / 0: not a number.
        uv[6] = double(e->sourceWidth) / double(e->fullWidth);
        uv[7] = double(e->sourceHeight) / double(e->fullHeight);
    }
    Graphic_ResultRealArray(result, uv, count);
}

// The asset the first argument names, or null with the error reported.
template <typename T, bool (*Valid)(int32_t), T* (*From)(int32_t)>
T* AssetArg(RValue* a, const char* missing)
{
    int32_t index = VTGI32(a, 0);
    if (Valid(index)) return From(index);
    Error_ReportRuntime(missing, false);
    return nullptr;
}

CSprite* SpriteArg(RValue* a)
{
    return AssetArg<CSprite, Sprite_IsValid, Sprite_FromIndex>(a, "Trying to get texture from non-existing sprite.");
}

CBackgroundImage* BackgroundArg(RValue* a)
{
    return AssetArg<CBackgroundImage, Background_IsValid, Background_FromIndex>(
        a, "Trying to get texture from non-existing background.");
}

CFontKW* FontArg(RValue* a)
{
    return AssetArg<CFontKW, Font_IsValid, Font_FromIndex>(a, "trying to get texture from non-existing font");
}

void SpriteUvs(RValue& result, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = Graphic_SubImage(self, a);
    CSprite* s = SpriteArg(a);
    if (!s) return;
    if (s->kind == kVectorSprite || s->kind == kSkeletonSprite) {
        Error_ReportRuntime("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    ResultUvs(result, intptr_t(s->GetFrameTexture(frame)), 8);
}

void BackgroundUvs(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    CBackgroundImage* b = BackgroundArg(a);
    if (!b) return;
    ResultUvs(result, intptr_t(b->GetTextureRef()), 8);
}

void FontUvs(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    CFontKW* f = FontArg(a);
    if (!f) return;
    ResultUvs(result, intptr_t(f->GetTextureRef()), 4);
}

void SpriteTexture(RValue& result, CInstance* self, CInstance*, int, RValue* a)
{
    int32_t frame = Graphic_SubImage(self, a);
    CSprite* s = SpriteArg(a);
    if (!s) return;
    if (s->kind == kVectorSprite || s->kind == kSkeletonSprite) {
        SetReal(result, -1);
        Error_ReportRuntime(s->kind == kVectorSprite ? "sprite_get_texture: not supported for vector sprites"
                                                     : "sprite_get_texture: not supported for skeleton based sprites",
                            false);
        return;
    }
    ResultPointer(result, s->GetFrameTexture(frame));
}

void BackgroundTexture(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    CBackgroundImage* b = BackgroundArg(a);
    if (!b) return;
    ResultPointer(result, b->GetTextureRef());
}

void FontTexture(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    CFontKW* f = FontArg(a);
    if (!f) return;
    ResultPointer(result, f->GetTextureRef());
}

void Exists(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    // The value is taken for a texture id as it is: an entry of a page is no id.
    const intptr_t value = Arg_GetPointer(a, 0);
    SetReal(result, IsIdValue(value) && Texture_IsValid(int32_t(value)) ? 1 : 0);
}
void Interpolation(RValue&, CInstance*, CInstance*, int, RValue* a) { TexFilter_SetAll(VTGB(a, 0)); }
void InterpolationExt(RValue&, CInstance*, CInstance*, int, RValue* a) { TexFilter_SetStage(VTGI32(a, 0), VTGB(a, 1)); }
void Blending(RValue&, CInstance*, CInstance*, int, RValue* a) { TexBlend_SetStage0(VTGB(a, 0)); }
void Repeat(RValue&, CInstance*, CInstance*, int, RValue* a) { TexRepeat_SetAll(VTGB(a, 0)); }
void RepeatExt(RValue&, CInstance*, CInstance*, int, RValue* a) { TexRepeat_SetStage(VTGI32(a, 0), VTGB(a, 1)); }
// Mend: the value is a texture id only when it is one. A page entry's 64-bit
// reference, or a number past 32 bits, cut down to 32 bits could name an
// unrelated texture; as no id it answers 1.0, as any id not in use does.
void GetWidth(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    intptr_t value = Arg_GetPointer(a, 0);
    SetReal(result, IsIdValue(value) ? Texture_GetWidthRatio(int32_t(value)) : 1.0);
}
void GetHeight(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    intptr_t value = Arg_GetPointer(a, 0);
    SetReal(result, IsIdValue(value) ? Texture_GetHeightRatio(int32_t(value)) : 1.0);
}
void Preload(RValue&, CInstance*, CInstance*, int, RValue* a) { Texture_Preload(TextureIdOf(Arg_GetPointer(a, 0))); }
void Priority(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Texture_SetPriority(TextureIdOf(Arg_GetPointer(a, 0)), VTGI32(a, 1));
}
void GlobalScale(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    int32_t scale = VTGI32(a, 0);
    if (scale <= 0 || (scale & (scale - 1)) != 0) {
        // The error ends the game; where a report hook lets it go on, the bad
        // scale is not kept (pages decoded later would be divided by it).
        Error_Runtime("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    TextureScale = scale;
}
void TextureUvs(RValue& result, CInstance*, CInstance*, int, RValue* a) { ResultUvs(result, Arg_GetPointer(a, 0), 8); }

const BuiltinRow kRows[] = {
    {"sprite_get_uvs", SpriteUvs, 2, 0},
    {"background_get_uvs", BackgroundUvs, 2, 0},
    {"font_get_uvs", FontUvs, 2, 0},
    {"sprite_get_texture", SpriteTexture, 2, 0},
    {"background_get_texture", BackgroundTexture, 1, 0},
    {"font_get_texture", FontTexture, 1, 0},
    {"texture_exists", Exists, 1, 0},
    {"texture_set_interpolation", Interpolation, 1, 0},
    {"texture_set_interpolation_ext", InterpolationExt, 2, 0},
    {"texture_set_blending", Blending, 1, 0},
    {"texture_set_repeat", Repeat, 1, 0},
    {"texture_set_repeat_ext", RepeatExt, 2, 0},
    {"texture_get_width", GetWidth, 1, 0},
    {"texture_get_height", GetHeight, 1, 0},
    {"texture_preload", Preload, 1, 0},
    {"texture_set_priority", Priority, 2, 0},
    {"texture_global_scale", GlobalScale, 1, 0},
    {"texture_get_uvs", TextureUvs, 1, 0},
};

}  // namespace

BuiltinRowSet TextureBuiltins_Rows() { return BuiltinRows_Of(kRows); }
