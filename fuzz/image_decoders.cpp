// libFuzzer target over the image decoders: the bytes go to the PNG, JPEG and
// GIF decoders by their signature, and to each decoder directly, so that a
// file of one kind that claims to be another is tried too. Every block
// handed out is freed, so leaks show up.
#include <cstddef>
#include <cstdint>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/image_decoders.h"

namespace {

struct QuietConsole : tagIConsole {
    void Print(const char*, ...) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietConsole quiet;
    RunnerConsole = &quiet;
    // No decoded PNG is kept from an earlier input.
    PNG_FreeCached();
    if (size > (1u << 20)) return 0;
    auto n = static_cast<int32_t>(size);
    int32_t w = 0, h = 0;
    MemoryManager_FreeBlock(Image_DecodeMemory(data, n, &w, &h));
    MemoryManager_FreeBlock(PNG_DecodeMemory(data, n, &w, &h));
    MemoryManager_FreeBlock(JPEG_DecodeMemory(data, n, &w, &h));
    MemoryManager_FreeBlock(GIF_DecodeMemory(data, n, &w, &h));
    PNG_DecodeCached(data, n, &w, &h, true);
    PNG_FreeCached();
    PNG_GetSize(data, n, &w, &h, false);
    return 0;
}
