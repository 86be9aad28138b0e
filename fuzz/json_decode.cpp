// libFuzzer target over json_decode: the text goes through the built-in's
// wrapping rules and json-c into nested maps and lists, which are encoded
// back to JSON and destroyed, so bad nesting, leaks and stale slots show up.
// The text written is json-c's printer's text of the same JSON values, but
// for the form feed, which json_encode writes as \u000c.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json-c/json.h>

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

// json-c's spaced text of the map, its form feed escapes written \u000c
// (every backslash in its text starts an escape).
std::string JsonCsText(int32_t id)
{
    RValue whole = Value_Real(id);
    whole.kind = KIND_TAG_MAP;
    json_object* tree = Json_FromValue(&whole);
    const std::string printed = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_SPACED);
    json_object_put(tree);
    std::string text;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] == '\\' && i + 1 < printed.size()) {
            ++i;
            text += printed[i] == 'f' ? std::string("\\u000c") : std::string{'\\', printed[i]};
        } else {
            text += printed[i];
        }
    }
    return text;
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t id = Json_DecodeText(text.c_str());
    if (id >= 0) {
        char* json = nullptr;
        Json_EncodeMap(id, &json);
        if (!json || JsonCsText(id) != json) std::abort();
        Mem_Free(json);
        DsMap_Destroy(id);
    }
    return 0;
}
