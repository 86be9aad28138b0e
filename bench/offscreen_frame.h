// What the frame benchmarks on the offscreen OpenGL device share: the device
// started once at their size, and small textures of noise to draw.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/backend_texture.h"
#include "tests/support/offscreen_gl.h"

namespace bench {

constexpr int32_t Width = 640, Height = 480;

inline bool StartGraphics()
{
    static const bool ok = OffscreenGL_Start(Width, Height, 0x08);
    return ok;
}

// A 32 x 32 texture of opaque noise (one pattern a seed).
inline BackendTexture* MakeTexture(uint32_t seed)
{
    std::vector<uint32_t> pixels(32 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u + seed);
    return BackendTexture_CreateFromPixels(pixels.data(), 32, 32, nullptr);
}

}  // namespace bench
