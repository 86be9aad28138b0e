#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/base/console.h"
#include "engine/base/memory_handlers.h"
#include "engine/base/named_mutex.h"
#include "engine/base/out_of_memory.h"
#include "engine/base/thread_services.h"

// GCC says a sanitizer is on with __SANITIZE_*__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KW_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KW_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

// Static constructors allocate before main: the handler is there before any
// of them, without anyone installing it (each test runs in its own process).
TEST(MemoryHandlers, TheHandlerIsInPlaceBeforeAnyCodeInstallsIt)
{
    EXPECT_NE(std::get_new_handler(), nullptr);
}

// In a death test's child: standard output goes where the test reads it.
void ShowStandardOutput()
{
    Memory_SuppressOutOfMemoryBox(true);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

// The line names the bytes the global operator was asked for, as it does for
// every other refused request.
TEST(MemoryHandlers, AFailedGlobalAllocationEndsWithMinusOneNamingTheRequest)
{
#ifdef KW_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "a sanitizer's allocator refuses the request before any handler runs";
#endif
    EXPECT_EQ(Memory_InstallHandlers(), 0);
    EXPECT_NE(std::get_new_handler(), nullptr);
    EXPECT_EXIT(
        {
            ShowStandardOutput();
            volatile size_t huge = SIZE_MAX / 4;
            char* p = new char[huge];
            p[0] = 1;
        },
        ::testing::ExitedWithCode(255), "Out of Memory allocating 4611686018427387903 bytes");
}

// -headless takes the box away, never the line on standard output.
TEST(MemoryHandlers, TheOutOfMemoryLineIsOnStandardOutputHeadlessOrNot)
{
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "-headless" : "with a window");
        EXPECT_EXIT(
            {
                ShowStandardOutput();
                HeadlessMode = headless;
                Memory_OutOfMemory(123);
            },
            ::testing::ExitedWithCode(255), "^Out of Memory allocating 123 bytes\n$");
    }
}

// Out of memory ends the process there and then, on whichever thread it
// strikes: nothing else runs on the way out, neither exit handlers nor, like
// them, the destructors of static objects that the other threads may still be
// using.
TEST(MemoryHandlers, OutOfMemoryRunsNothingElseOnTheWayOut)
{
    for (const bool onWorker : {false, true}) {
        EXPECT_EXIT(
            {
                std::atexit([] { std::fputs("an exit handler ran\n", stderr); });
                Memory_SuppressOutOfMemoryBox(true);
                if (onWorker) {
                    std::thread([] { Memory_OutOfMemory(64); }).join();
                    std::_Exit(0);
                }
                Memory_OutOfMemory(64);
            },
            ::testing::ExitedWithCode(255), ::testing::Not(::testing::HasSubstr("an exit handler ran")))
            << (onWorker ? "a worker thread" : "the main thread");
    }
}

// The owner may take the lock again; another thread gets it only after as
// many unlocks as locks.
TEST(NamedMutex, ReentrantForTheOwnerExclusiveForOthers)
{
    NamedMutex mutex("TestMutex");
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Lock());
    std::atomic<bool> taken{false};
    std::thread other([&] {
        mutex.Lock();
        taken = true;
        mutex.Unlock();
    });
    mutex.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);  // still held once
    mutex.Unlock();
    other.join();
    EXPECT_TRUE(taken);
}

TEST(ThreadServices, SleepWaitsAtLeastTheTime)
{
    auto start = std::chrono::steady_clock::now();
    Thread_Sleep(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

}  // namespace
