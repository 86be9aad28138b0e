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
// Parts of the state reply that belong to the debugger: the console output
// collected for it (a string), the texture list (a u32 count, 0: none is
// sent when not asked or nothing is collected) and the pending message (a
// string, "" for none). Nothing is collected while no debugger is connected.
void Debug_WriteOutputText(IBuffer* buffer);
void Debug_WriteTextureInfo(IBuffer* buffer, bool include);
void Debug_WritePendingMessage(IBuffer* buffer);
// u32 length including the terminator, then the bytes ("<null>" for null).
void DebugBuffer_WriteString(IBuffer* buffer, const char* text);
