// The engine's graphics started on the recording null device: a 640 x 480
// back buffer, a scene open, the call log empty.
#pragma once

#include <gtest/gtest.h>

#include "engine/graphics/device/null/null_device.h"

class NullGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The draw calls in the log.
    int32_t Draws() const { return device->Count(NULLCALL_DRAW); }

    NullDevice* device = nullptr;
};

// Puts every graphics global back to its start (between tests).
void Graphics_ResetForTest();
