// The event being performed: what the error report names, and what the
// event_type, event_number, event_object and event_action built-ins read. The
// event dispatch saves and restores these around every handler it runs.
#pragma once

#include <cstdint>

// Special values of EventType for code that is no object event.
constexpr int32_t EVENT_CONTEXT_TIME_LINE = 100000;  // subtype: the moment's time step; object: the time line
constexpr int32_t EVENT_CONTEXT_SHADER = -1;         // a shader is being compiled

extern int32_t EventType;
extern int32_t EventNumber;   // the subtype
extern int32_t EventObject;   // the object whose table held the handler (maybe a parent)
extern int32_t EventAction;   // nothing in this engine changes it from 0

// While a shader compiles (EventType -1): which stage and the shader's name.
extern bool ShaderCompileFragment;
extern const char* ShaderCompileName;

struct EventContextRecord {
    int32_t type;
    int32_t subtype;
    int32_t objectIndex;
    int32_t actionIndex;
    bool fragmentShader;
    const char* shaderName;
};

// A copy of the current context.
EventContextRecord EventContext_Read();
