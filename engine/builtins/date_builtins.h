// The date_* built-ins of the Misc group and the current broken-down time the
// current_* built-in variables read. Date-time values are reals counting days
// since 30 December 1899; the C library's seconds start at day 25569.
#pragma once

#include <cstdint>
#include <ctime>

#include "engine/runtime/builtin_registry.h"

// The current time broken down in the current mode (local or UTC). The record
// is shared and valid until the next call.
struct tm* Date_CurrentTime();

// Conversions between date-time values and the C library's seconds.
double Date_FromSeconds(int64_t seconds);
int64_t Date_ToSeconds(double value);
// Breaks seconds down (local time or UTC); false for moments the C library
// refuses (before 1970, or a year beyond what its broken-down time holds).
bool Date_BreakDown(int64_t seconds, bool utc, struct tm* out);
// The inverse: seconds, or -1 for a moment before 1970 or one the C library
// cannot convert.
int64_t Date_Build(struct tm* fields, bool utc);
bool Date_IsUtc();
// Local time, as each game starts.
void Date_ResetTimezone();

// Registers the 49 date built-ins in their fixed order (called by the Misc
// group at its place in the table).
void Date_RegisterBuiltins();
