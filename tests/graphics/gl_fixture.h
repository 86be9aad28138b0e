// An offscreen OpenGL device for pixel tests: one GL context per test
// program, a small back buffer, and helpers to read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/device/device.h"

struct OsWindow;

class GLDeviceTest : public ::testing::Test {
protected:
    static constexpr int32_t Size = 64;
    void SetUp() override;
    void TearDown() override;

    // The surface's pixels as ARGB words, rows top first.
    std::vector<uint32_t> Read(DeviceSurface* surface);
    uint32_t Pixel(DeviceSurface* surface, int32_t x, int32_t y);
    uint32_t BackPixel(int32_t x, int32_t y) { return Pixel(device->BackBuffer(), x, y); }

    OsWindow* window = nullptr;
    GraphicsPlatform* platform = nullptr;
    GraphicsDevice* device = nullptr;
};

// True when two ARGB colours differ by at most tolerance in every channel.
bool ColourNear(uint32_t a, uint32_t b, int32_t tolerance);
#define EXPECT_COLOUR_NEAR(actual, expected, tolerance) \
    EXPECT_PRED3(ColourNear, actual, expected, tolerance)
