// The records the runtime writes into the remote debugger's reply buffer:
// values, slices of the data structures, locals, call frames, globals, the
// room's instances with all their built-in fields, a few graphics values and
// the whole state; and the debugger's edits of single container entries.
// Multi-byte values are little-endian; a count known only afterwards is
// written as a placeholder and patched (back-patched count).
#pragma once

#include <cstdint>

class Buffer;
struct CInstance;
struct RValue;
struct VTObjectBase;

// Flag bits of the state and globals-and-instances requests.
enum : uint32_t {
    DEBUG_WANT_INSTANCES = 1u << 0,
    DEBUG_WANT_GRAPHICS = 1u << 1,
    DEBUG_WANT_TEXTURES = 1u << 2,
    DEBUG_WANT_GLOBALS = 1u << 3,
    DEBUG_WANT_LOCALS = 1u << 4,
    DEBUG_WANT_SELF = 1u << 5,
    DEBUG_WANT_FRAMES = 1u << 6,
};

// Record of a container index that names no live container.
constexpr uint32_t DEBUG_NO_CONTAINER = 0xFFFFFFFFu;
// Items of one slice at most.
constexpr int32_t DEBUG_SLICE_LIMIT = 50;

void DebugValue_Write(Buffer* buffer, const RValue* value);
// Writes total and the number of items to send; *start becomes the first
// item to send.
int32_t VM_DebugWriteSliceHeader(Buffer* buffer, int32_t total, int32_t* start);

void VM_DebugWriteListSlice(Buffer* buffer, int32_t list, int32_t start);
void VM_DebugWriteStackSlice(Buffer* buffer, int32_t stack, int32_t start);
void VM_DebugWriteQueueSlice(Buffer* buffer, int32_t queue, int32_t start);
void VM_DebugWritePrioritySlice(Buffer* buffer, int32_t priority, int32_t start);
void GetDSMap(Buffer* buffer, int32_t map, int32_t start);
void VM_DebugWriteGridSlice(Buffer* buffer, int32_t grid, int32_t start);

void VM_DebugWriteLocals(Buffer* buffer, bool include);
void VM_DebugWriteMembers(Buffer* buffer, VTObjectBase* object, bool include, int32_t idBase);
// A script object's own properties: name and value each.
void VM_DebugWriteObjectProperties(Buffer* buffer, VTObjectBase* object, bool include);
void VM_DebugWriteGlobals(Buffer* buffer, bool include);
void VM_DebugWriteRoomInstances(Buffer* buffer, bool include);
void VM_DebugWriteContainerCounts(Buffer* buffer);
void VM_DebugWriteGraphicsState(Buffer* buffer, bool include);
void VM_DebugWriteFrames(Buffer* buffer, bool include);
void VM_DebugWriteInstance(Buffer* buffer, CInstance* instance);
void VM_DebugWriteState(Buffer* buffer, uint32_t flags);
void VM_DebugWriteGlobalsAndInstances(Buffer* buffer, uint32_t flags);

// Edits: false for a container or position that does not exist.
bool VM_DebugSetListItem(int32_t list, int32_t position, const RValue* value);
bool VM_DebugSetStackItem(int32_t stack, int32_t position, const RValue* value);
bool VM_DebugSetQueueItem(int32_t queue, int32_t position, const RValue* value);
bool VM_DebugSetPriorityItem(int32_t priority, int32_t position, const RValue* value);
bool VM_DebugSetMapItem(int32_t map, int32_t position, const RValue* value);
bool VM_DebugSetGridCell(int32_t grid, int32_t x, int32_t y, const RValue* value);
