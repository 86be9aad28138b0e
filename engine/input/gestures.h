// Touch gestures: each pointer device 0..9 is a finger, down while its
// button 1 is down (only the mouse, device 0, here). The recogniser raises
// Gesture events (type 13) with a ds_map of positions in event_data.
#pragma once

#include <cstdint>
#include <vector>

struct GestureSettings {
    int64_t dragTime;          // microseconds
    float dragDistance;        // inches
    float flickSpeed;          // inches per second
    int64_t doubleTapTime;
    float doubleTapDistance;
    float pinchDistance;
    float pinchAngleTowards;   // degrees
    float pinchAngleAway;
    int64_t rotateTime;
    float rotateAngle;
    uint8_t tapCount;          // tap counting on
};
extern GestureSettings GestureSetting;

// The 22 settings built-ins (the interaction group registers them), in
// games of the layer format only.
void Gesture_RegisterFunctions();
// Once per step from the mouse handling, before the mouse events.
void Gesture_ProcessStep();
// The same at a given time in microseconds (tests).
void Gesture_ProcessStepAt(int64_t now);
// The events queued in the last step, in order: their type (0 tap .. 12
// rotate end) and map, valid until the next step.
int32_t Gesture_QueuedEventCount();
void Gesture_QueuedEvent(int32_t index, int32_t* type, int32_t* map);
// The instance ids such an event goes to: its gesture's as they stood when
// it was queued.
std::vector<int32_t> Gesture_QueuedEventInstances(int32_t index);
// Frees the trackers, gestures and queued events.
void Gesture_Reset();
