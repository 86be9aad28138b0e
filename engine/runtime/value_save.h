// The value save format of saved games: the kind word as s32, then the
// payload by kind (real f64, text string, array row count and rows of
// length + elements, pointer and int64 u64, int32 s32).
#pragma once

#include "engine/runtime/value.h"

class IBuffer;

// Arrays of any depth are written and read back: neither side recurses.
void Value_WriteToBuffer(const RValue* v, IBuffer* buffer);

// Reads one value, replacing what v held. False when the stream ended or was
// malformed before the value was complete; v then holds what was read (a
// valid value: arrays hold the rows and elements read so far).
bool Value_ReadFromBuffer(RValue* v, IBuffer* buffer);
