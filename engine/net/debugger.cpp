#include "engine/net/debugger.h"

#include <cstring>

#include "engine/runtime/ibuffer.h"

bool Debug_IsConnected() { return false; }
void Debug_InitRemoteInterfaceStub() {}
void Debug_FrameUpdate() {}
bool Debug_WantsWait() { return false; }
void Debug_PauseLoop(const char*) {}

void DebugBuffer_WriteString(IBuffer* buffer, const char* text)
{
    if (!text) text = "<null>";
    uint32_t length = uint32_t(std::strlen(text)) + 1;
    RValue v = Value_Real(double(length));
    buffer->Write(BUFFER_U32, &v);
    for (uint32_t i = 0; i < length; ++i) {
        v = Value_Real(double(static_cast<unsigned char>(text[i])));
        buffer->Write(BUFFER_U8, &v);
    }
}

void Debug_WriteOutputText(IBuffer* buffer) { DebugBuffer_WriteString(buffer, ""); }

void Debug_WriteTextureInfo(IBuffer* buffer, bool)
{
    RValue none = Value_Real(0.0);
    buffer->Write(BUFFER_U32, &none);
}

void Debug_WritePendingMessage(IBuffer* buffer) { DebugBuffer_WriteString(buffer, ""); }
