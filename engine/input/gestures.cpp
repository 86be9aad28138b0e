#include "engine/input/gestures.h"

#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/archive.h"

int32_t EventDataMap = -1;

GestureSettings GestureSetting = {160000, 0.1f, 2.0f, 100000, 0.1f, 0.1f, 45.0f, 45.0f, 160000, 5.0f, 1};

namespace {

// Times are given in seconds and kept in whole microseconds.
template <int64_t GestureSettings::*Field>
void SetTime(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    GestureSetting.*Field = int64_t(VTGR(args, 0) * 1000000.0);
}

template <int64_t GestureSettings::*Field>
void GetTime(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(double(GestureSetting.*Field) / 1000000.0);
}

template <float GestureSettings::*Field>
void SetFloat(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    GestureSetting.*Field = VTGF(args, 0);
}

template <float GestureSettings::*Field>
void GetFloat(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(GestureSetting.*Field);
}

void SetTapCount(RValue&, CInstance*, CInstance*, int, RValue* args) { GestureSetting.tapCount = VTGB(args, 0) ? 1 : 0; }
void GetTapCount(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(GestureSetting.tapCount ? 1 : 0); }

}  // namespace

void Gesture_RegisterFunctions()
{
    using G = GestureSettings;
    Code_Function_Register("gesture_drag_time", SetTime<&G::dragTime>, 1, 0);
    Code_Function_Register("gesture_drag_distance", SetFloat<&G::dragDistance>, 1, 0);
    Code_Function_Register("gesture_flick_speed", SetFloat<&G::flickSpeed>, 1, 0);
    Code_Function_Register("gesture_double_tap_time", SetTime<&G::doubleTapTime>, 1, 0);
    Code_Function_Register("gesture_double_tap_distance", SetFloat<&G::doubleTapDistance>, 1, 0);
    Code_Function_Register("gesture_pinch_distance", SetFloat<&G::pinchDistance>, 1, 0);
    Code_Function_Register("gesture_pinch_angle_towards", SetFloat<&G::pinchAngleTowards>, 1, 0);
    Code_Function_Register("gesture_pinch_angle_away", SetFloat<&G::pinchAngleAway>, 1, 0);
    Code_Function_Register("gesture_rotate_time", SetTime<&G::rotateTime>, 1, 0);
    Code_Function_Register("gesture_rotate_angle", SetFloat<&G::rotateAngle>, 1, 0);
    Code_Function_Register("gesture_tap_count", SetTapCount, 1, 0);
    Code_Function_Register("gesture_get_drag_time", GetTime<&G::dragTime>, 0, 0);
    Code_Function_Register("gesture_get_drag_distance", GetFloat<&G::dragDistance>, 0, 0);
    Code_Function_Register("gesture_get_flick_speed", GetFloat<&G::flickSpeed>, 0, 0);
    Code_Function_Register("gesture_get_double_tap_time", GetTime<&G::doubleTapTime>, 0, 0);
    Code_Function_Register("gesture_get_double_tap_distance", GetFloat<&G::doubleTapDistance>, 0, 0);
    Code_Function_Register("gesture_get_pinch_distance", GetFloat<&G::pinchDistance>, 0, 0);
    Code_Function_Register("gesture_get_pinch_angle_towards", GetFloat<&G::pinchAngleTowards>, 0, 0);
    Code_Function_Register("gesture_get_pinch_angle_away", GetFloat<&G::pinchAngleAway>, 0, 0);
    Code_Function_Register("gesture_get_rotate_time", GetTime<&G::rotateTime>, 0, 0);
    Code_Function_Register("gesture_get_rotate_angle", GetFloat<&G::rotateAngle>, 0, 0);
    Code_Function_Register("gesture_get_tap_count", GetTapCount, 0, 0);
}

void Gesture_ProcessStep()
{
    // Gestures are recognised only for games in the layer format.
    if (!LayersMode) return;
}

void Gesture_Reset() {}
