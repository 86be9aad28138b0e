#include "engine/builtins/misc_builtins.h"

#include "engine/builtins/builtin_rows.h"
#include "engine/builtins/date_builtins.h"
#include "engine/builtins/event_builtins.h"
#include "engine/builtins/external_builtins.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/variable_builtins.h"
#include "engine/builtins/window_clipboard_builtins.h"
#include "engine/runtime/callstack.h"
#include "engine/world/archive.h"

namespace {

const BuiltinRow kPlatformRows[] = {
    {"debug_get_callstack", F_DebugGetCallstack, 0, 0},
};

const char* const kLeading[] = {"event_inherited", "event_perform", "event_user", "event_perform_object"};

const char* const kExternal[] = {
    "external_define", "external_call", "external_free", "external_define0", "external_call0",
    "external_define1", "external_call1", "external_define2", "external_call2", "external_define3",
    "external_call3", "external_define4", "external_call4", "external_define5", "external_call5",
    "external_define6", "external_call6", "external_define7", "external_call7", "external_define8",
    "external_call8",
};

const char* const kMiddle[] = {
    "window_handle", "window_device", "show_debug_message", "show_debug_overlay", "debug_event",
    "debug_get_callstack", "set_program_priority", "set_application_title", "alarm_set", "alarm_get",
    "variable_global_exists", "variable_global_get", "variable_global_set", "variable_instance_exists",
    "variable_instance_get", "variable_instance_set", "variable_instance_get_names", "clipboard_has_text",
    "clipboard_set_text", "clipboard_get_text",
};

const char* const kTrailing[] = {"game_set_speed", "game_get_speed"};

template <size_t N>
void RegisterInOrder(const char* const (&names)[N])
{
    const BuiltinRowSet sets[] = {EventBuiltins_Rows(), ExternalBuiltins_Rows(), VariableBuiltins_Rows(),
                                  GameSpeedBuiltins_Rows(), BuiltinRows_Of(kPlatformRows),
                                  WindowClipboardBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(names, N, sets, sizeof sets / sizeof sets[0]);
}

}  // namespace

void Misc_RegisterBuiltins()
{
    RegisterInOrder(kLeading);
    if (!ExternalCallsDisabled) RegisterInOrder(kExternal);
    RegisterInOrder(kMiddle);
    Date_RegisterBuiltins();
    RegisterInOrder(kTrailing);
}
