// The Misc group: events, alarms, variables by name, debug output, external
// library calls, a few platform built-ins, the dates and the game speed.
#pragma once

// Registers the group in its table order; the external-call built-ins only
// when external calls are allowed.
void Misc_RegisterBuiltins();
