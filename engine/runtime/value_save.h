// The value save format of saved games: the kind word as s32, then the
// payload by kind (real f64, text string, array row count and rows of
// length + elements, pointer and int64 u64, int32 s32).
#pragma once

#include "engine/runtime/value.h"

class IBuffer;

// Arrays nested deeper than this (the outermost at depth 0) are refused by
// the reader: each level is a call of the reader, and a file that nested
// without end would overflow the stack. The saved-state check refuses the
// same values, so a state it takes is never refused half way through.
constexpr int VALUE_SAVE_MAX_NESTING = 1000;

void Value_WriteToBuffer(const RValue* v, IBuffer* buffer);

// Reads one value, replacing what v held. False when the stream ended or was
// malformed before the value was complete; v then holds what was read.
bool Value_ReadFromBuffer(RValue* v, IBuffer* buffer);
