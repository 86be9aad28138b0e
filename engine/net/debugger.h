// The remote debugger: present but never started in this engine, so it is
// never connected, never asks the runner to wait, and its per-frame service
// and pause loop return at once.
#pragma once

#include <cstdint>

class IBuffer;

bool Debug_IsConnected();
void Debug_InitRemoteInterfaceStub();
void Debug_FrameUpdate();
bool Debug_WantsWait();
// Returns at once: no debugger holds the game.
void Debug_PauseLoop(const char* text);
// u32 length including the terminator, then the bytes ("<null>" for null).
void DebugBuffer_WriteString(IBuffer* buffer, const char* text);
