// libFuzzer target over the container text decoders: ds_*_read texts of every
// kind (current, older and legacy value forms), the colon-separated map text,
// JSON into maps and secure map content (after this machine's tag). The first byte picks the decoder and
// the legacy flag; the rest is the text. Whatever is read is written back and
// released, so leaks and bad slots show up too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/console.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_json.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_map_secure.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"
#include "fuzz/ds_reset.h"

namespace {

struct QuietConsole : tagIConsole {
    void Print(const char*, ...) override {}
};

template <class C>
void ReadWrite(C& container, const char* text, bool legacy)
{
    container.ReadFromString(text, legacy);
    char* back = container.WriteToString();
    Mem_Free(back);
}

void DestroyMap(int32_t id)
{
    if (CDS_HashMap* map = DS_Maps.Get(id)) {
        delete map;
        DS_Maps.slots[id] = nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QuietConsole quiet;
    RunnerConsole = &quiet;
    GameConsole = &quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_ResetContainers();
    if (size == 0) return 0;
    uint8_t selector = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* t = text.c_str();
    bool legacy = (selector & 8) != 0;
    switch (selector % 8) {
    case 0: { CDS_Stack s; ReadWrite(s, t, legacy); break; }
    case 1: { CDS_Queue q; ReadWrite(q, t, legacy); break; }
    case 2: { CDS_List l; ReadWrite(l, t, legacy); break; }
    case 3: { CDS_HashMap m; ReadWrite(m, t, legacy); break; }
    case 4: { CDS_Priority p; ReadWrite(p, t, legacy); break; }
    case 5: { CDS_CellGrid g(2, 2); ReadWrite(g, t, legacy); break; }
    case 6: {
        int32_t id = Json_DecodeToMap(t, -1);
        if (id >= 0) {
            char* json = nullptr;
            Json_EncodeMap(id, &json);
            if (json) Mem_Free(json);
            DestroyMap(id);
        }
        break;
    }
    default: {
        // This machine's tag first, so that the base64 and JSON steps are reached.
        char* tag = DsMapSecure_ComputeDigest();
        std::string content = tag + text;
        Mem_Free(tag);
        int32_t id = DsMapSecure_LoadContent(content.data(), uint32_t(content.size()));
        if (id >= 0) DestroyMap(id);
        break;
    }
    }
    return 0;
}
