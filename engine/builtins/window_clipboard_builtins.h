// The Misc group's built-ins that reach the system directly: the process
// priority, the window title, the clipboard and the native handles.
#pragma once

#include "engine/builtins/builtin_rows.h"

// window_handle, window_device, set_program_priority, set_application_title,
// clipboard_has_text, clipboard_set_text, clipboard_get_text.
BuiltinRowSet WindowClipboardBuiltins_Rows();
