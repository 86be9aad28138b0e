// What the frame benchmarks on the offscreen OpenGL device share: the device
// started once at their size, and small textures of noise to draw.
#pragma once

#include <malloc.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/transforms.h"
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

// Opens a 3D frame looking at the origin from 60 units in front, cleared to
// black with its depth and stencil.
inline void BeginFrame3D()
{
    Frame_Begin();
    Device_SetViewport(0, 0, Width, Height);
    D3D_SetMode3D(true);
    Projection_SetLookAtPerspective(0, 0, -60, 0, 0, 0, 0, 1, 0, 60, 4.0f / 3.0f, 1, 1000);
    Device_Clear(0xFF000000u, 1.0f, 7);
}

// The lit benches' light: a dim ambient and one white light from above left.
inline void DefineLights()
{
    Light_DefineAmbient(0x202020);
    Light_DefineDirection(0, 0.3f, -0.5f, 1.0f, 0xFFFFFF);
    Light_Enable(0, true);
}

// A grid of quads facing the viewer as a triangle list, row by row from its
// bottom left corner, each quad `side` across.
inline std::vector<VertexPNCT> QuadGrid(int32_t columns, int32_t rows, float side, float left, float bottom,
                                        uint32_t colour)
{
    std::vector<VertexPNCT> mesh;
    for (int32_t gy = 0; gy < rows; ++gy)
        for (int32_t gx = 0; gx < columns; ++gx) {
            float x0 = gx * side + left, y0 = gy * side + bottom, x1 = x0 + side, y1 = y0 + side;
            VertexPNCT a{x0, y0, 0, 0, 0, -1, colour, 0, 0}, b{x1, y0, 0, 0, 0, -1, colour, 1, 0};
            VertexPNCT c{x0, y1, 0, 0, 0, -1, colour, 0, 1}, d{x1, y1, 0, 0, 0, -1, colour, 1, 1};
            mesh.insert(mesh.end(), {a, b, c, c, b, d});
        }
    return mesh;
}

}  // namespace bench
