// The text form of values: what string conversion, debug messages and error
// reports print.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Visit record of the text form: every entry to Value_AppendText counts; an
// array (or object) prints its contents only when its visit stamp is below
// the start stamp, which the outermost entry sets and every element separator
// refreshes. So one array appears once per stretch between separators.
struct ValueTextVisitRecord {
    uint32_t counter;
    int32_t depth;
    uint32_t startStamp;
};
extern ValueTextVisitRecord ValueTextVisit;

// Appends text at the cursor of a growable buffer (start, capacity in bytes),
// growing it to the larger of twice its capacity and what is needed + 1;
// keeps the text NUL-terminated.
void TextCursor_Append(char** cursor, char** start, int* capacity, const char* text);

// Appends the text of one value at the cursor.
void Value_AppendText(char** cursor, char** start, int* capacity, const RValue* v);
