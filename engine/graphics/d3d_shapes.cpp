// The built-in shapes. Each is drawn on its own batch with texture repeat on
// (hrepeat and vrepeat tile the texture) and every vertex in the draw colour.
#include <cmath>

#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/gpu_state.h"

namespace {

constexpr float Pi = 3.1415927f;

// Submits what is pending and turns repeat on; restores both when it ends.
class ShapeFrame {
public:
    ShapeFrame()
    {
        Batch_Submit();
        previous = TexRepeat_GetAll();
        TexRepeat_SetAll(true);
    }
    ~ShapeFrame()
    {
        Batch_Submit();
        TexRepeat_SetAll(previous);
    }
    ShapeFrame(const ShapeFrame&) = delete;
    ShapeFrame& operator=(const ShapeFrame&) = delete;

private:
    bool previous;
};

struct AngleTable {
    int32_t steps;
    float c[129], s[129];
};

void BuildAngles(AngleTable* t, int32_t steps)
{
    if (steps < 3) steps = 3;
    if (steps > 128) steps = 128;
    t->steps = steps;
    for (int32_t i = 0; i <= steps; ++i) {
        float a = static_cast<float>(i) * 2.0f * Pi / static_cast<float>(steps);
        t->c[i] = std::cos(a);
        t->s[i] = std::sin(a);
    }
}

struct Ring {
    float cx, cy, rx, ry;
};

Ring RingOf(float x1, float y1, float x2, float y2)
{
    return Ring{(x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2};
}

// The flat fan closing a cylinder or cone at z1.
void BottomFan(const AngleTable& t, const Ring& r, float z1, TextureValue texture)
{
    Prim_Begin(DEVPRIM_TRIANGLEFAN, texture);
    Prim_VertexNormalTexture(r.cx, r.cy, z1, 0, 0, -1, 0, 0);
    for (int32_t i = t.steps; i >= 0; --i)
        Prim_VertexNormalTexture(t.c[i] * r.rx + r.cx, t.s[i] * r.ry + r.cy, z1, 0, 0, -1, 0, 0);
    Prim_End();
}

// One face of the block: corners a, b, c, d as a, b, c, c, d, a.
// The top face (z2) runs its texture the other way round.
void Face(const float (&p)[4][3], float nx, float ny, float nz, float hrepeat, float vrepeat, bool top = false)
{
    float u[4] = {0, 0, hrepeat, hrepeat}, v[4] = {0, vrepeat, vrepeat, 0};
    if (top) {
        u[1] = hrepeat, v[1] = 0;
        u[3] = 0, v[3] = vrepeat;
    }
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int k : order) Prim_PushShapeVertex(p[k][0], p[k][1], p[k][2], nx, ny, nz, u[k], v[k]);
}

}  // namespace

void Prim_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture,
                    float hrepeat, float vrepeat)
{
    ShapeFrame frame;
    Prim_Begin(DEVPRIM_TRIANGLELIST, texture);
    const float h = hrepeat, v = vrepeat;
    Face({{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}, 0, 0, -1, h, v);
    Face({{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}, 0, 0, 1, h, v, true);
    Face({{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}, 0, 1, 0, h, v);
    Face({{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}, 1, 0, 0, h, v);
    Face({{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}, 0, -1, 0, h, v);
    Face({{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}, -1, 0, 0, h, v);
    Prim_End();
}

void Prim_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture,
                       float hrepeat, float vrepeat, bool closed, int32_t steps)
{
    ShapeFrame frame;
    AngleTable t;
    BuildAngles(&t, steps);
    const Ring r = RingOf(x1, y1, x2, y2);
    if (closed) {
        Prim_Begin(DEVPRIM_TRIANGLEFAN, texture);
        Prim_VertexNormalTexture(r.cx, r.cy, z2, 0, 0, 1, 0, vrepeat);
        for (int32_t i = 0; i <= t.steps; ++i)
            Prim_VertexNormalTexture(t.c[i] * r.rx + r.cx, t.s[i] * r.ry + r.cy, z2, 0, 0, 1, 0, vrepeat);
        Prim_End();
    }
    Prim_Begin(DEVPRIM_TRIANGLESTRIP, texture);
    for (int32_t i = 0; i <= t.steps; ++i) {
        const float u = static_cast<float>(i) * hrepeat / static_cast<float>(t.steps);
        const float x = t.c[i] * r.rx + r.cx, y = t.s[i] * r.ry + r.cy;
        Prim_VertexNormalTexture(x, y, z2, t.c[i], t.s[i], 0, u, vrepeat);
        Prim_VertexNormalTexture(x, y, z1, t.c[i], t.s[i], 0, u, 0);
    }
    Prim_End();
    if (closed) BottomFan(t, r, z1, texture);
}

void Prim_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture, float hrepeat,
                   float vrepeat, bool closed, int32_t steps)
{
    ShapeFrame frame;
    AngleTable t;
    BuildAngles(&t, steps);
    const Ring r = RingOf(x1, y1, x2, y2);
    Prim_Begin(DEVPRIM_TRIANGLESTRIP, texture);
    for (int32_t i = 0; i <= t.steps; ++i) {
        const float u = static_cast<float>(i) * hrepeat / static_cast<float>(t.steps);
        Prim_VertexNormalTexture(r.cx, r.cy, z2, 0, 0, 1, u, vrepeat);
        Prim_VertexNormalTexture(t.c[i] * r.rx + r.cx, t.s[i] * r.ry + r.cy, z1, t.c[i], t.s[i], 0, u, 0);
    }
    Prim_End();
    if (closed) BottomFan(t, r, z1, texture);
}

void Prim_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture,
                        float hrepeat, float vrepeat, int32_t steps)
{
    ShapeFrame frame;
    AngleTable t;
    BuildAngles(&t, steps);
    const Ring r = RingOf(x1, y1, x2, y2);
    const float rz = (z2 - z1) / 2, cz = (z1 + z2) / 2;
    const int32_t bands = (t.steps + 1) / 2;
    for (int32_t k = 0; k < bands; ++k) {
        const float theta[2] = {static_cast<float>(k) * Pi / static_cast<float>(bands),
                                static_cast<float>(k + 1) * Pi / static_cast<float>(bands)};
        const float vs[2] = {static_cast<float>(k) * vrepeat / static_cast<float>(bands),
                             static_cast<float>(k + 1) * vrepeat / static_cast<float>(bands)};
        Prim_Begin(DEVPRIM_TRIANGLESTRIP, texture);
        for (int32_t j = 0; j <= t.steps; ++j) {
            const float u = static_cast<float>(j) * hrepeat / static_cast<float>(t.steps);
            for (int h = 0; h < 2; ++h) {
                const float st = std::sin(theta[h]), ct = std::cos(theta[h]);
                const float nx = t.c[j] * st, ny = t.s[j] * st;
                Prim_VertexNormalTexture(nx * r.rx + r.cx, ny * r.ry + r.cy, ct * rz + cz, nx, ny, ct, u, vs[h]);
            }
        }
        Prim_End();
    }
}

void Prim_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture, float hrepeat,
                   float vrepeat)
{
    ShapeFrame frame;
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (length == 0.0f) return;
    const float nx = (y2 - y1) / length, ny = -(x2 - x1) / length;
    Prim_Begin(DEVPRIM_TRIANGLEFAN, texture);
    Prim_VertexNormalTexture(x1, y1, z1, nx, ny, 0, 0, 0);
    Prim_VertexNormalTexture(x2, y2, z1, nx, ny, 0, hrepeat, 0);
    Prim_VertexNormalTexture(x2, y2, z2, nx, ny, 0, hrepeat, vrepeat);
    Prim_VertexNormalTexture(x1, y1, z2, nx, ny, 0, 0, vrepeat);
    Prim_End();
}

void Prim_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture, float hrepeat,
                    float vrepeat)
{
    ShapeFrame frame;
    const float length = std::sqrt((z2 - z1) * (z2 - z1) + (x2 - x1) * (x2 - x1));
    if (length == 0.0f) return;
    const float nx = -(z2 - z1) / length, nz = (x2 - x1) / length;
    Prim_Begin(DEVPRIM_TRIANGLEFAN, texture);
    Prim_VertexNormalTexture(x1, y1, z1, nx, 0, nz, 0, 0);
    Prim_VertexNormalTexture(x1, y2, z1, nx, 0, nz, 0, vrepeat);
    Prim_VertexNormalTexture(x2, y2, z2, nx, 0, nz, hrepeat, vrepeat);
    Prim_VertexNormalTexture(x2, y1, z2, nx, 0, nz, hrepeat, 0);
    Prim_End();
}
