// Rows that need gigabytes of address space. KW_TEST_UNDER_ASAN is defined in
// an AddressSanitizer build: there address space is reserved by the terabyte
// (no limit on it holds) and every large block costs shadow memory to mark.
// GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define KW_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_TEST_UNDER_ASAN 1
#endif
#endif

// In a child process: what the process has mapped now, and 1 GiB more, is
// all it may map, so a block of gigabytes is refused instead of made. Ends
// the process with 3 when the limit cannot be set.
inline void LimitAddressSpaceToOneGiBMore()
{
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    const rlimit space{limit, limit};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(3);
}
