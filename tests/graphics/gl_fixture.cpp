#include "tests/graphics/gl_fixture.h"

#include <cstdlib>
#include <cstring>

#include "engine/graphics/device/gl/gl_device.h"
#include "engine/os/gl_context.h"
#include "engine/os/window.h"

void GLDeviceTest::SetUp()
{
    setenv("LAWNSIEGE_OFFSCREEN", "1", 0);
    window = OS_WindowCreate("test", 0, 0, Size, Size, OSWIN_OPENGL | OSWIN_HIDDEN);
    platform = GLPlatform_Create(window);
    if (!platform) GTEST_SKIP() << "no offscreen GL: " << OS_GLLastError();
    DevicePresentParams params{};
    params.backBufferWidth = Size;
    params.backBufferHeight = Size;
    params.windowed = 1;
    params.presentationInterval = DEVPRESENT_INTERVAL_IMMEDIATE;
    device = platform->CreateDevice(0, window, DEVCREATE_HARDWARE_VP, &params);
    ASSERT_NE(device, nullptr);
}

void GLDeviceTest::TearDown()
{
    delete platform;  // takes its device with it
    OS_WindowDestroy(window);
}

std::vector<uint32_t> GLDeviceTest::Read(DeviceSurface* surface)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(surface->Width()) * surface->Height());
    DeviceLockedRect locked;
    if (!surface->Lock(&locked, nullptr, DEVLOCK_READONLY)) return {};
    for (int32_t y = 0; y < surface->Height(); ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * surface->Width()],
                    static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    static_cast<size_t>(surface->Width()) * 4);
    surface->Unlock();
    return pixels;
}

uint32_t GLDeviceTest::Pixel(DeviceSurface* surface, int32_t x, int32_t y)
{
    DeviceLockedRect locked;
    DeviceRect rect{x, y, x + 1, y + 1};
    if (!surface->Lock(&locked, &rect, DEVLOCK_READONLY)) return 0xDEADBEEF;
    uint32_t value;
    std::memcpy(&value, locked.bits, 4);
    surface->Unlock();
    return value;
}

bool ColourNear(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t ca = static_cast<int32_t>((a >> shift) & 0xFF), cb = static_cast<int32_t>((b >> shift) & 0xFF);
        if (ca - cb > tolerance || cb - ca > tolerance) return false;
    }
    return true;
}
