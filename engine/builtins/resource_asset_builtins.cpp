#include <cstdint>

#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/base/console.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/neighbour_services.h"

namespace {

// The glyph-cache texture size for fonts added from files afterwards.
int32_t FontDynamicTextureSize = 1024;

void SetReal(RValue& result, double d) { result = Value_Real(d); }
void SetText(RValue& result, const char* text)
{
    Value_Clear(&result);
    Value_SetString(&result, text ? text : "");
}

// ---- Sounds ---------------------------------------------------------------------------

void F_SoundExists(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t id = VTGI32(a, 0);
    SetReal(r, (Audio_SystemIsNew() ? Audio_SoundExists(id) : Sound_Exists(id)) ? 1.0 : 0.0);
}

void F_SoundName(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t id = VTGI32(a, 0);
    SetText(r, Audio_SystemIsNew() ? Audio_GetName(id) : Sound_GetName(id));
}

// The legacy record's kind and preload flag are not kept by this build's
// legacy sounds: every sound answers as a missing one.
void F_SoundGetKind(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, -1.0); }
void F_SoundGetPreload(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, 0.0); }

// Discard, restore, add and replace change nothing in the new audio system
// (this game's), and the legacy system here loads sounds only from the
// archive: the result stays unset.
void F_SoundNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_SoundDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (Audio_SystemIsNew()) return;
    if (!Sound_Exists(VTGI32(a, 0))) {
        Error_ReportRuntime("Trying to delete non-existing sound.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, 0.0);
}

// ---- Fonts ----------------------------------------------------------------------------

void F_FontExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, Font_IsValid(VTGI32(a, 0))); }
void F_FontName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, Font_GetName(VTGI32(a, 0))); }

void F_FontGetFontName(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const CFontKW* f = Font_FromIndex(VTGI32(a, 0));
    SetText(r, f ? f->name : "");
}

template <class Field>
void FontQuery(RValue& r, RValue* a, double missing, Field field)
{
    const CFontKW* f = Font_FromIndex(VTGI32(a, 0));
    SetReal(r, f ? double(field(*f)) : missing);
}
void F_FontGetSize(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    FontQuery(r, a, 0, [](const CFontKW& f) { return f.size; });
}
void F_FontGetBold(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    FontQuery(r, a, 0, [](const CFontKW& f) { return f.bold ? 1 : 0; });
}
void F_FontGetItalic(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    FontQuery(r, a, 0, [](const CFontKW& f) { return f.italic ? 1 : 0; });
}
void F_FontGetFirst(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    FontQuery(r, a, -1, [](const CFontKW& f) { return f.first; });
}
void F_FontGetLast(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    FontQuery(r, a, -1, [](const CFontKW& f) { return f.last; });
}

void F_FontAdd(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const char* file = VTGS(a, 0);
    SetReal(r, file ? Font_CreateFromFile(file, VTGI32(a, 1), VTGB(a, 2), VTGB(a, 3), VTGI32(a, 4), VTGI32(a, 5))
                    : -1.0);
}

// Fonts made from sprites: the _ext forms take their characters as text.
void F_FontAddSprite(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, -1.0);
    if (!Sprite_IsValid(VTGI32(a, 0))) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        return;
    }
    SetReal(r, Font_CreateFromSprite(VTGI32(a, 0), VTGI32(a, 1), VTGB(a, 2), VTGI32(a, 3)));
}

void F_FontAddSpriteExt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, -1.0);
    if (!Sprite_IsValid(VTGI32(a, 0))) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        return;
    }
    const char* text = VTGS(a, 1);
    SetReal(r, Font_CreateFromSpriteExt(VTGI32(a, 0), text ? text : "", VTGB(a, 2), VTGI32(a, 3)));
}

// The checks shared by both replace forms; true when the call may go on.
bool FontReplaceAllowed(RValue* a)
{
    if (!Font_IsValid(VTGI32(a, 0))) Error_ReportRuntime("Trying to replace non-existing font.", false);
    if (!Sprite_IsValid(VTGI32(a, 1))) {
        Error_ReportRuntime("Trying to replace font from non-existing sprite.", false);
        return false;
    }
    return true;
}

void F_FontReplaceSprite(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, 0.0);
    if (FontReplaceAllowed(a))
        SetReal(r, Font_ReplaceFromSprite(VTGI32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGB(a, 3), VTGI32(a, 4)) ? 1 : 0);
}

void F_FontReplaceSpriteExt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, 0.0);
    if (!FontReplaceAllowed(a)) return;
    const char* text = VTGS(a, 2);
    SetReal(r, Font_ReplaceFromSpriteExt(VTGI32(a, 0), VTGI32(a, 1), text ? text : "", VTGB(a, 3), VTGI32(a, 4)) ? 1
                                                                                                                  : 0);
}

void F_FontDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!Font_IsValid(index)) {
        Error_ReportRuntime("Trying to delete non-existing font.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Font_Remove(index) ? 1.0 : 0.0);
}

void F_FontSetDynamicTextureSize(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    FontDynamicTextureSize = VTGI32(a, 0);
}
void F_FontGetDynamicTextureSize(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    SetReal(r, FontDynamicTextureSize);
}

// ---- Paths ----------------------------------------------------------------------------
// The path records belong to the path assets; until they land, a path is
// known only by its length and its points along the way (both answer "no
// path" today), so every query gives the missing path's answer and every
// change does nothing.

bool PathExists(int32_t path) { return Path_GetLength(path) >= 0.0; }

void F_PathExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, PathExists(VTGI32(a, 0))); }

void F_PathName(RValue& r, CInstance*, CInstance*, int, RValue*) { SetText(r, "<undefined>"); }

void F_PathGetLength(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const double length = Path_GetLength(VTGI32(a, 0));
    SetReal(r, length >= 0.0 ? double(float(length)) : -1.0);
}

void F_PathMinusOne(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, -1.0); }
void F_PathZero(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, 0.0); }

template <int Which>
void F_PathAt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    double x, y, speed;
    if (!Path_PositionAt(VTGI32(a, 0), VTGF(a, 1), &x, &y, &speed)) {
        SetReal(r, -1.0);
        return;
    }
    const double values[3] = {x, y, speed};
    SetReal(r, double(float(values[Which])));
}

void F_PathNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_PathDuplicate(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (!PathExists(VTGI32(a, 0))) Error_ReportRuntime("Trying to duplicate non-existing path.", false);
    SetReal(r, 0.0);
}

void F_PathAssign(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!PathExists(VTGI32(a, 0)) || !PathExists(VTGI32(a, 1))) Error_ReportRuntime("Error assigning a path.", false);
}

void F_PathAppend(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!PathExists(VTGI32(a, 0))) Error_ReportRuntime("Appending to non-existing path.", false);
    else if (!PathExists(VTGI32(a, 1))) Error_ReportRuntime("Appending a non-existing path.", false);
}

void F_PathDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (!PathExists(VTGI32(a, 0))) Error_ReportRuntime("Trying to delete non-existing path.", false);
    SetReal(r, 0.0);
}

// path_add: no path table to append to yet; the result says no path was made.
void F_PathAdd(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, -1.0); }

// ---- Time lines -----------------------------------------------------------------------

bool TimeLineExists(int32_t index) { return TimeLine_GetName(index) != nullptr; }

void F_TimeLineExists(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, TimeLineExists(VTGI32(a, 0)));
}

void F_TimeLineName(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const char* name = TimeLine_GetName(VTGI32(a, 0));
    SetText(r, name ? name : "<undefined>");
}

void F_TimeLineAdd(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, -1.0); }

void F_TimeLineDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (!TimeLineExists(VTGI32(a, 0))) Error_ReportRuntime("Trying to delete non-existing timeline.", false);
    SetReal(r, 0.0);
}

void F_TimeLineMomentAdd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    RunnerConsole->Print("timeline_moment_add :: deprecated function\n");
}

void F_TimeLineNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_TimeLineSize(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, -1.0); }

const BuiltinRow kRows[] = {
    {"sound_name", F_SoundName, 1, 0},
    {"sound_exists", F_SoundExists, 1, 0},
    {"sound_get_name", F_SoundName, 1, 0},
    {"sound_get_kind", F_SoundGetKind, 1, 0},
    {"sound_get_preload", F_SoundGetPreload, 1, 0},
    {"sound_discard", F_SoundNothing, 1, 0},
    {"sound_restore", F_SoundNothing, 1, 0},
    {"sound_add", F_SoundNothing, 3, 1},
    {"sound_replace", F_SoundNothing, 4, 1},
    {"sound_delete", F_SoundDelete, 1, 1},
    {"audio_delete", F_SoundDelete, 1, 1},
    {"font_name", F_FontName, 1, 0},
    {"font_exists", F_FontExists, 1, 0},
    {"font_get_name", F_FontName, 1, 0},
    {"font_get_fontname", F_FontGetFontName, 1, 0},
    {"font_get_size", F_FontGetSize, 1, 0},
    {"font_get_bold", F_FontGetBold, 1, 0},
    {"font_get_italic", F_FontGetItalic, 1, 0},
    {"font_get_first", F_FontGetFirst, 1, 0},
    {"font_get_last", F_FontGetLast, 1, 0},
    {"font_add", F_FontAdd, 6, 1},
    {"font_add_sprite", F_FontAddSprite, 4, 1},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, 1},
    {"font_replace_sprite", F_FontReplaceSprite, 5, 1},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, 1},
    {"font_delete", F_FontDelete, 1, 1},
    {"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, 1},
    {"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, 1},
    {"path_name", F_PathName, 1, 0},
    {"path_exists", F_PathExists, 1, 0},
    {"path_get_name", F_PathName, 1, 0},
    {"path_get_length", F_PathGetLength, 1, 0},
    {"path_get_time", F_PathMinusOne, 2, 0},
    {"path_get_kind", F_PathMinusOne, 1, 0},
    {"path_get_closed", F_PathZero, 1, 0},
    {"path_get_precision", F_PathMinusOne, 1, 0},
    {"path_get_number", F_PathMinusOne, 1, 0},
    {"path_get_point_x", F_PathMinusOne, 2, 0},
    {"path_get_point_y", F_PathMinusOne, 2, 0},
    {"path_get_point_speed", F_PathMinusOne, 2, 0},
    {"path_get_x", F_PathAt<0>, 2, 0},
    {"path_get_y", F_PathAt<1>, 2, 0},
    {"path_get_speed", F_PathAt<2>, 2, 0},
    {"path_set_kind", F_PathNothing, 2, 1},
    {"path_set_closed", F_PathNothing, 2, 1},
    {"path_set_precision", F_PathNothing, 2, 1},
    {"path_add", F_PathAdd, 0, 1},
    {"path_duplicate", F_PathDuplicate, 1, 1},
    {"path_assign", F_PathAssign, 2, 1},
    {"path_append", F_PathAppend, 2, 1},
    {"path_delete", F_PathDelete, 1, 1},
    {"path_add_point", F_PathNothing, 4, 1},
    {"path_insert_point", F_PathNothing, 5, 1},
    {"path_change_point", F_PathNothing, 5, 1},
    {"path_delete_point", F_PathNothing, 2, 1},
    {"path_clear_points", F_PathNothing, 1, 1},
    {"path_reverse", F_PathNothing, 1, 1},
    {"path_mirror", F_PathNothing, 1, 1},
    {"path_flip", F_PathNothing, 1, 1},
    {"path_rotate", F_PathNothing, 2, 1},
    {"path_rescale", F_PathNothing, 3, 1},
    {"path_shift", F_PathNothing, 3, 1},
    {"timeline_name", F_TimeLineName, 1, 0},
    {"timeline_exists", F_TimeLineExists, 1, 0},
    {"timeline_get_name", F_TimeLineName, 1, 0},
    {"timeline_add", F_TimeLineAdd, 0, 1},
    {"timeline_delete", F_TimeLineDelete, 1, 1},
    {"timeline_moment_clear", F_TimeLineNothing, 2, 1},
    {"timeline_clear", F_TimeLineNothing, 1, 1},
    {"timeline_moment_add", F_TimeLineMomentAdd, 3, 1},
    {"timeline_moment_add_script", F_TimeLineNothing, 3, 1},
    {"timeline_size", F_TimeLineSize, 1, 1},
    {"timeline_max_moment", F_TimeLineSize, 1, 1},
};

}  // namespace

BuiltinRowSet ResourceAssetBuiltins_Rows() { return BuiltinRows_Of(kRows); }
