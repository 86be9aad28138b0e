#include "engine/world/error_display.h"

#include <cstdint>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/graphics/display.h"
#include "engine/graphics/messages.h"
#include "engine/runtime/error.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_dialog.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"

RValueString*& LastErrorText = GameValues.lastError;

namespace {

// The options chunk's flag that makes every runtime error fatal.
constexpr uint32_t OPTION_ALL_ERRORS_FATAL = 0x200000;

}  // namespace

int Error_Display(const char* text, bool fatal)
{
    if (ErrorQuitting) return 0;
    if (!text) text = "";
    if (GameOptions.flags & OPTION_ALL_ERRORS_FATAL) fatal = true;

    if (!HeadlessMode) {
        Display_ExitFullscreenForDialog();
        if (!ErrorDialogsDisabled) {
            // Abort in the dialog turns a non-fatal error into a fatal one.
            if (fatal)
                Error_DisplayDialog(text, false);
            else
                fatal = Error_DisplayDialog(text, true);
        }
    }
    // Keys held when the dialog opened must not stay down.
    if (Run_Services.ioClear) Run_Services.ioClear();

    BuiltinVariables_SetLastError(text);
    if (!ErrorsSuppressed) GameConsole->Print("ERROR!!! :: %s\n", text);
    ErrorReported = true;
    if (fatal) {
        ErrorQuitting = true;
        PendingRoomCode = -400;
        Message_PostQuit();
    }
    return 0;
}
