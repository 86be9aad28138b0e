#include "engine/runtime/error_report.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/runtime/error.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/runtime_hooks.h"

bool ErrorQuitting = false;
bool ErrorReported = false;
RuntimeHooks Runtime_Hooks = {};

namespace {

VMGoOnFunction vmGoOn = nullptr;
constexpr size_t HeadlineCapacity = 32768;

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
    const char* name = Runtime_Hooks.timeLineName ? Runtime_Hooks.timeLineName(index) : nullptr;
    return name ? name : "<undefined>";
}

const char* EventName(int type, int subtype)
{
    return Runtime_Hooks.eventDisplayName ? Runtime_Hooks.eventDisplayName(type, subtype) : "";
}

const char* ObjectName(int index)
{
    return Runtime_Hooks.objectName ? Runtime_Hooks.objectName(index) : "";
}

// Without the world's display.
int DisplayWithoutWorld(const char* text, bool fatal)
{
    Error_WriteToStandardError(text);
    ErrorReported = true;
    if (fatal) ErrorQuitting = true;
    return 0;
}

}  // namespace

void Error_WriteToStandardError(const char* text)
{
    std::fputs(text, stderr);
    const size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Runtime_ShowMessage(const char* text)
{
    if (Runtime_Hooks.showMessage)
        Runtime_Hooks.showMessage(text);
    else
        Error_WriteToStandardError(text);
}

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

void VM_SetGoOnFunction(VMGoOnFunction goOn)
{
    vmGoOn = goOn;
}

void Error_ReportRuntime(const char* message, bool fatal)
{
    if (!message) message = "";
    // A fatal error ends the game at the end of the frame (or the process),
    // and where the run that met it goes on meanwhile (a chained game, a
    // built-in's own report), the interpreter bounds its loops (see TakeBranch).
    if (fatal && vmGoOn) vmGoOn();
    if (reportHook) {
        reportHook(message, fatal);
        return;
    }
    // Once a fatal error has asked the game to stop no report is shown, so
    // none is built: a run that error let go on may meet it again on every
    // pass of a loop until the interpreter's bound ends the run, and building
    // a report each time (about 27 us) would hold the frame for minutes where
    // the bound takes seconds.
    if (ErrorQuitting) return;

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
                      action, EventName(context.type, context.subtype), ObjectName(context.objectIndex),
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

    if (Runtime_Hooks.errorDisplay)
        Runtime_Hooks.errorDisplay(report.Text(), fatal);
    else
        DisplayWithoutWorld(report.Text(), fatal);
}
