#include "engine/core/error_report.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/options.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/command_line.h"
#include "engine/core/console.h"
#include "engine/core/error_dialog.h"
#include "engine/core/event_context.h"
#include "engine/core/event_names.h"
#include "engine/core/messages.h"
#include "engine/core/neighbour_services.h"
#include "engine/core/object.h"
#include "engine/core/run_services.h"
#include "engine/core/run_state.h"
#include "engine/graphics/display.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value.h"

bool ErrorQuitting = false;
bool ErrorReported = false;
RValueString*& LastErrorText = GameValues.lastError;

namespace {

constexpr size_t HeadlineCapacity = 32768;
// The options chunk's flag that makes every runtime error fatal.
constexpr uint32_t OPTION_ALL_ERRORS_FATAL = 0x200000;

const char* const HashLine =
    "############################################################################################\n";
const char* const DashLine =
    "--------------------------------------------------------------------------------------------\n";

ErrorReportHook reportHook = nullptr;
ErrorCodePositionSource codePositionSource = nullptr;

// The number at the end of an event function's name ("..._Step_2" gives 2).
int TrailingNumber(const char* name)
{
    const char* end = name + std::strlen(name);
    const char* digits = end;
    while (digits > name && std::isdigit(static_cast<unsigned char>(digits[-1]))) --digits;
    return std::atoi(digits);
}

const char* TimeLineName(int index)
{
    const char* name = TimeLine_GetName(index);
    return name ? name : "<undefined>";
}

}  // namespace

ErrorReportHook Error_SetReportHook(ErrorReportHook hook)
{
    ErrorReportHook previous = reportHook;
    reportHook = hook;
    return previous;
}

bool Error_ReportHookInstalled()
{
    return reportHook != nullptr;
}

void Error_SetCodePositionSource(ErrorCodePositionSource source)
{
    codePositionSource = source;
}

void Error_ReportRuntime(const char* message, bool fatal)
{
    if (!message) message = "";
    if (reportHook) {
        reportHook(message, fatal);
        return;
    }

    static char headline[HeadlineCapacity];
    const char* prefix = fatal ? "FATAL " : "";
    const EventContextRecord context = EventContext_Read();

    int action = context.actionIndex + 1;
    ErrorCodePosition position = {};
    const bool codeCurrent = codePositionSource && codePositionSource(&position);
    const char* codeName = position.codeName ? position.codeName : "";
    if (codeCurrent && position.hasDebugInfo && position.functionName &&
        std::strncmp(position.functionName, "kwl_Object_", 11) == 0)
        action = TrailingNumber(position.functionName);

    TErrStreamConsole callStack;
    callStack.Print("%s", DashLine);
    for (const CallStackRecord* record = *CallStackHead; record; record = record->previous) {
        const char* name = record->functionName ? record->functionName : "";
        if (record->statement < 0)
            callStack.Print("called from - %s\n", name);
        else
            callStack.Print("called from - %s (line %d)\n", name, record->statement);
    }

    if (context.type == EVENT_CONTEXT_SHADER) {
        const char* intro = context.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                                   : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        std::snprintf(headline, HeadlineCapacity, "%s%s\n\n\n%s\n", intro,
                      context.shaderName ? context.shaderName : "", message);
    } else if (context.type == EVENT_CONTEXT_TIME_LINE) {
        std::snprintf(headline, HeadlineCapacity, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                      prefix, action, context.subtype, TimeLineName(context.objectIndex), message);
    } else {
        std::snprintf(headline, HeadlineCapacity, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix,
                      action, Event_DisplayName(context.type, context.subtype), Object_GetName(context.objectIndex),
                      message);
    }

    TErrStreamConsole report;
    report.Print("%s", HashLine);
    report.Print("%s\n", headline);
    if (codeCurrent) {
        if (position.hasDebugInfo)
            report.Print(" at %s (line %d) - %s\n", position.functionName ? position.functionName : codeName,
                         position.line, position.sourceLine ? position.sourceLine : "");
        else
            report.Print("at %s\n", codeName);
    }
    report.Print("%s", HashLine);
    report.Print("%s", callStack.Text());

    if (!ErrorQuitting) Error_Display(report.Text(), fatal);
}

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
    } else {
        // Nothing else shows a headless run's report: it goes to standard
        // error, as whole lines.
        std::fputs(text, stderr);
        const size_t length = std::strlen(text);
        if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
        std::fflush(stderr);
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
