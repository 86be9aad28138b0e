// Buffers saved and loaded in groups: buffer_async_group_begin names a group
// (a folder of the save area), buffer_save_async and buffer_load_async add
// files, buffer_async_group_end submits it; a call outside a group is a group
// of its own named "default". The files are written or read at the next
// asynchronous stage, which then delivers event 72 with {"id", "status",
// "error"}.
#pragma once

#include <cstdint>

#include "engine/runtime/builtin_registry.h"
#include "engine/services/async_requests.h"

struct AsyncFileEntry {
    AsyncFileEntry* next;
    int32_t buffer;     // load: the target buffer's index (looked up when the group runs)
    char* fileName;     // inside the group folder
    uint8_t* bytes;     // save: a copy of the bytes taken at the call
    int32_t size;
    int32_t offset;
};

struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncFileEntry* entries, const char* group, bool save, bool groupEnd);
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

    AsyncFileEntry* files;  // newest first
    char* groupName;
    bool isSave;
    int32_t status = 1;     // 0 once a file has failed
    int32_t error = 0;
    bool fromGroupEnd;
};

struct AsyncGroupOptionValues {
    char* subtitle = nullptr;
    char* slotTitle = nullptr;
    bool showDialog = true;
    int32_t savePadIndex = -1;
    int32_t saveSlotSize = -1;
};
extern AsyncGroupOptionValues AsyncGroupOptions;

// Submits entries as one group; the request id, or -1.
int32_t AsyncSaveLoad_Submit(bool isSave, AsyncFileEntry* entries, const char* groupName, bool fromGroupEnd);
// Closes an open group and drops its pending entries (a game that ends, tests).
void AsyncSaveLoad_Reset();

void F_BufferSaveAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferLoadAsync(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferAsyncGroupBegin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferAsyncGroupEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferAsyncGroupOption(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
