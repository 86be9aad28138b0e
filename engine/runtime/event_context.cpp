#include "engine/runtime/event_context.h"

int32_t EventType = 0;
int32_t EventNumber = 0;
int32_t EventObject = -1;
int32_t EventAction = 0;
bool ShaderCompileFragment = false;
const char* ShaderCompileName = nullptr;

EventContextRecord EventContext_Read()
{
    return {EventType, EventNumber, EventObject, EventAction, ShaderCompileFragment, ShaderCompileName};
}
