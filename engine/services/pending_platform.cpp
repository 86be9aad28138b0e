// Platform services until they land: the platform variables read as the
// neutral platform (os_type, os_device and os_version 0, no browser, browser
// size 0), and losing the activation raises no pause event.
#include "engine/graphics/neighbours.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"

namespace {

bool PlatformZero(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, 0);
    return true;
}

bool PlatformNoBrowser(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, -1);
    return true;
}

}  // namespace

void OS_RaisePauseEvent() {}

void Vantoo_Functions_RegisterVariables()
{
    BuiltinVariable_Register("os_type", PlatformZero, nullptr);
    BuiltinVariable_Register("os_device", PlatformZero, nullptr);
    BuiltinVariable_Register("os_version", PlatformZero, nullptr);
    BuiltinVariable_Register("os_browser", PlatformNoBrowser, nullptr);
    BuiltinVariable_Register("browser_width", PlatformZero, nullptr);
    BuiltinVariable_Register("browser_height", PlatformZero, nullptr);
}
