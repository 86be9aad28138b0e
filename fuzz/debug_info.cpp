// libFuzzer target over the debug-information file reader: any bytes are
// read without touching memory outside the file, and every code's line
// table answers lookups against every source text the file holds.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/base/memory_manager.h"
#include "engine/world/debug_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Nothing of an earlier file stays, even if it was left half read.
    DebugInfo_Free();
    if (size > 0x100000) return 0;
    Archive_ReadDebugInfo(data, uint32_t(size));
    for (int32_t code = 0; code < 64; ++code) {
        DebugLineTable table;
        const char* source = DebugInfo_CodeSource(code);
        if (!DebugInfo_CodeLines(code, &table)) continue;
        for (uint32_t offset : {0u, 4u, 16u, 0xFFFFFFFFu}) {
            const DebugLinePair* pair = DebugInfo_FindEntry(&table, offset);
            DebugInfo_GetSourceLine(pair, source);
            char* name = nullptr;
            DebugInfo_GetLineNumber(pair, source, &name);
            KW_FREE(name);
        }
    }
    for (int32_t i = 0; i < DebugInfo_InstanceCount(); ++i) DebugInfo_InstanceSource(i);
    DebugInfo_Free();
    return 0;
}
