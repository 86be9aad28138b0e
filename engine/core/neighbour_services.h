// Services of neighbouring subsystems that instances, variables and the
// built-in variables call but that are not linked in yet (collision tree,
// layers, physics, event dispatch, room switching, input, windows, platform
// paths, background sizes) and the run-state values they read. Each has a
// weak neutral definition in neighbour_fallbacks.cpp; the owning subsystem's
// strong definition replaces it, and its own header then takes the
// declaration's place here.
#pragma once

#include <cstdint>

struct CInstance;
struct InstanceBox;
class CRoomData;
struct CRoomLayer;

// ---- Collision tree ------------------------------------------------------------
void CollisionTree_AddInstance(CInstance* instance);
void CollisionTree_QueueUpdate(CInstance* instance);
void CollisionTree_MoveInstance(CInstance* instance, const InstanceBox* previous);
void CollisionTree_RemoveInstance(CInstance* instance);

// ---- Room layers ---------------------------------------------------------------
void Layer_AttachInstance(CRoomData* room, CInstance* instance);
void Layer_OnDepthChanged(CRoomData* room, CInstance* instance);
void Layer_UpdateInstanceOrder(CRoomData* room, CInstance* instance);
CRoomLayer* Layer_FindById(CRoomData* room, int32_t layerId);
// True for a layer the layer system made at run time for a depth.
bool Layer_IsDynamic(const CRoomLayer* layer);
void Layer_DetachInstance(CRoomData* room, CInstance* instance);
void Layer_PlaceInstance(CRoomData* room, CRoomLayer* layer, CInstance* instance);

// ---- Physics ------------------------------------------------------------------
// Makes the instance's body in the room's world from its object's shape.
void Physics_CreateInstanceBody(CInstance* instance, CRoomData* room);
void Physics_DestroyInstanceBody(CInstance* instance);
// The phy_* built-in variables of an instance with a body (or, for the
// contact values, of a room with a world): false when there is no value.
bool Physics_GetInstanceVariable(CInstance* instance, int32_t variable, int32_t arrayIndex, double* out);
bool Physics_SetInstanceVariable(CInstance* instance, int32_t variable, double value);

// ---- Paths ---------------------------------------------------------------------
// Length in pixels of a path; negative when the path does not exist.
double Path_GetLength(int32_t path);
// Point and point speed at a fraction 0..1 of a path; false when it does not exist.
bool Path_PositionAt(int32_t path, double fraction, double* x, double* y, double* speed);

// ---- Events and room switching --------------------------------------------------
// Performs an event at once on every active instance of the room.
void Room_PerformEventAll(int32_t type, int32_t subtype);
// Requests a room switch after the step; reports a bad index itself.
void RunCmd_GotoRoom(int32_t room);

// ---- Input and window ----------------------------------------------------------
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
double Window_DeviceMouseRoomX(int32_t device);
double Window_DeviceMouseRoomY(int32_t device);

// ---- Platform and assets --------------------------------------------------------
const char* TempDir_Get();
const char* Runner_SaveAreaPrefix();
const char* Runner_ProgramPath();
bool Background_IsValid(int32_t index);
int32_t Background_GetWidth(int32_t index);
int32_t Background_GetHeight(int32_t index);

// ---- Run state read by the built-in variables ------------------------------------
extern uint64_t EventPassCounter;
extern int32_t Fps;                  // frames counted in the last whole second
extern float FpsReal;                // measured frame rate of the frame timer
extern int64_t DeltaTime;            // microseconds between the last two steps
extern int32_t AsyncLoadMap;         // async_load: -1 outside asynchronous events
extern int32_t EventDataMap;         // event_data: -1 outside skeleton and gesture events
extern int32_t DisplayAALevels;      // multisample levels of the device (bit set)
extern int32_t ApplicationSurfaceId; // 0xFEEEDEAD when none
extern int32_t ViewCurrent;          // view being drawn
extern uint8_t ActionRelative;       // relative flag of the action being executed
extern CRoomData* ActiveRoom;         // the room being played, or none
extern int32_t ActiveRoomIndex;      // its index
extern CInstance* LayerScriptInstance;   // runs layer scripts (collector root)
extern CInstance* CameraScriptInstance;  // runs camera scripts (collector root)
