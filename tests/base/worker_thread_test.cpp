#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/main_thread.h"
#include "engine/base/named_mutex.h"
#include "engine/base/worker_thread.h"

namespace {

struct Shared {
    int value = 0;
    int tlsSeen = -1;
    WorkerThread* record = nullptr;
};

int Work(WorkerThread* record)
{
    auto* shared = static_cast<Shared*>(record->data);
    record->terminateMutex->Lock();
    shared->value = 42;
    shared->tlsSeen = MainThreadTlsSlot;
    shared->record = record;
    record->terminateMutex->Unlock();
    return 0;
}

TEST(WorkerThread, ANewRecordHasNoThreadAndItsOwnMutex)
{
    WorkerThread record;
    EXPECT_EQ(record.handle, nullptr);
    EXPECT_EQ(record.lastError, 0u);
    EXPECT_FALSE(record.running);
    EXPECT_FALSE(record.stopRequested);
    EXPECT_EQ(record.data, nullptr);
    EXPECT_EQ(record.callback, nullptr);
    EXPECT_NE(record.terminateMutex, nullptr);
    record.Join();  // nothing to wait for
}

TEST(WorkerThread, RunsTheCallbackOffTheMainThread)
{
    const int mainSlot = MainThreadTlsSlot;
    MainThreadTlsSlot = 1;
    Shared shared;
    WorkerThread record;
    ASSERT_TRUE(record.Start(Work, &shared));
    EXPECT_NE(record.handle, nullptr);
    record.Join();
    EXPECT_FALSE(record.running);
    EXPECT_EQ(record.handle, nullptr);
    EXPECT_EQ(shared.value, 42);
    EXPECT_EQ(shared.record, &record);
    EXPECT_EQ(shared.tlsSeen, 0);    // the worker is no main thread
    EXPECT_EQ(MainThreadTlsSlot, 1); // ...and the main thread still is
    MainThreadTlsSlot = mainSlot;

    // A record runs again once its thread has ended; its destructor waits.
    shared.value = 0;
    ASSERT_TRUE(record.Start(Work, &shared));
}

TEST(WorkerThread, StartedAgainItWaitsForTheThreadItRuns)
{
    // Each run notes how many runs had ended when it began: that holds
    // whatever the machine's load, where a count read after the second start
    // would race the second run's own end.
    struct Runs {
        std::atomic<int> began{0}, ended{0};
        int endedAtBegin[2] = {-1, -1};
    } runs;
    const auto work = [](WorkerThread* record) {
        auto* r = static_cast<Runs*>(record->data);
        const int n = r->began.fetch_add(1);
        if (n < 2) r->endedAtBegin[n] = r->ended.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        r->ended.fetch_add(1);
        return 0;
    };
    WorkerThread record;
    ASSERT_TRUE(record.Start(work, &runs));
    ASSERT_TRUE(record.Start(work, &runs));
    record.Join();
    // The first thread had ended before the second began.
    EXPECT_EQ(runs.endedAtBegin[0], 0);
    EXPECT_EQ(runs.endedAtBegin[1], 1);
    EXPECT_EQ(runs.ended.load(), 2);
}

}  // namespace
