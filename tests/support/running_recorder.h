// The calls of the recorder in place now, for tests whose fixture keeps one
// answering recorder for the whole test (one at a time).
#pragma once

#include <string>
#include <vector>

#include "tests/support/builtin_recorder.h"

using Call = BuiltinRecorder::Call;

// Every recorded call in order; a test may clear it.
inline std::vector<Call>& Calls() { return BuiltinRecorder::Running().Calls(); }
inline std::vector<Call> CallsOf(const char* name) { return BuiltinRecorder::Running().Of(name); }
// The names of the recorded calls, in order.
inline std::vector<std::string> Names() { return BuiltinRecorder::Running().Names(); }
// The fraction of its range that random, irandom and choose answer.
inline double& Fraction() { return BuiltinRecorder::Fraction(); }
// A value as the tests compare it: numbers as they are, a texture (a
// pointer) as its address, anything else as NaN; nothing is reported.
inline double Code(const RValue* v) { return BuiltinRecorder::NumberOrAddress(v); }
