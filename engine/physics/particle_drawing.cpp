// Drawing particle systems: sprites or shape images per particle, old to new
// or new to old, interleaved with the instances by depth.
#include <cmath>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/physics/particle_shapes.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"

namespace {

constexpr double NoDepth = -1.0e9;
constexpr float PiSingle = 3.1415927f;

uint32_t DeviceColour(uint32_t colour, float alpha)
{
    float a = alpha * 255.0f;
    uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
    return byte << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Two triangles of a built-in shape texture: a 64-pixel square about the
// particle's whole-pixel position, turned by the angle.
void DrawShapeQuad(BackendTexture* texture, float x, float y, float xScale, float yScale, float angle,
                   uint32_t colour)
{
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
    if (!v) return;
    const float cx = std::trunc(x), cy = std::trunc(y);
    const float hx = 32.0f * xScale, hy = 32.0f * yScale;
    const float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
    const float u[4] = {0, 1, 1, 0}, w[4] = {0, 0, 1, 1};
    float px[4], py[4];
    if (std::fabs(angle) >= 0.0001f) {
        float r = angle * PiSingle / 180.0f, c = std::cos(r), s = std::sin(r);
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + dx[i] * c + dy[i] * s;
            py[i] = cy - dx[i] * s + dy[i] * c;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + dx[i];
            py[i] = cy + dy[i];
        }
    }
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        int k = order[i];
        v[i] = VertexPCT{px[k], py[k], Draw_Depth, colour, u[k], w[k]};
    }
}

// Draws particles first, first + step, ... up to last; false when drawing of
// the system has to end early.
void DrawRange(const CParticleSystem& s, int32_t first, int32_t last, int32_t step)
{
    // Additive blending may already be on (the game's own blend mode).
    bool additive = GpuState_GetRender(RS_SRCBLEND) == 5 && GpuState_GetRender(RS_DESTBLEND) == 2;
    for (int32_t i = first; i != last; i += step) {
        const Particle& p = s.particles[size_t(i)];
        if (p.life <= 0) break;
        const CParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        CSprite* sprite = Sprite_FromIndex(t->sprite);
        TPageEntry* entry = nullptr;
        BackendTexture* texture = nullptr;
        int32_t frame = p.frame;
        if (sprite) {
            if (sprite->frameCount <= 0) break;
            if (t->animate) frame += t->stretch ? int32_t(int64_t(sprite->frameCount) * p.age / p.life) : p.age;
        } else {
            if (t->shape < 0 || t->shape >= PARTICLE_SHAPE_COUNT) break;
            entry = Particle_ShapeEntry(t->shape);
            if (!entry) texture = Particle_ShapeTexture(t->shape);
        }
        float a1 = Particle_Wave(float((int64_t(p.age) + 2 * int64_t(p.seed)) % 16) * 0.25f);
        float angle = p.orientation + (t->orientationRelative ? p.direction : 0.0f) + t->orientation.wiggle * a1;
        float a2 = Particle_Wave(float((int64_t(p.age) + p.seed) % 16) * 0.25f);
        float size = p.size + t->size.wiggle * a2;
        if (t->additive != additive) {
            additive = t->additive;
            Blend_SetMode(additive ? 1 : 0);
        }
        float x = p.x + s.x, y = p.y + s.y;
        float xScale = t->xScale * size, yScale = t->yScale * size;
        if (sprite)
            sprite->DrawTransformed(frame, x, y, xScale, yScale, angle, p.colour, p.alpha);
        else if (entry)
            TPageEntry_DrawTransformed(entry, 32.0f, 32.0f, x, y, xScale, yScale, angle * PiSingle / 180.0f,
                                       p.colour, p.alpha);
        else if (texture)
            DrawShapeQuad(texture, x, y, xScale, yScale, angle, DeviceColour(p.colour, p.alpha));
    }
    Blend_SetMode(0);
}

// Existing systems drawn automatically.
template <typename Visit>
void ForEachAutoDrawn(Visit visit)
{
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->autoDraw) visit(i, *s);
    }
}

}  // namespace

void ParticleSystem_Draw(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    int32_t count = s->ParticleCount();
    if (s->drawOldToNew)
        DrawRange(*s, 0, count, 1);
    else
        DrawRange(*s, count - 1, -1, -1);
}

void ParticleSystem_DrawIfAuto(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (s && s->autoDraw) ParticleSystem_Draw(system);
}

double Particle_MaxDrawDepth()
{
    double best = NoDepth;
    ForEachAutoDrawn([&](int32_t, const CParticleSystem& s) {
        if (best == NoDepth || s.depth > best) best = s.depth;
    });
    return best;
}

double Particle_NextDrawDepth(double depth)
{
    double best = NoDepth;
    ForEachAutoDrawn([&](int32_t, const CParticleSystem& s) {
        if (s.depth < depth && (best == NoDepth || s.depth > best)) best = s.depth;
    });
    return best;
}

void Particle_DrawAtDepth(double depth)
{
    ForEachAutoDrawn([&](int32_t i, const CParticleSystem& s) {
        if (std::fabs(double(s.depth) - depth) < 0.01) ParticleSystem_Draw(i);
    });
}
