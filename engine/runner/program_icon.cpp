#include "engine/runner/program_icon.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/window.h"
#include "engine/os/window.h"

namespace {

constexpr uint32_t LawnLight = 0xFF5DB85Au, LawnDark = 0xFF3E9A3Cu, Edge = 0xFF1F5E22u;
constexpr uint32_t Stone = 0xFFB8B4AAu, StoneShade = 0xFF7E7A72u, Door = 0xFF4A3222u, Flag = 0xFFD8342Cu;

struct Box {
    float left, top, right, bottom;
    bool Holds(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The emblem at a point of the unit square (y down), 0 where it is clear: a
// mown lawn in a rounded square with a stone tower on it, a flag on top.
uint32_t EmblemAt(float x, float y)
{
    const Box tower{0.32f, 0.38f, 0.68f, 0.86f};
    const Box merlons[] = {{0.32f, 0.28f, 0.41f, 0.38f}, {0.455f, 0.28f, 0.545f, 0.38f}, {0.59f, 0.28f, 0.68f, 0.38f}};
    const Box door{0.44f, 0.64f, 0.56f, 0.86f};
    const Box pole{0.49f, 0.08f, 0.515f, 0.28f};
    // The flag: a pennant from the pole's top, pointing right.
    if (x >= 0.515f && x < 0.70f && std::abs(y - 0.14f) < 0.06f * (1.0f - (x - 0.515f) / 0.185f)) return Flag;
    if (pole.Holds(x, y)) return StoneShade;
    if (door.Holds(x, y) && (y >= 0.70f || (x - 0.5f) * (x - 0.5f) + (y - 0.70f) * (y - 0.70f) < 0.0036f)) return Door;
    if (tower.Holds(x, y)) return x > 0.60f ? StoneShade : Stone;
    for (const Box& m : merlons)
        if (m.Holds(x, y)) return x > 0.60f ? StoneShade : Stone;
    // The lawn: a rounded square with a dark rim, mown in stripes.
    const float margin = 0.03f, r = 0.18f, rim = 0.06f;
    const float cx = std::clamp(x, margin + r, 1.0f - margin - r), cy = std::clamp(y, margin + r, 1.0f - margin - r);
    const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    if (d2 > r * r || x < margin || x > 1.0f - margin || y < margin || y > 1.0f - margin) return 0;
    const float inner = r - rim;
    if (d2 > inner * inner || x < margin + rim || x > 1.0f - margin - rim || y < margin + rim ||
        y > 1.0f - margin - rim)
        return Edge;
    return int32_t(x * 6.0f) % 2 == 0 ? LawnLight : LawnDark;
}

bool LoadIcon(int32_t resource, int32_t size, OsIconImage* out) { return Runner_ProgramIcon(resource, size, out); }

}  // namespace

bool Runner_ProgramIcon(int32_t resource, int32_t size, OsIconImage* out)
{
    if (resource != ProgramIconResource || size <= 0 || size > 256) return false;
    out->width = out->height = size;
    out->pixels.assign(size_t(size) * size_t(size), 0);
    // Four by four samples a pixel, averaged: smooth edges at small sizes.
    constexpr int Samples = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    const float x = (float(px) + (float(sx) + 0.5f) / Samples) / float(size);
                    const float y = (float(py) + (float(sy) + 0.5f) / Samples) / float(size);
                    const uint32_t c = EmblemAt(x, y);
                    const uint32_t alpha = c >> 24;
                    a += alpha;
                    r += ((c >> 16) & 0xFF) * alpha;
                    g += ((c >> 8) & 0xFF) * alpha;
                    b += (c & 0xFF) * alpha;
                }
            uint32_t& pixel = out->pixels[size_t(py) * size_t(size) + size_t(px)];
            if (a == 0) continue;
            pixel = (a / (Samples * Samples)) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a);
        }
    return true;
}

void Runner_InstallProgramIcon() { OS_SetIconLoader(LoadIcon); }
