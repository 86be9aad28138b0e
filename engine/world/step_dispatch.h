// The stages of the game step that raise events for many instances: Begin
// Step, Step and End Step; the twelve alarms; time lines; keyboard, mouse and
// joystick input; leaving the room or a view; and the delivery of
// asynchronous results. Each visits only the objects that handle its event
// (the per-event object lists), each instance once, through its own object,
// and leaves out instances created while it runs.
#pragma once

#include <cstdint>

struct CInstance;
struct HTTP_REQ_CONTEXT;

// async_load: the map delivered with an asynchronous event, -1 outside one.
extern int32_t AsyncLoadMap;

// The mouse in room coordinates this step and the last.
extern double MouseRoomX, MouseRoomY;
extern double MousePreviousRoomX, MousePreviousRoomY;

// Mouse-over state kept on each instance: the state (1 over, 2 outside) in
// the low bits, its change since the last step above them.
constexpr uint8_t MOUSE_STATE_OVER = 1;
constexpr uint8_t MOUSE_STATE_OUTSIDE = 2;

void HandleStep(int32_t subtype);
void HandleAlarm();
void TimeLine_StepAll();
void Keyboard_HandleEvents();
void Keyboard_DispatchKey(int32_t key);
void Keyboard_DispatchPress(int32_t key);
void Keyboard_DispatchRelease(int32_t key);
void HandleMouse();
void Mouse_DispatchUnderCursor(int32_t subtype);
void Mouse_DispatchGlobal(int32_t subtype);
void Mouse_DispatchEnterLeave();
void Joystick_HandleEvents();
void Joystick_PollConnected();
void Joystick_DispatchEvent(int32_t subtype);
// Forgets whether any object handles a joystick event and asks for a new
// poll of the connected joysticks (a new game, tests).
void Joystick_Reset();
void HandleOther();
void Async_ProcessQueues();
void Async_DispatchEvent(int32_t subtype);
int32_t HttpRequest_MakeProgressMap(HTTP_REQ_CONTEXT* request, void* data, int32_t* mapId);
