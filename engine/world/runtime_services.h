// Small services the script runtime and the built-in library share: text
// copies, lookups by object index and instance id, name-map walking, script
// objects for values and bytecode calls, and the script-object collector.
#pragma once

#include <cstdint>

#include "engine/base/member_map.h"
#include "engine/runtime/value.h"

class CObjectDef;
struct CInstance;
struct VTObjectBase;

// Copy in memory-manager memory; null for null.
char* String_Duplicate(const char* text);
// a followed by b; a copy of the other when one is null; null for both null.
char* String_Concat(const char* a, const char* b);
// Index of the first NUL within maximum, else maximum.
int32_t Text_BoundedLength(const char* text, int32_t maximum);
void VM_Free(void* block);

// The n-th live slot of a member map in slot order (null outside 0..count-1).
RValue* NameMap_NthEntry(const MemberMap* map, int32_t n, int32_t* key);

// The text of a string value; null for other kinds or a missing payload.
const char* Value_GetStringText(const RValue* value);

CObjectDef* ObjectIndex_Lookup(int32_t objectIndex);
// Destroyed instances are still found (callers test the flags).
CInstance* InstanceId_Lookup(int32_t id);

// value := a new script object (no slot array, default kind unset).
VTObjectBase* Value_MakeObject(RValue* value);
// A new script object with an allocated slot array: the locals of a bytecode call.
VTObjectBase* VM_NewActivationObject(int32_t slotCount);
// The instance-variable count that new script objects get (from the VARI chunk).
extern int32_t ScriptObjectSlotCount;

// The containers visit the objects their values hold (under their own lock).
using GCContainerVisitor = void (*)(uint8_t* flags, int32_t length);
void GC_SetContainerVisitor(GCContainerVisitor visitor);
// Without script-object mode: false, nothing collected. With an object:
// true when it is unreachable (nothing released). Without: releases every
// unreachable registered object; false.
bool GC_CollectObjects(VTObjectBase* object);
