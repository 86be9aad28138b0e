// Small helpers the match controller and the camera objects share: the
// engine's built-in variables (x, y, alarm, room, ...) by name, and the
// tolerant tests of values that may not be numbers.
#pragma once

#include <cstdio>

#include "engine/world/instance.h"
#include "game/kwl/kwl.h"
#include "game/match/unstated_values.h"

// A built-in variable's id, found in the engine's table on first use.
#define MATCH_BUILTIN_VAR(name) (KWL_BVAR(name).Id())

namespace match {

using namespace kwl;

// A built-in variable of self (index >= 0: that entry of an indexed one).
inline Val BGet(Ctx& c, VariableId id, int32_t index = -1)
{
    Val r;
    Variable_GetById(Obj_(c.self), id, index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), r.raw());
    return r;
}
inline void BSet(Ctx& c, VariableId id, Val v, int32_t index = -1)
{
    Variable_SetById(Obj_(c.self), id, index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
}

inline VariableId VarX() { return MATCH_BUILTIN_VAR("x"); }
inline VariableId VarY() { return MATCH_BUILTIN_VAR("y"); }
inline VariableId VarAlarm() { return MATCH_BUILTIN_VAR("alarm"); }
inline VariableId VarRoom() { return MATCH_BUILTIN_VAR("room"); }
inline VariableId VarRoomWidth() { return MATCH_BUILTIN_VAR("room_width"); }
inline VariableId VarRoomHeight() { return MATCH_BUILTIN_VAR("room_height"); }

inline double SelfX(Ctx& c) { return BGet(c, VarX()).real(); }
inline double SelfY(Ctx& c) { return BGet(c, VarY()).real(); }
inline void SetAlarm(Ctx& c, int32_t k, Val steps) { BSet(c, VarAlarm(), std::move(steps), k); }

// The number of a value through the runtime's conversion: a text reads by
// its number, undefined as 0, and an unset value or one of another kind
// raises the conversion's error (equality tests use EqN).
inline double Num(const Val& v) { return v.real(); }
// Equality of a value with a number: kwl's one equality, under the name
// the match's files call it by.
inline bool EqN(const Val& v, double d) { return Is(v, d); }
inline bool GeN(double a, double b) { return a - b >= -Tolerance; }
inline bool LeN(double a, double b) { return a - b <= Tolerance; }

// A variable of the first obj_ctrl (undefined without one).
inline Val Ctrl(VariableId id) { return GetOf(Obj::obj_ctrl, id); }
inline Val Ctrlp(VariableId id) { return GetOf(Obj::obj_ctrlp, id); }

inline bool Exists(Ctx& c, int32_t target)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Val(target)}));
}
inline double Random(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {Val(n)}).real();
}
inline Val InstanceCreate(Ctx& c, double x, double y, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(x), Val(y), Val(object)});
}
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Mend: a crate or portal placement draws again until a point passes, so a
// room without a free place for it would hang the game. After
// PlacementDrawLimit draws the placement is given up: the console names the
// object left without a place and what is skipped, and the caller goes on
// with its next step as after a placement (the match goes on without it).
inline void NoPlaceFound(Ctx& c, const char* object, const char* skipped)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s found no free place in %d draws: %s", object,
                  int(MatchUnstated::PlacementDrawLimit), skipped);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val(text)});
}

}  // namespace match
