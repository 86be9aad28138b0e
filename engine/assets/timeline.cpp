#include "engine/assets/timeline.h"

#include <cstdio>
#include <cstring>

#include "engine/runtime/event_context.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/descriptor.h"
#include "engine/world/game_data.h"
#include "engine/world/object.h"
#include "engine/world/run_services.h"

namespace {

bool IsScriptTag(TimeLineMoment action) { return (action & 1) != 0; }
TimeLineMoment ScriptTag(int32_t script) { return TimeLineMoment(uint32_t(script)) * 2 + 1; }

// ---- The table ----

CTimeLine** table = nullptr;
const char** names = nullptr;
bool* ownedNames = nullptr;   // names made at run time; archive names stay in the image
int32_t count = 0;

void Resize(int32_t n)
{
    size_t slots = size_t(n > 0 ? n : 1);
    table = static_cast<CTimeLine**>(MemoryManager_ResizeBlock(table, slots * sizeof(CTimeLine*), __FILE__, __LINE__));
    names = static_cast<const char**>(MemoryManager_ResizeBlock(names, slots * sizeof(char*), __FILE__, __LINE__));
    ownedNames = static_cast<bool*>(MemoryManager_ResizeBlock(ownedNames, slots, __FILE__, __LINE__));
    for (int32_t i = count; i < n; ++i) {
        table[i] = nullptr;
        names[i] = nullptr;
        ownedNames[i] = false;
    }
    count = n;
}

void FreeName(int32_t i)
{
    if (ownedNames[i]) MemoryManager_FreeBlock(const_cast<char*>(names[i]));
    names[i] = nullptr;
    ownedNames[i] = false;
}

// ---- The world's view of time lines ----

int32_t ServiceMomentCount(int32_t line)
{
    CTimeLine* t = TimeLine_FromIndex(line);
    return t ? t->GetMomentCount() : -1;
}

int32_t ServiceMomentTime(int32_t line, int32_t moment)
{
    CTimeLine* t = TimeLine_FromIndex(line);
    return t ? t->GetMomentTime(moment) : 0;
}

uintptr_t ServiceMomentCode(int32_t line, int32_t moment)
{
    CTimeLine* t = TimeLine_FromIndex(line);
    return t ? t->GetEvent(moment) : 0;
}

}  // namespace

// ---- CTimeLine --------------------------------------------------------------------------

CTimeLine::~CTimeLine()
{
    Clear();
}

void CTimeLine::ReleaseAction(TimeLineMoment action)
{
    if (action != 0 && !IsScriptTag(action)) delete reinterpret_cast<CEvent*>(action);
}

void CTimeLine::Reserve(int32_t n)
{
    if (n <= momentCapacity) return;
    momentCapacity = n;
    actions = static_cast<TimeLineMoment*>(
        MemoryManager_ResizeBlock(actions, size_t(n) * sizeof(TimeLineMoment), __FILE__, __LINE__));
    times = static_cast<int32_t*>(MemoryManager_ResizeBlock(times, size_t(n) * sizeof(int32_t), __FILE__, __LINE__));
}

TimeLineMoment CTimeLine::GetEvent(int32_t i) const
{
    return (i >= 0 && i < momentCount) ? actions[i] : 0;
}

int32_t CTimeLine::GetMomentTime(int32_t i) const
{
    return (i >= 0 && i < momentCount) ? times[i] : 0;
}

int32_t CTimeLine::FindMoment(int32_t time) const
{
    for (int32_t i = 0; i < momentCount; ++i)
        if (times[i] == time) return i;
    return -1;
}

int32_t CTimeLine::FirstMomentAtOrAfter(double position) const
{
    if (momentCount == 0) return 0;
    if (position > double(times[momentCount - 1])) return momentCount;
    int32_t i = 0;
    while (i < momentCount && double(times[i]) < position) ++i;
    return i;
}

int32_t CTimeLine::LastMomentAtOrBefore(double position) const
{
    if (momentCount == 0 || position < double(times[0])) return -1;
    int32_t i = momentCount - 1;
    while (i > 0 && double(times[i]) > position) --i;
    return i;
}

void CTimeLine::InsertMoment(int32_t time, int32_t script)
{
    int32_t before = -1;  // the last moment at or before the time
    for (int32_t i = 0; i < momentCount && times[i] <= time; ++i) before = i;
    if (before >= 0 && times[before] == time) return;
    Reserve(momentCount + 1);
    int32_t at = before + 1;
    std::memmove(actions + at + 1, actions + at, size_t(momentCount - at) * sizeof(TimeLineMoment));
    std::memmove(times + at + 1, times + at, size_t(momentCount - at) * sizeof(int32_t));
    actions[at] = ScriptTag(script);
    times[at] = time;
    ++momentCount;
}

void CTimeLine::AttachScript(int32_t time, int32_t script)
{
    int32_t i = FindMoment(time);
    if (i < 0) return;
    // The event the script replaces stays alive: the moment giving itself a
    // new script may be that event's code, still running. It goes when the
    // moments are cleared (with the line, at the latest), where the other
    // events go; left to nobody, it would be memory never freed.
    if (actions[i] != 0 && !IsScriptTag(actions[i])) {
        replaced = static_cast<CEvent**>(MemoryManager_ResizeBlock(
            replaced, size_t(replacedCount + 1) * sizeof(CEvent*), __FILE__, __LINE__));
        replaced[replacedCount++] = reinterpret_cast<CEvent*>(actions[i]);
    }
    actions[i] = ScriptTag(script);
}

void CTimeLine::DeleteMoment(int32_t time)
{
    int32_t i = FindMoment(time);
    if (i < 0) return;
    ReleaseAction(actions[i]);
    std::memmove(actions + i, actions + i + 1, size_t(momentCount - i - 1) * sizeof(TimeLineMoment));
    std::memmove(times + i, times + i + 1, size_t(momentCount - i - 1) * sizeof(int32_t));
    --momentCount;
}

void CTimeLine::Clear()
{
    for (int32_t i = 0; i < momentCount; ++i) ReleaseAction(actions[i]);
    for (int32_t i = 0; i < replacedCount; ++i) delete replaced[i];
    MemoryManager_FreeBlock(actions);
    MemoryManager_FreeBlock(times);
    MemoryManager_FreeBlock(replaced);
    actions = nullptr;
    times = nullptr;
    replaced = nullptr;
    momentCount = momentCapacity = replacedCount = 0;
}

bool CTimeLine::PrepareEvents()
{
    EventType = EVENT_CONTEXT_TIME_LINE;
    for (int32_t i = 0; i < momentCount; ++i) {
        EventNumber = times[i];
        if (actions[i] != 0 && !IsScriptTag(actions[i]) && !reinterpret_cast<CEvent*>(actions[i])->Prepare())
            return false;
    }
    return true;
}

bool CTimeLine::LoadFromArchive(uint32_t offset)
{
    Clear();
    ArchiveCursor c(offset + 4);
    uint32_t m = c.Word();
    if (!c.ok || !Archive_InRange(uint64_t(c.at), uint64_t(m) * 8)) return false;
    Reserve(int32_t(m));
    for (uint32_t i = 0; i < m; ++i) {
        int32_t time = c.Int();
        uint32_t record = c.Word();
        auto* event = new CEvent();
        if (!c.ok || !event->LoadFromChunk(record, ArchiveBase)) {
            delete event;
            return false;
        }
        times[momentCount] = time;
        actions[momentCount] = reinterpret_cast<TimeLineMoment>(event);
        ++momentCount;
    }
    return true;
}

// ---- The table --------------------------------------------------------------------------

void TimeLine_ReleaseAll()
{
    for (int32_t i = 0; i < count; ++i) {
        delete table[i];
        FreeName(i);
    }
    MemoryManager_FreeBlock(table);
    MemoryManager_FreeBlock(names);
    MemoryManager_FreeBlock(ownedNames);
    table = nullptr;
    names = nullptr;
    ownedNames = nullptr;
    count = 0;
}

void TimeLine_FreeArchiveState() { TimeLine_ReleaseAll(); }

void TimeLine_ResetAll() { TimeLine_ReleaseAll(); }

bool TimeLine_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    TimeLine_ReleaseAll();
    return Archive_LoadRecords(
        chunk, size, {"TMLN", "time lines", "time line", 8}, [](uint32_t n) { Resize(int32_t(n)); },
        [](uint32_t i, uint32_t offset, const char* name) {
            auto* line = new CTimeLine();
            if (!line->LoadFromArchive(offset)) {
                delete line;
                return false;
            }
            // A moment's code object binds no entry of the script form: the
            // line names the moment, as the other loaders name their items.
            for (int32_t k = 0; k < line->GetMomentCount(); ++k)
                if (const auto* event = reinterpret_cast<const CEvent*>(line->GetEvent(k)); event && event->code)
                    CompiledGame_SayOtherForm(event->code->index, COMPILED_CALL_EVENT, "time line %s: moment %d",
                                              name ? name : "?", line->GetMomentTime(k));
            table[i] = line;
            names[i] = name;
            return true;
        });
}

int32_t TimeLine_GetCount() { return count; }

bool TimeLine_IsValid(int32_t index) { return index >= 0 && index < count && table[index] != nullptr; }

const char* TimeLine_GetName(int32_t index)
{
    if (!TimeLine_IsValid(index)) return "<undefined>";
    return names[index] ? names[index] : "";
}

int32_t TimeLine_IndexOfName(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < count; ++i)
        if (table[i] && names[i] && std::strcmp(names[i], name) == 0) return i;
    return -1;
}

CTimeLine* TimeLine_FromIndex(int32_t index)
{
    return (index >= 0 && index < count) ? table[index] : nullptr;
}

int TimeLine_PrepareAll()
{
    for (int32_t i = 0; i < count; ++i) {
        if (!table[i]) continue;
        EventObject = i;
        if (!table[i]->PrepareEvents()) return 0;
    }
    return 1;
}

int32_t TimeLine_CreateBlank()
{
    int32_t index = count;
    Resize(count + 1);
    char name[32];
    std::snprintf(name, sizeof name, "__newtimeline%d", index);
    names[index] = MemoryManager_CopyText(name, __FILE__, __LINE__);
    ownedNames[index] = true;
    table[index] = new CTimeLine();
    return index;
}

bool TimeLine_Remove(int32_t index)
{
    if (!TimeLine_IsValid(index)) return false;
    delete table[index];
    FreeName(index);
    for (int32_t i = index; i + 1 < count; ++i) {
        table[i] = table[i + 1];
        names[i] = names[i + 1];
        ownedNames[i] = ownedNames[i + 1];
    }
    table[count - 1] = nullptr;
    names[count - 1] = nullptr;
    ownedNames[count - 1] = false;
    return true;
}

void TimeLine_InstallServices()
{
    Run_Services.timeLineMomentCount = ServiceMomentCount;
    Run_Services.timeLineMomentTime = ServiceMomentTime;
    Run_Services.timeLineMomentCode = ServiceMomentCode;
    Runner_SetPrepareStep(PREPARE_TIME_LINES, TimeLine_PrepareAll);
}
