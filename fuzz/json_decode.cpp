// libFuzzer target over json_decode: the text goes through the built-in's
// wrapping rules and json-c into nested maps and lists, which are encoded
// back to JSON and destroyed, so bad nesting, leaks and stale slots show up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/console.h"
#include "engine/runtime/value.h"
#include "engine/services/ds_json.h"
#include "engine/services/ds_map.h"
#include "engine/services/file_builtins.h"
#include "fuzz/ds_reset.h"

namespace {

struct QuietConsole : tagIConsole {
    void Print(const char*, ...) override {}
};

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
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t id = Json_DecodeText(text.c_str());
    if (id >= 0) {
        char* json = nullptr;
        Json_EncodeMap(id, &json);
        if (json) Mem_Free(json);
        DsMap_Destroy(id);
    }
    return 0;
}
