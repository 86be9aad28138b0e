#include "engine/builtins/window_clipboard_builtins.h"

#include <string>

#include "engine/graphics/device_globals.h"
#include "engine/graphics/window.h"
#include "engine/os/clipboard.h"
#include "engine/os/os_info.h"
#include "engine/os/window.h"
#include "engine/runtime/argument.h"

namespace {

void F_WindowHandle(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Pointer(MainWindow); }

void F_WindowDevice(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Pointer(GfxDevice); }

void F_SetProgramPriority(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    OS_SetProcessPriority(VTGI32(args, 0));
}

// The title's bytes go to the window as they are: window titles here are
// UTF-8, so a UTF-8 title shows as written.
void F_SetApplicationTitle(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* title = VTGS(args, 0);
    if (MainWindow) OS_WindowSetTitle(MainWindow, title ? title : "");
}

void F_ClipboardHasText(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(OS_ClipboardHasText() ? 1 : 0);
}

void F_ClipboardGetText(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Value_SetString(&result, OS_ClipboardGetText().c_str());
}

void F_ClipboardSetText(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (Value_Kind(&args[0]) != VALUE_STRING) {
        result = Value_Real(0);
        return;
    }
    const char* text = Value_StringText(&args[0]);
    OS_ClipboardSetText(text ? text : "");
}

const BuiltinRow kRows[] = {
    {"window_handle", F_WindowHandle, 0, 0},
    {"window_device", F_WindowDevice, 0, 0},
    {"set_program_priority", F_SetProgramPriority, 1, 0},
    {"set_application_title", F_SetApplicationTitle, 1, 0},
    {"clipboard_has_text", F_ClipboardHasText, 0, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1, 0},
    {"clipboard_get_text", F_ClipboardGetText, 0, 0},
};

}  // namespace

BuiltinRowSet WindowClipboardBuiltins_Rows() { return BuiltinRows_Of(kRows); }
