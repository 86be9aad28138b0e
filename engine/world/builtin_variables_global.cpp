// The game-wide built-in variables: the current room with its backgrounds
// and views, score, lives, health and captions, the game's identity and
// directories, input, clocks, the event context, errors and constants.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/builtins/date_builtins.h"
#include "engine/builtins/utf8.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/window_settings.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error.h"
#include "engine/runtime/event_context.h"
#include "engine/services/directory_services.h"
#include "engine/services/game_clock.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"

void BuiltinVariables_RegisterArguments();

BuiltinGameValues GameValues = {0, -1, 100.0, 0, 1, 0, 0, 0, nullptr, nullptr, nullptr, -1, 1024, nullptr, nullptr};

namespace {

bool Number(RValue* result, double value)
{
    BuiltinVariable_PutReal(result, value);
    return true;
}

bool Text(RValue* result, const char* text)
{
    if (Value_IsReleasable(result)) Value_Free(result);
    Value_MakeString(result, text ? text : "");
    result->flags = 0;
    return true;
}

// A string value sharing a kept payload (one more reference).
bool SharedText(RValue* result, RValueString* payload)
{
    Value_SetStringFromRecord(result, payload);
    result->flags = 0;
    return true;
}

// A string value's payload replaces a kept one; other kinds change nothing.
void KeepText(RValueString** kept, RValue* value)
{
    if (Value_Kind(value) != VALUE_STRING) return;
    RValueString* payload = value->str;
    if (payload) ++payload->refCount;
    RValueString_Drop(*kept);
    *kept = payload;
}

CRoomData* Room() { return ActiveRoom; }

// ---- Room ----

bool GV_Room(CInstance*, ArrayIndex, RValue* result) { return Number(result, ActiveRoomIndex); }
bool SV_Room(CInstance*, ArrayIndex, RValue* value)
{
    RunCmd_GotoRoom(Convert_NearestInteger(value));
    return true;
}
bool GV_RoomFirst(CInstance*, ArrayIndex, RValue* result) { return Number(result, Room_First()); }
bool GV_RoomLast(CInstance*, ArrayIndex, RValue* result) { return Number(result, Room_Last()); }
bool GV_TransitionKind(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.transitionKind); }
bool SV_TransitionKind(CInstance*, ArrayIndex, RValue*)
{
    RunnerConsole->Print("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    GameValues.transitionKind = 0;
    return true;
}
bool GV_TransitionSteps(CInstance*, ArrayIndex, RValue* result) { return Number(result, 0); }
bool SV_TransitionSteps(CInstance*, ArrayIndex, RValue*) { return true; }

#define ROOM_FIELD(Name, field, rule, type) \
    bool GV_##Name(CInstance*, ArrayIndex, RValue* result) \
    { \
        return Room() && Number(result, double(Room()->field)); \
    } \
    bool SV_##Name(CInstance*, ArrayIndex, RValue* value) \
    { \
        if (!Room()) return false; \
        Room()->field = type(rule(value)); \
        return true; \
    }

ROOM_FIELD(RoomWidth, width, Convert_NearestInteger, int32_t)
ROOM_FIELD(RoomHeight, height, Convert_NearestInteger, int32_t)
ROOM_FIELD(RoomPersistent, persistent, Convert_Switch, uint8_t)
ROOM_FIELD(BackgroundColour, colour, Convert_NearestInteger, uint32_t)
ROOM_FIELD(BackgroundShowColour, showColour, Convert_Switch, uint8_t)
ROOM_FIELD(ViewEnabled, viewsEnabled, Convert_Switch, uint8_t)

bool GV_RoomCaption(CInstance*, ArrayIndex, RValue* result) { return Room() && Text(result, Room()->caption); }
bool SV_RoomCaption(CInstance*, ArrayIndex, RValue* value)
{
    if (!Room()) return false;
    MemoryManager_FreeBlock(Room()->caption);
    Room()->caption = nullptr;
    if (Value_Kind(value) == VALUE_STRING) {
        const char* text = Value_StringText(value);
        size_t n = std::strlen(text) + 1;
        Room()->caption = static_cast<char*>(MemoryManager_AllocBlock(n, __FILE__, __LINE__, false));
        std::memcpy(Room()->caption, text, n);
    }
    return true;
}

bool GV_RoomSpeed(CInstance*, ArrayIndex, RValue* result)
{
    if (LayersMode) return Number(result, MainGameClock.GetFPS());
    return Room() && Number(result, Room()->speed);
}
bool SV_RoomSpeed(CInstance*, ArrayIndex, RValue* value)
{
    int32_t n = Convert_NearestInteger(value);
    if (n <= 0) {
        Error_ReportRuntime("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (LayersMode)
        MainGameClock.SetFPS(Convert_Real(value));
    else if (Room())
        Room()->speed = n;
    return true;
}

// ---- Background slots and views ----

RoomBackground* Slot(ArrayIndex index)
{
    return Room() ? Room()->backgrounds[BuiltinVariable_Slot(index, ROOM_BACKGROUND_COUNT - 1)] : nullptr;
}
RoomView* View(ArrayIndex index) { return Room() ? Room()->views[BuiltinVariable_Slot(index, ROOM_VIEW_COUNT - 1)] : nullptr; }

#define SLOT_GETTER(Name, Owner, field) \
    bool GV_##Name(CInstance*, ArrayIndex index, RValue* result) \
    { \
        auto* owner = Owner(index); \
        return owner && Number(result, double(owner->field)); \
    }
#define SLOT_SETTER(Name, Owner, field, rule, type) \
    bool SV_##Name(CInstance*, ArrayIndex index, RValue* value) \
    { \
        auto* owner = Owner(index); \
        if (!owner) return false; \
        owner->field = type(rule(value)); \
        return true; \
    }
#define SLOT_FIELD(Name, Owner, field, rule, type) \
    SLOT_GETTER(Name, Owner, field) \
    SLOT_SETTER(Name, Owner, field, rule, type)

SLOT_FIELD(BackgroundVisible, Slot, visible, Convert_Switch, uint8_t)
SLOT_FIELD(BackgroundForeground, Slot, foreground, Convert_Switch, uint8_t)
SLOT_FIELD(BackgroundIndex, Slot, index, Convert_NearestInteger, int32_t)
SLOT_FIELD(BackgroundX, Slot, x, Convert_Single, float)
SLOT_FIELD(BackgroundY, Slot, y, Convert_Single, float)
SLOT_FIELD(BackgroundHTiled, Slot, tileH, Convert_Switch, uint8_t)
SLOT_FIELD(BackgroundVTiled, Slot, tileV, Convert_Switch, uint8_t)
SLOT_FIELD(BackgroundXScale, Slot, xScale, Convert_Single, float)
SLOT_FIELD(BackgroundYScale, Slot, yScale, Convert_Single, float)
SLOT_FIELD(BackgroundHSpeed, Slot, speedH, Convert_Single, float)
SLOT_FIELD(BackgroundVSpeed, Slot, speedV, Convert_Single, float)
SLOT_FIELD(BackgroundAlpha, Slot, alpha, Convert_Single, float)
SLOT_SETTER(BackgroundBlend, Slot, blend, Convert_NearestInteger, uint32_t)
SLOT_FIELD(ViewVisible, View, visible, Convert_Switch, uint8_t)
SLOT_FIELD(ViewXView, View, viewX, Convert_Single, float)
SLOT_FIELD(ViewYView, View, viewY, Convert_Single, float)
SLOT_FIELD(ViewWView, View, viewW, Convert_Single, float)
SLOT_FIELD(ViewHView, View, viewH, Convert_Single, float)
SLOT_FIELD(ViewXPort, View, portX, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewYPort, View, portY, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewWPort, View, portW, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewHPort, View, portH, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewAngle, View, angle, Convert_Single, float)
SLOT_FIELD(ViewHBorder, View, borderH, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewVBorder, View, borderV, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewHSpeed, View, speedH, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewVSpeed, View, speedV, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewObject, View, follow, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewSurfaceId, View, surfaceId, Convert_NearestInteger, int32_t)
SLOT_FIELD(ViewCamera, View, cameraId, Convert_NearestInteger, int32_t)

// The blend colour reads as a signed number.
bool GV_BackgroundBlend(CInstance*, ArrayIndex index, RValue* result)
{
    RoomBackground* slot = Slot(index);
    return slot && Number(result, double(int32_t(slot->blend)));
}

bool GV_BackgroundWidth(CInstance*, ArrayIndex index, RValue* result)
{
    RoomBackground* slot = Slot(index);
    if (!slot) return false;
    return Number(result, Background_IsValid(slot->index) ? Background_GetWidth(slot->index) : 0);
}
bool GV_BackgroundHeight(CInstance*, ArrayIndex index, RValue* result)
{
    RoomBackground* slot = Slot(index);
    if (!slot) return false;
    return Number(result, Background_IsValid(slot->index) ? Background_GetHeight(slot->index) : 0);
}
bool GV_ViewCurrent(CInstance*, ArrayIndex, RValue* result) { return Number(result, ViewCurrent); }

// ---- Score, lives, health, captions ----

bool GV_Score(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.score); }
bool SV_Score(CInstance*, ArrayIndex, RValue* value)
{
    GameValues.score = Convert_NearestInteger(value);
    return true;
}
bool GV_Lives(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.lives); }
bool SV_Lives(CInstance*, ArrayIndex, RValue* value)
{
    int32_t old = GameValues.lives;
    GameValues.lives = Convert_NearestInteger(value);
    if (old > 0 && GameValues.lives < 1) Room_PerformEventAll(7, 6);
    return true;
}
bool GV_Health(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.health); }
bool SV_Health(CInstance*, ArrayIndex, RValue* value)
{
    double old = GameValues.health;
    GameValues.health = Convert_Real(value);
    if (old > 0.0 && GameValues.health <= 0.0) Room_PerformEventAll(7, 9);
    return true;
}
bool GV_ShowScore(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.showScore); }
bool SV_ShowScore(CInstance*, ArrayIndex, RValue* value)
{
    GameValues.showScore = Convert_Switch(value);
    GameValues.captionSet = 1;
    return true;
}
bool GV_ShowLives(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.showLives); }
bool SV_ShowLives(CInstance*, ArrayIndex, RValue* value)
{
    GameValues.showLives = Convert_Switch(value);
    return true;
}
bool GV_ShowHealth(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.showHealth); }
bool SV_ShowHealth(CInstance*, ArrayIndex, RValue* value)
{
    GameValues.showHealth = Convert_Switch(value);
    return true;
}
bool GV_CaptionScore(CInstance*, ArrayIndex, RValue* result) { return SharedText(result, GameValues.captionScore); }
bool GV_CaptionLives(CInstance*, ArrayIndex, RValue* result) { return SharedText(result, GameValues.captionLives); }
bool GV_CaptionHealth(CInstance*, ArrayIndex, RValue* result) { return SharedText(result, GameValues.captionHealth); }
bool SV_CaptionScore(CInstance*, ArrayIndex, RValue* value)
{
    KeepText(&GameValues.captionScore, value);
    return true;
}
bool SV_CaptionLives(CInstance*, ArrayIndex, RValue* value)
{
    KeepText(&GameValues.captionLives, value);
    return true;
}
bool SV_CaptionHealth(CInstance*, ArrayIndex, RValue* value)
{
    KeepText(&GameValues.captionHealth, value);
    return true;
}
bool GV_CursorSprite(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameValues.cursorSprite); }
bool SV_CursorSprite(CInstance*, ArrayIndex, RValue* value)
{
    GameValues.cursorSprite = Convert_NearestInteger(value);
    return true;
}

// ---- Game identity and directories ----

bool GV_GameId(CInstance*, ArrayIndex, RValue* result) { return Number(result, GameId); }
bool GV_GameGuid(CInstance*, ArrayIndex, RValue* result) { return Text(result, ""); }
bool GV_GameDisplayName(CInstance*, ArrayIndex, RValue* result) { return Text(result, DisplayName); }
bool GV_GameProjectName(CInstance*, ArrayIndex, RValue* result) { return Text(result, GameName); }
bool GV_GameSaveId(CInstance*, ArrayIndex, RValue* result) { return Text(result, Runner_SaveAreaPrefix()); }
bool GV_WorkingDirectory(CInstance*, ArrayIndex, RValue* result) { return Text(result, GameValues.workingDirectory); }
bool GV_TempDirectory(CInstance*, ArrayIndex, RValue* result) { return Text(result, TempDir_Get()); }
bool GV_ProgramDirectory(CInstance*, ArrayIndex, RValue* result)
{
    const char* path = Runner_ExecutablePath();
    if (!path) path = "";
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* end = slash > backslash ? slash : backslash;
    size_t n = end ? size_t(end - path) : 0;
    // The directory without its trailing separator.
    if (n > 0 && (path[n - 1] == '/' || path[n - 1] == '\\')) --n;
    char* text = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    std::memcpy(text, path, n);
    text[n] = '\0';
    Text(result, text);
    MemoryManager_FreeBlock(text);
    return true;
}

// ---- Instances of the room ----

bool GV_InstanceCount(CInstance*, ArrayIndex, RValue* result) { return Number(result, Room() ? Room()->activeCount : 0); }
bool GV_InstanceId(CInstance*, ArrayIndex index, RValue* result)
{
    int32_t id = -4;
    if (Room() && index >= 0 && index < Room()->activeCount) {
        CInstance* instance = Room()->activeHead;
        for (int32_t i = 0; i < index && instance; ++i) instance = instance->roomNext;
        if (instance) id = instance->id;
    }
    return Number(result, id);
}

// ---- Input ----

bool GV_MouseX(CInstance*, ArrayIndex, RValue* result) { return Number(result, Window_DeviceMouseRoomX(0)); }
bool GV_MouseY(CInstance*, ArrayIndex, RValue* result) { return Number(result, Window_DeviceMouseRoomY(0)); }
bool GV_MouseButton(CInstance*, ArrayIndex, RValue* result) { return Number(result, IO_GetMouseButton(0)); }
bool SV_MouseButton(CInstance*, ArrayIndex, RValue* value)
{
    IO_SetMouseButton(Convert_NearestInteger(value), 0);
    return true;
}
bool GV_MouseLastButton(CInstance*, ArrayIndex, RValue* result) { return Number(result, IO_GetLastMouseButton(0)); }
bool SV_MouseLastButton(CInstance*, ArrayIndex, RValue* value)
{
    IO_SetLastMouseButton(Convert_NearestInteger(value), 0);
    return true;
}
bool GV_KeyboardKey(CInstance*, ArrayIndex, RValue* result) { return Number(result, IO_GetCurrentKey()); }
bool SV_KeyboardKey(CInstance*, ArrayIndex, RValue* value)
{
    IO_SetCurrentKey(Convert_NearestInteger(value));
    return true;
}
bool GV_KeyboardLastKey(CInstance*, ArrayIndex, RValue* result) { return Number(result, IO_GetLastKey()); }
bool SV_KeyboardLastKey(CInstance*, ArrayIndex, RValue* value)
{
    IO_SetLastKey(Convert_NearestInteger(value));
    return true;
}
bool GV_KeyboardLastChar(CInstance*, ArrayIndex, RValue* result)
{
    char text[4] = {};
    uint32_t code = IO_GetLastChar();
    if (code != 0) {
        char* cursor = text;
        Utf8_WriteChar(&cursor, code);
        *cursor = '\0';
    }
    return Text(result, text);
}
bool SV_KeyboardLastChar(CInstance*, ArrayIndex, RValue* value)
{
    if (Value_Kind(value) != VALUE_STRING) return true;
    IO_SetLastChar(uint8_t(Value_StringText(value)[0]));
    return true;
}
bool GV_KeyboardString(CInstance*, ArrayIndex, RValue* result) { return Text(result, IO_GetKeyboardString()); }
bool SV_KeyboardString(CInstance*, ArrayIndex, RValue* value)
{
    IO_SetKeyboardString(Value_Kind(value) == VALUE_STRING ? Value_StringText(value) : nullptr);
    return true;
}

// ---- Clocks and calendar ----

bool GV_Fps(CInstance*, ArrayIndex, RValue* result) { return Number(result, Fps); }
bool GV_FpsReal(CInstance*, ArrayIndex, RValue* result) { return Number(result, FpsReal); }
bool GV_CurrentTime(CInstance*, ArrayIndex, RValue* result) { return Number(result, double(Timing_GetMicros() / 1000)); }
template <int tm::*Field, int Offset>
bool GV_Calendar(CInstance*, ArrayIndex, RValue* result)
{
    const tm* now = Date_CurrentTime();
    return Number(result, now ? now->*Field + Offset : 0);
}

// ---- Event context, errors, modes, constants ----

bool GV_EventType(CInstance*, ArrayIndex, RValue* result) { return Number(result, EventType); }
bool GV_EventNumber(CInstance*, ArrayIndex, RValue* result) { return Number(result, EventNumber); }
bool GV_EventObject(CInstance*, ArrayIndex, RValue* result) { return Number(result, EventObject); }
bool GV_EventAction(CInstance*, ArrayIndex, RValue* result) { return Number(result, EventAction); }
bool GV_SecureMode(CInstance*, ArrayIndex, RValue* result) { return Number(result, 0); }
bool GV_ErrorOccurred(CInstance*, ArrayIndex, RValue* result) { return Number(result, ErrorReported ? 1 : 0); }
bool SV_ErrorOccurred(CInstance*, ArrayIndex, RValue* value)
{
    ErrorReported = Convert_Real(value) >= 0.5;
    return true;
}
bool GV_ErrorLast(CInstance*, ArrayIndex, RValue* result) { return SharedText(result, GameValues.lastError); }
bool SV_ErrorLast(CInstance*, ArrayIndex, RValue* value)
{
    KeepText(&GameValues.lastError, value);
    return true;
}
bool GV_DebugMode(CInstance*, ArrayIndex, RValue* result)
{
    uint32_t firstWord = GameHeader && GameHeaderSize >= 4 ? Archive_U32(GameHeader) : 0;
    return Number(result, (firstWord & 1) == 0 ? 1 : 0);
}
bool GV_PointerInvalid(CInstance*, ArrayIndex, RValue* result)
{
    if (Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Pointer(reinterpret_cast<void*>(intptr_t(-1)));
    return true;
}
bool GV_PointerNull(CInstance*, ArrayIndex, RValue* result)
{
    if (Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Pointer(nullptr);
    return true;
}
bool GV_Undefined(CInstance*, ArrayIndex, RValue* result)
{
    if (Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Undefined();
    return true;
}
bool GV_ApplicationSurface(CInstance*, ArrayIndex, RValue* result) { return Number(result, ApplicationSurfaceId); }
bool GV_FontTexturePageSize(CInstance*, ArrayIndex, RValue* result)
{
    if (Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Int64(GameValues.fontTexturePageSize);
    return true;
}
bool SV_FontTexturePageSize(CInstance*, ArrayIndex, RValue* value)
{
    GameValues.fontTexturePageSize = int32_t(Arg_GetInt64(value, 0));
    return true;
}

RValueString* NewCaption(const char* text) { return RValueString_New(text); }

}  // namespace

void BuiltinVariables_ResetGameValues()
{
    BuiltinVariables_FreeGameValues();
    GameValues.score = 0;
    GameValues.lives = -1;
    GameValues.health = 100.0;
    GameValues.transitionKind = 0;
    GameValues.showScore = 1;
    GameValues.showLives = 0;
    GameValues.showHealth = 0;
    GameValues.captionSet = 0;
    GameValues.captionScore = NewCaption("Score: '");
    GameValues.captionLives = NewCaption("Lives: ");
    GameValues.captionHealth = NewCaption("Health: ");
    GameValues.cursorSprite = -1;
    GameValues.fontTexturePageSize = 1024;
}

void BuiltinVariables_FreeGameValues()
{
    GameValues.captionScore = RValueString_Drop(GameValues.captionScore);
    GameValues.captionLives = RValueString_Drop(GameValues.captionLives);
    GameValues.captionHealth = RValueString_Drop(GameValues.captionHealth);
}

void BuiltinVariables_SetLastError(const char* text)
{
    // The text may be the old error's own: copy it before letting go.
    RValueString* kept = RValueString_New(text);
    RValueString_Drop(GameValues.lastError);
    GameValues.lastError = kept;
}

void WorkingDirectory_Init(const char* gamePath)
{
    if (GameValues.workingDirectory) return;
    const char* path = gamePath ? gamePath : "";
    const char* separator = std::strrchr(path, '/');
    if (!separator) separator = std::strrchr(path, '\\');
    size_t n = separator && separator != path ? size_t(separator - path) + 1 : 0;
    GameValues.workingDirectory = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    std::memcpy(GameValues.workingDirectory, path, n);
    GameValues.workingDirectory[n] = '\0';
    if (n == 0) return;
    static const std::string rule(73, '#');
    RunnerConsole->Print("%s\n", rule.c_str());
    RunnerConsole->Print("####!!!!$$$$$$ pwd - %s\n", GameValues.workingDirectory);
    RunnerConsole->Print("%s\n", rule.c_str());
}

void BuiltinVariables_RegisterGlobal()
{
    BuiltinVariables_RegisterArguments();
    BuiltinVariable_Register("debug_mode", GV_DebugMode, nullptr);
    BuiltinVariable_Register("pointer_invalid", GV_PointerInvalid, nullptr);
    BuiltinVariable_Register("pointer_null", GV_PointerNull, nullptr);
    BuiltinVariable_Register("undefined", GV_Undefined, nullptr);
    BuiltinVariable_Register("room", GV_Room, SV_Room);
    BuiltinVariable_Register("room_first", GV_RoomFirst, nullptr);
    BuiltinVariable_Register("room_last", GV_RoomLast, nullptr);
    BuiltinVariable_Register("transition_kind", GV_TransitionKind, SV_TransitionKind);
    BuiltinVariable_Register("transition_steps", GV_TransitionSteps, SV_TransitionSteps);
    BuiltinVariable_Register("score", GV_Score, SV_Score);
    BuiltinVariable_Register("lives", GV_Lives, SV_Lives);
    BuiltinVariable_Register("health", GV_Health, SV_Health);
    BuiltinVariable_Register("game_id", GV_GameId, nullptr);
    BuiltinVariable_Register("game_guid", GV_GameGuid, nullptr);
    BuiltinVariable_Register("game_display_name", GV_GameDisplayName, nullptr);
    BuiltinVariable_Register("game_project_name", GV_GameProjectName, nullptr);
    BuiltinVariable_Register("game_save_id", GV_GameSaveId, nullptr);
    BuiltinVariable_Register("working_directory", GV_WorkingDirectory, nullptr);
    BuiltinVariable_Register("temp_directory", GV_TempDirectory, nullptr);
    BuiltinVariable_Register("program_directory", GV_ProgramDirectory, nullptr);
    BuiltinVariable_Register("instance_count", GV_InstanceCount, nullptr);
    BuiltinVariable_Register("instance_id", GV_InstanceId, nullptr);
    BuiltinVariable_Register("room_width", GV_RoomWidth, SV_RoomWidth);
    BuiltinVariable_Register("room_height", GV_RoomHeight, SV_RoomHeight);
    BuiltinVariable_Register("room_caption", GV_RoomCaption, SV_RoomCaption);
    BuiltinVariable_Register("room_speed", GV_RoomSpeed, SV_RoomSpeed);
    BuiltinVariable_Register("room_persistent", GV_RoomPersistent, SV_RoomPersistent);
    BuiltinVariable_Register("background_color", GV_BackgroundColour, SV_BackgroundColour);
    BuiltinVariable_Register("background_showcolor", GV_BackgroundShowColour, SV_BackgroundShowColour);
    BuiltinVariable_Register("background_colour", GV_BackgroundColour, SV_BackgroundColour);
    BuiltinVariable_Register("background_showcolour", GV_BackgroundShowColour, SV_BackgroundShowColour);
    BuiltinVariable_Register("background_visible", GV_BackgroundVisible, SV_BackgroundVisible);
    BuiltinVariable_Register("background_foreground", GV_BackgroundForeground, SV_BackgroundForeground);
    BuiltinVariable_Register("background_index", GV_BackgroundIndex, SV_BackgroundIndex);
    BuiltinVariable_Register("background_x", GV_BackgroundX, SV_BackgroundX);
    BuiltinVariable_Register("background_y", GV_BackgroundY, SV_BackgroundY);
    BuiltinVariable_Register("background_width", GV_BackgroundWidth, nullptr);
    BuiltinVariable_Register("background_height", GV_BackgroundHeight, nullptr);
    BuiltinVariable_Register("background_htiled", GV_BackgroundHTiled, SV_BackgroundHTiled);
    BuiltinVariable_Register("background_vtiled", GV_BackgroundVTiled, SV_BackgroundVTiled);
    BuiltinVariable_Register("background_xscale", GV_BackgroundXScale, SV_BackgroundXScale);
    BuiltinVariable_Register("background_yscale", GV_BackgroundYScale, SV_BackgroundYScale);
    BuiltinVariable_Register("background_hspeed", GV_BackgroundHSpeed, SV_BackgroundHSpeed);
    BuiltinVariable_Register("background_vspeed", GV_BackgroundVSpeed, SV_BackgroundVSpeed);
    BuiltinVariable_Register("background_blend", GV_BackgroundBlend, SV_BackgroundBlend);
    BuiltinVariable_Register("background_alpha", GV_BackgroundAlpha, SV_BackgroundAlpha);
    BuiltinVariable_Register("view_enabled", GV_ViewEnabled, SV_ViewEnabled);
    BuiltinVariable_Register("view_current", GV_ViewCurrent, nullptr);
    BuiltinVariable_Register("view_visible", GV_ViewVisible, SV_ViewVisible);
    BuiltinVariable_Register("view_xview", GV_ViewXView, SV_ViewXView);
    BuiltinVariable_Register("view_yview", GV_ViewYView, SV_ViewYView);
    BuiltinVariable_Register("view_wview", GV_ViewWView, SV_ViewWView);
    BuiltinVariable_Register("view_hview", GV_ViewHView, SV_ViewHView);
    BuiltinVariable_Register("view_xport", GV_ViewXPort, SV_ViewXPort);
    BuiltinVariable_Register("view_yport", GV_ViewYPort, SV_ViewYPort);
    BuiltinVariable_Register("view_wport", GV_ViewWPort, SV_ViewWPort);
    BuiltinVariable_Register("view_hport", GV_ViewHPort, SV_ViewHPort);
    BuiltinVariable_Register("view_angle", GV_ViewAngle, SV_ViewAngle);
    BuiltinVariable_Register("view_hborder", GV_ViewHBorder, SV_ViewHBorder);
    BuiltinVariable_Register("view_vborder", GV_ViewVBorder, SV_ViewVBorder);
    BuiltinVariable_Register("view_hspeed", GV_ViewHSpeed, SV_ViewHSpeed);
    BuiltinVariable_Register("view_vspeed", GV_ViewVSpeed, SV_ViewVSpeed);
    BuiltinVariable_Register("view_object", GV_ViewObject, SV_ViewObject);
    BuiltinVariable_Register("view_surface_id", GV_ViewSurfaceId, SV_ViewSurfaceId);
    BuiltinVariable_Register("view_camera", GV_ViewCamera, SV_ViewCamera);
    BuiltinVariable_Register("mouse_x", GV_MouseX, nullptr);
    BuiltinVariable_Register("mouse_y", GV_MouseY, nullptr);
    BuiltinVariable_Register("mouse_button", GV_MouseButton, SV_MouseButton);
    BuiltinVariable_Register("mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton);
    BuiltinVariable_Register("keyboard_key", GV_KeyboardKey, SV_KeyboardKey);
    BuiltinVariable_Register("keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey);
    BuiltinVariable_Register("keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar);
    BuiltinVariable_Register("keyboard_string", GV_KeyboardString, SV_KeyboardString);
    BuiltinVariable_Register("cursor_sprite", GV_CursorSprite, SV_CursorSprite);
    BuiltinVariable_Register("show_score", GV_ShowScore, SV_ShowScore);
    BuiltinVariable_Register("show_lives", GV_ShowLives, SV_ShowLives);
    BuiltinVariable_Register("show_health", GV_ShowHealth, SV_ShowHealth);
    BuiltinVariable_Register("caption_score", GV_CaptionScore, SV_CaptionScore);
    BuiltinVariable_Register("caption_lives", GV_CaptionLives, SV_CaptionLives);
    BuiltinVariable_Register("caption_health", GV_CaptionHealth, SV_CaptionHealth);
    BuiltinVariable_Register("fps", GV_Fps, nullptr);
    BuiltinVariable_Register("fps_real", GV_FpsReal, nullptr);
    BuiltinVariable_Register("current_time", GV_CurrentTime, nullptr);
    BuiltinVariable_Register("current_year", GV_Calendar<&tm::tm_year, 1900>, nullptr);
    BuiltinVariable_Register("current_month", GV_Calendar<&tm::tm_mon, 1>, nullptr);
    BuiltinVariable_Register("current_day", GV_Calendar<&tm::tm_mday, 0>, nullptr);
    BuiltinVariable_Register("current_weekday", GV_Calendar<&tm::tm_wday, 0>, nullptr);
    BuiltinVariable_Register("current_hour", GV_Calendar<&tm::tm_hour, 0>, nullptr);
    BuiltinVariable_Register("current_minute", GV_Calendar<&tm::tm_min, 0>, nullptr);
    BuiltinVariable_Register("current_second", GV_Calendar<&tm::tm_sec, 0>, nullptr);
    BuiltinVariable_Register("event_type", GV_EventType, nullptr);
    BuiltinVariable_Register("event_number", GV_EventNumber, nullptr);
    BuiltinVariable_Register("event_object", GV_EventObject, nullptr);
    BuiltinVariable_Register("event_action", GV_EventAction, nullptr);
    BuiltinVariable_Register("secure_mode", GV_SecureMode, nullptr);
    BuiltinVariable_Register("error_occurred", GV_ErrorOccurred, SV_ErrorOccurred);
    BuiltinVariable_Register("error_last", GV_ErrorLast, SV_ErrorLast);
    BuiltinVariable_Register("application_surface", GV_ApplicationSurface, nullptr);
    BuiltinVariable_Register("font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize);
    Vantoo_Functions_RegisterVariables();
}
