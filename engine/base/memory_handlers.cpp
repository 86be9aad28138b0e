#include "engine/base/memory_handlers.h"

#include <cstdlib>
#include <new>

#include "engine/base/out_of_memory.h"

// A sanitizer brings its own global allocation operator.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KW_SANITIZER_OPERATOR_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KW_SANITIZER_OPERATOR_NEW 1
#endif
#endif

namespace {

// The request the global operator could not serve, for its handler: a
// handler takes no arguments, yet the end it makes names the bytes asked for.
thread_local size_t refusedRequest = 0;

void NewHandler() { Memory_OutOfMemory(refusedRequest); }

#ifndef KW_SANITIZER_OPERATOR_NEW
// What the handler is called for: the request, kept where it can read it.
void CallNewHandler(size_t size)
{
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    refusedRequest = size;
    handler();
}
#endif

}  // namespace

int Memory_InstallHandlers()
{
    std::set_new_handler(NewHandler);
    return 0;
}

// The global allocation operator as the library has it (the C heap, a
// handler called until it gives up), except that the size it was asked for
// reaches the handler. The array and no-throw forms go through these two;
// the library's release forms free what they take. A sanitizer brings its
// own operator and ends a refused request itself.

#ifndef KW_SANITIZER_OPERATOR_NEW
void* operator new(std::size_t size)
{
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        CallNewHandler(size);
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    const size_t align = static_cast<size_t>(alignment);
    if (size == 0) size = 1;
    size = (size + align - 1) & ~(align - 1);  // a whole number of alignments, as the C heap asks
    for (;;) {
        if (void* p = std::aligned_alloc(align, size)) return p;
        CallNewHandler(size);
    }
}
#endif
