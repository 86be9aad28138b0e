#include <cstdint>

#include "engine/assets/font.h"
#include "engine/assets/path.h"
#include "engine/assets/sprite.h"
#include "engine/assets/timeline.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/base/console.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"

namespace {

// The glyph-cache side a font added from a file gets when the size was never set.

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

// Kind and preload answer from the legacy table in both audio systems.
void F_SoundGetKind(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, LegacySound_GetKind(VTGI32(a, 0)));
}

void F_SoundGetPreload(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, LegacySound_GetPreload(VTGI32(a, 0)) ? 1.0 : 0.0);
}

// The rest change legacy sounds only; in the new audio system (this game's)
// they do nothing and leave the result unset.
void F_SoundDiscard(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!Audio_SystemIsNew()) LegacySound_Discard(VTGI32(a, 0));
}

void F_SoundRestore(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!Audio_SystemIsNew()) LegacySound_Restore(VTGI32(a, 0));
}

void F_SoundAdd(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (Audio_SystemIsNew()) return;
    SetReal(r, Sound_Add(VTGS(a, 0), VTGI32(a, 1), VTGB(a, 2)));
}

void F_SoundReplace(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (Audio_SystemIsNew()) return;
    const int32_t id = VTGI32(a, 0);
    const char* file = VTGS(a, 1);
    const int32_t kind = VTGI32(a, 2);
    const bool preload = VTGB(a, 3);
    const bool done = Sound_Exists(id) && Sound_Replace(id, file, kind, preload);
    SetReal(r, done ? 1.0 : 0.0);
}

void F_SoundDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (Audio_SystemIsNew()) return;
    const int32_t id = VTGI32(a, 0);
    if (!Sound_Exists(id)) {
        Error_ReportRuntime("Trying to delete non-existing sound.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Sound_Delete(id) ? 1.0 : 0.0);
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

// A file argument without text names no file: the font is made as for any
// file that is not found (the slot added, the name empty).
void F_FontAdd(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const char* file = VTGS(a, 0);
    SetReal(r, Font_CreateFromFile(file, VTGI32(a, 1), VTGB(a, 2), VTGB(a, 3), VTGI32(a, 4), VTGI32(a, 5)));
}

// Fonts made from sprites: the _ext forms take their characters as text.
// The arguments are converted before the sprite (and font) are looked up.
void F_FontAddSprite(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, -1.0);
    const int32_t sprite = VTGI32(a, 0), first = VTGI32(a, 1);
    const bool proportional = VTGB(a, 2);
    const int32_t separation = VTGI32(a, 3);
    if (!Sprite_IsValid(sprite)) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        return;
    }
    SetReal(r, Font_CreateFromSprite(sprite, first, proportional, separation));
}

void F_FontAddSpriteExt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, -1.0);
    const int32_t sprite = VTGI32(a, 0);
    const char* text = VTGS(a, 1);
    const bool proportional = VTGB(a, 2);
    const int32_t separation = VTGI32(a, 3);
    if (!Sprite_IsValid(sprite)) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        return;
    }
    SetReal(r, Font_CreateFromSpriteExt(sprite, text ? text : "", proportional, separation));
}

// The checks shared by both replace forms; true when the call may go on.
bool FontReplaceAllowed(int32_t font, int32_t sprite)
{
    if (!Font_IsValid(font)) Error_ReportRuntime("Trying to replace non-existing font.", false);
    if (!Sprite_IsValid(sprite)) {
        Error_ReportRuntime("Trying to replace font from non-existing sprite.", false);
        return false;
    }
    return true;
}

void F_FontReplaceSprite(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, 0.0);
    const int32_t font = VTGI32(a, 0), sprite = VTGI32(a, 1), first = VTGI32(a, 2);
    const bool proportional = VTGB(a, 3);
    const int32_t separation = VTGI32(a, 4);
    if (FontReplaceAllowed(font, sprite))
        SetReal(r, Font_ReplaceFromSprite(font, sprite, first, proportional, separation) ? 1 : 0);
}

void F_FontReplaceSpriteExt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, 0.0);
    const int32_t font = VTGI32(a, 0), sprite = VTGI32(a, 1);
    const char* text = VTGS(a, 2);
    const bool proportional = VTGB(a, 3);
    const int32_t separation = VTGI32(a, 4);
    if (FontReplaceAllowed(font, sprite))
        SetReal(r, Font_ReplaceFromSpriteExt(font, sprite, text ? text : "", proportional, separation) ? 1 : 0);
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
    // The same size as font_texture_page_size: the next glyph cache made uses it.
    GameValues.fontTexturePageSize = VTGI32(a, 0);
}
void F_FontGetDynamicTextureSize(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    // The stored size as set, 0 included: the next glyph cache is made at that
    // side as it is (see F_FontSetDynamicTextureSize).
    SetReal(r, GameValues.fontTexturePageSize);
}

// ---- Paths ----------------------------------------------------------------------------
// A missing path makes every change do nothing and every query give its
// missing answer; path reals come back as single-precision values. Each
// built-in converts all its arguments, in order, before it looks the path up,
// so that a wrong argument is reported for a missing path too.

CMotionPath* PathArg(RValue* a) { return Path_FromIndex(VTGI32(a, 0)); }

void F_PathExists(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetReal(r, Path_IsValid(VTGI32(a, 0))); }

void F_PathName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, Path_GetName(VTGI32(a, 0))); }

// path: the converted index.
template <class Query>
void PathQuery(RValue& r, int32_t path, double missing, Query query)
{
    const CMotionPath* p = Path_FromIndex(path);
    SetReal(r, p ? double(query(*p)) : missing);
}
template <class Query>
void PathQuery(RValue& r, RValue* a, double missing, Query query)
{
    PathQuery(r, VTGI32(a, 0), missing, query);
}

void F_PathGetLength(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    PathQuery(r, a, -1, [](const CMotionPath& p) { return p.GetLength(); });
}
void F_PathGetTime(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float position = VTGF(a, 1);
    PathQuery(r, path, -1, [position](const CMotionPath& p) { return p.GetTime() * position; });
}
void F_PathGetKind(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    PathQuery(r, a, -1, [](const CMotionPath& p) { return p.GetKind(); });
}
void F_PathGetClosed(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    PathQuery(r, a, 0, [](const CMotionPath& p) { return p.IsClosed() ? 1 : 0; });
}
void F_PathGetPrecision(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    PathQuery(r, a, -1, [](const CMotionPath& p) { return p.GetPrecision(); });
}
void F_PathGetNumber(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    PathQuery(r, a, -1, [](const CMotionPath& p) { return p.GetPointCount(); });
}

// Which field of a point: 0 x, 1 y, 2 speed.
float PointField(const PathPoint& point, int which) { return which == 0 ? point.x : which == 1 ? point.y : point.speed; }

template <int Which>
void F_PathGetPoint(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const int32_t point = VTGI32(a, 1);
    PathQuery(r, path, -1, [point](const CMotionPath& p) { return PointField(p.GetPoint(point), Which); });
}

template <int Which>
void F_PathAt(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float position = VTGF(a, 1);
    PathQuery(r, path, -1, [position](const CMotionPath& p) { return PointField(p.PositionAt(position), Which); });
}

void F_PathSetKind(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const int32_t kind = VTGI32(a, 1);
    if (CMotionPath* p = Path_FromIndex(path)) p->SetKind(kind);
}
void F_PathSetClosed(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const bool closed = VTGB(a, 1);
    if (CMotionPath* p = Path_FromIndex(path)) p->SetClosed(closed);
}
void F_PathSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const int32_t precision = VTGI32(a, 1);
    if (CMotionPath* p = Path_FromIndex(path)) p->SetPrecision(precision);
}

void F_PathAdd(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, Path_CreateBlank()); }

void F_PathDuplicate(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!Path_IsValid(index)) {
        Error_ReportRuntime("Trying to duplicate non-existing path.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Path_Clone(index));
}

void F_PathAssign(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t destination = VTGI32(a, 0);
    const int32_t source = VTGI32(a, 1);
    if (!Path_CopyInto(destination, source)) Error_ReportRuntime("Error assigning a path.", false);
}

void F_PathAppend(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CMotionPath* destination = PathArg(a);
    const CMotionPath* source = Path_FromIndex(VTGI32(a, 1));
    if (!destination) Error_ReportRuntime("Appending to non-existing path.", false);
    else if (!source) Error_ReportRuntime("Appending a non-existing path.", false);
    else destination->Append(source);
}

void F_PathDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!Path_IsValid(index)) {
        Error_ReportRuntime("Trying to delete non-existing path.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, Path_Remove(index) ? 1.0 : 0.0);
}

void F_PathAddPoint(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float x = VTGF(a, 1), y = VTGF(a, 2), speed = VTGF(a, 3);
    if (CMotionPath* p = Path_FromIndex(path)) p->AddPoint(x, y, speed);
}
void F_PathInsertPoint(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const int32_t point = VTGI32(a, 1);
    const float x = VTGF(a, 2), y = VTGF(a, 3), speed = VTGF(a, 4);
    if (CMotionPath* p = Path_FromIndex(path)) p->InsertPoint(point, x, y, speed);
}
void F_PathChangePoint(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const int32_t point = VTGI32(a, 1);
    const float x = VTGF(a, 2), y = VTGF(a, 3), speed = VTGF(a, 4);
    if (CMotionPath* p = Path_FromIndex(path)) p->ChangePoint(point, x, y, speed);
}
void F_PathDeletePoint(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const int32_t point = VTGI32(a, 1);
    if (CMotionPath* p = Path_FromIndex(path)) p->DeletePoint(point);
}
void F_PathClearPoints(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CMotionPath* p = PathArg(a)) p->ClearPoints();
}
void F_PathReverse(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CMotionPath* p = PathArg(a)) p->Reverse();
}
void F_PathMirror(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CMotionPath* p = PathArg(a)) p->Mirror();
}
void F_PathFlip(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CMotionPath* p = PathArg(a)) p->Flip();
}
void F_PathRotate(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float angle = VTGF(a, 1);
    if (CMotionPath* p = Path_FromIndex(path)) p->Rotate(angle);
}
void F_PathRescale(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float xScale = VTGF(a, 1), yScale = VTGF(a, 2);
    if (CMotionPath* p = Path_FromIndex(path)) p->Rescale(xScale, yScale);
}
void F_PathShift(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t path = VTGI32(a, 0);
    const float xShift = VTGF(a, 1), yShift = VTGF(a, 2);
    if (CMotionPath* p = Path_FromIndex(path)) p->Shift(xShift, yShift);
}

// ---- Time lines -----------------------------------------------------------------------

CTimeLine* TimeLineArg(RValue* a) { return TimeLine_FromIndex(VTGI32(a, 0)); }

void F_TimeLineExists(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(r, TimeLine_IsValid(VTGI32(a, 0)));
}

void F_TimeLineName(RValue& r, CInstance*, CInstance*, int, RValue* a) { SetText(r, TimeLine_GetName(VTGI32(a, 0))); }

void F_TimeLineAdd(RValue& r, CInstance*, CInstance*, int, RValue*) { SetReal(r, TimeLine_CreateBlank()); }

void F_TimeLineDelete(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    if (!TimeLine_IsValid(index)) {
        Error_ReportRuntime("Trying to delete non-existing timeline.", false);
        SetReal(r, 0.0);
        return;
    }
    SetReal(r, TimeLine_Remove(index) ? 1.0 : 0.0);
}

// As for paths, the arguments are converted before the time line is looked up.
void F_TimeLineMomentClear(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t step = VTGI32(a, 1);
    if (CTimeLine* line = TimeLine_FromIndex(index)) line->DeleteMoment(step);
}

void F_TimeLineClear(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CTimeLine* line = TimeLineArg(a)) line->Clear();
}

void F_TimeLineMomentAdd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    RunnerConsole->Print("timeline_moment_add :: deprecated function\n");
}

// A moment already at that step takes the script; otherwise a new moment
// is put in step order.
void F_TimeLineMomentAddScript(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t index = VTGI32(a, 0);
    const int32_t step = VTGI32(a, 1);
    const int32_t script = VTGI32(a, 2);
    CTimeLine* line = TimeLine_FromIndex(index);
    if (!line) return;
    if (line->FindMoment(step) >= 0) line->AttachScript(step, script);
    else line->InsertMoment(step, script);
}

void F_TimeLineSize(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const CTimeLine* line = TimeLineArg(a);
    SetReal(r, line ? line->GetMomentCount() : -1);
}

void F_TimeLineMaxMoment(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const CTimeLine* line = TimeLineArg(a);
    if (!line) {
        SetReal(r, -1.0);
        return;
    }
    const int32_t n = line->GetMomentCount();
    SetReal(r, n > 0 ? line->GetMomentTime(n - 1) : 0);
}

const BuiltinRow kRows[] = {
    {"sound_name", F_SoundName, 1, 0},
    {"sound_exists", F_SoundExists, 1, 0},
    {"sound_get_name", F_SoundName, 1, 0},
    {"sound_get_kind", F_SoundGetKind, 1, 0},
    {"sound_get_preload", F_SoundGetPreload, 1, 0},
    {"sound_discard", F_SoundDiscard, 1, 0},
    {"sound_restore", F_SoundRestore, 1, 0},
    {"sound_add", F_SoundAdd, 3, 1},
    {"sound_replace", F_SoundReplace, 4, 1},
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
    {"path_get_time", F_PathGetTime, 2, 0},
    {"path_get_kind", F_PathGetKind, 1, 0},
    {"path_get_closed", F_PathGetClosed, 1, 0},
    {"path_get_precision", F_PathGetPrecision, 1, 0},
    {"path_get_number", F_PathGetNumber, 1, 0},
    {"path_get_point_x", F_PathGetPoint<0>, 2, 0},
    {"path_get_point_y", F_PathGetPoint<1>, 2, 0},
    {"path_get_point_speed", F_PathGetPoint<2>, 2, 0},
    {"path_get_x", F_PathAt<0>, 2, 0},
    {"path_get_y", F_PathAt<1>, 2, 0},
    {"path_get_speed", F_PathAt<2>, 2, 0},
    {"path_set_kind", F_PathSetKind, 2, 1},
    {"path_set_closed", F_PathSetClosed, 2, 1},
    {"path_set_precision", F_PathSetPrecision, 2, 1},
    {"path_add", F_PathAdd, 0, 1},
    {"path_duplicate", F_PathDuplicate, 1, 1},
    {"path_assign", F_PathAssign, 2, 1},
    {"path_append", F_PathAppend, 2, 1},
    {"path_delete", F_PathDelete, 1, 1},
    {"path_add_point", F_PathAddPoint, 4, 1},
    {"path_insert_point", F_PathInsertPoint, 5, 1},
    {"path_change_point", F_PathChangePoint, 5, 1},
    {"path_delete_point", F_PathDeletePoint, 2, 1},
    {"path_clear_points", F_PathClearPoints, 1, 1},
    {"path_reverse", F_PathReverse, 1, 1},
    {"path_mirror", F_PathMirror, 1, 1},
    {"path_flip", F_PathFlip, 1, 1},
    {"path_rotate", F_PathRotate, 2, 1},
    {"path_rescale", F_PathRescale, 3, 1},
    {"path_shift", F_PathShift, 3, 1},
    {"timeline_name", F_TimeLineName, 1, 0},
    {"timeline_exists", F_TimeLineExists, 1, 0},
    {"timeline_get_name", F_TimeLineName, 1, 0},
    {"timeline_add", F_TimeLineAdd, 0, 1},
    {"timeline_delete", F_TimeLineDelete, 1, 1},
    {"timeline_moment_clear", F_TimeLineMomentClear, 2, 1},
    {"timeline_clear", F_TimeLineClear, 1, 1},
    {"timeline_moment_add", F_TimeLineMomentAdd, 3, 1},
    {"timeline_moment_add_script", F_TimeLineMomentAddScript, 3, 1},
    {"timeline_size", F_TimeLineSize, 1, 1},
    {"timeline_max_moment", F_TimeLineMaxMoment, 1, 1},
};

}  // namespace

BuiltinRowSet ResourceAssetBuiltins_Rows() { return BuiltinRows_Of(kRows); }
