// The section profiler behind "-profiledump <file> <frames>": the engine
// opens and closes timed sections (by group and tag) around its stages, code
// runs and built-in calls; the profiler sums each section's time and calls
// per frame and writes a report once the requested number of frames ran.
#pragma once

#include <cstdint>

namespace Profiler {

// Starts profiling. With a file and a positive frame count the report is
// written after that many frames (and profiling stops); without a file the
// profiler only times (the debugger's use).
void Init(const char* file, int32_t frames);
bool IsActive();
void FrameBegin();
// Ends a frame; writes the report when the requested count is reached.
void FrameEnd();
void BeginSection(int32_t group, int32_t tag);
// Closes the innermost open section (nothing when none is open).
void EndSection();
// While suspended (paused at a breakpoint) time does not count.
void Suspend(bool suspended);
// Writes the report now, when a file was given and it was not written yet.
void Dump();
// Forgets every section and stops.
void Free();
// Microseconds the profiler itself took in the last frame.
int64_t OwnFrameMicros();
// Frames counted since Init.
int32_t FramesCounted();

}  // namespace Profiler

// The report's name of a section: "Step", "Collision", ... for the step's
// groups, "code <n>" for a code object's run, "group <g> tag <t>" otherwise.
const char* Profiler_SectionName(int32_t group, int32_t tag, char* buffer, int32_t capacity);
