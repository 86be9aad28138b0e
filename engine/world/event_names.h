// Readable names of events for the error report ("Alarm Event for alarm 3",
// "Key Press Event for <Enter> Key"). The texts live in shared buffers that
// stay valid until the next call of the same function.
#pragma once

#include <cstdint>

const char* Event_DisplayName(int32_t type, int32_t subtype);
const char* Event_KeyName(int32_t key);
const char* Event_MouseSubtypeName(int32_t subtype);
const char* Event_OtherSubtypeName(int32_t subtype);
const char* Event_AsyncSubtypeName(int32_t subtype);
