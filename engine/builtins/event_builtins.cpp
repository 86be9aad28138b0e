#include "engine/builtins/event_builtins.h"

#include <cstring>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/value_text.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"

namespace {

// Mend: the events and alarms act on the caller; called with no instance
// they would read through null, so they do nothing and alarm_get gives -1,
// its answer for an alarm that is not there.

// The overlay bit of the debug flags: the frame bar and frames-per-second line.
constexpr uint32_t kTimingOverlay = 2;

void EventPerform(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t type = VTGI32(args, 0), subtype = VTGI32(args, 1);
    Instance_PerformEvent(self, other, type, subtype);
}

void EventUser(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t n = VTGI32(args, 0);
    Instance_PerformEvent(self, other, EVENT_OTHER, EV_OTHER_USER0 + n);
}

void EventPerformObject(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t object = VTGI32(args, 0), type = VTGI32(args, 1), subtype = VTGI32(args, 2);
    if (self) Event_PerformGuarded(self, other, object, type, subtype);
}

// The parent of the object whose handler is running performs its handler of
// the same event on the caller.
void EventInherited(RValue&, CInstance* self, CInstance* other, int, RValue*)
{
    CObjectDef* object = Object_Get(EventObject);
    if (!object || !self) return;
    CObjectDef* parent = Object_Get(object->parentIndex);
    if (!parent) return;
    Event_PerformGuarded(self, other, parent->index, EventType, EventNumber);
}

void AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    int32_t n = VTGI32(args, 0), steps = VTGI32(args, 1);
    if (self) self->SetAlarm(n, steps);
}

void AlarmGet(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    int32_t n = VTGI32(args, 0);
    result = Value_Real(self ? self->GetAlarm(n) : -1);
}

void ShowDebugMessage(RValue&, CInstance*, CInstance*, int, RValue* args) { Misc_ShowDebugMessage(&args[0]); }

void ShowDebugOverlay(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VTGB(args, 0))
        DebugOverlayFlags |= kTimingOverlay;
    else
        DebugOverlayFlags &= ~kTimingOverlay;
}

void DebugEvent(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = VTGS(args, 0);
    // Mend: a string without text (a valid empty string) and an object give
    // no text; compared with "DumpMemory" it would be read through null.
    if (!text) text = "";
    MemLog_Event("%s", text);
    if (std::strncmp(text, "DumpMemory", 6) == 0) MemoryManager_PrintTotal();
}

const BuiltinRow kRows[] = {
    {"event_inherited", EventInherited, 0, 0},
    {"event_perform", EventPerform, 2, 0},
    {"event_user", EventUser, 1, 0},
    {"event_perform_object", EventPerformObject, 3, 0},
    {"show_debug_message", ShowDebugMessage, 1, 0},
    {"show_debug_overlay", ShowDebugOverlay, 1, 0},
    {"debug_event", DebugEvent, 1, 0},
    {"alarm_set", AlarmSet, 2, 0},
    {"alarm_get", AlarmGet, 1, 0},
};

}  // namespace

void Misc_ShowDebugMessage(const RValue* value)
{
    if (Value_Kind(value) == VALUE_STRING) {
        GameConsole->Print("%s\n", Value_StringText(value));
        return;
    }
    int capacity = 256;
    char* start = static_cast<char*>(Mem_Alloc(size_t(capacity)));
    start[0] = '\0';
    char* cursor = start;
    Value_AppendText(&cursor, &start, &capacity, value);
    GameConsole->Print("%s\n", start);
    Mem_Free(start);
}

BuiltinRowSet EventBuiltins_Rows() { return BuiltinRows_Of(kRows); }
