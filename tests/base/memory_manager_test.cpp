#include "engine/base/memory_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/main_thread.h"
#include "engine/base/out_of_memory.h"
#include "engine/runner/run_loop.h"

namespace {

void* Alloc(size_t size, bool clear = true)
{
    return MemoryManager_AllocBlock(size, __FILE__, __LINE__, clear);
}

const MemBlockHeader* Header(const void* p)
{
    return static_cast<const MemBlockHeader*>(p) - 1;
}

TEST(MemoryManager, SizesPickTheSmallestClassAndLargerBlocksAreHeaded)
{
    struct Case {
        size_t request;
        size_t classSize;  // 0: a headed block
    };
    const Case cases[] = {
        {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {64, 64},
        {65, 128}, {128, 128}, {129, 256}, {256, 256}, {257, 0}, {100000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const int64_t bytesBefore = MemoryManager_TotalBytes();
        const int64_t countBefore = MemoryManager_HeadedCount();
        void* p = Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(MemoryManager_BlockSize(p), c.classSize);
        EXPECT_EQ(MemoryManager_BytesTaken(c.request), c.classSize ? c.classSize : c.request + sizeof(MemBlockHeader));
        if (c.classSize) {
            EXPECT_FALSE(MemoryManager_IsOwnBlock(p));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.classSize, 0u) << "blocks are aligned to their class";
            EXPECT_EQ(MemoryManager_TotalBytes(), bytesBefore);
        } else {
            EXPECT_TRUE(MemoryManager_IsOwnBlock(p));
            EXPECT_EQ(Header(p)->size, c.request);
            EXPECT_EQ(Header(p)->guard1, MEM_GUARD_1);
            EXPECT_EQ(Header(p)->guard2, MEM_GUARD_2);
            EXPECT_EQ(Header(p)->zero, 0u);
            EXPECT_EQ(MemoryManager_TotalBytes(), bytesBefore + int64_t(c.request));
            EXPECT_EQ(MemoryManager_HeadedCount(), countBefore + 1);
        }
        MemoryManager_FreeBlock(p);
        EXPECT_EQ(MemoryManager_TotalBytes(), bytesBefore);
        EXPECT_EQ(MemoryManager_HeadedCount(), countBefore);
    }
    EXPECT_EQ(Alloc(0), nullptr);
    EXPECT_FALSE(MemoryManager_IsOwnBlock(nullptr));
}

TEST(MemoryManager, ClearZeroesReusedBlocksAndForeignPointersGoToTheCHeap)
{
    // A freed block comes straight back (last in, first out) with its old bytes.
    void* dirty = Alloc(64, false);
    std::memset(dirty, 0xAB, 64);
    MemoryManager_FreeBlock(dirty);
    unsigned char* again = static_cast<unsigned char*>(Alloc(40, true));
    ASSERT_EQ(again, dirty);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(again[i], 0) << i;
    MemoryManager_FreeBlock(again);

    unsigned char* big = static_cast<unsigned char*>(Alloc(5000, false));
    std::memset(big, 0xCD, 5000);
    MemoryManager_FreeBlock(big);
    big = static_cast<unsigned char*>(Alloc(5000, true));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(big[i], 0) << i;
    MemoryManager_FreeBlock(big);

    // Bytes that merely look like a header do not make a block ours.
    alignas(16) static MemBlockHeader lookalike[2] = {{600, MEM_GUARD_1, MEM_GUARD_2, 0}, {}};
    EXPECT_FALSE(MemoryManager_IsOwnBlock(&lookalike[1]));
    testing::internal::CaptureStdout();
    EXPECT_EQ(MemoryManager_ResizeBlock(&lookalike[1], 700, __FILE__, __LINE__), nullptr);
    testing::internal::GetCapturedStdout();

    void* foreign = std::malloc(48);
    EXPECT_FALSE(MemoryManager_IsOwnBlock(foreign));
    EXPECT_EQ(MemoryManager_BlockSize(foreign), 0u);
    MemoryManager_FreeBlock(foreign);  // released as it is
    MemoryManager_FreeBlock(nullptr);
}

TEST(MemoryManager, AFreshPageServesItsHighestBlockFirst)
{
    // Empty the 8-byte pool's free list, whatever earlier tests left in it.
    std::vector<void*> blocks;
    while (MemoryManager_PoolStats(8).freeBlocks > 0) blocks.push_back(Alloc(8));
    const MemPoolStats drained = MemoryManager_PoolStats(8);
    const int64_t takenWhileDraining = int64_t(blocks.size());

    void* first = Alloc(8);
    blocks.push_back(first);
    EXPECT_EQ(MemoryManager_PoolStats(8).pageCount, drained.pageCount + 1);
    EXPECT_EQ(MemoryManager_PoolStats(8).freeBlocks, 16382);
    void* second = Alloc(8);
    blocks.push_back(second);
    EXPECT_EQ(static_cast<char*>(second), static_cast<char*>(first) - 8) << "handed out downwards from the top";

    // A page holds 16,383 blocks: the 16,384th allocation needs a new page.
    for (int i = 2; i < 16383; ++i) blocks.push_back(Alloc(8));
    EXPECT_EQ(MemoryManager_PoolStats(8).pageCount, drained.pageCount + 1);
    EXPECT_EQ(MemoryManager_PoolStats(8).freeBlocks, 0);
    void* nextPage = Alloc(8);
    blocks.push_back(nextPage);
    EXPECT_EQ(MemoryManager_PoolStats(8).pageCount, drained.pageCount + 2);
    EXPECT_EQ(MemoryManager_BlockSize(nextPage), 8u);

    const int64_t inUse = MemoryManager_PoolStats(8).blocksInUse;
    for (void* p : blocks) MemoryManager_FreeBlock(p);
    EXPECT_EQ(MemoryManager_PoolStats(8).blocksInUse, inUse - int64_t(blocks.size()));
    EXPECT_EQ(MemoryManager_PoolStats(8).freeBlocks, takenWhileDraining + 2 * 16383);
    EXPECT_EQ(MemoryManager_PoolStats(8).pageCount, drained.pageCount + 2) << "pages are never given back";
}

TEST(MemoryManager, ResizeGrowsWithZeroesAndNeverShrinks)
{
    // A 20-byte request lives in a 32-byte block: up to 32 it stays put.
    unsigned char* p = static_cast<unsigned char*>(Alloc(20));
    for (int i = 0; i < 32; ++i) p[i] = uint8_t(i + 1);
    EXPECT_EQ(MemoryManager_ResizeBlock(p, 30, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager_ResizeBlock(p, 32, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager_ResizeBlock(p, 4, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager_ResizeBlock(p, 0, __FILE__, __LINE__), p);

    unsigned char* grown = static_cast<unsigned char*>(MemoryManager_ResizeBlock(p, 33, __FILE__, __LINE__));
    ASSERT_NE(grown, p);
    EXPECT_EQ(MemoryManager_BlockSize(grown), 64u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(grown[i], i + 1);
    for (int i = 32; i < 64; ++i) EXPECT_EQ(grown[i], 0);

    // From a pool into a headed block, then a headed block growing.
    void* block = grown;
    ASSERT_EQ(MemoryManager_ResizePointer(&block, 1000, __FILE__, __LINE__), block);
    EXPECT_TRUE(MemoryManager_IsOwnBlock(block));
    EXPECT_EQ(Header(block)->size, 1000u);
    EXPECT_EQ(static_cast<unsigned char*>(block)[31], 32);
    static_cast<unsigned char*>(block)[999] = 0x5A;
    const int64_t bytesBefore = MemoryManager_TotalBytes();
    ASSERT_NE(MemoryManager_ResizePointer(&block, 3000, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(Header(block)->size, 3000u);
    EXPECT_EQ(static_cast<unsigned char*>(block)[999], 0x5A);
    EXPECT_EQ(static_cast<unsigned char*>(block)[2999], 0);
    EXPECT_EQ(MemoryManager_TotalBytes(), bytesBefore + 2000);
    EXPECT_EQ(MemoryManager_ResizeBlock(block, 10, __FILE__, __LINE__), block);
    MemoryManager_FreeBlock(block);

    EXPECT_EQ(MemoryManager_ResizeBlock(nullptr, 0, __FILE__, __LINE__), nullptr);
    unsigned char* fresh = static_cast<unsigned char*>(MemoryManager_ResizeBlock(nullptr, 12, __FILE__, __LINE__));
    ASSERT_NE(fresh, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fresh[i], 0);
    MemoryManager_FreeBlock(fresh);
}

TEST(MemoryManager, ResizingAForeignPointerGivesNullAndLeavesItAlone)
{
    char* foreign = static_cast<char*>(std::malloc(64));
    std::strcpy(foreign, "kept");
    testing::internal::CaptureStdout();
    EXPECT_EQ(MemoryManager_ResizeBlock(foreign, 128, __FILE__, __LINE__), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Why are we reallocing a block that we didn't alloc?!\n"), std::string::npos);
    EXPECT_STREQ(foreign, "kept");
    std::free(foreign);
}

TEST(MemoryManager, ThreadsAllocateAndFreeConcurrently)
{
    const MemPoolStats before = MemoryManager_PoolStats(32);
    const int64_t headedBefore = MemoryManager_HeadedCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<void*> mine;
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 500; ++i) {
                    void* p = Alloc(i % 3 == 0 ? 300 : 24);
                    std::memset(p, t, 24);
                    mine.push_back(p);
                }
                for (void* p : mine) {
                    if (static_cast<unsigned char*>(p)[23] != t) std::abort();  // another thread got the block
                    MemoryManager_FreeBlock(p);
                }
                mine.clear();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(MemoryManager_PoolStats(32).blocksInUse, before.blocksInUse);
    EXPECT_EQ(MemoryManager_HeadedCount(), headedBefore);
}

TEST(MemoryManager, PrintTotalReportsHeadedBytes)
{
    void* p = Alloc(4096);
    const int64_t total = MemoryManager_TotalBytes();
    testing::internal::CaptureStdout();
    MemoryManager_PrintTotal();
    const std::string printed = testing::internal::GetCapturedStdout();
    char expected[96];
    std::snprintf(expected, sizeof expected, "Total memory used = %d(0x%08lx) bytes\n", int(total), (unsigned long)total);
    EXPECT_EQ(printed, expected);
    MemoryManager_FreeBlock(p);
}

TEST(MemoryManagerDeathTest, OutOfMemoryPrintsAndExitsWithMinusOne)
{
    EXPECT_EXIT(
        {
            setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
            Memory_OutOfMemory(123);
        },
        testing::ExitedWithCode(255), "Fatal Memory Error: Out of Memory!");
    // Headless: no box, the same exit.
    EXPECT_EXIT(
        {
            setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
            Memory_SuppressOutOfMemoryBox(true);
            Memory_OutOfMemory(7);
        },
        testing::ExitedWithCode(255), testing::Not(testing::HasSubstr("Out of Memory!")));
}

// ---- labels and the -memlog trace ----

struct Record {
    std::string tag;
    std::vector<uint8_t> payload;

    uint32_t U32(size_t at) const
    {
        return uint32_t(payload.at(at)) | uint32_t(payload.at(at + 1)) << 8 | uint32_t(payload.at(at + 2)) << 16 |
               uint32_t(payload.at(at + 3)) << 24;
    }
    // ALLC and FREE begin {uint32 0, uint32 address}: a reader of that layout
    // takes the address word; the program's 64-bit addresses keep their high
    // half in the word before it.
    uint32_t AddressWord() const { return U32(4); }
    uint64_t Address() const { return uint64_t(U32(4)) | uint64_t(U32(0)) << 32; }
    std::string Text() const { return std::string(payload.begin(), payload.end()); }
};

std::vector<Record> ReadLog(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<Record> records;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        Record r;
        r.tag.assign(reinterpret_cast<const char*>(&bytes[at]), 4);
        const uint32_t length = uint32_t(bytes[at + 4]) | uint32_t(bytes[at + 5]) << 8 |
                                uint32_t(bytes[at + 6]) << 16 | uint32_t(bytes[at + 7]) << 24;
        EXPECT_LE(at + 8 + length, bytes.size()) << "record runs past the end of the file";
        if (at + 8 + length > bytes.size()) break;
        r.payload.assign(bytes.begin() + long(at) + 8, bytes.begin() + long(at + 8 + length));
        records.push_back(r);
        at += 8 + length;
    }
    EXPECT_EQ(at, bytes.size());
    return records;
}

class MemoryLog : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test runs in its own process, side by side with the others.
        path = testing::TempDir() + "memlog_test_" + std::to_string(getpid()) + ".bin";
        ASSERT_FALSE(MemLog_IsOpen());
        MainThreadTlsSlot = 1;
        MemLog_Open(path.c_str());
        ASSERT_TRUE(MemLog_IsOpen());
    }
    void TearDown() override
    {
        MemLog_Close();
        MemLog_SetFrameSource(nullptr);
        while (MemLabel_Depth() > 0) MemLabel_Pop();
        MainThreadTlsSlot = 0;
        std::remove(path.c_str());
    }
    std::vector<Record> Finish()
    {
        MemLog_Close();
        return ReadLog(path);
    }

    std::string path;
};

// Out of memory leaves at once, but the trace's tail is written first. A
// trace held (until the guard answers for its file) gets its held records
// when the guard lets the file be written as things stand, else nothing (the
// mend: the held records were dropped, or the guard was asked while memory
// had run out).
TEST_F(MemoryLog, OutOfMemoryWritesTheTraceBeforeItEnds)
{
    const struct {
        const char* what;
        bool held;
        bool writable;
        size_t records;
    } rows[] = {
        {"its tail", false, false, 1},
        {"held, writable", true, true, 1},
        {"held, not writable", true, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string childPath = path + ".out_of_memory";
        std::remove(childPath.c_str());
        EXPECT_EXIT(
            {
                MemLog_Close();
                MemLog_Open(childPath.c_str());
                if (row.held) MemLog_HoldFile();
                MemLog_SetWritableAtOnce(row.writable);
                Alloc(4321);
                Memory_SuppressOutOfMemoryBox(true);
                Memory_OutOfMemory(99);
            },
            testing::ExitedWithCode(255), "");
        const std::vector<Record> log = ReadLog(childPath);
        std::remove(childPath.c_str());
        ASSERT_EQ(log.size(), row.records);
        if (row.records == 0) continue;
        EXPECT_EQ(log[0].tag, "ALLC");
        EXPECT_EQ(log[0].U32(8), 4321u);
    }
}

// A log whose file became a FIFO after the guard answered for it is not
// written: opened under the allocator's lock, the file never waits for a
// reader (the mend: its opening waited for good, every allocation with it,
// deaf to a close). Nor is one with a reader holding it open, which the
// opening takes and the opened file's own kind refuses. In a child, whose
// alarm ends a wait that would not end.
TEST_F(MemoryLog, AFileThatBecameAFifoIsNeverWaitedFor)
{
    const std::string fifo = path + ".fifo";
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader holds it open" : "nobody reads it");
        std::remove(fifo.c_str());
        EXPECT_EXIT(
            {
                alarm(60);
                MemLog_Close();
                MemLog_Open(fifo.c_str());
                MemLog_HoldFile();
                Alloc(4321);
                if (std::remove(fifo.c_str()) != 0 || mkfifo(fifo.c_str(), 0644) != 0) std::_Exit(2);
                const int held = reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
                if (reader && held < 0) std::_Exit(2);
                MemLog_ReleaseFile(true);
                Alloc(1234);
                MemLog_Close();
                char got;
                std::_Exit(held >= 0 && read(held, &got, 1) > 0 ? 4 : 0);
            },
            testing::ExitedWithCode(0), "");
    }
    std::remove(fifo.c_str());
}

TEST_F(MemoryLog, RecordsAllocationsFreesLabelsAndEvents)
{
    MemLabel_Push("string copy");
    void* labelled = Alloc(24);
    MemLabel_Push("Array Set Value");
    void* inner = Alloc(300);
    MemLabel_Pop();
    void* again = Alloc(5);
    MemLabel_Pop();
    void* plain = Alloc(7);
    MemoryManager_FreeBlock(labelled);
    MemLog_Event("SwitchRoom to %s", "rm_forest");
    EXPECT_EQ(Alloc(0), nullptr);  // logs nothing
    const std::vector<Record> log = Finish();

    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0].tag, "NAME");
    EXPECT_EQ(log[0].Text(), "string copy");
    struct Expected {
        size_t index;
        void* block;
        uint32_t size;
        int32_t label;
    };
    const Expected allocations[] = {
        {1, labelled, 24, 0}, {3, inner, 300, 1}, {4, again, 5, 0}, {5, plain, 7, -1},
    };
    for (const Expected& e : allocations) {
        SCOPED_TRACE(e.index);
        const Record& r = log[e.index];
        EXPECT_EQ(r.tag, "ALLC");
        ASSERT_EQ(r.payload.size(), 24u);
        EXPECT_EQ(r.AddressWord(), uint32_t(reinterpret_cast<uintptr_t>(e.block))) << "the address word";
        EXPECT_EQ(r.Address(), reinterpret_cast<uintptr_t>(e.block)) << "the high half before it";
        EXPECT_EQ(r.U32(8), e.size);
        EXPECT_EQ(r.U32(12), 0u);
        EXPECT_EQ(int32_t(r.U32(16)), e.label);
        EXPECT_EQ(r.U32(20), 0u) << "no interpreter frames";
    }
    EXPECT_EQ(log[2].tag, "NAME");
    EXPECT_EQ(log[2].Text(), "Array Set Value");
    EXPECT_EQ(log[6].tag, "FREE");
    ASSERT_EQ(log[6].payload.size(), 8u);
    EXPECT_EQ(log[6].AddressWord(), uint32_t(reinterpret_cast<uintptr_t>(labelled)));
    EXPECT_EQ(log[6].Address(), reinterpret_cast<uintptr_t>(labelled));
    EXPECT_EQ(log[7].tag, "EVNT");
    EXPECT_EQ(log[7].Text(), "SwitchRoom to rm_forest");

    MemoryManager_FreeBlock(inner);
    MemoryManager_FreeBlock(again);
    MemoryManager_FreeBlock(plain);
}

TEST_F(MemoryLog, LabelsPushedPastTheStackAreCountedButNotStored)
{
    static char names[40][8];
    for (int i = 1; i <= 33; ++i) {
        std::snprintf(names[i], sizeof names[i], "L%d", i);
        EXPECT_EQ(MemLabel_Push(names[i]), i);
    }
    void* deep = Alloc(8);  // depth 33: nothing stored there
    MemLabel_Pop();
    MemLabel_Pop();
    void* back = Alloc(8);  // depth 31: the last stored label
    const std::vector<Record> log = Finish();

    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(int32_t(log[0].U32(16)), -1);
    EXPECT_EQ(log[1].tag, "NAME");
    EXPECT_EQ(log[1].Text(), "L31");
    EXPECT_EQ(int32_t(log[2].U32(16)), 0);
    MemoryManager_FreeBlock(deep);
    MemoryManager_FreeBlock(back);
}

TEST_F(MemoryLog, WorkerThreadsLogWithoutLabelsAndCannotTouchTheStack)
{
    MemLabel_Push("WAD file");
    void* block = nullptr;
    int pushed = -1;
    int depthSeen = -1;
    std::thread worker([&] {
        pushed = MemLabel_Push("worker");
        MemLabel_Pop();
        MemLabel_Pop();
        depthSeen = MemLabel_Depth();
        block = Alloc(16);
    });
    worker.join();
    EXPECT_EQ(pushed, 0);
    EXPECT_EQ(depthSeen, 1);
    const std::vector<Record> log = Finish();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].tag, "ALLC");
    EXPECT_EQ(int32_t(log[0].U32(16)), -1);
    MemoryManager_FreeBlock(block);
}

int TwoFrames(MemLogFrame* frames, int capacity)
{
    if (capacity >= 2) {
        frames[0] = {"kwl_Script_inner", 12};
        frames[1] = {"kwl_Script_outer", 3};
    }
    return 2;
}

int EndlessFrames(MemLogFrame* frames, int capacity)
{
    for (int i = 0; i < capacity; ++i) frames[i] = {"deep", i};
    return 100000;
}

TEST_F(MemoryLog, InterpreterFramesFollowTheAllocationAndOverflowIsCut)
{
    MemLog_SetFrameSource(TwoFrames);
    void* p = Alloc(40);
    MemLog_SetFrameSource(EndlessFrames);
    testing::internal::CaptureStdout();
    void* q = Alloc(40);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("block too big (> 16384 bytes)\n"), std::string::npos);
    const std::vector<Record> log = Finish();

    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].Text(), "kwl_Script_inner");
    EXPECT_EQ(log[1].Text(), "kwl_Script_outer");
    const Record& allc = log[2];
    ASSERT_EQ(allc.payload.size(), 24u + 16u);
    EXPECT_EQ(allc.U32(20), 2u);
    EXPECT_EQ(allc.U32(24), 0u);
    EXPECT_EQ(allc.U32(28), 12u);
    EXPECT_EQ(allc.U32(32), 1u);
    EXPECT_EQ(allc.U32(36), 3u);

    EXPECT_EQ(log[3].Text(), "deep");
    const Record& cut = log[4];
    EXPECT_EQ(cut.payload.size() + 8, 16384u) << "the record fills its buffer and no more";
    EXPECT_EQ(cut.U32(20), (16384u - 8 - 24) / 8);
    MemoryManager_FreeBlock(p);
    MemoryManager_FreeBlock(q);
}

TEST_F(MemoryLog, ResizeLogsTheNewBlockAndTheFree)
{
    void* p = Alloc(20);
    void* grown = MemoryManager_ResizeBlock(p, 100, __FILE__, __LINE__);
    const std::vector<Record> log = Finish();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].tag, "ALLC");
    EXPECT_EQ(log[1].Address(), reinterpret_cast<uintptr_t>(grown));
    EXPECT_EQ(log[1].U32(8), 100u);
    EXPECT_EQ(log[2].tag, "FREE");
    EXPECT_EQ(log[2].Address(), reinterpret_cast<uintptr_t>(p));
    MemoryManager_FreeBlock(grown);
}

TEST(MemoryLogCommandLine, FindsThePathBehindTheSwitch)
{
    struct Case {
        const char* commandLine;
        const char* path;  // null: no log
    };
    const Case cases[] = {
        {"lawnsiege -memlog /tmp/a.log -game data.win", "/tmp/a.log"},
        {"lawnsiege -debugoutput x -memlog trace.bin", "trace.bin"},
        {"lawnsiege -memlog", nullptr},
        {"lawnsiege -memlog ", nullptr},
        {"lawnsiege -memlogx y", nullptr},
        {"lawnsiege", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        char path[64] = "untouched";
        const bool found = MemLog_FindPathInCommandLine(c.commandLine, path, sizeof path);
        EXPECT_EQ(found, c.path != nullptr);
        if (c.path) {
            EXPECT_STREQ(path, c.path);
        }
    }
    char small[4];
    ASSERT_TRUE(MemLog_FindPathInCommandLine("-memlog abcdef", small, sizeof small));
    EXPECT_STREQ(small, "abc");
}

TEST(MemoryLogCommandLine, NoSwitchMeansNoLog)
{
    MemLog_Open(nullptr);  // this test program has no -memlog
    EXPECT_FALSE(MemLog_IsOpen());
    MemLog_Event("ignored %d", 1);
}

}  // namespace
