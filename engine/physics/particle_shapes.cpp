#include "engine/physics/particle_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/backend_texture.h"

namespace {

const char* const Names[PARTICLE_SHAPE_COUNT] = {
    "pt_shape_pixel",  "pt_shape_disk",   "pt_shape_square",    "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring",   "pt_shape_sphere",    "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

BackendTexture* Textures[PARTICLE_SHAPE_COUNT] = {};
TPageEntry* Entries[PARTICLE_SHAPE_COUNT] = {};

constexpr float Pi = 3.14159265f;
constexpr float Centre = 31.5f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float edge0, float edge1, float v)
{
    float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Repeatable value noise in [0, 1): the same image on every run and machine.
float Hash(int32_t x, int32_t y, uint32_t salt)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

float Noise(float x, float y, uint32_t salt)
{
    int32_t ix = int32_t(std::floor(x)), iy = int32_t(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, salt), b = Hash(ix + 1, iy, salt);
    float c = Hash(ix, iy + 1, salt), d = Hash(ix + 1, iy + 1, salt);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Three octaves of noise about 0.5.
float Fractal(float x, float y, uint32_t salt)
{
    return Noise(x / 16, y / 16, salt) * 0.5f + Noise(x / 8, y / 8, salt + 1) * 0.3f +
           Noise(x / 4, y / 4, salt + 2) * 0.2f;
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Inside a five-pointed star of outer radius 30 pointing up (even-odd test
// of the ten-cornered outline), softened over a pixel at the edge.
float Star(float x, float y)
{
    float cx[10], cy[10];
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 ? 12.0f : 30.0f;
        float a = -Pi / 2 + float(i) * Pi / 5;
        cx[i] = Centre + r * std::cos(a);
        cy[i] = Centre + r * std::sin(a);
    }
    bool inside = false;
    float edge = 1e9f;
    for (int i = 0, j = 9; i < 10; j = i++) {
        if ((cy[i] > y) != (cy[j] > y) && x < (cx[j] - cx[i]) * (y - cy[i]) / (cy[j] - cy[i]) + cx[i])
            inside = !inside;
        edge = std::min(edge, SegmentDistance(x, y, cx[i], cy[i], cx[j], cy[j]));
    }
    return inside ? Clamp01(0.5f + edge) : Clamp01(0.5f - edge);
}

// A six-armed flake: arms with two pairs of side branches.
float Snow(float x, float y)
{
    float best = 1e9f;
    for (int arm = 0; arm < 6; ++arm) {
        float a = float(arm) * Pi / 3, ca = std::cos(a), sa = std::sin(a);
        best = std::min(best, SegmentDistance(x, y, Centre, Centre, Centre + 28 * ca, Centre + 28 * sa));
        for (float along : {12.0f, 20.0f})
            for (float side : {-1.0f, 1.0f}) {
                float bx = Centre + along * ca, by = Centre + along * sa;
                float b = a + side * Pi / 4;
                best = std::min(best, SegmentDistance(x, y, bx, by, bx + 7 * std::cos(b), by + 7 * std::sin(b)));
            }
    }
    return Clamp01(2.5f - best);
}

// Coverage 0..1 of one pixel centre of a shape.
float Coverage(int32_t shape, float x, float y)
{
    float dx = x - Centre, dy = y - Centre;
    float r = std::sqrt(dx * dx + dy * dy);
    switch (shape) {
    case 0:  // pixel: the four centre pixels
        return std::fabs(dx) < 1 && std::fabs(dy) < 1 ? 1.0f : 0.0f;
    case 1:  // disk
        return Clamp01(30.5f - r);
    case 2:  // square: the whole image
        return 1.0f;
    case 3:  // line: horizontal, fading at its ends
        return Clamp01(2.5f - std::fabs(dy)) * Clamp01((31.0f - std::fabs(dx)) / 6.0f);
    case 4:
        return Star(x, y);
    case 5:  // circle: a thin outline
        return Clamp01(1.5f - std::fabs(r - 29.0f));
    case 6:  // ring: a thick soft band
        return std::exp(-(r - 24.0f) * (r - 24.0f) / 18.0f) * Clamp01(31.0f - r);
    case 7:  // sphere: opaque at the centre, thinning to the rim
        return Clamp01(30.5f - r) * std::sqrt(Clamp01(1.0f - (r * r) / (30.0f * 30.0f)) * 0.8f + 0.2f);
    case 8: {  // flare: a hot core with a wide glow and faint rays
        float glow = std::exp(-r / 7.0f);
        float rays = std::exp(-std::min(std::fabs(dx), std::fabs(dy)) / 1.5f) * Clamp01(1.0f - r / 31.0f) * 0.5f;
        return Clamp01(glow + rays);
    }
    case 9: {  // spark: four thin rays from a bright point
        float across = std::max(std::min(std::fabs(dx), std::fabs(dy)) - 0.5f, 0.0f);
        float ray = std::exp(-across / 0.8f) * Clamp01(1.5f * (1.0f - r / 31.0f));
        return Clamp01(ray + std::exp(-r / 3.0f));
    }
    case 10: {  // explosion: a ragged, lumpy fireball
        float edge = 20.0f + 10.0f * Fractal(x, y, 10);
        return Clamp01((edge - r) / 4.0f) * (0.55f + 0.45f * Fractal(x * 2, y * 2, 20));
    }
    case 11: {  // cloud: puffy and soft-edged
        float puff = Fractal(x, y, 30);
        return Smooth(0.2f, 0.75f, puff) * Clamp01(1.0f - r / 31.0f) * 1.4f * 0.8f;
    }
    case 12: {  // smoke: a faint, wispy blot
        float wisp = Fractal(x * 1.5f, y * 1.5f, 40);
        return Clamp01(std::exp(-r * r / 300.0f) * (0.3f + 0.7f * wisp) * 0.8f);
    }
    case 13:
        return Snow(x, y);
    default:
        return 0.0f;
    }
}

}  // namespace

const char* Particle_ShapeName(int32_t shape)
{
    return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? Names[shape] : nullptr;
}

void Particle_MakeShapeImage(int32_t shape, uint32_t* pixels)
{
    for (int32_t y = 0; y < PARTICLE_SHAPE_SIZE; ++y)
        for (int32_t x = 0; x < PARTICLE_SHAPE_SIZE; ++x) {
            float c = Clamp01(Coverage(shape, float(x), float(y)));
            pixels[y * PARTICLE_SHAPE_SIZE + x] = uint32_t(c * 255.0f + 0.5f) << 24 | 0xFFFFFFu;
        }
}

void Particle_CreateShapeTextures()
{
    std::vector<uint32_t> pixels(PARTICLE_SHAPE_SIZE * PARTICLE_SHAPE_SIZE);
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
        if (Textures[shape]) continue;
        Particle_MakeShapeImage(shape, pixels.data());
        Textures[shape] = BackendTexture_CreateBuiltinImage(pixels.data(), PARTICLE_SHAPE_SIZE, PARTICLE_SHAPE_SIZE);
    }
}

void Particle_FreeShapeTextures()
{
    for (BackendTexture*& texture : Textures) {
        if (texture) BackendTexture_Free(texture);
        texture = nullptr;
    }
}

BackendTexture* Particle_ShapeTexture(int32_t shape)
{
    return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? Textures[shape] : nullptr;
}

void Particle_LoadShapeTextures(ParticleEmbeddedImageLookup lookup)
{
    for (int32_t shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) Entries[shape] = lookup ? lookup(Names[shape]) : nullptr;
}

TPageEntry* Particle_ShapeEntry(int32_t shape)
{
    return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? Entries[shape] : nullptr;
}
