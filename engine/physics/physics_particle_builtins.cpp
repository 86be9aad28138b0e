// The physics_particle_* built-ins over the world's particle store.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/frame.h"
#include "engine/physics/physics_particles.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_neighbour_services.h"
#include "engine/services/ds_table.h"



namespace {

constexpr float kPiSingle = 3.1415927f;

// The active room's world; without one the built-in's own message.
template <const char* Name>
CPhysicsWorld* World()
{
    CPhysicsWorld* w = Physics_ActiveWorld();
    if (!w) {
        std::string text = std::string(Name) + "() The current room does not have a physics world representation";
        Error_ReportRuntime(text.c_str(), false);
    }
    return w;
}

void Real(RValue& r, double d) { r = Value_Real(d); }

// Real arguments are read as reals (a numeric text converts) and narrowed to
// single precision only where they are stored, after the built-in's own
// scaling: a position or length scaled once from the real, not from its float.
float Float(RValue* a, int i) { return float(VTGR(a, i)); }
float Metres(RValue* a, int i, float pixelToMetre) { return float(VTGR(a, i) * double(pixelToMetre)); }
float Radians(RValue* a, int i) { return float(VTGR(a, i) * double(kPiSingle) / 180.0); }

// Engine colour (r | g << 8 | b << 16) and alpha 0..1 as four bytes; the
// alpha byte is the real alpha times 255, truncated as script reals are.
void Colour(uint32_t colour, double alpha, uint8_t out[4])
{
    out[0] = uint8_t(colour & 0xFF);
    out[1] = uint8_t((colour >> 8) & 0xFF);
    out[2] = uint8_t((colour >> 16) & 0xFF);
    out[3] = uint8_t(Real_TruncateToInt32(alpha * 255.0));
}

#define NAME(id, text) constexpr char id[] = text;
NAME(kCreate, "physics_particle_create")
NAME(kDelete, "physics_particle_delete")
NAME(kDeleteCircle, "physics_particle_delete_region_circle")
NAME(kDeleteBox, "physics_particle_delete_region_box")
NAME(kDeletePoly, "physics_particle_delete_region_poly")
NAME(kSetFlags, "physics_particle_set_flags")
NAME(kSetCategoryFlags, "physics_particle_set_category_flags")
NAME(kDraw, "physics_particle_draw")
NAME(kDrawExt, "physics_particle_draw_ext")
NAME(kCount, "physics_particle_count")
NAME(kGetData, "physics_particle_get_data")
NAME(kGetDataParticle, "physics_particle_get_data_particle")
NAME(kGroupBegin, "physics_particle_group_begin")
NAME(kGroupCircle, "physics_particle_group_circle")
NAME(kGroupBox, "physics_particle_group_box")
NAME(kGroupPolygon, "physics_particle_group_polygon")
NAME(kGroupAddPoint, "physics_particle_group_add_point")
NAME(kGroupEnd, "physics_particle_group_end")
NAME(kGroupJoin, "physics_particle_group_join")
NAME(kGroupDelete, "physics_particle_group_delete")
NAME(kGroupCount, "physics_particle_group_count")
NAME(kGroupGetData, "physics_particle_group_get_data")
NAME(kGroupMass, "physics_particle_group_get_mass")
NAME(kGroupInertia, "physics_particle_group_get_inertia")
NAME(kGroupCentreX, "physics_particle_group_get_centre_x")
NAME(kGroupCentreY, "physics_particle_group_get_centre_y")
NAME(kGroupVelX, "physics_particle_group_get_vel_x")
NAME(kGroupVelY, "physics_particle_group_get_vel_y")
NAME(kGroupAngVel, "physics_particle_group_get_ang_vel")
NAME(kGroupX, "physics_particle_group_get_x")
NAME(kGroupY, "physics_particle_group_get_y")
NAME(kGroupAngle, "physics_particle_group_get_angle")
NAME(kSetGroupFlags, "physics_particle_set_group_flags")
NAME(kGetGroupFlags, "physics_particle_get_group_flags")
NAME(kGetMaxCount, "physics_particle_get_max_count")
NAME(kGetRadius, "physics_particle_get_radius")
NAME(kGetDensity, "physics_particle_get_density")
NAME(kGetDamping, "physics_particle_get_damping")
NAME(kGetGravityScale, "physics_particle_get_gravity_scale")
NAME(kSetMaxCount, "physics_particle_set_max_count")
NAME(kSetRadius, "physics_particle_set_radius")
NAME(kSetDensity, "physics_particle_set_density")
NAME(kSetDamping, "physics_particle_set_damping")
NAME(kSetGravityScale, "physics_particle_set_gravity_scale")
#undef NAME

void Create(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Real(r, -1);
    CPhysicsWorld* w = World<kCreate>();
    if (!w) return;
    const float s = w->pixelToMetre;
    uint8_t colour[4];
    Colour(VTGU32(a, 5), VTGR(a, 6), colour);
    Real(r, w->particles.Create(VTGU32(a, 0), b2Vec2(Metres(a, 1, s), Metres(a, 2, s)),
                                b2Vec2(Metres(a, 3, s), Metres(a, 4, s)), colour, VTGI32(a, 7)));
}

void Delete(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CPhysicsWorld* w = World<kDelete>()) w->particles.Destroy(VTGI32(a, 0));
}

void DeleteCircle(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kDeleteCircle>();
    if (!w) return;
    const float s = w->pixelToMetre;
    const float radius = Metres(a, 2, s);
    if (!(radius > 0.0f)) return;   // a circle of no or negative radius holds nothing
    b2CircleShape circle;
    circle.m_radius = radius;
    w->particles.DestroyInShape(circle, b2Transform(b2Vec2(Metres(a, 0, s), Metres(a, 1, s)), b2Rot(0.0f)));
}

void DeleteBox(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kDeleteBox>();
    if (!w) return;
    const float s = w->pixelToMetre;
    const float hw = Metres(a, 2, s), hh = Metres(a, 3, s);
    if (!(hw > 0.0f && hh > 0.0f)) return;   // an empty or inside-out box holds nothing
    b2PolygonShape box;
    box.SetAsBox(hw, hh);
    w->particles.DestroyInShape(box, b2Transform(b2Vec2(Metres(a, 0, s), Metres(a, 1, s)), b2Rot(0.0f)));
}

void DeletePoly(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kDeletePoly>();
    if (!w) return;
    CDS_List* list = DS_Lists.Get(VTGI32(a, 0));
    if (!list) {
        Error_ReportRuntime("Data structure with index does not exist.", false);
        return;
    }
    const float s = w->pixelToMetre;
    std::vector<b2Vec2> points;
    for (int32_t i = 0; i + 1 < list->Size() && points.size() < 8; i += 2) {
        RValue* x = list->Get(i);
        RValue* y = list->Get(i + 1);
        points.emplace_back(float(Value_ToReal(x)) * s, float(Value_ToReal(y)) * s);
    }
    float area = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) area += b2Cross(points[i], points[(i + 1) % points.size()]);
    if (points.size() < 3 || std::fabs(area) * 0.5f <= b2_epsilon) return;   // no polygon, nothing inside
    b2PolygonShape polygon;
    polygon.Set(points.data(), int32_t(points.size()));
    w->particles.DestroyInShape(polygon, b2Transform(b2Vec2_zero, b2Rot(0.0f)));
}

void SetFlags(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kSetFlags>();
    if (!w) return;
    int32_t index = VTGI32(a, 0);
    if (index >= 0 && index < w->particles.Count()) w->particles.particles[size_t(index)].flags = VTGU32(a, 1);
}

void SetCategoryFlags(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kSetCategoryFlags>();
    if (!w) return;
    int32_t category = VTGI32(a, 0);
    uint32_t flags = VTGU32(a, 1);
    for (PhysicsParticle& p : w->particles.particles)
        if (category == 0 || p.category == category) p.flags = flags;
}

// How every particle of one draw call is placed and coloured.
struct ParticleQuadStyle {
    bool ext;            // scaled, turned and of one colour
    float xScale, yScale;
    float angle;         // radians
    uint32_t colour;     // device order, alpha on top (ext only)
};

// One sprite frame per matching particle: quads of two triangles reserved
// from the batcher in runs the batcher can take.
void DrawParticles(CPhysicsWorld* w, uint32_t typeMask, int32_t category, int32_t spriteIndex, int32_t subimage,
                   const ParticleQuadStyle& style)
{
    CSprite* sprite = Sprite_FromIndex(spriteIndex);
    if (!sprite || sprite->frameCount <= 0) return;
    TPageEntry* e = sprite->FrameEntry(subimage);
    if (!e || !Texture_IsValid(e->textureId)) return;
    const TextureRecord* t = Texture_Get(e->textureId);
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    const float u0 = e->sourceX * t->texelWidth, v0 = e->sourceY * t->texelHeight;
    const float u1 = (e->sourceX + e->sourceWidth) * t->texelWidth;
    const float v1 = (e->sourceY + e->sourceHeight) * t->texelHeight;
    // Corners relative to the particle: top-left, top-right, bottom-right, bottom-left.
    const float left = float(e->targetX - sprite->xorigin), top = float(e->targetY - sprite->yorigin);
    float cx[4], cy[4];
    if (style.ext) {
        const float l = left * style.xScale, tp = top * style.yScale;
        const float r = l + e->targetWidth * style.xScale, b = tp + e->targetHeight * style.yScale;
        const float xs[4] = {l, r, r, l}, ys[4] = {tp, tp, b, b};
        const bool turn = std::fabs(style.angle) >= 0.001f;
        const float c = std::cos(style.angle), s = std::sin(style.angle);
        for (int k = 0; k < 4; ++k) {
            cx[k] = turn ? xs[k] * c + ys[k] * s : xs[k];
            cy[k] = turn ? -xs[k] * s + ys[k] * c : ys[k];
        }
    } else {
        const float r = left + e->targetWidth, b = top + e->targetHeight;
        const float xs[4] = {left, r, r, left}, ys[4] = {top, top, b, b};
        for (int k = 0; k < 4; ++k) cx[k] = xs[k], cy[k] = ys[k];
    }
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};

    std::vector<const PhysicsParticle*> drawn;
    for (const PhysicsParticle& p : w->particles.particles)
        if ((p.flags == 0 || (p.flags & typeMask) != 0) && (category == 0 || p.category == category))
            drawn.push_back(&p);
    const size_t perBatch = size_t(Batch_MaxVertices() / 6);
    BackendTexture* texture = t->texture;
    for (size_t first = 0; first < drawn.size(); first += perBatch) {
        const size_t n = std::min(perBatch, drawn.size() - first);
        auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, int32_t(n * 6)));
        if (!v) return;
        for (size_t i = 0; i < n; ++i) {
            const PhysicsParticle& p = *drawn[first + i];
            const float px = p.position.x / w->pixelToMetre, py = p.position.y / w->pixelToMetre;
            const uint32_t colour =
                style.ext ? style.colour : uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
            for (int k = 0; k < 6; ++k) {
                const int j = kOrder[k];
                *v++ = VertexPCT{px + cx[j], py + cy[j], Draw_Depth, colour, us[j], vs[j]};
            }
        }
    }
}

// (type mask, category, sprite, subimage)
void Draw(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kDraw>();
    if (!w) return;
    DrawParticles(w, VTGU32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3), ParticleQuadStyle{false, 1, 1, 0, 0});
}

// (type mask, category, sprite, subimage, x scale, y scale, angle, colour, alpha)
void DrawExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kDrawExt>();
    if (!w) return;
    const uint32_t colour = VTGU32(a, 7);
    // Truncated as script reals are: a product too large for an integer is the most negative one.
    const int32_t alpha = std::clamp(Real_TruncateToInt32(VTGR(a, 8) * 255.0), 0, 255);
    const uint32_t device =
        uint32_t(alpha) << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    const float radians = Radians(a, 6);
    DrawParticles(w, VTGU32(a, 0), VTGI32(a, 1), VTGI32(a, 2), VTGI32(a, 3),
                  ParticleQuadStyle{true, Float(a, 4), Float(a, 5), radians, device});
}

void Count(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, -1);
    if (CPhysicsWorld* w = World<kCount>()) Real(r, w->particles.Count());
}

// Writes the selected values of particles [first, end) at the buffer's seek
// position, which is then set back to where it was.
void WriteData(CPhysicsWorld* w, int32_t bufferIndex, uint32_t dataFlags, int32_t first, int32_t end)
{
    Buffer* buffer = Buffer_Get(bufferIndex);
    if (!buffer) {
        Error_ReportRuntime("Illegal Buffer Index", false);
        return;
    }
    const int32_t count = w->particles.Count();
    if (first < 0 || first >= count || end < first || end > count) return;
    const float s = w->pixelToMetre;
    auto put = [&](Buffer_DataType type, double value) {
        RValue v = Value_Real(value);
        buffer->Write(type, &v);
    };
    const int32_t start = buffer->Seek(1, 0);
    for (int32_t i = first; i < end; ++i) {
        const PhysicsParticle& p = w->particles.particles[size_t(i)];
        if (dataFlags & 1) put(BUFFER_U32, p.flags);
        if (dataFlags & 2) put(BUFFER_F32, p.position.x / s), put(BUFFER_F32, p.position.y / s);
        if (dataFlags & 4) put(BUFFER_F32, p.velocity.x / s), put(BUFFER_F32, p.velocity.y / s);
        if (dataFlags & 8) put(BUFFER_U32, double(uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b));
        if (dataFlags & 16) put(BUFFER_S32, p.category);
    }
    buffer->Seek(0, start);
}

void GetData(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Real(r, -1);
    if (CPhysicsWorld* w = World<kGetData>()) WriteData(w, VTGI32(a, 0), VTGU32(a, 1), 0, w->particles.Count());
}

void GetDataParticle(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Real(r, -1);
    CPhysicsWorld* w = World<kGetDataParticle>();
    if (!w) return;
    int32_t index = VTGI32(a, 0);
    WriteData(w, VTGI32(a, 1), VTGU32(a, 2), index, index + 1);
}

void GroupBegin(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kGroupBegin>();
    if (!w) return;
    const float s = w->pixelToMetre;
    ParticleGroupDefinition& d = w->particles.definition;
    d.flags = VTGU32(a, 0);
    d.groupFlags = VTGU32(a, 1);
    d.position.Set(Metres(a, 2, s), Metres(a, 3, s));
    d.angle = -Radians(a, 4);
    d.linearVelocity.Set(Metres(a, 5, s), Metres(a, 6, s));
    d.angularVelocity = Radians(a, 7);
    Colour(VTGU32(a, 8), VTGR(a, 9), d.colour);
    d.strength = Float(a, 10);
    d.category = VTGI32(a, 11);
}

void GroupCircle(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kGroupCircle>();
    if (!w) return;
    ParticleGroupDefinition& d = w->particles.definition;
    d.shape = ParticleShape::CIRCLE;
    d.radius = std::fabs(Metres(a, 0, w->pixelToMetre));
}

void GroupBox(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kGroupBox>();
    if (!w) return;
    double hw = VTGR(a, 0), hh = VTGR(a, 1);
    if (hw == 0.0) hw = 1.0;
    if (hh == 0.0) hh = 1.0;
    ParticleGroupDefinition& d = w->particles.definition;
    d.shape = ParticleShape::BOX;
    // Kept signed: a negative half extent turns the box inside out, so its group holds no particles.
    d.halfExtents.Set(float(hw * w->pixelToMetre), float(hh * w->pixelToMetre));
}

void GroupPolygon(RValue&, CInstance*, CInstance*, int, RValue*)
{
    CPhysicsWorld* w = World<kGroupPolygon>();
    if (!w) return;
    w->particles.definition.shape = ParticleShape::POLYGON;
    w->particles.definition.points.clear();
}

void GroupAddPoint(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kGroupAddPoint>();
    if (!w) return;
    ParticleGroupDefinition& d = w->particles.definition;
    if (d.shape == ParticleShape::POLYGON && d.points.size() < 8)
        d.points.emplace_back(Metres(a, 0, w->pixelToMetre), Metres(a, 1, w->pixelToMetre));
}

void GroupEnd(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, -1);
    if (CPhysicsWorld* w = World<kGroupEnd>()) Real(r, w->particles.CreateGroup());
}

void GroupJoin(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CPhysicsWorld* w = World<kGroupJoin>()) w->particles.JoinGroups(VTGI32(a, 0), VTGI32(a, 1));
}

void GroupDelete(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CPhysicsWorld* w = World<kGroupDelete>()) w->particles.DestroyGroup(VTGI32(a, 0));
}

void GroupCount(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Real(r, -1);
    CPhysicsWorld* w = World<kGroupCount>();
    if (!w) return;
    const PhysicsParticleGroup* g = w->particles.Group(VTGI32(a, 0));
    Real(r, g ? g->count : 0);
}

void GroupGetData(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    Real(r, -1);
    CPhysicsWorld* w = World<kGroupGetData>();
    if (!w) return;
    const PhysicsParticleGroup* g = w->particles.Group(VTGI32(a, 0));
    if (!g) return;
    WriteData(w, VTGI32(a, 1), VTGU32(a, 2), g->first, g->first + g->count);
}

// A group value; 0 for an empty slot. Without a world the result is -1 only
// for the getters that set it first (the mass and the flags, as the count
// does); the others leave it as the call began.
template <const char* Name, double (*Value)(const CPhysicsWorld*, int32_t), bool MinusOneFirst = false>
void GroupValue(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    if (MinusOneFirst) Real(r, -1);
    CPhysicsWorld* w = World<Name>();
    if (!w) return;
    int32_t group = VTGI32(a, 0);
    Real(r, w->particles.Group(group) ? Value(w, group) : 0.0);
}

double Mass(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupMass(g); }
double Inertia(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupInertia(g); }
double CentreX(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupCentre(g).x / w->pixelToMetre; }
double CentreY(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupCentre(g).y / w->pixelToMetre; }
double VelX(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupVelocity(g).x / w->pixelToMetre; }
double VelY(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupVelocity(g).y / w->pixelToMetre; }
double AngVel(const CPhysicsWorld* w, int32_t g) { return w->particles.GroupAngularVelocity(g) * 180.0f / kPiSingle; }
double PosX(const CPhysicsWorld* w, int32_t g) { return w->particles.Group(g)->position.x / w->pixelToMetre; }
double PosY(const CPhysicsWorld* w, int32_t g) { return w->particles.Group(g)->position.y / w->pixelToMetre; }
double Angle(const CPhysicsWorld* w, int32_t g) { return w->particles.Group(g)->angle * 180.0f / kPiSingle; }
double Flags(const CPhysicsWorld* w, int32_t g) { return w->particles.Group(g)->groupFlags; }

void SetGroupFlags(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CPhysicsWorld* w = World<kSetGroupFlags>();
    if (!w) return;
    if (PhysicsParticleGroup* g = w->particles.Group(VTGI32(a, 0))) g->groupFlags = VTGU32(a, 1);
}

// A setting of the particle system; without a world -1, but for the radius,
// which sets no value first.
template <const char* Name, double (*Value)(const ParticleStore&, float), bool MinusOneFirst = true>
void Setting(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    if (MinusOneFirst) Real(r, -1);
    if (CPhysicsWorld* w = World<Name>()) Real(r, Value(w->particles, w->pixelToMetre));
}

double MaxCount(const ParticleStore& p, float) { return p.maxCount; }
double Radius(const ParticleStore& p, float s) { return p.radius / s; }
double Density(const ParticleStore& p, float) { return p.density; }
double Damping(const ParticleStore& p, float) { return p.damping; }
double GravityScale(const ParticleStore& p, float) { return p.gravityScale; }

template <const char* Name, void (*Apply)(ParticleStore&, float, RValue*)>
void Set(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (CPhysicsWorld* w = World<Name>()) Apply(w->particles, w->pixelToMetre, a);
}

void SetMaxCount(ParticleStore& p, float, RValue* a) { p.maxCount = VTGI32(a, 0); }
void SetRadius(ParticleStore& p, float s, RValue* a)
{
    // A particle without size has no mass and no spacing to fill a group with.
    const float r = Metres(a, 0, s);
    if (r > 0.0f) p.radius = r;
}
void SetDensity(ParticleStore& p, float, RValue* a) { p.density = Float(a, 0); }
void SetDamping(ParticleStore& p, float, RValue* a) { p.damping = Float(a, 0); }
void SetGravityScale(ParticleStore& p, float, RValue* a) { p.gravityScale = Float(a, 0); }

struct Row {
    const char* name;
    BuiltinFunction entry;
    int arguments;
};

const Row kRows[] = {
    {kCreate, Create, 8},
    {kDelete, Delete, 1},
    {kDeleteCircle, DeleteCircle, 3},
    {kDeleteBox, DeleteBox, 4},
    {kDeletePoly, DeletePoly, 1},
    {kSetFlags, SetFlags, 2},
    {kSetCategoryFlags, SetCategoryFlags, 2},
    {kDraw, Draw, 4},
    {kDrawExt, DrawExt, 9},
    {kCount, Count, 0},
    {kGetData, GetData, 2},
    {kGetDataParticle, GetDataParticle, 3},
    {kGroupBegin, GroupBegin, 12},
    {kGroupCircle, GroupCircle, 2},
    {kGroupBox, GroupBox, 3},
    {kGroupPolygon, GroupPolygon, 1},
    {kGroupAddPoint, GroupAddPoint, 3},
    {kGroupEnd, GroupEnd, 0},
    {kGroupJoin, GroupJoin, 2},
    {kGroupDelete, GroupDelete, 1},
    {kGroupCount, GroupCount, 1},
    {kGroupGetData, GroupGetData, 3},
    {kGroupMass, GroupValue<kGroupMass, Mass, true>, 1},
    {kGroupInertia, GroupValue<kGroupInertia, Inertia>, 1},
    {kGroupCentreX, GroupValue<kGroupCentreX, CentreX>, 1},
    {kGroupCentreY, GroupValue<kGroupCentreY, CentreY>, 1},
    {kGroupVelX, GroupValue<kGroupVelX, VelX>, 1},
    {kGroupVelY, GroupValue<kGroupVelY, VelY>, 1},
    {kGroupAngVel, GroupValue<kGroupAngVel, AngVel>, 1},
    {kGroupX, GroupValue<kGroupX, PosX>, 1},
    {kGroupY, GroupValue<kGroupY, PosY>, 1},
    {kGroupAngle, GroupValue<kGroupAngle, Angle>, 1},
    {kSetGroupFlags, SetGroupFlags, 2},
    {kGetGroupFlags, GroupValue<kGetGroupFlags, Flags, true>, 1},
    {kGetMaxCount, Setting<kGetMaxCount, MaxCount>, 0},
    {kGetRadius, Setting<kGetRadius, Radius, false>, 0},
    {kGetDensity, Setting<kGetDensity, Density>, 0},
    {kGetDamping, Setting<kGetDamping, Damping>, 0},
    {kGetGravityScale, Setting<kGetGravityScale, GravityScale>, 0},
    {kSetMaxCount, Set<kSetMaxCount, SetMaxCount>, 1},
    {kSetRadius, Set<kSetRadius, SetRadius>, 1},
    {kSetDensity, Set<kSetDensity, SetDensity>, 1},
    {kSetDamping, Set<kSetDamping, SetDamping>, 1},
    {kSetGravityScale, Set<kSetGravityScale, SetGravityScale>, 1},
};

}  // namespace

void PhysicsParticles_RegisterBuiltins()
{
    for (const Row& row : kRows) Code_Function_Register(row.name, row.entry, row.arguments, 0);
}
