// What the frame benchmarks on the offscreen OpenGL device share: the device
// started once at their size, and small textures of noise to draw.
#pragma once

#include <malloc.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/backend_texture.h"
#include "tests/support/offscreen_gl.h"

namespace bench {

constexpr int32_t Width = 640, Height = 480;

inline bool StartGraphics()
{
    // The software renderer gathers a frame's draws in memory it frees when
    // the frame is drawn. A process this small would give that memory back to
    // the system every frame and measure the page faults of taking it again
    // (a textured-quad frame 8x slower); the game's own thresholds have grown
    // past it by the time it plays (it frees larger blocks while loading).
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    (void)kept;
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
