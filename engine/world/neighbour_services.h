// Services of subsystems that are not built yet but that instances, variables
// and the built-in variables already call: room layers, physics bodies, paths,
// the input state, the temporary directory, backgrounds and time lines, and
// the run-state values they own. Each subsystem has one file of neutral
// definitions, pending_<subsystem>.cpp in the folder it will live in, that
// says what the neutral answer is; when the subsystem lands, its own header
// takes these declarations' place and its files replace the pending one.
#pragma once

#include <cstdint>

#include "engine/assets/layers.h"
#include "engine/assets/path.h"

struct CInstance;
class CRoomData;
struct CRoomLayer;

// ---- Room layers (assets/layers.h) ----------------------------------------------------
// Instances attach, detach and follow depth changes through the layer system's
// own header, included above.

// ---- Physics (physics/pending_physics.cpp) --------------------------------------------
// Makes the instance's body in the room's world from its object's shape.
void Physics_CreateInstanceBody(CInstance* instance, CRoomData* room);
void Physics_DestroyInstanceBody(CInstance* instance);
// Enables the instance's body when it is awake and its phy_active is set,
// disables it otherwise (a deactivated instance neither moves nor collides).
void Physics_FollowInstanceActivation(CInstance* instance);
// The phy_* built-in variables of an instance with a body (or, for the
// contact values, of a room with a world): false when there is no value.
bool Physics_GetInstanceVariable(CInstance* instance, int32_t variable, int32_t arrayIndex, double* out);
bool Physics_SetInstanceVariable(CInstance* instance, int32_t variable, double value);
// The room's world: built from the room's loaded settings (scale, gravity),
// copied from the source room's settings when a room is entered, destroyed
// with the room. Each replaces a world the room already has.
void Physics_RoomWorldCreate(CRoomData* room);
void Physics_RoomWorldCopy(CRoomData* room, const CRoomData* source);
void Physics_RoomWorldDestroy(CRoomData* room);

// ---- Paths (assets/path.h) ---------------------------------------------------------
// Path_GetLength (negative when the path does not exist) and Path_PositionAt come
// from the path table's own header, included above.

// ---- Input state (input/io_state.cpp) ------------------------------------------------
int32_t IO_GetMouseButton(int32_t device);
int32_t IO_GetLastMouseButton(int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
void IO_SetLastMouseButton(int32_t button, int32_t device);
int32_t IO_GetCurrentKey();
int32_t IO_GetLastKey();
void IO_SetCurrentKey(int32_t key);
void IO_SetLastKey(int32_t key);
uint32_t IO_GetLastChar();
void IO_SetLastChar(uint32_t code);
// keyboard_string as UTF-8, owned by the input module.
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* text);
extern int32_t EventDataMap;         // event_data: -1 outside skeleton and gesture events

// ---- Assets (assets/background.cpp, assets/timeline.cpp) -----------------------------
bool Background_IsValid(int32_t index);
int32_t Background_GetWidth(int32_t index);
int32_t Background_GetHeight(int32_t index);
// A time line's name, "<undefined>" when it does not exist (assets/timeline.h).
const char* TimeLine_GetName(int32_t index);

// ---- Frame timer (graphics/pending_frame_timer.cpp) -----------------------------------
extern float FpsReal;                // measured frame rate of the frame timer

// ---- Action built-ins (builtins/pending_actions.cpp) ----------------------------------
extern uint8_t ActionRelative;       // relative flag of the action being executed
