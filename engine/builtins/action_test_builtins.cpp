#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/game_services.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/text.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/physics/collision_queries.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/value_operators.h"
#include "engine/services/directory_services.h"
#include "engine/services/random.h"
#include "engine/services/text_services.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/run_services.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/script.h"

namespace {

constexpr int32_t ParticleSlots = 16;
constexpr int32_t EVENT_TYPE_OTHER = 7;

// The action particle state. The particle system does not exist in this
// build, so nothing here ever holds a particle system, type or emitter:
// the actions keep the slots and give the answers of missing ones.
int32_t ActionParticleSystem = -1;
int32_t ActionParticleTypes[ParticleSlots];
int32_t ActionParticleEmitters[ParticleSlots];

bool Relative() { return ActionRelative != 0; }

void SetTruth(RValue& r, bool b) { r = Value_Real(b ? 1.0 : 0.0); }

void At(CInstance* self, float* x, float* y)
{
    if (Relative() && self) {
        *x += self->x;
        *y += self->y;
    }
}

std::string MessageText(RValue* value)
{
    char* text = Math_ValueToText(value);
    String_HashToNewline(text);
    std::string s = text;
    Mem_Free(text);
    return s;
}

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// The saved-game actions are game_save and game_load.
void F_ActionSaveGame(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Game_Services.saveToFile) Game_Services.saveToFile(VTGS(args, 0));
}
void F_ActionLoadGame(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Run_Services.gameLoadFromFile) Run_Services.gameLoadFromFile(VTGS(args, 0));
}

// 1: less than; 2: greater than; anything else: equal.
template <class T>
bool Compare(T value, T limit, int32_t operation)
{
    if (operation == 1) return value < limit;
    if (operation == 2) return value > limit;
    return value == limit;
}

// ---- Tests ----------------------------------------------------------------------------

void F_IfEmpty(RValue& r, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    const int32_t objects = VTGI32(a, 2);
    if (!self) return SetTruth(r, false);
    At(self, &x, &y);
    SetTruth(r, objects == 0 ? Collision_PlaceFree(self, x, y) : Collision_PlaceEmpty(self, x, y));
}

void F_IfCollision(RValue& r, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    const int32_t objects = VTGI32(a, 2);
    if (!self) return SetTruth(r, false);
    At(self, &x, &y);
    SetTruth(r, !(objects == 0 ? Collision_PlaceFree(self, x, y) : Collision_PlaceEmpty(self, x, y)));
}

void F_If(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Value_Clear(&r);
    Value_CopyReference(&r, &a[0]);
}

void F_IfNumber(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t object = VTGI32(a, 0);
    const double number = VTGR(a, 1);
    const int32_t operation = VTGI32(a, 2);
    SetTruth(r, Compare(double(RunCmd_CountInstances(object)), number, operation));
}

void F_IfObject(RValue& r, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t object = VTGI32(a, 0);
    float x = VTGF(a, 1), y = VTGF(a, 2);
    if (!self) return SetTruth(r, false);
    At(self, &x, &y);
    SetTruth(r, Collision_PlaceMeeting(self, object, x, y));
}

// The question dialog belongs to the dialog built-ins, which this build does
// not have yet: the question is not asked and counts as not answered yes.
void F_IfQuestion(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    IO_Clear();
    SetTruth(r, false);
}

void F_IfDice(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const double sides = VTGR(a, 0);
    if (sides <= 1.0) return SetTruth(r, true);
    SetTruth(r, Random_Int(int32_t(std::lround(sides * 1000.0))) < 1001);
}

void F_IfMouse(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t button = VTGI32(a, 0);
    if (button >= 1 && button <= 3) SetTruth(r, IO_MouseDown(button, 0) || IO_MouseReleased(button, 0));
    else SetTruth(r, IO_GetMouseButton(0) == 0);
}

bool Aligned(double c, double s) { return s <= 0 || std::fabs(c - std::round(c / s) * s) < 0.001; }

void F_IfAligned(RValue& r, CInstance* self, CInstance*, int, RValue* a)
{
    const double h = VTGR(a, 0), v = VTGR(a, 1);
    if (!self) return SetTruth(r, false);
    SetTruth(r, Aligned(self->x, h) && Aligned(self->y, v));
}

void F_IfVariable(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int c = Value_Compare(&a[0], &a[1], MathEpsilon);
    bool result;
    switch (VTGI32(a, 2)) {
    case 1: result = c < 0; break;
    case 2: result = c > 0; break;
    case 3: result = c <= 0; break;
    case 4: result = c >= 0; break;
    default: result = c == 0; break;
    }
    SetTruth(r, result);
}

void F_CdPresent(RValue& r, CInstance*, CInstance*, int, RValue*) { SetTruth(r, CdAudio_IsPresent()); }
void F_CdPlaying(RValue& r, CInstance*, CInstance*, int, RValue*) { SetTruth(r, CdAudio_IsPlaying()); }

// ---- Scripts and events ---------------------------------------------------------------

void F_ExecuteScript(RValue& r, CInstance* self, CInstance* other, int, RValue* a)
{
    const int32_t script = VTGI32(a, 0);
    RValue copies[5];
    for (int i = 0; i < 5; ++i) {
        copies[i] = Value_Undefined();
        Value_CopyReference(&copies[i], &a[i + 1]);
    }
    ScriptArgumentBlock block{5, copies};
    if (!Script_Run(script, self, other, 5, &r, &block))
        for (RValue& c : copies) Value_Clear(&c);
}

void F_Inherited(RValue&, CInstance* self, CInstance* other, int, RValue*)
{
    const CObjectDef* object = Object_Get(EventObject);
    if (!object || !Object_Exists(object->parentIndex)) return;
    Event_PerformGuarded(self, other, object->parentIndex, EventType, EventNumber);
}

// ---- Score, lives, health, captions ---------------------------------------------------

void F_SetScore(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GameValues.score = VTGI32(a, 0) + (Relative() ? GameValues.score : 0);
}

void F_IfScore(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetTruth(r, Compare(double(GameValues.score), VTGR(a, 0), VTGI32(a, 1)));
}

void F_SetLife(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t old = GameValues.lives;
    GameValues.lives = VTGI32(a, 0) + (Relative() ? old : 0);
    if (old > 0 && GameValues.lives <= 0) Room_PerformEventAll(EVENT_TYPE_OTHER, 6);
}

void F_IfLife(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetTruth(r, Compare(GameValues.lives, VTGI32(a, 0), VTGI32(a, 1)));
}

void F_SetHealth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const double old = GameValues.health;
    GameValues.health = VTGR(a, 0) + (Relative() ? old : 0.0);
    if (old > 0.0 && GameValues.health <= 0.0) Room_PerformEventAll(EVENT_TYPE_OTHER, 9);
}

void F_IfHealth(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetTruth(r, Compare(GameValues.health, VTGR(a, 0), VTGI32(a, 1)));
}

void DrawCaptioned(CInstance* self, RValue* a, int32_t value)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    At(self, &x, &y);
    std::string text = MessageText(&a[2]);
    text += std::to_string(value);
    Text_Draw(x, y, text.c_str(), -1, -1);
}

void F_DrawScore(RValue&, CInstance* self, CInstance*, int, RValue* a) { DrawCaptioned(self, a, GameValues.score); }
void F_DrawLife(RValue&, CInstance* self, CInstance*, int, RValue* a) { DrawCaptioned(self, a, GameValues.lives); }

void F_DrawLifeImages(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    CSprite* sprite = Sprite_FromIndex(VTGI32(a, 2));
    if (!sprite) return;
    At(self, &x, &y);
    for (int32_t i = 0; i < GameValues.lives; ++i)
        sprite->DrawTransformed(0, x + float(i * sprite->width), y, 1, 1, 0, 0xFFFFFF, 1);
}

void F_DrawVariable(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 1), y = VTGF(a, 2);
    At(self, &x, &y);
    char* text = Math_ValueToText(&a[0]);
    Text_Draw(x, y, text, -1, -1);
    Mem_Free(text);
}

void KeepCaption(RValueString** slot, const char* text)
{
    RValueString* copy = RValueString_New(text ? text : "");
    RValueString_Drop(*slot);
    *slot = copy;
}

void F_SetCaption(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GameValues.showScore = VTGB(a, 0);
    GameValues.captionSet = 1;
    KeepCaption(&GameValues.captionScore, VTGS(a, 1));
    GameValues.showLives = VTGB(a, 2);
    KeepCaption(&GameValues.captionLives, VTGS(a, 3));
    GameValues.showHealth = VTGB(a, 4);
    KeepCaption(&GameValues.captionHealth, VTGS(a, 5));
}

// ---- Drawing --------------------------------------------------------------------------

void F_DrawSprite(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    CSprite* sprite = Sprite_FromIndex(VTGI32(a, 0));
    float x = VTGF(a, 1), y = VTGF(a, 2);
    int32_t frame = VTGI32(a, 3);
    if (!sprite) {
        Error_ReportRuntime("Trying to draw a non-existing sprite.", false);
        return;
    }
    At(self, &x, &y);
    if (frame < 0 && self) frame = int32_t(std::floor(self->image_index));
    sprite->DrawTransformed(frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
}

void F_DrawBackground(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    CBackgroundImage* b = Background_FromIndex(VTGI32(a, 0));
    float x = VTGF(a, 1), y = VTGF(a, 2);
    const bool tiled = VTGI32(a, 3) > 0;
    if (!b) {
        Error_ReportRuntime("Trying to draw a non-existing background.", false);
        return;
    }
    At(self, &x, &y);
    const float w = ActiveRoom ? float(ActiveRoom->width) : 0.0f, h = ActiveRoom ? float(ActiveRoom->height) : 0.0f;
    b->DrawRepeated(x, y, 1, 1, tiled, tiled, 0, 0, w, h, 0xFFFFFF, 1);
}

void F_DrawText(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 1), y = VTGF(a, 2);
    At(self, &x, &y);
    Text_Draw(x, y, MessageText(&a[0]).c_str(), -1, -1);
}

void F_DrawTextTransformed(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 1), y = VTGF(a, 2);
    At(self, &x, &y);
    Text_DrawTransformed(x, y, MessageText(&a[0]).c_str(), -1, -1, VTGF(a, 3), VTGF(a, 4), VTGF(a, 5));
}

void F_Colour(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_SetColour(uint32_t(VTGI32(a, 0))); }

void F_Font(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Text_SetFont(VTGI32(a, 0));
    Text_SetHAlign(VTGI32(a, 1));
}

// ---- Particles ------------------------------------------------------------------------

void EnsureSystem() {}

bool Slot(int32_t slot) { return slot >= 0 && slot < ParticleSlots; }

void F_PartSystCreate(RValue&, CInstance*, CInstance*, int, RValue*)
{
    EnsureSystem();
    ActionParticles_Reset();
}

void F_PartSystDestroy(RValue&, CInstance*, CInstance*, int, RValue*) { ActionParticleSystem = -1; }

void F_PartTypeAny(RValue&, CInstance*, CInstance*, int, RValue*) { EnsureSystem(); }

void F_PartEmitDestroy(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t slot = VTGI32(a, 0);
    if (Slot(slot)) ActionParticleEmitters[slot] = -1;
}

void F_PartEmitBurst(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t slot = VTGI32(a, 0);
    EnsureSystem();
    if (!Slot(slot) || ActionParticleEmitters[slot] == -1)
        Error_ReportRuntime("The particle emitter must first be created.", false);
}

// ---- System ---------------------------------------------------------------------------

void F_CdPlay(RValue&, CInstance*, CInstance*, int, RValue* a) { CdAudio_Play(VTGI32(a, 0), VTGI32(a, 1)); }
void F_CdStop(RValue&, CInstance*, CInstance*, int, RValue*) { CdAudio_Stop(); }
void F_CdPause(RValue&, CInstance*, CInstance*, int, RValue*) { CdAudio_Pause(); }
void F_CdResume(RValue&, CInstance*, CInstance*, int, RValue*) { CdAudio_Resume(); }

void F_SetCursor(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GameValues.cursorSprite = VTGI32(a, 0);
    Window_SetCursor(VTGI32(a, 1) > 0 ? 0 : -1);
}

void F_Webpage(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const char* address = VTGS(a, 0);
    char* folder = Directory_GetCurrent();
    const bool opened = address && Shell_Execute(address, nullptr, folder);
    if (folder) KW_FREE(folder);
    if (!opened) Error_ReportRuntime("Failed to open the webpage.", false);
}

void F_Fullscreen(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t action = VTGI32(a, 0);
    if (action == 1) Window_SetFullscreen(false);
    else if (action == 2) Window_SetFullscreen(true);
    else Window_SetFullscreen(!Window_GetFullscreen());
}

void F_Snapshot(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (const char* file = VTGS(a, 0)) RunCmd_SaveScreen(file);
}

const BuiltinRow kRows[] = {
    {"action_save_game", F_ActionSaveGame, 1, 0},
    {"action_load_game", F_ActionLoadGame, 1, 0},
    {"action_if_empty", F_IfEmpty, 3, 0},
    {"action_if_collision", F_IfCollision, 3, 0},
    {"action_if", F_If, 1, 0},
    {"action_if_number", F_IfNumber, 3, 0},
    {"action_if_object", F_IfObject, 3, 0},
    {"action_if_question", F_IfQuestion, 1, 0},
    {"action_if_dice", F_IfDice, 1, 0},
    {"action_if_mouse", F_IfMouse, 1, 0},
    {"action_if_aligned", F_IfAligned, 2, 0},
    {"action_execute_script", F_ExecuteScript, 6, 0},
    {"action_inherited", F_Inherited, 0, 0},
    {"action_if_variable", F_IfVariable, 3, 0},
    {"action_draw_variable", F_DrawVariable, 3, 0},
    {"action_set_score", F_SetScore, 1, 0},
    {"action_if_score", F_IfScore, 2, 0},
    {"action_draw_score", F_DrawScore, 3, 0},
    {"action_highscore_show", F_Nothing, 11, 0},
    {"action_highscore_clear", F_Nothing, 0, 0},
    {"action_set_life", F_SetLife, 1, 0},
    {"action_if_life", F_IfLife, 2, 0},
    {"action_draw_life", F_DrawLife, 3, 0},
    {"action_draw_life_images", F_DrawLifeImages, 3, 0},
    {"action_set_health", F_SetHealth, 1, 0},
    {"action_if_health", F_IfHealth, 2, 0},
    {"action_draw_health", F_Nothing, 6, 0},
    {"action_set_caption", F_SetCaption, 6, 0},
    {"action_partsyst_create", F_PartSystCreate, 1, 1},
    {"action_partsyst_destroy", F_PartSystDestroy, 0, 1},
    {"action_partsyst_clear", F_Nothing, 0, 1},
    {"action_parttype_create_old", F_PartTypeAny, 6, 1},
    {"action_parttype_create", F_PartTypeAny, 6, 1},
    {"action_parttype_color", F_PartTypeAny, 6, 1},
    {"action_parttype_colour", F_PartTypeAny, 6, 1},
    {"action_parttype_life", F_PartTypeAny, 3, 1},
    {"action_parttype_speed", F_PartTypeAny, 6, 1},
    {"action_parttype_gravity", F_PartTypeAny, 3, 1},
    {"action_parttype_secondary", F_PartTypeAny, 5, 1},
    {"action_partemit_create", F_PartTypeAny, 6, 1},
    {"action_partemit_destroy", F_PartEmitDestroy, 1, 1},
    {"action_partemit_burst", F_PartEmitBurst, 3, 1},
    {"action_partemit_stream", F_PartEmitBurst, 3, 1},
    {"action_cd_play", F_CdPlay, 2, 1},
    {"action_cd_stop", F_CdStop, 0, 1},
    {"action_cd_pause", F_CdPause, 0, 1},
    {"action_cd_resume", F_CdResume, 0, 1},
    {"action_cd_present", F_CdPresent, 0, 1},
    {"action_cd_playing", F_CdPlaying, 0, 1},
    {"action_set_cursor", F_SetCursor, 2, 1},
    {"action_webpage", F_Webpage, 1, 1},
    {"action_draw_sprite", F_DrawSprite, 4, 0},
    {"action_draw_background", F_DrawBackground, 4, 0},
    {"action_draw_text", F_DrawText, 3, 0},
    {"action_draw_text_transformed", F_DrawTextTransformed, 6, 1},
    {"action_draw_rectangle", F_Nothing, 5, 0},
    {"action_draw_gradient_hor", F_Nothing, 6, 1},
    {"action_draw_gradient_vert", F_Nothing, 6, 1},
    {"action_draw_ellipse", F_Nothing, 5, 0},
    {"action_draw_ellipse_gradient", F_Nothing, 6, 1},
    {"action_draw_line", F_Nothing, 4, 0},
    {"action_draw_arrow", F_Nothing, 5, 0},
    {"action_color", F_Colour, 1, 0},
    {"action_colour", F_Colour, 1, 0},
    {"action_font", F_Font, 2, 0},
    {"action_fullscreen", F_Fullscreen, 1, 0},
    {"action_snapshot", F_Snapshot, 1, 1},
    {"action_effect", F_Nothing, 6, 1},
};

const char* const kOrder[] = {
    "action_path_old", "action_set_sprite", "action_draw_font", "action_draw_font_old", "action_fill_color",
    "action_fill_colour", "action_line_color", "action_line_colour", "action_highscore", "action_set_relative",
    "action_move", "action_set_motion", "action_set_hspeed", "action_set_vspeed", "action_set_gravity",
    "action_set_friction", "action_move_point", "action_move_to", "action_move_start", "action_move_random",
    "action_snap", "action_wrap", "action_reverse_xdir", "action_reverse_ydir", "action_move_contact",
    "action_bounce", "action_path", "action_path_end", "action_path_position", "action_path_speed",
    "action_linear_step", "action_potential_step", "action_kill_object", "action_create_object",
    "action_create_object_motion", "action_create_object_random", "action_change_object", "action_kill_position",
    "action_sprite_set", "action_sprite_transform", "action_sprite_color", "action_sprite_colour", "action_sound",
    "action_end_sound", "action_if_sound", "action_another_room", "action_current_room", "action_previous_room",
    "action_next_room", "action_if_previous_room", "action_if_next_room", "action_set_alarm", "action_sleep",
    "action_set_timeline", "action_set_timeline_position", "action_set_timeline_speed", "action_timeline_set",
    "action_timeline_start", "action_timeline_pause", "action_timeline_stop", "action_message", "action_show_info",
    "action_show_video", "action_end_game", "action_restart_game", "action_save_game", "action_load_game",
    "action_replace_sprite", "action_replace_sound", "action_replace_background", "action_if_empty",
    "action_if_collision", "action_if", "action_if_number", "action_if_object", "action_if_question",
    "action_if_dice", "action_if_mouse", "action_if_aligned", "action_execute_script", "action_inherited",
    "action_if_variable", "action_draw_variable", "action_set_score", "action_if_score", "action_draw_score",
    "action_highscore_show", "action_highscore_clear", "action_set_life", "action_if_life", "action_draw_life",
    "action_draw_life_images", "action_set_health", "action_if_health", "action_draw_health", "action_set_caption",
    "action_partsyst_create", "action_partsyst_destroy", "action_partsyst_clear", "action_parttype_create_old",
    "action_parttype_create", "action_parttype_color", "action_parttype_colour", "action_parttype_life",
    "action_parttype_speed", "action_parttype_gravity", "action_parttype_secondary", "action_partemit_create",
    "action_partemit_destroy", "action_partemit_burst", "action_partemit_stream", "action_cd_play", "action_cd_stop",
    "action_cd_pause", "action_cd_resume", "action_cd_present", "action_cd_playing", "action_set_cursor",
    "action_webpage", "action_draw_sprite", "action_draw_background", "action_draw_text",
    "action_draw_text_transformed", "action_draw_rectangle", "action_draw_gradient_hor",
    "action_draw_gradient_vert", "action_draw_ellipse", "action_draw_ellipse_gradient", "action_draw_line",
    "action_draw_arrow", "action_color", "action_colour", "action_font", "action_fullscreen", "action_snapshot",
    "action_effect",
};

}  // namespace

void ActionParticles_Reset()
{
    for (int32_t i = 0; i < ParticleSlots; ++i) ActionParticleTypes[i] = ActionParticleEmitters[i] = -1;
}

BuiltinRowSet ActionTestBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void Action_RegisterBuiltins()
{
    ActionParticleSystem = -1;
    ActionParticles_Reset();
    const BuiltinRowSet sets[] = {ActionMotionBuiltins_Rows(), ActionTestBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(kOrder, sizeof kOrder / sizeof kOrder[0], sets, sizeof sets / sizeof sets[0]);
}
