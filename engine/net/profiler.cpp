#include "engine/net/profiler.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/timing.h"
#include "engine/os/file_system.h"

namespace {

struct SectionTotals {
    int64_t micros = 0;
    int64_t calls = 0;
};

struct OpenSection {
    int32_t group, tag;
    int64_t start;
};

bool active = false;
bool suspended = false;
bool dumped = false;
std::string reportFile;
int32_t framesWanted = 0;
int32_t framesCounted = 0;
int64_t frameStart = 0;
int64_t frameTotal = 0;
int64_t ownThisFrame = 0;
int64_t ownLastFrame = 0;
std::map<std::pair<int32_t, int32_t>, SectionTotals> totals;
std::vector<OpenSection> open;

// Counts the profiler's own time from construction to destruction.
struct OwnTime {
    int64_t start = Timing_GetMicros();
    ~OwnTime() { ownThisFrame += Timing_GetMicros() - start; }
};

}  // namespace

const char* Profiler_SectionName(int32_t group, int32_t tag, char* buffer, int32_t capacity)
{
    if (group == 6) {
        switch (tag) {
        case 0: return "Collision";
        case 1: return "Collision_Instance";
        case 2: return "Compute_BoundingBox";
        case 3: return "PreciseCollision";
        case 4: return "Step";
        case 5: return "InstanceMovement";
        case 7: return "UpdateActiveLists";
        case 8: return "Alarm";
        case 9: return "Mouse";
        case 10: return "Other";
        case 11: return "ParticleSystem_UpdateAll";
        case 12: return "GraphicsFlush";
        case 13: return "DrawRoom";
        case 14: return "DrawTheRoom";
        case 17: return "SoundTick";
        case 18: return "Start_Frame";
        case 19: return "End_Frame";
        case 20: return "TimingWait";
        default: break;
        }
    }
    if (group == 1)
        std::snprintf(buffer, size_t(capacity), "code %d", tag);
    else
        std::snprintf(buffer, size_t(capacity), "group %d tag %d", group, tag);
    return buffer;
}

namespace Profiler {

void Init(const char* file, int32_t frames)
{
    Free();
    active = true;
    reportFile = file ? file : "";
    framesWanted = frames;
}

bool IsActive() { return active; }
int32_t FramesCounted() { return framesCounted; }
int64_t OwnFrameMicros() { return active ? ownLastFrame : 0; }

void FrameBegin()
{
    if (!active) return;
    ownLastFrame = ownThisFrame;
    ownThisFrame = 0;
    frameStart = Timing_GetMicros();
}

void FrameEnd()
{
    if (!active) return;
    {
        OwnTime own;
        // Sections a frame left open are closed with it.
        while (!open.empty()) EndSection();
        frameTotal += Timing_GetMicros() - frameStart;
        ++framesCounted;
    }
    if (!reportFile.empty() && framesWanted > 0 && framesCounted >= framesWanted) {
        Dump();
        active = false;
    }
}

void BeginSection(int32_t group, int32_t tag)
{
    // Sections nest as deep as the code runs do (a recursion of bytecode
    // calls); the frame's end closes whatever was left open.
    if (!active || suspended) return;
    OwnTime own;
    open.push_back({group, tag, Timing_GetMicros()});
}

void EndSection()
{
    if (!active || open.empty()) return;
    OwnTime own;
    OpenSection s = open.back();
    open.pop_back();
    SectionTotals& t = totals[{s.group, s.tag}];
    t.micros += Timing_GetMicros() - s.start;
    t.calls += 1;
}

void Suspend(bool on) { suspended = on; }

void Dump()
{
    if (reportFile.empty() || dumped) return;
    dumped = true;
    // Written only into a plain file, opened without waiting: a FIFO's open
    // waited for a reader, and the game stood still at the frame that
    // wrote the report (the mend).
    const int fd = OS_OpenPlainFileForWriting(reportFile.c_str(), true);
    std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    const int error = errno;
    if (fd >= 0 && !f) close(fd);
    if (!f) {
        // Mend: why it cannot went unsaid (a folder that is not there, a
        // file the user may not write), where a recording says it.
        RunnerConsole->Print("Profiler: cannot write the report to %s: %s\n", reportFile.c_str(),
                             OS_PlainFileRefusalReason(error).c_str());
        return;
    }
    // Busiest sections first; equal times keep group and tag order.
    std::vector<std::pair<std::pair<int32_t, int32_t>, SectionTotals>> rows(totals.begin(), totals.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.micros > b.second.micros; });
    const int32_t frames = framesCounted > 0 ? framesCounted : 1;
    std::fprintf(f, "Profile of %d frames, %" PRId64 " us in all\n", framesCounted, frameTotal);
    std::fprintf(f, "section\tgroup\ttag\tcalls\ttotal us\tus per frame\n");
    for (const auto& [key, t] : rows) {
        char buffer[48];
        std::fprintf(f, "%s\t%d\t%d\t%" PRId64 "\t%" PRId64 "\t%.1f\n",
                     Profiler_SectionName(key.first, key.second, buffer, sizeof buffer), key.first, key.second,
                     t.calls, t.micros, double(t.micros) / frames);
    }
    std::fclose(f);
}

void Free()
{
    active = suspended = dumped = false;
    reportFile.clear();
    framesWanted = framesCounted = 0;
    frameStart = frameTotal = ownThisFrame = ownLastFrame = 0;
    totals.clear();
    open.clear();
}

}  // namespace Profiler
