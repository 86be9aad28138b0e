#include "engine/services/async_save_load.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/base/console.h"
#include "engine/base/player_notice.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/services/file_io.h"
#include "engine/services/save_area_guard.h"

AsyncGroupOptionValues AsyncGroupOptions;

namespace {

char* groupName = nullptr;
AsyncFileEntry* groupSaves = nullptr;
AsyncFileEntry* groupLoads = nullptr;

void FreeEntries(AsyncFileEntry* entry)
{
    while (entry) {
        AsyncFileEntry* next = entry->next;
        KW_FREE(entry->fileName);
        if (entry->bytes) KW_FREE(entry->bytes);
        KW_FREE(entry);
        entry = next;
    }
}

void SetReal(RValue& result, double d)
{
    Value_Clear(&result);
    result = Value_Real(d);
}

// The bytes of a file of a group being loaded: the group folder first, then
// the bare name; the save area before the program directory.
char* ReadGroupFile(const std::string& path, uint32_t* length)
{
    if (File_ExistsInSaveArea(path.c_str())) return File_ReadFromSaveArea(path.c_str(), length);
    return File_ReadFromProgramDir(path.c_str(), length);
}

void DoFileWork(HTTP_REQ_CONTEXT* request)
{
    auto* c = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(request);
    if (c->state == ASYNC_STATE_COMPLETE) return;
    if (c->isSave) {
        // The folder has 1024 bytes (the whole-file functions' paths 2048):
        // a longer one is refused, said on the console, never cut.
        char folder[1024];
        Path_MapToSaveArea(folder, sizeof folder, c->groupName);
        for (AsyncFileEntry* e = c->files; e; e = e->next) {
            const std::string path = std::string(folder) + "/" + e->fileName;
            // A failed save says so and why, to the player too: the game's
            // progress is at stake.
            std::string reason;
            if (!SaveArea_WritesAllowed())
                reason = "another copy of the game is using the save folder";
            else if (!folder[0])
                reason = "not a place the game may write";
            else if (!File_WriteWhole(path.c_str(), e->bytes, uint32_t(e->size)))
                reason = std::generic_category().message(errno);
            if (!reason.empty()) {
                const std::string where = folder[0] ? path : std::string(e->fileName);
                RunnerConsole->Print("Save failed: %s: %s\n", where.c_str(), reason.c_str());
                PlayerNotice_Post("Save failed: %s: %s", where.c_str(), reason.c_str());
                c->status = 0;
            }
        }
    } else {
        for (AsyncFileEntry* e = c->files; e; e = e->next) {
            uint32_t length = 0;
            const std::string inGroup = std::string(c->groupName) + "/" + e->fileName;
            char* bytes = ReadGroupFile(inGroup, &length);
            if (!bytes) bytes = ReadGroupFile(e->fileName, &length);
            if (!bytes) {
                // No file is the usual "nothing saved yet"; one that is there
                // but cannot be read is worth a line.
                if (File_EntryInSaveArea(inGroup.c_str()) != SAVE_ENTRY_MISSING)
                    RunnerConsole->Print("Load failed: %s cannot be read\n", inGroup.c_str());
                c->status = 0;
                continue;
            }
            if (Buffer* b = Buffer_Get(e->buffer))
                Buffer_CopyMemoryIn(b, reinterpret_cast<uint8_t*>(bytes), int32_t(length), 0, e->size, e->offset,
                                    true, false, false);
            KW_FREE(bytes);
        }
    }
    c->state = ASYNC_STATE_COMPLETE;
}

int32_t BuildResult(HTTP_REQ_CONTEXT* request, void*, int32_t* mapId)
{
    auto* c = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(request);
    *mapId = DsMap_CreateFromPairs(3, "id", double(c->id), static_cast<const char*>(nullptr), "status",
                                   double(c->status), static_cast<const char*>(nullptr), "error", double(c->error),
                                   static_cast<const char*>(nullptr));
    return ASYNC_EVENT_SAVE_LOAD;
}

AsyncFileEntry* NewEntry(const char* fileName)
{
    auto* e = static_cast<AsyncFileEntry*>(KW_ALLOC(sizeof(AsyncFileEntry)));
    e->fileName = KW_COPY_TEXT(fileName ? fileName : "");
    e->buffer = -1;
    return e;
}

}  // namespace

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncFileEntry* entries, const char* group, bool save,
                                                         bool groupEnd)
    : HTTP_REQ_CONTEXT(nullptr, 0, &BuildResult, nullptr, nullptr, false),
      files(entries), groupName(KW_COPY_TEXT(group ? group : "")), isSave(save), fromGroupEnd(groupEnd)
{
    perStep = &DoFileWork;
    if (!files) state = ASYNC_STATE_COMPLETE;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT()
{
    FreeEntries(files);
    KW_FREE(groupName);
}

int32_t AsyncSaveLoad_Submit(bool isSave, AsyncFileEntry* entries, const char* group, bool fromGroupEnd)
{
    // The pending entries now belong to the new request.
    groupSaves = nullptr;
    groupLoads = nullptr;
    if (!isSave) {
        int32_t files = 0, bundled = 0;
        for (AsyncFileEntry* e = entries; e; e = e->next) {
            RunnerConsole->Print("LOAD: checking file %s\n", e->fileName);
            ++files;
            if (File_ExistsInProgramDir(e->fileName)) ++bundled;
        }
        RunnerConsole->Print("LOAD: numFiles %d, numBundleFiles %d\n", files, bundled);
        if (bundled > 0 && bundled != files) {
            FreeEntries(entries);
            Error_Runtime("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, group, isSave, fromGroupEnd);
    return request->id;
}

void AsyncSaveLoad_Reset()
{
    FreeEntries(groupSaves);
    FreeEntries(groupLoads);
    groupSaves = groupLoads = nullptr;
    if (groupName) KW_FREE(groupName);
    groupName = nullptr;
}

void F_BufferSaveAsync(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    if (groupLoads) {
        Error_Runtime("mixing async save and loads in the same group");
        return;
    }
    Buffer* b = Buffer_Get(VTGI32(args, 0));
    if (!b) {
        Error_ReportRuntime("Illegal Buffer Index", false);
        return;
    }
    AsyncFileEntry* e = NewEntry(VTGS(args, 1));
    e->offset = VTGI32(args, 2);
    // Only bytes inside the buffer are taken: the range is cut at its end.
    b->CopyRangeOut(&e->bytes, &e->size, e->offset, VTGI32(args, 3));
    e->next = groupSaves;
    groupSaves = e;
    if (!groupName) SetReal(result, AsyncSaveLoad_Submit(true, groupSaves, "default", false));
}

void F_BufferLoadAsync(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    if (groupSaves) {
        Error_Runtime("mixing async save and loads in the same group");
        return;
    }
    const int32_t index = VTGI32(args, 0);
    if (!Buffer_Get(index)) {
        Error_ReportRuntime("Illegal Buffer Index", false);
        return;
    }
    AsyncFileEntry* e = NewEntry(VTGS(args, 1));
    e->buffer = index;
    e->offset = VTGI32(args, 2);
    e->size = VTGI32(args, 3);
    e->next = groupLoads;
    groupLoads = e;
    if (!groupName) SetReal(result, AsyncSaveLoad_Submit(false, groupLoads, "default", false));
}

void F_BufferAsyncGroupBegin(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (groupName) {
        Error_Runtime("only one buffer group at a time");
        return;
    }
    const char* name = VTGS(args, 0);
    if (!name) name = "";
    if (std::strpbrk(name, " \t\r\n\\/")) {
        Error_Runtime("Group name should not contain whitespace or slash characters.");
        return;
    }
    groupName = KW_COPY_TEXT(name);
}

void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetReal(result, -1);
    if (!groupName) {
        Error_Runtime("no matching buffer_group_begin");
        return;
    }
    if (groupLoads)
        SetReal(result, AsyncSaveLoad_Submit(false, groupLoads, groupName, true));
    else if (groupSaves)
        SetReal(result, AsyncSaveLoad_Submit(true, groupSaves, groupName, true));
    else
        Error_Runtime("no content in group to save");
    KW_FREE(groupName);
    groupName = nullptr;
}

void F_BufferAsyncGroupOption(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, 0);
    const char* name = VTGS(args, 0);
    if (!name) name = "";
    auto text = [&](char** slot) {
        if (*slot) KW_FREE(*slot);
        const char* value = VTGS(args, 1);
        *slot = KW_COPY_TEXT(value ? value : "");
        SetReal(result, 1);
    };
    if (std::strcmp(name, "subtitle") == 0) {
        text(&AsyncGroupOptions.subtitle);
    } else if (std::strcmp(name, "slottitle") == 0) {
        text(&AsyncGroupOptions.slotTitle);
    } else if (std::strcmp(name, "showdialog") == 0) {
        AsyncGroupOptions.showDialog = VTGB(args, 1);
        SetReal(result, 1);
    } else if (std::strcmp(name, "temprloc") == 0) {
        if (const char* folder = VTGS(args, 1)) Path_AddToWhitelist(&WriteWhitelist, folder, true);
    } else if (std::strcmp(name, "savepadindex") == 0) {
        AsyncGroupOptions.savePadIndex = VTGI32(args, 1);
    } else if (std::strcmp(name, "saveslotsize") == 0) {
        AsyncGroupOptions.saveSlotSize = VTGI32(args, 1);
    } else {
        RunnerConsole->Print("unknown option %s passed to F_BUFFER_Async_Group_Option\n", name);
    }
}
