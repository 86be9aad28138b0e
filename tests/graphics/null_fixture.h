// The engine's graphics started on the recording null device: a 640 x 480
// back buffer, a scene open, the call log empty.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/batcher.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/script.h"

struct CInstance;

class NullGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The draw calls in the log.
    int32_t Draws() const { return device->Count(NULLCALL_DRAW); }
    // The vertices a recorded call sent.
    static std::vector<VertexPCT> VerticesOf(const NullCall& c)
    {
        std::vector<VertexPCT> out(c.data.size() / sizeof(VertexPCT));
        if (!out.empty()) std::memcpy(out.data(), c.data.data(), out.size() * sizeof(VertexPCT));
        return out;
    }
    // Every vertex drawn since the log was cleared; the log is cleared.
    std::vector<VertexPCT> DrawnVertices()
    {
        Batch_Submit();
        std::vector<VertexPCT> out;
        for (const NullCall& c : device->calls)
            if (c.kind == NULLCALL_DRAW)
                for (const VertexPCT& v : VerticesOf(c)) out.push_back(v);
        device->ClearLog();
        return out;
    }
    // Calls a registered built-in by name, with self and other as given.
    static RValue Call(const char* name, std::vector<RValue> args = {}, CInstance* self = nullptr)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Lookup(name, &id)) << name;
        BuiltinFunction function = nullptr;
        const char* entryName;
        int count, flag;
        Code_Function_GetInfo(id, &entryName, &function, &count, &flag);
        RValue result = Value_Undefined();
        if (function) function(result, self, self, static_cast<int>(args.size()), args.data());
        return result;
    }

    NullDevice* device = nullptr;
};

// Puts every graphics global back to its start (between tests).
void Graphics_ResetForTest();
