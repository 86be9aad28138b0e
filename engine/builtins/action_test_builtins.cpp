#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/background.h"
#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/game_services.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/text.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/physics/collision_queries.h"
#include "engine/physics/particle_effects.h"
#include "engine/physics/particle_emitters.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/value_operators.h"
#include "engine/services/dialogs.h"
#include "engine/services/directory_services.h"
#include "engine/services/high_score.h"
#include "engine/services/random.h"
#include "engine/services/text_services.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/run_services.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/script.h"

namespace {

// Mend: many of these actions read their caller; called with no instance
// they would read through null: the tests answer 0, the actions that change
// the caller do nothing, and relative positions are taken as given.

constexpr int32_t ParticleSlots = 16;
constexpr int32_t EVENT_TYPE_OTHER = 7;

// The action particle state: one system of the actions' own, made on first
// use, and 16 type and 16 emitter slots (-1: not made yet).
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

void F_IfQuestion(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const bool yes = Dialog_ShowQuestion("", Action_MessageText(&a[0]).c_str());
    IO_Clear();
    SetTruth(r, yes);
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
    if (!Script_RunReportingError(script, self, other, 5, &r, &block))
        for (RValue& c : copies) Value_Clear(&c);
}

void F_Inherited(RValue&, CInstance* self, CInstance* other, int, RValue*)
{
    const CObjectDef* object = Object_Get(EventObject);
    if (!object || !Object_Exists(object->parentIndex)) return;
    Event_PerformGuarded(self, other, object->parentIndex, EventType, EventNumber);
}

// ---- Score, lives, health, captions ---------------------------------------------------

// Mend: a loaded state may hold a score or a life count near the largest
// int (so may the variables), and a relative change past either end
// overflowed (the largest score plus 1 was the most negative). The sum
// stays at the end it passes.
int32_t Added(int32_t given, int32_t old)
{
    return int32_t(std::clamp<int64_t>(int64_t(given) + old, INT32_MIN, INT32_MAX));
}
double Added(double given, double old) { return given + old; }

void F_SetScore(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GameValues.score = Added(VTGI32(a, 0), Relative() ? GameValues.score : 0);
}

void F_IfScore(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetTruth(r, Compare(double(GameValues.score), VTGR(a, 0), VTGI32(a, 1)));
}

// Lives and health: the given value (added to the old one when relative);
// falling from above zero to zero or below runs the Other event subtype.
template <typename T>
void SetDwindling(T* value, T given, int32_t subtype)
{
    const T old = *value;
    *value = Added(given, Relative() ? old : T(0));
    if (old > 0 && *value <= 0) Room_PerformEventAll(EVENT_TYPE_OTHER, subtype);
}

void F_SetLife(RValue&, CInstance*, CInstance*, int, RValue* a) { SetDwindling(&GameValues.lives, VTGI32(a, 0), 6); }

void F_IfLife(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetTruth(r, Compare(GameValues.lives, VTGI32(a, 0), VTGI32(a, 1)));
}

void F_SetHealth(RValue&, CInstance*, CInstance*, int, RValue* a) { SetDwindling(&GameValues.health, VTGR(a, 0), 9); }

void F_IfHealth(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    SetTruth(r, Compare(GameValues.health, VTGR(a, 0), VTGI32(a, 1)));
}

void DrawCaptioned(CInstance* self, RValue* a, int32_t value)
{
    float x = VTGF(a, 0), y = VTGF(a, 1);
    At(self, &x, &y);
    std::string text = Action_MessageText(&a[2]);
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
    // The offset in 64 bits: i × width passes the int's range for a large
    // life count or a wide sprite (undefined), and below it is the same.
    for (int32_t i = 0; i < GameValues.lives; ++i)
        sprite->DrawTransformed(0, x + float(int64_t(i) * sprite->width), y, 1, 1, 0, 0xFFFFFF, 1);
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

// Colours of the health bar's back by index (0: no back; unknown: black).
constexpr uint32_t kHealthBackColours[17] = {0x000000, 0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080,
                                             0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF,
                                             0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The bar's colours at 0, 50 and 100 percent by index; 3 to 17 are the back
// table's colours 2 to 16 throughout; unknown: black.
void HealthBarColours(int32_t index, uint32_t* low, uint32_t* mid, uint32_t* high)
{
    if (index == 0) {
        *low = 0x0000FF, *mid = 0x00FFFF, *high = 0x00FF00;
    } else if (index == 1) {
        *low = 0x000000, *mid = 0x808080, *high = 0xFFFFFF;
    } else {
        const uint32_t c = index >= 3 && index <= 17 ? kHealthBackColours[index - 1] : 0x000000;
        *low = *mid = *high = c;
    }
}

void F_DrawHealth(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1 = VTGF(a, 0), y1 = VTGF(a, 1), x2 = VTGF(a, 2), y2 = VTGF(a, 3);
    const int32_t backIndex = VTGI32(a, 4), barIndex = VTGI32(a, 5);
    At(self, &x1, &y1);
    At(self, &x2, &y2);
    const uint32_t back = backIndex >= 0 && backIndex <= 16 ? kHealthBackColours[backIndex] : 0x000000;
    uint32_t low, mid, high;
    HealthBarColours(barIndex, &low, &mid, &high);
    Draw_HealthBar(x1, y1, x2, y2, float(GameValues.health), back, low, mid, high, 0, backIndex != 0, true);
}

void F_HighScoreShow(RValue&, CInstance*, CInstance*, int, RValue*)
{
    const int32_t cx = ActiveRoom ? ActiveRoom->width / 2 : 0, cy = ActiveRoom ? ActiveRoom->height / 2 : 0;
    Interaction_DrawHighScore(cx - 100, cy - 100, cx + 100, cy + 100);
}

void F_HighScoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { HighScore_Clear(); }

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
    if (frame < 0 && self) frame = self->ImageFrame();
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
    Text_Draw(x, y, Action_MessageText(&a[0]).c_str(), -1, -1);
}

void F_DrawTextTransformed(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x = VTGF(a, 1), y = VTGF(a, 2);
    At(self, &x, &y);
    Text_DrawTransformed(x, y, Action_MessageText(&a[0]).c_str(), -1, -1, VTGF(a, 3), VTGF(a, 4), VTGF(a, 5));
}

// The shapes: four corner coordinates, each pair moved by the relative switch.
void Corners(CInstance* self, RValue* a, float* x1, float* y1, float* x2, float* y2)
{
    *x1 = VTGF(a, 0), *y1 = VTGF(a, 1), *x2 = VTGF(a, 2), *y2 = VTGF(a, 3);
    At(self, x1, y1);
    At(self, x2, y2);
}

void F_DrawRectangle(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    Draw_Rectangle(x1, y1, x2, y2, VTGI32(a, 4) > 0);
}

// Corner colours go top-left, top-right, bottom-right, bottom-left.
void F_DrawGradientHor(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    const uint32_t c1 = uint32_t(VTGI32(a, 4)), c2 = uint32_t(VTGI32(a, 5));
    Draw_RectangleColour(x1, y1, x2, y2, c1, c2, c2, c1, false);
}

void F_DrawGradientVert(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    const uint32_t c1 = uint32_t(VTGI32(a, 4)), c2 = uint32_t(VTGI32(a, 5));
    Draw_RectangleColour(x1, y1, x2, y2, c1, c1, c2, c2, false);
}

void F_DrawEllipse(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    Draw_Ellipse(x1, y1, x2, y2, VTGB(a, 4));
}

void F_DrawEllipseGradient(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    Draw_EllipseColour(x1, y1, x2, y2, uint32_t(VTGI32(a, 4)), uint32_t(VTGI32(a, 5)), false);
}

void F_DrawLine(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    Draw_Line(x1, y1, x2, y2);
}

void F_DrawArrow(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    float x1, y1, x2, y2;
    Corners(self, a, &x1, &y1, &x2, &y2);
    Draw_Arrow(x1, y1, x2, y2, VTGF(a, 4));
}

void F_Colour(RValue&, CInstance*, CInstance*, int, RValue* a) { Draw_SetColour(uint32_t(VTGI32(a, 0))); }

void F_Font(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Text_SetFont(VTGI32(a, 0));
    Text_SetHAlign(VTGI32(a, 1));
}

// ---- Particles ------------------------------------------------------------------------
// Slot numbers outside 0..15 name nothing: a type or emitter action on one
// does nothing, and a type read from one is -1.

void EnsureSystem()
{
    if (ActionParticleSystem == -1) ActionParticleSystem = ParticleSystem_Create(-1, true);
}

bool Slot(int32_t slot) { return slot >= 0 && slot < ParticleSlots; }

void ResetSlots()
{
    for (int32_t i = 0; i < ParticleSlots; ++i) ActionParticleTypes[i] = ActionParticleEmitters[i] = -1;
}

int32_t TypeInSlot(int32_t slot) { return Slot(slot) ? ActionParticleTypes[slot] : -1; }

// The system first, then the slot's type; -1 for a slot out of range.
int32_t EnsureType(int32_t slot)
{
    EnsureSystem();
    if (!Slot(slot)) return -1;
    if (ActionParticleTypes[slot] == -1) ActionParticleTypes[slot] = ParticleType_Create();
    return ActionParticleTypes[slot];
}

void F_PartSystCreate(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const float depth = VTGF(a, 0);
    EnsureSystem();
    ParticleSystem_FreeContents(ActionParticleSystem);
    ParticleSystem_SetDepth(ActionParticleSystem, depth);
    ResetSlots();
}

// The emitters went with the system, so their slots are emptied too: a later
// system would otherwise be handed the old emitter numbers.
void F_PartSystDestroy(RValue&, CInstance*, CInstance*, int, RValue*)
{
    EnsureSystem();  // every particle action starts by making the system
    ParticleSystem_Destroy(ActionParticleSystem);
    ActionParticleSystem = -1;
    for (int32_t& emitter : ActionParticleEmitters) emitter = -1;
}

void F_PartSystClear(RValue&, CInstance*, CInstance*, int, RValue*)
{
    EnsureSystem();
    ParticleSystem_Clear(ActionParticleSystem);
}

void F_PartTypeCreateOld(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type == -1) return;
    ParticleType_SetShape(type, VTGI32(a, 1));
    ParticleType_SetSize(type, VTGF(a, 2), VTGF(a, 3), 0, 0);
    ParticleType_SetColour2(type, VTGI32(a, 4), VTGI32(a, 5));
}

void F_PartTypeCreate(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type == -1) return;
    ParticleType_SetShape(type, VTGI32(a, 1));
    ParticleType_SetSprite(type, VTGI32(a, 2), true, false, false);
    ParticleType_SetSize(type, VTGF(a, 3), VTGF(a, 4), VTGF(a, 5), 0);
}

void F_PartTypeColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type == -1) return;
    if (VTGI32(a, 1) != 0) ParticleType_SetColour2(type, VTGI32(a, 2), VTGI32(a, 3));
    else ParticleType_SetColourMix(type, VTGI32(a, 2), VTGI32(a, 3));
    ParticleType_SetAlpha2(type, VTGF(a, 4), VTGF(a, 5));
}

void F_PartTypeLife(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type != -1) ParticleType_SetLife(type, VTGI32(a, 1), VTGI32(a, 2));
}

void F_PartTypeSpeed(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type == -1) return;
    ParticleType_SetSpeed(type, VTGF(a, 1), VTGF(a, 2), -VTGF(a, 5), 0);
    ParticleType_SetDirection(type, VTGF(a, 3), VTGF(a, 4), 0, 0);
}

void F_PartTypeGravity(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type != -1) ParticleType_SetGravity(type, VTGF(a, 1), VTGF(a, 2));
}

// The step and death slots are read as they are: no type is made for them.
void F_PartTypeSecondary(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t type = EnsureType(VTGI32(a, 0));
    if (type == -1) return;
    ParticleType_SetStep(type, VTGI32(a, 2), TypeInSlot(VTGI32(a, 1)));
    ParticleType_SetDeath(type, VTGI32(a, 4), TypeInSlot(VTGI32(a, 3)));
}

void F_PartEmitCreate(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t slot = VTGI32(a, 0);
    EnsureSystem();
    if (!Slot(slot)) return;
    if (ActionParticleEmitters[slot] == -1) ActionParticleEmitters[slot] = ParticleEmitter_Create(ActionParticleSystem);
    ParticleEmitter_SetRegion(ActionParticleSystem, ActionParticleEmitters[slot], VTGF(a, 2), VTGF(a, 3), VTGF(a, 4),
                              VTGF(a, 5), VTGI32(a, 1), 0);
}

// The slot forgets the destroyed emitter, so a later burst asks for it to be
// made again instead of reaching a dead one.
void F_PartEmitDestroy(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t slot = VTGI32(a, 0);
    EnsureSystem();
    if (!Slot(slot) || ActionParticleEmitters[slot] == -1) return;
    ParticleEmitter_Destroy(ActionParticleSystem, ActionParticleEmitters[slot]);
    ActionParticleEmitters[slot] = -1;
}

template <bool Stream>
void F_PartEmit(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t slot = VTGI32(a, 0);
    EnsureSystem();
    if (!Slot(slot) || ActionParticleEmitters[slot] == -1) {
        Error_ReportRuntime("The particle emitter must first be created.", false);
        return;
    }
    const int32_t type = TypeInSlot(VTGI32(a, 1)), number = VTGI32(a, 2);
    if (Stream) ParticleEmitter_Stream(ActionParticleSystem, ActionParticleEmitters[slot], type, number);
    else ParticleEmitter_Burst(ActionParticleSystem, ActionParticleEmitters[slot], type, number);
}

// ---- System ---------------------------------------------------------------------------

void F_CdPlay(RValue&, CInstance*, CInstance*, int, RValue* a) { CdAudio_Play(VTGI32(a, 0), VTGI32(a, 1)); }
void F_CdStop(RValue&, CInstance*, CInstance*, int, RValue*) { CdAudio_Stop(); }
void F_CdPause(RValue&, CInstance*, CInstance*, int, RValue*) { CdAudio_Pause(); }
void F_CdResume(RValue&, CInstance*, CInstance*, int, RValue*) { CdAudio_Resume(); }

void F_SetCursor(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GameValues.cursorSprite = VTGI32(a, 0);
    const bool show = VTGI32(a, 1) > 0;
    // The option, not only the window: a restarted game shows the cursor as chosen.
    if (show) GameOptions.flags |= GAME_OPTION_SHOW_CURSOR;
    else GameOptions.flags &= ~GAME_OPTION_SHOW_CURSOR;
    Window_SetCursor(show ? 0 : -1);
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

void F_Effect(RValue&, CInstance* self, CInstance*, int, RValue* a)
{
    const int32_t kind = VTGI32(a, 0);
    float x = VTGF(a, 1), y = VTGF(a, 2);
    const int32_t size = VTGI32(a, 3);
    const uint32_t colour = uint32_t(VTGI32(a, 4));
    const bool below = VTGB(a, 5);
    At(self, &x, &y);
    Effect_Create(below, kind, x, y, size, colour);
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
    {"action_highscore_show", F_HighScoreShow, 11, 0},
    {"action_highscore_clear", F_HighScoreClear, 0, 0},
    {"action_set_life", F_SetLife, 1, 0},
    {"action_if_life", F_IfLife, 2, 0},
    {"action_draw_life", F_DrawLife, 3, 0},
    {"action_draw_life_images", F_DrawLifeImages, 3, 0},
    {"action_set_health", F_SetHealth, 1, 0},
    {"action_if_health", F_IfHealth, 2, 0},
    {"action_draw_health", F_DrawHealth, 6, 0},
    {"action_set_caption", F_SetCaption, 6, 0},
    {"action_partsyst_create", F_PartSystCreate, 1, 1},
    {"action_partsyst_destroy", F_PartSystDestroy, 0, 1},
    {"action_partsyst_clear", F_PartSystClear, 0, 1},
    {"action_parttype_create_old", F_PartTypeCreateOld, 6, 1},
    {"action_parttype_create", F_PartTypeCreate, 6, 1},
    {"action_parttype_color", F_PartTypeColour, 6, 1},
    {"action_parttype_colour", F_PartTypeColour, 6, 1},
    {"action_parttype_life", F_PartTypeLife, 3, 1},
    {"action_parttype_speed", F_PartTypeSpeed, 6, 1},
    {"action_parttype_gravity", F_PartTypeGravity, 3, 1},
    {"action_parttype_secondary", F_PartTypeSecondary, 5, 1},
    {"action_partemit_create", F_PartEmitCreate, 6, 1},
    {"action_partemit_destroy", F_PartEmitDestroy, 1, 1},
    {"action_partemit_burst", F_PartEmit<false>, 3, 1},
    {"action_partemit_stream", F_PartEmit<true>, 3, 1},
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
    {"action_draw_rectangle", F_DrawRectangle, 5, 0},
    {"action_draw_gradient_hor", F_DrawGradientHor, 6, 1},
    {"action_draw_gradient_vert", F_DrawGradientVert, 6, 1},
    {"action_draw_ellipse", F_DrawEllipse, 5, 0},
    {"action_draw_ellipse_gradient", F_DrawEllipseGradient, 6, 1},
    {"action_draw_line", F_DrawLine, 4, 0},
    {"action_draw_arrow", F_DrawArrow, 5, 0},
    {"action_color", F_Colour, 1, 0},
    {"action_colour", F_Colour, 1, 0},
    {"action_font", F_Font, 2, 0},
    {"action_fullscreen", F_Fullscreen, 1, 0},
    {"action_snapshot", F_Snapshot, 1, 1},
    {"action_effect", F_Effect, 6, 1},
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
    ActionParticleSystem = -1;
    ResetSlots();
}

BuiltinRowSet ActionTestBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void Action_RegisterBuiltins()
{
    ActionParticles_Reset();
    const BuiltinRowSet sets[] = {ActionMotionBuiltins_Rows(), ActionTestBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(kOrder, sizeof kOrder / sizeof kOrder[0], sets, sizeof sets / sizeof sets[0]);
}
