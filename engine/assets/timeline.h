// Time lines: moments in ascending step order, each with an action that is
// either a compiled event or a script (stored as script index * 2 + 1). The
// archive's TMLN chunk supplies them; scripts make and fill others. The
// world's time-line stage advances instances through them and performs the
// moments' actions.
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

class CEvent;

// A moment's action: a CEvent pointer, or a script tag with the low bit set.
using TimeLineMoment = uintptr_t;

class CTimeLine {
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    int32_t GetMomentCount() const { return momentCount; }
    // The action of moment i, 0 out of range.
    TimeLineMoment GetEvent(int32_t i) const;
    // The time of moment i, 0 out of range.
    int32_t GetMomentTime(int32_t i) const;
    int32_t FindMoment(int32_t time) const;
    int32_t FirstMomentAtOrAfter(double position) const;
    int32_t LastMomentAtOrBefore(double position) const;
    void InsertMoment(int32_t time, int32_t script);
    void AttachScript(int32_t time, int32_t script);
    void DeleteMoment(int32_t time);
    void Clear();
    bool PrepareEvents();
    // A TMLN record at an archive offset; false when it does not fit.
    bool LoadFromArchive(uint32_t offset);

private:
    void Reserve(int32_t n);
    static void ReleaseAction(TimeLineMoment action);

    TimeLineMoment* actions = nullptr;
    int32_t* times = nullptr;
    int32_t momentCount = 0;
    int32_t momentCapacity = 0;
    // Events a script replaced, kept until the moments are cleared.
    CEvent** replaced = nullptr;
    int32_t replacedCount = 0;
};

void TimeLine_ResetAll();
bool TimeLine_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
int32_t TimeLine_GetCount();
bool TimeLine_IsValid(int32_t index);
// "<undefined>" when the index names no time line.
const char* TimeLine_GetName(int32_t index);
int32_t TimeLine_IndexOfName(const char* name);
CTimeLine* TimeLine_FromIndex(int32_t index);
// The prepare step of start-up: 1 when every time line's actions prepared.
int TimeLine_PrepareAll();
int32_t TimeLine_CreateBlank();
bool TimeLine_Remove(int32_t index);
void TimeLine_ReleaseAll();
void TimeLine_FreeArchiveState();

// Fills the time-line entries of the run services and the prepare step.
void TimeLine_InstallServices();
