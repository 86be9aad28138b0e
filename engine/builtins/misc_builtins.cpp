#include "engine/builtins/misc_builtins.h"

#include "engine/builtins/builtin_rows.h"
#include "engine/builtins/date_builtins.h"
#include "engine/core/archive.h"
#include "engine/runtime/callstack.h"

namespace {

// Placeholder entry for the names of this group whose behaviour needs the
// instance, event and platform services: it returns undefined and changes
// nothing. Each row below that uses it is re-pointed at the real entry when
// that service is built; the names are registered now so that every later
// index of the table stays where compiled code expects it.
void NotBuiltYet(RValue&, CInstance*, CInstance*, int, RValue*) {}

const BuiltinRow kLeadingRows[] = {
    {"event_inherited", NotBuiltYet, 0, 0},
    {"event_perform", NotBuiltYet, 2, 0},
    {"event_user", NotBuiltYet, 1, 0},
    {"event_perform_object", NotBuiltYet, 3, 0},
};

const BuiltinRow kExternalRows[] = {
    {"external_define", NotBuiltYet, -1, 1},
    {"external_call", NotBuiltYet, -1, 1},
    {"external_free", NotBuiltYet, 1, 1},
    {"external_define0", NotBuiltYet, 3, 1},
    {"external_call0", NotBuiltYet, 1, 1},
    {"external_define1", NotBuiltYet, 4, 1},
    {"external_call1", NotBuiltYet, 2, 1},
    {"external_define2", NotBuiltYet, 5, 1},
    {"external_call2", NotBuiltYet, 3, 1},
    {"external_define3", NotBuiltYet, 6, 1},
    {"external_call3", NotBuiltYet, 4, 1},
    {"external_define4", NotBuiltYet, 7, 1},
    {"external_call4", NotBuiltYet, 5, 1},
    {"external_define5", NotBuiltYet, 3, 1},
    {"external_call5", NotBuiltYet, 6, 1},
    {"external_define6", NotBuiltYet, 3, 1},
    {"external_call6", NotBuiltYet, 7, 1},
    {"external_define7", NotBuiltYet, 3, 1},
    {"external_call7", NotBuiltYet, 8, 1},
    {"external_define8", NotBuiltYet, 3, 1},
    {"external_call8", NotBuiltYet, 9, 1},
};

const BuiltinRow kMiddleRows[] = {
    {"window_handle", NotBuiltYet, 0, 0},
    {"window_device", NotBuiltYet, 0, 0},
    {"show_debug_message", NotBuiltYet, 1, 0},
    {"show_debug_overlay", NotBuiltYet, 1, 0},
    {"debug_event", NotBuiltYet, 1, 0},
    {"debug_get_callstack", F_DebugGetCallstack, 0, 0},
    {"set_program_priority", NotBuiltYet, 1, 0},
    {"set_application_title", NotBuiltYet, 1, 0},
    {"alarm_set", NotBuiltYet, 2, 0},
    {"alarm_get", NotBuiltYet, 1, 0},
    {"variable_global_exists", NotBuiltYet, 1, 0},
    {"variable_global_get", NotBuiltYet, 1, 0},
    {"variable_global_set", NotBuiltYet, 2, 0},
    {"variable_instance_exists", NotBuiltYet, 2, 0},
    {"variable_instance_get", NotBuiltYet, 2, 0},
    {"variable_instance_set", NotBuiltYet, 3, 0},
    {"variable_instance_get_names", NotBuiltYet, 1, 0},
    {"clipboard_has_text", NotBuiltYet, 0, 0},
    {"clipboard_set_text", NotBuiltYet, 1, 0},
    {"clipboard_get_text", NotBuiltYet, 0, 0},
};

const BuiltinRow kTrailingRows[] = {
    {"game_set_speed", NotBuiltYet, 2, 1},
    {"game_get_speed", NotBuiltYet, 1, 1},
};

void RegisterRows(const BuiltinRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) Code_Function_Register(rows[i].name, rows[i].entry, rows[i].argumentCount, rows[i].flag);
}

template <size_t N>
void RegisterRows(const BuiltinRow (&rows)[N])
{
    RegisterRows(rows, N);
}

}  // namespace

void Misc_RegisterBuiltins()
{
    RegisterRows(kLeadingRows);
    if (!ExternalCallsDisabled) RegisterRows(kExternalRows);
    RegisterRows(kMiddleRows);
    Date_RegisterBuiltins();
    RegisterRows(kTrailingRows);
}
