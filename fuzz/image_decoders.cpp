// libFuzzer target over the image decoders: the bytes go to the PNG, JPEG and
// GIF decoders by their signature, and to each decoder directly, so that a
// file of one kind that claims to be another is tried too. Every block
// handed out is freed, so leaks show up.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/image_decoders.h"

namespace {

struct QuietConsole : tagIConsole {
    void Print(const char*, ...) override {}
};

struct HeaderError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Arithmetic-coded JPEG data can honestly be a few bytes for a picture of
// any size, which the decoder then decodes whole: such inputs are decoded
// here only for pictures of up to 4 M pixels (as many as the proportion
// check lets a Huffman-coded input of the fuzzer's usual 4096 bytes claim),
// so that a run stays within the fuzzer's memory limit. A bound of this
// harness, not of the decoder.
bool ArithmeticJpegTooLargeToFuzz(const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info;
    HeaderError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<HeaderError*>(common->err)->jump, 1);
    };
    error.base.emit_message = [](j_common_ptr, int) {};
    volatile bool tooLarge = false;
    jpeg_create_decompress(&info);
    if (setjmp(error.jump) == 0) {
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.arith_code)
            tooLarge = uint64_t(info.image_width) * info.image_height > (uint64_t(1) << 22);
    }
    jpeg_destroy_decompress(&info);
    return tooLarge;
}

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
    const bool jpegTooLarge = ArithmeticJpegTooLargeToFuzz(data, size);
    if (!jpegTooLarge) MemoryManager_FreeBlock(Image_DecodeMemory(data, n, &w, &h));
    MemoryManager_FreeBlock(PNG_DecodeMemory(data, n, &w, &h));
    if (!jpegTooLarge) MemoryManager_FreeBlock(JPEG_DecodeMemory(data, n, &w, &h));
    MemoryManager_FreeBlock(GIF_DecodeMemory(data, n, &w, &h));
    PNG_DecodeCached(data, n, &w, &h, true);
    PNG_FreeCached();
    PNG_GetSize(data, n, &w, &h, false);
    return 0;
}
