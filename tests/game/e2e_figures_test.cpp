// What a player meets in a match is what it sees. Every instance that draws
// a model over a body of its own (the scenery, the toys, the players, the
// enemies and the bosses) is drawn by its own Draw event with the models of
// the build, and its body is read from the physics world, as the match makes
// them. Between the ground and a player's shoulders, where its legs and body
// go, the drawing and the body agree both ways: no part of the drawing stands
// more than a few units outside the body (a player walks into it and through
// it), and the body reaches nowhere that is not drawn (a player is stopped in
// front of nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/assets/texture.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"
#include "game/player/player_step.h"
#include "tests/support/caught_solids.h"
#include "tests/support/match_runner.h"
#include "tests/support/page_pixels.h"
#include "tests/support/pinned_random.h"

using namespace kwl;

namespace {

// A player's legs and body: from the ground up to its shoulders (its torso
// hangs from 52 above the ground at rest, its head starts at 50). Up to 1
// lies what a foot stands on (the floors lie at -2 and -3, shadows at 1).
constexpr double Ground = 1, Shoulders = 48;
// How far the drawing may stand outside the body, and the body beyond the
// drawing: a few units, and what a many-sided round part misses of its
// circle (under a fiftieth of the body's span, or of its round shapes' where
// the drawing stands outside: a fiftieth of a cabin 384 long let its logs
// stand 7.7 past its ends, in a player walking along its front).
constexpr double Few = 4, RoundSlack = 0.02;
// Points of the drawing and of the body's outline are taken this far apart
// (the drawing's corners and edges among them).
constexpr double Spacing = 2;

struct Point {
    double x, y;
};

// One shape of a body in room units: a circle (radius above 0) or a convex polygon.
struct Shape {
    Point centre{};
    double radius = 0;
    std::vector<Point> corners;  // counter-clockwise as Box2D keeps them

    double Outside(Point p) const
    {
        if (radius > 0) return std::max(0.0, std::hypot(p.x - centre.x, p.y - centre.y) - radius);
        // Box2D's corners run counter-clockwise with y up: inside lies to the
        // left of every side (most points of a drawing lie inside its body,
        // and need no distance).
        bool inside = true;
        for (size_t i = 0; i < corners.size() && inside; ++i) {
            const Point a = corners[i], b = corners[(i + 1) % corners.size()];
            if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) inside = false;
        }
        if (inside) return 0;
        double best = 1e30;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point a = corners[i], b = corners[(i + 1) % corners.size()];
            const double ex = b.x - a.x, ey = b.y - a.y, length = ex * ex + ey * ey;
            const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / length, 0.0, 1.0);
            best = std::min(best, std::hypot(p.x - a.x - t * ex, p.y - a.y - t * ey));
        }
        return best;
    }
    // Within it by more than `margin`.
    bool Inside(Point p, double margin) const
    {
        if (radius > 0) return std::hypot(p.x - centre.x, p.y - centre.y) < radius - margin;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point a = corners[i], b = corners[(i + 1) % corners.size()];
            const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
            if (length == 0 || (ex * (p.y - a.y) - ey * (p.x - a.x)) / length < margin) return false;
        }
        return true;
    }
    // Points along its outline, Spacing apart.
    std::vector<Point> Outline() const
    {
        std::vector<Point> out;
        if (radius > 0) {
            const int n = std::max(16, int(std::ceil(2 * 3.14159265358979 * radius / Spacing)));
            for (int k = 0; k < n; ++k) {
                const double a = 2 * 3.14159265358979 * k / n;
                out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
            return out;
        }
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point a = corners[i], b = corners[(i + 1) % corners.size()];
            const int n = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / Spacing)));
            for (int k = 0; k < n; ++k) out.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
        }
        return out;
    }
};

using Body = std::vector<Shape>;

double OutsideOf(const Body& body, Point p)
{
    double best = 1e30;
    for (const Shape& s : body) best = std::min(best, s.Outside(p));
    return best;
}

// The solid fixtures of an instance's body (sensors let players through), in
// room units; an edge (a fence piece's) as its two ends, only on demand.
Body BodyOf(CInstance* instance, bool edges = false)
{
    Body body;
    const CRoomData* room = ActiveRoom;
    if (!instance->physicsObject || !room || !room->physicsWorld) return body;
    const double scale = 1.0 / room->physicsWorld->pixelToMetre;
    const CPhysicsObject* object = instance->physicsObject;
    const b2Body* b = object->body;
    const b2Transform& xf = b->GetTransform();
    // The body about the instance's position: a moving body runs a step ahead
    // of the position its instance is drawn at.
    const b2Vec2 offset = b2Mul(xf.q, b2Vec2(object->offsetX, object->offsetY));
    const double dx = instance->x - (xf.p.x * scale + offset.x), dy = instance->y - (xf.p.y * scale + offset.y);
    const auto room_ = [&](const b2Vec2& local) {
        const b2Vec2 w = b2Mul(xf, local);
        return Point{w.x * scale + dx, w.y * scale + dy};
    };
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        Shape s;
        if (const auto* circle = dynamic_cast<const b2CircleShape*>(f->GetShape())) {
            s.centre = room_(circle->m_p);
            s.radius = circle->m_radius * scale;
        } else if (const auto* polygon = dynamic_cast<const b2PolygonShape*>(f->GetShape())) {
            for (int32 k = 0; k < polygon->m_count; ++k) s.corners.push_back(room_(polygon->m_vertices[k]));
        } else if (const auto* edge = dynamic_cast<const b2EdgeShape*>(f->GetShape()); edge && edges) {
            s.corners = {room_(edge->m_vertex1), room_(edge->m_vertex2)};
        } else {
            continue;  // the room's edges
        }
        body.push_back(s);
    }
    return body;
}

// What a Draw event draws in 3D: each triangle in room units, z up, and the
// draw call it came from (its order in the event).
struct Corner3 {
    double x, y, z;
};

// A floor drawn with the alpha test on (the grounds): where the filtered
// alpha of its picture does not pass the test, nothing of it is drawn there
// and what lies beneath it shows.
struct TestedFloor {
    const TPageEntry* entry = nullptr;  // none: not alpha tested
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1, hrepeat = 1, vrepeat = 1;
    int ref = 0;

    bool DrawnAt(Point p) const
    {
        if (!entry) return true;
        // The floor's texture runs from (x1, y1) to (x2, y2), repeated, and is
        // filtered between the four nearest texels' centres.
        const int32_t w = entry->fullWidth, h = entry->fullHeight;
        const double u = (p.x - x1) / (x2 - x1) * hrepeat * w - 0.5, v = (p.y - y1) / (y2 - y1) * vrepeat * h - 0.5;
        const double fu = std::floor(u), fv = std::floor(v);
        // The page found once for the four texels (as PagePixel reads them:
        // clear outside the stored rectangle, -1 where the page is unread).
        int32_t pageWidth = 0;
        const std::vector<uint32_t>* rows = PageRows(entry, &pageWidth);
        const TPageEntry& e = *entry;
        const auto alpha = [&](double tx, double ty) {
            const int32_t x = int32_t(((int64_t(tx) % w) + w) % w), y = int32_t(((int64_t(ty) % h) + h) % h);
            if (!rows) return -1.0;
            if (x < e.targetX || y < e.targetY || x >= e.targetX + e.targetWidth || y >= e.targetY + e.targetHeight)
                return 0.0;
            return double((*rows)[size_t(e.sourceY + y - e.targetY) * size_t(pageWidth) +
                                  size_t(e.sourceX + x - e.targetX)] >> 24);
        };
        const double a = u - fu, b = v - fv;
        const double filtered = (1 - a) * (1 - b) * alpha(fu, fv) + a * (1 - b) * alpha(fu + 1, fv) +
                                (1 - a) * b * alpha(fu, fv + 1) + a * b * alpha(fu + 1, fv + 1);
        return filtered > ref;
    }
};

struct Triangle3 {
    std::array<Corner3, 3> c;
    int call;
    TestedFloor tested;
    int32_t model = -1;  // the model drawn, or -1 for a shape
};

std::vector<Triangle3>* Drawn = nullptr;
int DrawCall = 0;

// Where each model was drawn, by its draw call: the point it was drawn at,
// the world transform it was drawn through and its own triangles.
struct ModelDraw {
    int call;
    int32_t model;
    double x, y, z;
    Matrix44 world;
    const RecordedList* triangles;
    TextureValue texture = -1;  // the texture the draw bound
    int alphaRef = -1;          // the alpha test's reference, -1 with the test off
};
std::vector<ModelDraw> ModelDraws;

// A model's triangles as drawn with `texture`, their texture positions on its
// page (a model keeps a recording per texture it is drawn with).
const RecordedList* RecordedWith(int32_t model, TextureValue texture)
{
    const Model3D* m = Model_Get(model);
    for (const RecordedGeometry* r = m ? m->head : nullptr; r; r = r->next)
        if (r->textureKey == texture) return &r->triangles;
    return nullptr;
}

// The texel of the texture a model draw bound under a texture position on its
// page: red, green, blue and alpha; alpha -1 where it bound no page entry.
std::array<int, 4> BoundTexel(const ModelDraw& m, float u, float v)
{
    const TPageEntry* e = TextureValue_IsEntry(m.texture) ? TPageEntry_FromValue(m.texture) : nullptr;
    const TextureRecord* page = e ? Texture_Get(e->textureId) : nullptr;
    if (!page || page->texelWidth <= 0 || page->texelHeight <= 0) return {0, 0, 0, -1};
    const int32_t x = int32_t(std::floor(u / page->texelWidth)) - e->sourceX + e->targetX;
    const int32_t y = int32_t(std::floor(v / page->texelHeight)) - e->sourceY + e->targetY;
    return PagePixel(e, x, y);
}

// Whether the alpha test keeps a texel of a model draw.
bool KeptBy(const ModelDraw& m, const std::array<int, 4>& texel) { return m.alphaRef < 0 || texel[3] > m.alphaRef; }

// A solid's triangles in the room, with the draw call each comes from and,
// for a floor drawn under the alpha test, the picture that test reads.
void TakeTriangles(const SolidDraw& d)
{
    ++DrawCall;
    if (d.model >= 0 && d.triangles)
        ModelDraws.push_back({DrawCall, d.model, d.at[0], d.at[1], d.at[2], DeviceMatrices[MATRIX_WORLD], d.triangles,
                              Arg_GetTextureValue(d.args, 4),
                              GpuState_GetRender(RS_ALPHATESTENABLE)
                                  ? int(GpuState_GetRender(RS_ALPHATESTREF) & 0xFF)
                                  : -1});
    if (!d.triangles || !Drawn) return;
    TestedFloor tested;
    if (d.solid == SOLID_FLOOR && GpuState_GetRender(RS_ALPHATESTENABLE) && Value_Kind(&d.args[6]) == VALUE_PTR) {
        tested.entry = TPageEntry_FromValue(intptr_t(d.args[6].ptr));
        tested.x1 = Value_ToReal(&d.args[0]), tested.y1 = Value_ToReal(&d.args[1]);
        tested.x2 = Value_ToReal(&d.args[3]), tested.y2 = Value_ToReal(&d.args[4]);
        tested.hrepeat = Value_ToReal(&d.args[7]), tested.vrepeat = Value_ToReal(&d.args[8]);
        tested.ref = int(GpuState_GetRender(RS_ALPHATESTREF) & 0xFF);
    }
    const auto place = [&](const VertexPNCT& v) {
        const auto p = PlacedInRoom(v, d.at);
        return Corner3{p[0], p[1], p[2]};
    };
    // A model's triangle wholly beyond one edge of the outer ground's reach
    // (half a room past the room) is the far ground the world's scenery lays
    // round it, the hills that end the view: no figure stands there or near
    // it, nothing there stands on what is drawn beneath it, and its area
    // alone, taken Spacing apart, is some hundred million points.
    const auto beyondTheReach = [&](const Corner3 (&k)[3]) {
        const double w0 = -0.5 * ActiveRoom->width, w1 = 1.5 * ActiveRoom->width;
        const double h0 = -0.5 * ActiveRoom->height, h1 = 1.5 * ActiveRoom->height;
        const auto all = [&](auto beyond) { return beyond(k[0]) && beyond(k[1]) && beyond(k[2]); };
        return all([&](const Corner3& c) { return c.x <= w0; }) || all([&](const Corner3& c) { return c.x >= w1; }) ||
               all([&](const Corner3& c) { return c.y <= h0; }) || all([&](const Corner3& c) { return c.y >= h1; });
    };
    const RecordedList& list = *d.triangles;
    for (int32_t i = 0; i + 3 <= list.count; i += 3) {
        const Corner3 k[3] = {place(list.vertices[i]), place(list.vertices[i + 1]), place(list.vertices[i + 2])};
        if (d.model >= 0 && ActiveRoom && beyondTheReach(k)) continue;
        Drawn->push_back({{k[0], k[1], k[2]}, DrawCall, tested, d.model});
    }
}

// A match on `map`, undrawn, two steps in.
::testing::AssertionResult StartMatch(MatchRunner& runner, int32_t map)
{
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = map;
    if (!runner.Start(setup)) return ::testing::AssertionFailure() << runner.Error();
    runner.Run(2, false);
    return ::testing::AssertionSuccess();
}

// The recording null device keeps every draw it is given, vertices and
// all: a test that draws event after event without a step between reads
// none of them, and the log grew by hundreds of megabytes.
void ForgetTheDevicesDraws()
{
    if (NullDevice* device = dynamic_cast<NullDevice*>(GfxDevice)) device->ClearLog();
}

// What an instance's Draw event draws.
std::vector<Triangle3> DrawnBy(CInstance* instance)
{
    ForgetTheDevicesDraws();
    std::vector<Triangle3> triangles;
    Drawn = &triangles;
    DrawCall = 0;
    ModelDraws.clear();
    CaughtSolids caught;
    caught.Take(TakeTriangles, [&] { Instance_PerformEvent(instance, instance, EVENT_DRAW, 0); });
    Drawn = nullptr;
    return triangles;
}

// What an instance's Draw event draws as models, with the solids caught by
// `caught`: ModelDraws alone.
void ModelsDrawnBy(CaughtSolids& caught, CInstance* instance)
{
    ForgetTheDevicesDraws();
    Drawn = nullptr;
    DrawCall = 0;
    ModelDraws.clear();
    caught.Take(TakeTriangles, [&] { Instance_PerformEvent(instance, instance, EVENT_DRAW, 0); });
}

// Points of the drawing higher than `low` and up to `high`, Spacing apart,
// with the draw call each comes from.
struct Sample {
    Point p;
    int call;
    double z = 0;
};
// Each of them handed to `take` in turn, for a drawing whose points are too
// many to keep (a forest's edge, some twenty million).
template <class Take>
void EachBetween(const std::vector<Triangle3>& triangles, double low, double high, Take take)
{
    for (const Triangle3& t : triangles) {
        const auto& k = t.c;
        if (std::max({k[0].z, k[1].z, k[2].z}) <= low || std::min({k[0].z, k[1].z, k[2].z}) > high) continue;
        double longest = 0;
        for (int j = 0; j < 3; ++j) {
            const Corner3 &a = k[j], &b = k[(j + 1) % 3];
            longest = std::max(longest, std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                                                  (a.z - b.z) * (a.z - b.z)));
        }
        const int n = std::max(1, int(std::ceil(longest / Spacing)));
        for (int i = 0; i <= n; ++i)
            for (int j = 0; i + j <= n; ++j) {
                const double u = double(i) / n, v = double(j) / n, w = 1 - u - v;
                const double z = u * k[0].z + v * k[1].z + w * k[2].z;
                if (z <= low || z > high) continue;
                take(Sample{{u * k[0].x + v * k[1].x + w * k[2].x, u * k[0].y + v * k[1].y + w * k[2].y}, t.call, z});
            }
    }
}
std::vector<Sample> Between(const std::vector<Triangle3>& triangles, double low, double high)
{
    std::vector<Sample> out;
    EachBetween(triangles, low, high, [&](const Sample& s) { out.push_back(s); });
    return out;
}

// Points of the drawing above the ground and up to the shoulders.
std::vector<Sample> LegHigh(const std::vector<Triangle3>& triangles) { return Between(triangles, Ground, Shoulders); }

// The points of a drawing by cells of 4 units, for the search of the nearest.
class Cells {
public:
    explicit Cells(const std::vector<Sample>& samples)
    {
        for (const Sample& s : samples) cells_[Key(s.p.x, s.p.y)].push_back(s.p);
    }
    // The distance to the nearest point, or `beyond` when none is nearer.
    double Nearest(Point p, double beyond) const
    {
        double best = beyond;
        const int64_t cx = Cell(p.x), cy = Cell(p.y), reach = int64_t(std::ceil(beyond / Size));
        for (int64_t y = cy - reach; y <= cy + reach; ++y)
            for (int64_t x = cx - reach; x <= cx + reach; ++x) {
                const auto it = cells_.find(x * 1000003 + y);
                if (it == cells_.end()) continue;
                for (const Point& q : it->second) {
                    // A point plainly farther than the nearest yet needs no exact distance.
                    const double dx = q.x - p.x, dy = q.y - p.y;
                    if (dx * dx + dy * dy > best * best * (1 + 1e-9)) continue;
                    best = std::min(best, std::hypot(dx, dy));
                }
            }
        return best;
    }

private:
    static constexpr double Size = 4;
    static int64_t Cell(double v) { return int64_t(std::floor(v / Size)); }
    static int64_t Key(double x, double y) { return Cell(x) * 1000003 + Cell(y); }
    std::unordered_map<int64_t, std::vector<Point>> cells_;
};

// Whether a point lies in the room, where players go.
bool InTheField(Point p) { return p.x > 0 && p.y > 0 && p.x < ActiveRoom->width && p.y < ActiveRoom->height; }

// Checks one figure both ways; the messages name it and where it misses.
// `over`: what others draw over the body, which the body may reach (its own
// drawing alone stays within it).
void ExpectDrawnAsItsBody(const std::string& what, const std::vector<Triangle3>& drawn, const Body& body,
                          double allowance = 0, const std::vector<Sample>& over = {})
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(body.empty());
    double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
    for (const Shape& s : body)
        for (const Point& p : s.Outline()) {
            low[0] = std::min(low[0], p.x), low[1] = std::min(low[1], p.y);
            high[0] = std::max(high[0], p.x), high[1] = std::max(high[1], p.y);
        }
    const double span = std::max(high[0] - low[0], high[1] - low[1]);
    const double slack = Few + RoundSlack * span + allowance;
    // A player pressed against the body stands in whatever is drawn beyond
    // it: there the round part's leeway is the round shapes' alone (a box
    // or a polygon is drawn flat and cornered as it is).
    double round = 0;
    for (const Shape& s : body) round = std::max(round, 2 * s.radius);
    const double outside = Few + RoundSlack * round + allowance;
    const std::vector<Sample> points = LegHigh(drawn);
    ASSERT_FALSE(points.empty()) << "nothing drawn at a player's height";
    Point worst{};
    double most = 0;
    int call = 0;
    for (const Sample& s : points)
        if (const double d = OutsideOf(body, s.p); d > most && InTheField(s.p)) most = d, worst = s.p, call = s.call;
    EXPECT_LE(most, outside) << "drawn " << most << " outside the body at (" << worst.x << "," << worst.y
                           << ") by draw call " << call;
    std::vector<Sample> reached = points;
    reached.insert(reached.end(), over.begin(), over.end());
    const Cells cells(reached);
    most = 0;
    for (const Shape& s : body)
        for (const Point& p : s.Outline()) {
            // A point of one shape's outline inside another shape is no edge of the body.
            const bool within = std::any_of(body.begin(), body.end(),
                                            [&](const Shape& other) { return &other != &s && other.Inside(p, 0.5); });
            if (within || !InTheField(p)) continue;
            if (const double d = cells.Nearest(p, 40); d > most) most = d, worst = p;
        }
    // The drawing's nearest point is known to within the radius of the
    // circle about a triangle of points Spacing apart (Spacing / sqrt 3):
    // the whole spacing let the suburb's trees stop a player 5.2 short of
    // their trunks, more than a few units.
    EXPECT_LE(most, slack + Spacing / std::sqrt(3.0))
        << "the body reaches " << most << " beyond the drawing at (" << worst.x << "," << worst.y << ")";
}

// Figures whose body is that of other instances they make: the water tower
// stands on its three posts, the swing frame on its two.
struct Standing {
    int32_t object, on;
    double within;  // the posts lie this near it
};
const Standing StandsOn[] = {{Obj::obj_watertower, Obj::obj_watertower_wall, 200},
                             {Obj::obj_swingset, Obj::obj_watertower_wall, 100}};

// Figures whose bodies the match controller's world drawing draws over: the
// school's facade draws one model at its own size over bodies of three
// lengths (256, 680 and 704), and the world drawing sets the school's front
// over each of them.
const int32_t DrawnOverByTheWorld[] = {Obj::obj_schoolfacade};

// The enemies and bosses, each made alone in the void's open field, and the
// stomping foot (not the ghost: its body is a sensor, which players pass
// through).
const int32_t Enemies[] = {
    Obj::obj_enemy_robo,       Obj::obj_enemy_robo_dummy,  Obj::obj_enemy_spewer,     Obj::obj_enemy_tank,
    Obj::obj_enemy_dodgeball,  Obj::obj_enemy_wizard,      Obj::obj_enemy_dragon,     Obj::obj_enemy_abe,
    Obj::obj_enemy_ninja,      Obj::obj_enemy_footminion,  Obj::obj_enemy_boss_wizard, Obj::obj_enemy_boss_worm,
    Obj::obj_enemy_boss_alien, Obj::obj_footstomp};

// Where stated facts leave drawing and body apart, the units allowed beyond
// the rule, in one room or (none named) in every room, for one placed
// instance or (id 0) for every one; a figure allowed less than nothing is
// left out.
struct Allowance {
    int32_t object;
    const char* room;
    double units;
    int32_t id = 0;
};
const Allowance Allowances[] = {
    // The suburb's pony is placed stretched to twice its width and drawn at
    // its own size, as the school's two: its body reaches 16 beyond the
    // drawing on either side.
    {Obj::obj_pony, "room0", 16},
    // The loader builds the dodgeball as an ellipsoid 32 across; its body is
    // a circle of 0.66 times its size 16.
    {Obj::obj_enemy_dodgeball, nullptr, 1.5},
    // A big rock of the camp's valley, drawn 1000 below the ground: its body,
    // stated 15 x 5 times the rock's and turned 95, reaches 100 into the
    // field from beyond the south edge, where nothing of it is drawn.
    {Obj::obj_rock_big, "rm_forest", -1, 100588},
    // The suburb's trees are placed at scale 3, so their bodies are 12
    // round, and drawn at 1 to 1.5 as the camp's, whose bodies are 4 round
    // and whose trunk (3.2 to 4.8 round) fits them: a player pressed against
    // one stops 7.2 to 8.8 short of its trunk, up to 7 beyond the trunks' 2.
    {Obj::obj_tree, "room0", 7},
};

double AllowanceFor(CInstance* i)
{
    for (const Allowance& a : Allowances)
        if (a.object == i->object->index && (!a.room || std::string(a.room) == Room_GetName(ActiveRoomIndex)) &&
            (a.id == 0 || a.id == i->id))
            return a.units;
    return 0;
}

// Whether some of the body lies in the room: the room's edges keep players
// from bodies wholly beyond them.
bool InTheField(const Body& body)
{
    for (const Shape& s : body)
        for (const Point& p : s.Outline())
            if (InTheField(p)) return true;
    return false;
}

std::vector<CInstance*> AllInstances()
{
    std::vector<CInstance*> out;
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, -3); w; w.Next()) out.push_back(c.self);
    return out;
}

std::string Named(CInstance* i)
{
    std::ostringstream out;
    out << i->object->name << " " << i->id << " at (" << i->x << "," << i->y << ")";
    return out.str();
}

// What tells one figure from another of its kind: its object, scale and
// turn, and the size of its drawing and of its body about its position.
// Figures alike are checked once (a hedge of bushes, rows of cans).
std::string Likeness(CInstance* i, const std::vector<Triangle3>& drawn, const Body& body)
{
    double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
    const auto take = [&](double x, double y, double z) {
        const double v[3] = {x - i->x, y - i->y, z};
        for (int j = 0; j < 3; ++j) low[j] = std::min(low[j], v[j]), high[j] = std::max(high[j], v[j]);
    };
    for (const Triangle3& t : drawn)
        for (const Corner3& k : t.c) take(k.x, k.y, k.z);
    for (const Shape& shape : body) {
        if (shape.radius > 0) {
            take(shape.centre.x - shape.radius, shape.centre.y - shape.radius, 0);
            take(shape.centre.x + shape.radius, shape.centre.y + shape.radius, 0);
        }
        for (const Point& p : shape.corners) take(p.x, p.y, 0);
    }
    std::ostringstream out;
    out << i->object->index << " " << i->image_xscale << " " << i->image_yscale << " "
        << std::lround(10 * i->image_angle) << " " << drawn.size();
    for (int j = 0; j < 3; ++j) out << " " << std::lround(low[j] / 2) << " " << std::lround(high[j] / 2);
    return out.str();
}

// Figures whose Create draws their scale at random (the tree: `random`(1) + 2
// on both axes, its body keeping the placed one): besides the scale the match
// gave them, each is checked at both ends of the draw.
const struct {
    int32_t object;
    double low, high;
} DrawnScales[] = {{Obj::obj_tree, 2, 2.999}};

// A player pressed against a tree's round body stands within TrunkFit of the
// drawn trunk at its feet and at its shoulders (beyond what an allowance of
// the tree's room gives), and no trunk is narrower at the ground than higher
// up to the shoulders: a cone spreading from a point at the ground stood on
// it like a stake, 4 into a player pressed against it at the shoulders.
const int32_t Trees[] = {Obj::obj_tree, Obj::obj_tree2};
constexpr double TrunkFit = 2;

void ExpectTrunkAsItsBody(CInstance* i, const std::vector<Triangle3>& drawn, const Body& body)
{
    if (std::count(std::begin(Trees), std::end(Trees), i->object->index) == 0) return;
    SCOPED_TRACE(Named(i) + " drawn at " + std::to_string(i->image_xscale));
    ASSERT_EQ(body.size(), 1u);
    ASSERT_GT(body[0].radius, 0);
    const Point centre = body[0].centre;
    // How far out the trunk reaches over heights from `low` up to `low` + 4.
    const auto reach = [&](double low) {
        double most = 0;
        for (const Sample& s : Between(drawn, low, low + 4))
            most = std::max(most, std::hypot(s.p.x - centre.x, s.p.y - centre.y));
        return most;
    };
    const double feet = reach(Ground), shoulders = reach(Shoulders - 4), allowed = AllowanceFor(i);
    for (const auto& [where, trunk] : {std::pair{"feet", feet}, {"shoulders", shoulders}}) {
        EXPECT_LE(body[0].radius - trunk, TrunkFit + allowed)
            << "a player pressed against it stops short of its trunk at its " << where << ": the trunk " << trunk
            << " round, the body " << body[0].radius;
        EXPECT_LE(trunk - body[0].radius, TrunkFit)
            << "its trunk reaches into a player pressed against it at its " << where << ": the trunk " << trunk
            << " round, the body " << body[0].radius;
    }
    double widest = feet, at = Ground;
    for (double low = Ground + 2; low + 4 <= Shoulders; low += 2)
        if (const double r = reach(low); r > widest) widest = r, at = low;
    EXPECT_LE(widest - feet, 0.01) << "the trunk is narrower at the ground (" << feet << " round) than " << at
                                   << " up (" << widest << ")";
}

// Sets the scale of an instance, or of every instance of `object`, as its
// Create does (the body keeps the placed one).
void ScaleOne(CInstance* i, double scale)
{
    Ctx c(i, i, "test");
    SetB(c, KWL_BVAR("image_xscale"), scale);
    SetB(c, KWL_BVAR("image_yscale"), scale);
}
void ScaleAll(int32_t object, double scale)
{
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, object); w; w.Next()) ScaleOne(c.self, scale);
}

// Every figure of the room in its state at the start of the match, and
// those drawn at a random scale at both ends of its draw as well.
void ExpectFiguresOfTheRoom()
{
    // The match controller's drawing, drawn first, and its points at a
    // player's height, taken where a figure drawn over by it first asks.
    std::vector<Triangle3> worldDrawn;
    for (CInstance* i : AllInstances())
        if (i->object->index == Obj::obj_ctrl) worldDrawn = DrawnBy(i);
    std::vector<Sample> world;
    bool worldTaken = false;
    const auto theWorld = [&]() -> const std::vector<Sample>& {
        if (!worldTaken) world = LegHigh(worldDrawn);
        worldTaken = true;
        return world;
    };
    std::set<std::string> seen;
    const auto expect = [&](CInstance* i) {
        Body body = BodyOf(i);
        for (const Standing& s : StandsOn) {
            if (i->object->index != s.object) continue;
            for (CInstance* post : AllInstances())
                if (post->object->index == s.on && std::hypot(post->x - i->x, post->y - i->y) <= s.within)
                    for (const Shape& shape : BodyOf(post)) body.push_back(shape);
        }
        if (body.empty() || !InTheField(body)) return;
        const std::vector<Triangle3> drawn = DrawnBy(i);
        if (drawn.empty() || AllowanceFor(i) < 0 || !seen.insert(Likeness(i, drawn, body)).second) return;
        const bool underTheWorld = std::count(std::begin(DrawnOverByTheWorld), std::end(DrawnOverByTheWorld),
                                              i->object->index) > 0;
        ExpectDrawnAsItsBody(Named(i), drawn, body, AllowanceFor(i),
                             underTheWorld ? theWorld() : std::vector<Sample>{});
        ExpectTrunkAsItsBody(i, drawn, body);
    };
    for (CInstance* i : AllInstances()) expect(i);
    EXPECT_FALSE(seen.empty());
    for (const auto& s : DrawnScales) {
        std::vector<std::pair<CInstance*, double>> own;
        for (CInstance* i : AllInstances())
            if (i->object->index == s.object) own.emplace_back(i, i->image_xscale);
        for (const double scale : {s.low, s.high}) {
            SCOPED_TRACE(std::string(Object_GetName(s.object)) + " at scale " + std::to_string(scale));
            ScaleAll(s.object, scale);
            for (const auto& figure : own) expect(figure.first);
        }
        for (const auto& [i, scale] : own) ScaleOne(i, scale);
    }
}

// The first-person camera stands at player 1's eyes: 60 above its feet (`z`
// above the ground), an
// eighth of a unit higher per unit of its walk's `footmove`, 35 lower while
// it is down. The walk takes `footmove` from -1 to 1 and back, each end
// passed by a tenth of the speed of the step that reaches it; a dash's first
// step, the fastest a player goes, is some 28 a step (a launch pad's throw
// 20): from -3.8 to 3.8.
constexpr double EyeHeight = 60, EyeBob = 0.125, EyeDown = 35, FootmoveMost = 3.8;

// A player's body: the circle of player 1's, as the match makes it.
double PlayerRadius(MatchRunner& runner)
{
    const Body body = BodyOf(runner.Player(1));
    EXPECT_EQ(body.size(), 1u);
    return body.empty() ? 0 : body[0].radius;
}

// The widest picture the game draws: in full screen it takes the display's
// shape whatever it is (a window it holds at 16:9), and the widest displays
// made are 32:9.
constexpr double WidestAspect = 32.0 / 9;

// How far from the eye the camera's near plane reaches: its corners, 1
// ahead of the eye in the frame's field of view and the widest aspect (the
// match's own is narrower, and the reach grows with the width: 3.53 at
// 32:9, where the stop sign and the tollbooth came within 3.34 and 3.09 of
// an eye pressed against them). Nearer than that a drawing is cut open by
// the plane and fills the frame.
double NearPlaneReach(MatchRunner& runner)
{
    Ctx c(nullptr, nullptr, "test");
    const double angle = MatchRunner::Read(runner.Ctrl(), V::fishy).real() + 85;
    EXPECT_LE(GetGlobalReal(V::aspectratio), WidestAspect);
    const double t = std::tan(angle / 2 * 3.14159265358979 / 180);
    return std::sqrt(1 + t * t * (1 + WidestAspect * WidestAspect));
}

struct Corner3d {
    double v[3];
};
Corner3d operator-(const Corner3d& a, const Corner3d& b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}
double Dot3(const Corner3d& a, const Corner3d& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }
Corner3d Cross3(const Corner3d& a, const Corner3d& b)
{
    return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}
Corner3d Of(const Corner3& k) { return {{k.x, k.y, k.z}}; }

using Triangle3d = std::array<Corner3d, 3>;

// The distance from p to the triangle.
double DistanceTo(const Triangle3d& t, const Corner3d& p)
{
    const Corner3d &a = t[0], &b = t[1], &c = t[2];
    const Corner3d ab = b - a, ac = c - a, ap = p - a;
    const auto toSegment = [&](const Corner3d& from, const Corner3d& to) {
        const Corner3d d = to - from, q = p - from;
        const double l = Dot3(d, d);
        const double s = l == 0 ? 0 : std::clamp(Dot3(q, d) / l, 0.0, 1.0);
        const Corner3d off{{q.v[0] - s * d.v[0], q.v[1] - s * d.v[1], q.v[2] - s * d.v[2]}};
        return std::sqrt(Dot3(off, off));
    };
    const Corner3d n = Cross3(ab, ac);
    const double area = Dot3(n, n);
    // Within the triangle's prism: the distance to its plane.
    if (area > 1e-12 && Dot3(Cross3(ab, ap), n) >= 0 && Dot3(Cross3(c - b, p - b), n) >= 0 &&
        Dot3(Cross3(a - c, p - c), n) >= 0)
        return std::fabs(Dot3(ap, n)) / std::sqrt(area);
    return std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
}

// How far along the ray from o along the axis (0 x, 1 y, 2 z; `sign` its
// way) it meets the triangle, or -1 where it does not.
double MeetsAt(const Triangle3d& t, const Corner3d& o, int axis, double sign)
{
    Corner3d d{{0, 0, 0}};
    d.v[axis] = sign;
    const Corner3d e1 = t[1] - t[0], e2 = t[2] - t[0];
    const Corner3d p = Cross3(d, e2);
    const double det = Dot3(e1, p);
    if (std::fabs(det) < 1e-12) return -1;
    const Corner3d s = o - t[0];
    const double u = Dot3(s, p) / det;
    if (u < 0 || u > 1) return -1;
    const Corner3d q = Cross3(s, e1);
    const double v = Dot3(d, q) / det;
    if (v < 0 || u + v > 1) return -1;
    const double along = Dot3(e2, q) / det;
    return along > 0 ? along : -1;
}
bool Meets(const Triangle3d& t, const Corner3d& o, int axis, double sign) { return MeetsAt(t, o, axis, sign) > 0; }

// The distance between the segments from p1 to q1 and from p2 to q2.
double SegmentsApart(const Corner3d& p1, const Corner3d& q1, const Corner3d& p2, const Corner3d& q2)
{
    const Corner3d d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = Dot3(d1, d1), e = Dot3(d2, d2), f = Dot3(d2, r);
    double s = 0, t = 0;
    if (a > 1e-12 || e > 1e-12) {
        if (a <= 1e-12) {
            t = std::clamp(f / e, 0.0, 1.0);
        } else {
            const double c = Dot3(d1, r);
            if (e <= 1e-12) {
                s = std::clamp(-c / a, 0.0, 1.0);
            } else {
                const double b = Dot3(d1, d2), apart = a * e - b * b;
                s = apart > 1e-12 ? std::clamp((b * f - c * e) / apart, 0.0, 1.0) : 0;
                t = (b * s + f) / e;
                if (t < 0) t = 0, s = std::clamp(-c / a, 0.0, 1.0);
                if (t > 1) t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    Corner3d off{};
    for (int j = 0; j < 3; ++j) off.v[j] = p1.v[j] + s * d1.v[j] - p2.v[j] - t * d2.v[j];
    return std::sqrt(Dot3(off, off));
}

// The distance from the upright run of heights from `low` up to `high` over
// (x, y) to the triangle: none where the run passes through it, else the
// nearest of its ends to the triangle and of the triangle's edges to it.
double DistanceTo(const Triangle3d& t, double x, double y, double low, double high)
{
    const Corner3d from{{x, y, low}}, to{{x, y, high}};
    const double through = MeetsAt(t, from, 2, 1);
    if (through >= 0 && through <= high - low) return 0;
    double best = std::min(DistanceTo(t, from), DistanceTo(t, to));
    for (int j = 0; j < 3; ++j) best = std::min(best, SegmentsApart(from, to, t[size_t(j)], t[size_t(j + 1) % 3]));
    return best;
}

// A figure's drawing as the eyes meet it: its triangles and their boxes.
// The loops over them are written out, without the library's helpers: they
// run for every pose of every figure, and the sanitizers check every call.
struct Drawing {
    std::string name;
    std::vector<Triangle3d> triangles;
    std::vector<std::array<double, 6>> boxes;  // low x, y, z, high x, y, z
    std::array<double, 6> box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    Body gives;  // a body that gives way, pushed aside by a player
    int32_t object = -1;  // the object whose instance draws it

    explicit Drawing(std::string named) : name(std::move(named)) {}
    Drawing(std::string named, const std::vector<Triangle3>& drawn, Body movable = {})
        : name(std::move(named)), gives(std::move(movable))
    {
        triangles.reserve(drawn.size());
        boxes.reserve(drawn.size());
        for (const Triangle3& t : drawn) {
            Triangle3d k;
            for (int c = 0; c < 3; ++c) k[size_t(c)] = Of(t.c[size_t(c)]);
            Add(k, BoxOf(k));
        }
    }
    static std::array<double, 6> BoxOf(const Triangle3d& k)
    {
        std::array<double, 6> b{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
        double* o = b.data();
        for (const Corner3d& c : k)
            for (int j = 0; j < 3; ++j) {
                const double v = c.v[j];
                if (v < o[j]) o[j] = v;
                if (v > o[j + 3]) o[j + 3] = v;
            }
        return b;
    }
    void Add(const Triangle3d& k, const std::array<double, 6>& b)
    {
        double* o = box.data();
        const double* n = b.data();
        for (int j = 0; j < 3; ++j) {
            if (n[j] < o[j]) o[j] = n[j];
            if (n[j + 3] > o[j + 3]) o[j + 3] = n[j + 3];
        }
        triangles.push_back(k);
        boxes.push_back(b);
    }
    void Redraw(const std::vector<Triangle3>& drawn)
    {
        const int32_t drawer = object;
        *this = Drawing(name, drawn, gives);
        object = drawer;
    }
    static bool Near(const Corner3d& p, double within, const std::array<double, 6>& box)
    {
        const double* b = box.data();
        return p.v[0] >= b[0] - within && p.v[0] <= b[3] + within && p.v[1] >= b[1] - within &&
               p.v[1] <= b[4] + within && p.v[2] >= b[2] - within && p.v[2] <= b[5] + within;
    }
    // Whether a box lies within `within` of the upright run of heights from
    // `low` up to `high` over (x, y).
    static bool NearRun(const double* b, double x, double y, double low, double high, double within)
    {
        return x >= b[0] - within && x <= b[3] + within && y >= b[1] - within && y <= b[4] + within &&
               high >= b[2] - within && low <= b[5] + within;
    }
    // The distance from the upright run of heights from `low` up to `high`
    // over (x, y) to the drawing, or `beyond` where it is farther.
    double Nearest(double x, double y, double low, double high, double beyond) const
    {
        double best = beyond;
        if (!NearRun(box.data(), x, y, low, high, beyond)) return best;
        const size_t count = triangles.size();
        for (size_t n = 0; n < count && best > 0; ++n)
            if (NearRun(boxes[n].data(), x, y, low, high, best))
                best = std::min(best, DistanceTo(triangles[n], x, y, low, high));
        return best;
    }
    // Whether the ray from p along an axis can meet the triangle of box b:
    // the box holds p's other two coordinates and lies on the ray's side.
    static bool OnTheRay(const double* b, const Corner3d& p, int axis, double sign)
    {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        if (p.v[u] < b[u] || p.v[u] > b[u + 3] || p.v[v] < b[v] || p.v[v] > b[v + 3]) return false;
        return sign > 0 ? b[axis + 3] >= p.v[axis] : b[axis] <= p.v[axis];
    }
    // Whether p lies within the drawing: every way out of it along the axes
    // meets it (its parts are closed, and the faces hidden within others
    // that the models leave out keep the outside of the whole closed).
    bool Within(const Corner3d& p) const
    {
        if (!Near(p, 0, box)) return false;
        for (int axis = 0; axis < 3; ++axis)
            for (const double sign : {1.0, -1.0}) {
                bool met = false;
                for (size_t n = 0; n < triangles.size() && !met; ++n)
                    met = OnTheRay(boxes[n].data(), p, axis, sign) && Meets(triangles[n], p, axis, sign);
                if (!met) return false;
            }
        return true;
    }
    // Whether the box b could hold a point within `within` of the upright run
    // over (x, y) from `low` to `high`, or be met by a ray along an axis from
    // (x, y, low): what the two questions above ask of the drawing.
    static bool AskedOfAnEye(const std::array<double, 6>& box, double x, double y, double low, double high,
                             double within)
    {
        const double* b = box.data();
        const Corner3d p{{x, y, low}};
        return NearRun(b, x, y, low, high, within) || OnTheRay(b, p, 0, 1) || OnTheRay(b, p, 0, -1) ||
               OnTheRay(b, p, 1, 1) || OnTheRay(b, p, 1, -1) || OnTheRay(b, p, 2, 1) || OnTheRay(b, p, 2, -1);
    }
    // Whether the boxes a and b are apart on some axis.
    static bool Apart(const double* a, const double* b)
    {
        return a[0] > b[3] || b[0] > a[3] || a[1] > b[4] || b[1] > a[4] || a[2] > b[5] || b[2] > a[5];
    }
    // Whether the drawing stands between `from` and `to`: a triangle crosses
    // the line between them short of `to`.
    bool Blocks(const Corner3d& from, const Corner3d& to) const
    {
        const Corner3d d = to - from;
        double span[6];
        for (int j = 0; j < 3; ++j) {
            span[j] = from.v[j] < to.v[j] ? from.v[j] : to.v[j];
            span[j + 3] = from.v[j] < to.v[j] ? to.v[j] : from.v[j];
        }
        if (Apart(span, box.data())) return false;
        const size_t count = triangles.size();
        for (size_t n = 0; n < count; ++n) {
            if (Apart(span, boxes[n].data())) continue;
            const Triangle3d& t = triangles[n];
            const Corner3d e1 = t[1] - t[0], e2 = t[2] - t[0], q = Cross3(d, e2);
            const double det = Dot3(e1, q);
            if (std::fabs(det) < 1e-12) continue;
            const Corner3d o = from - t[0];
            const double u = Dot3(o, q) / det;
            if (u < 0 || u > 1) continue;
            const Corner3d r = Cross3(o, e1);
            const double v = Dot3(d, r) / det, along = Dot3(e2, r) / det;
            if (v >= 0 && u + v <= 1 && along > 0 && along < 1 - 1e-6) return true;
        }
        return false;
    }
};

// The openings of a model as it is made (upright, z up): the places of its
// level sections that lie outside it but that the section's outline closes
// round, and that are open to the outside above or below (the hole down a
// ring, the inside of a cup). A line of sight that reaches one passes into
// the model: its inner faces, and what stands within it, show through.
// Found on voxels a half unit across: those its faces pass through are its
// surface; of the others, those that free voxels lead to from the border of
// its box are outside it (the rest lie within it), and of those, the ones
// that the free voxels of their own level lead nowhere out of the box are
// its openings. A notch or a gap open to the side (between the legs) is the
// section's outside.
std::vector<Corner3d> OpeningsOf(const RecordedList& list)
{
    constexpr double Cell = 0.5;
    double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
    for (int32_t i = 0; i < list.count; ++i) {
        const double p[3] = {list.vertices[i].x, list.vertices[i].y, list.vertices[i].z};
        for (int j = 0; j < 3; ++j) low[j] = std::min(low[j], p[j]), high[j] = std::max(high[j], p[j]);
    }
    int n[3];
    for (int j = 0; j < 3; ++j) {
        low[j] -= 2 * Cell;
        n[j] = int(std::ceil((high[j] + 2 * Cell - low[j]) / Cell));
    }
    const auto index = [&](int x, int y, int z) {
        return (size_t(z) * size_t(n[1]) + size_t(y)) * size_t(n[0]) + size_t(x);
    };
    std::vector<uint8_t> wall(size_t(n[0]) * size_t(n[1]) * size_t(n[2]), 0);
    // Each triangle's points a third of a voxel apart mark the voxels it
    // passes through: neighbours by an edge or a corner, which no path
    // from face to face of voxels crosses.
    for (int32_t i = 0; i + 3 <= list.count; i += 3) {
        const VertexPNCT* k = &list.vertices[i];
        double longest = 0;
        for (int a = 0; a < 3; ++a) {
            const VertexPNCT &p = k[a], &q = k[(a + 1) % 3];
            longest = std::max(longest, std::sqrt(double(p.x - q.x) * (p.x - q.x) + double(p.y - q.y) * (p.y - q.y) +
                                                  double(p.z - q.z) * (p.z - q.z)));
        }
        const int steps = std::max(1, int(std::ceil(longest / (Cell / 3))));
        for (int a = 0; a <= steps; ++a)
            for (int b = 0; a + b <= steps; ++b) {
                const double u = double(a) / steps, v = double(b) / steps, w = 1 - u - v;
                const double p[3] = {u * k[0].x + v * k[1].x + w * k[2].x, u * k[0].y + v * k[1].y + w * k[2].y,
                                     u * k[0].z + v * k[1].z + w * k[2].z};
                // A point on a voxels' boundary (a flat cap at a round height)
                // marks the voxels on both sides: marked on one side here and
                // on the other there by its rounding, a cap left holes under
                // itself that nothing leads into.
                int from[3], to[3];
                for (int j = 0; j < 3; ++j) {
                    const double f = (p[j] - low[j]) / Cell, at = std::round(f);
                    const bool onBoundary = std::fabs(f - at) < 1e-4;
                    from[j] = std::clamp(int(onBoundary ? at - 1 : std::floor(f)), 0, n[j] - 1);
                    to[j] = std::clamp(int(onBoundary ? at : std::floor(f)), 0, n[j] - 1);
                }
                for (int x = from[0]; x <= to[0]; ++x)
                    for (int y = from[1]; y <= to[1]; ++y)
                        for (int z = from[2]; z <= to[2]; ++z) wall[index(x, y, z)] = 1;
            }
    }
    // Free voxels reached from the box's border through neighbours by a
    // face, in space (marked 1) and then within each level (2): those
    // reached in space alone are the openings.
    std::vector<uint8_t> reached(wall.size(), 0);
    const auto flood = [&](uint8_t mark, int z0, int z1) {
        const bool level = mark == 2;
        std::vector<std::array<int, 3>> todo;
        const auto take = [&](int x, int y, int z) {
            const size_t at = index(x, y, z);
            if (wall[at] || reached[at] != mark - 1) return;
            reached[at] = mark;
            todo.push_back({x, y, z});
        };
        for (int z = z0; z < z1; ++z)
            for (int y = 0; y < n[1]; ++y)
                for (int x = 0; x < n[0]; ++x)
                    if (x == 0 || y == 0 || x == n[0] - 1 || y == n[1] - 1 || (!level && (z == 0 || z == n[2] - 1)))
                        take(x, y, z);
        while (!todo.empty()) {
            const auto [x, y, z] = todo.back();
            todo.pop_back();
            if (x > 0) take(x - 1, y, z);
            if (y > 0) take(x, y - 1, z);
            if (x + 1 < n[0]) take(x + 1, y, z);
            if (y + 1 < n[1]) take(x, y + 1, z);
            if (!level && z > 0) take(x, y, z - 1);
            if (!level && z + 1 < n[2]) take(x, y, z + 1);
        }
    };
    flood(1, 0, n[2]);
    for (int z = 0; z < n[2]; ++z) flood(2, z, z + 1);
    std::vector<Corner3d> openings;
    for (int z = n[2] - 1; z >= 0; --z)
        for (int y = 0; y < n[1]; ++y)
            for (int x = 0; x < n[0]; ++x)
                if (reached[index(x, y, z)] == 1)
                    openings.push_back(
                        {{low[0] + (x + 0.5) * Cell, low[1] + (y + 0.5) * Cell, low[2] + (z + 0.5) * Cell}});
    return openings;
}

// A model's openings, found once: its recordings with its textures (the
// flicker's, the glows') share its shape.
const std::vector<Corner3d>& OpeningsOfModel(const ModelDraw& m)
{
    static std::map<int32_t, std::vector<Corner3d>> found;
    const auto it = found.find(m.model);
    return it != found.end() ? it->second : found.emplace(m.model, OpeningsOf(*m.triangles)).first->second;
}

// Where a player of radius r stands pressed against the body: the points r
// from it, twice Spacing apart along its sides and every 7.5 degrees round
// its corners and circles (48 or more round a circle).
std::vector<Point> PressedAgainst(const Body& body, double r)
{
    constexpr double Turn = 7.5 * 3.14159265358979 / 180;
    std::vector<Point> out;
    for (const Shape& s : body) {
        if (s.radius > 0) {
            const double around = s.radius + r;
            const int n = std::max(48, int(std::ceil(2 * 3.14159265358979 * around / Spacing)));
            for (int k = 0; k < n; ++k) {
                const double a = 2 * 3.14159265358979 * k / n;
                out.push_back({s.centre.x + around * std::cos(a), s.centre.y + around * std::sin(a)});
            }
            continue;
        }
        const size_t count = s.corners.size();
        Point middle{0, 0};
        for (const Point& p : s.corners) middle.x += p.x / double(count), middle.y += p.y / double(count);
        std::vector<Point> normals;
        for (size_t i = 0; i < count; ++i) {
            const Point a = s.corners[i], b = s.corners[(i + 1) % count];
            const double l = std::hypot(b.x - a.x, b.y - a.y);
            Point n{(b.y - a.y) / l, -(b.x - a.x) / l};
            if (n.x * ((a.x + b.x) / 2 - middle.x) + n.y * ((a.y + b.y) / 2 - middle.y) < 0) n = {-n.x, -n.y};
            normals.push_back(n);
            const int steps = std::max(1, int(std::ceil(l / (2 * Spacing))));
            for (int k = 0; k <= steps; ++k)
                out.push_back({a.x + (b.x - a.x) * k / steps + r * n.x, a.y + (b.y - a.y) * k / steps + r * n.y});
        }
        for (size_t i = 0; i < count; ++i) {
            const Point from = normals[(i + count - 1) % count], to = normals[i], at = s.corners[i];
            double a0 = std::atan2(from.y, from.x), a1 = std::atan2(to.y, to.x);
            double sweep = std::remainder(a1 - a0, 2 * 3.14159265358979);
            const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / Turn)));
            for (int k = 1; k < steps; ++k) {
                const double a = a0 + sweep * k / steps;
                out.push_back({at.x + r * std::cos(a), at.y + r * std::sin(a)});
            }
        }
    }
    std::vector<Point> kept;
    for (const Point& p : out)
        if (OutsideOf(body, p) > r - 1e-3) kept.push_back(p);
    return kept;
}

// A body in the room that a player meets.
struct RoomBody {
    CInstance* figure;
    Body body;
    bool holds;    // static: a player pressed against it stays there
    bool pressed;  // one a player is pressed against: a placed figure's, or one that holds (the water tower's posts)
};
// Things by the cells of 64 units their boxes (low x, low y, high x, high y)
// cover, for the search of those near a point.
class ByCells {
public:
    void Add(size_t n, double x0, double y0, double x1, double y1)
    {
        for (int64_t y = Cell(y0); y <= Cell(y1); ++y)
            for (int64_t x = Cell(x0); x <= Cell(x1); ++x) cells_[x * 1000003 + y].push_back(n);
    }
    const std::vector<size_t>& At(Point p) const
    {
        static const std::vector<size_t> none;
        const auto it = cells_.find(Cell(p.x) * 1000003 + Cell(p.y));
        return it == cells_.end() ? none : it->second;
    }

private:
    static int64_t Cell(double v) { return int64_t(std::floor(v / 64)); }
    std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

// The heights player 1's first-person eye passes through while it stands in
// one place, by what it does there, as the player's own step stages take
// its height (`z`) and its downed look (`dead_fd`): each a run from `low` up
// to `high`, the walk swinging the eye by `bob` either way (held at 1 on a
// board). The downed look passes every value between its ends and
// overshoots either by a step's fade; a player who stands up, rides or hops
// may carry the overshoot below 0. The runs meet one another, so the eyes
// of what a player does at once (a hop soon after standing up) lie in them
// too. A launch pad throws a player flat: its throw swings the walk no
// farther than a dash does. Going down tosses a player up (`z` 1, `dropspd`
// 10) while its downed look fades in: the eye passes up to 130.
constexpr const char* Toss = "going down's toss";
// The player's own pose at each eye of a run: its height, its downed look,
// its board and the board's flip.
struct EyePose {
    double z, deadFd, sk8ing, flipping, flip;
};
struct EyeRun {
    std::string what;
    double low = 1e30, high = -1e30;
    std::vector<EyePose> poses;

    EyeRun(std::string named, double from = 1e30, double to = -1e30) : what(std::move(named)), low(from), high(to) {}
};
// `boards`: a board lies in the room, where alone a player rides (the suburb
// places one, and boards are made only where a rider gets off or goes down).
std::vector<EyeRun> EyeRunsOf(MatchRunner& runner, bool boards)
{
    namespace stage = player::step;
    CInstance* p = runner.Player(1);
    Ctx c(p, p, "test");
    const VariableId kept[] = {V::z,        V::dropspd,     V::footmove,       V::dead_fd,      V::sk8ing,
                               V::sk8_flipping, V::sk8_flip, V::sk8_flip_delay, V::sprint_timer, V::weapon,
                               V::b_spd,    V::b_z,         V::b_r2};
    std::vector<Val> was;
    for (const VariableId v : kept) was.push_back(Get(c, v));
    const double bob = EyeBob * FootmoveMost;
    Set(c, V::dead_fd, 1e-9);
    stage::UpUpkeep(c);
    const double upLow = GetReal(c, V::dead_fd);
    Set(c, V::dead_fd, 1 - 1e-9);
    stage::DownUpkeep(c);
    const double downHigh = GetReal(c, V::dead_fd);
    // Poses a unit of height, a twentieth of the downed look and 15 degrees
    // of the flip apart are taken once.
    const auto pose = [&](EyeRun& run) {
        const EyePose at{GetReal(c, V::z), GetReal(c, V::dead_fd), GetReal(c, V::sk8ing),
                         GetReal(c, V::sk8_flipping), GetReal(c, V::sk8_flip)};
        const bool alike = std::any_of(run.poses.begin(), run.poses.end(), [&](const EyePose& o) {
            return std::fabs(o.z - at.z) < 1 && std::fabs(o.deadFd - at.deadFd) < 0.05 && o.sk8ing == at.sk8ing &&
                   o.flipping == at.flipping && std::fabs(std::remainder(o.flip - at.flip, 360)) < 15;
        });
        if (!alike) run.poses.push_back(at);
    };
    const auto widen = [&](EyeRun& run, bool onBoard) {
        const double middle = EyeHeight + (onBoard ? EyeBob : 0) + GetReal(c, V::z), walk = onBoard ? 0 : bob;
        run.low = std::min(run.low, middle - walk);
        run.high = std::max(run.high, middle - EyeDown * upLow + walk);
        for (const double fade : {upLow, 0.0}) {
            Set(c, V::dead_fd, fade);
            pose(run);
        }
        Set(c, V::dead_fd, 0);
    };
    // Each step's stages in their order, the eye taken after them, until
    // the player rests on its ground.
    const auto follow = [&](EyeRun& run, bool onBoard, auto&& stages) {
        widen(run, onBoard);
        for (int step = 0; step < 200; ++step) {
            stages();
            widen(run, onBoard);
            if (GetReal(c, V::dropspd) == 0 && GetReal(c, V::z) == 12 * GetReal(c, V::sk8ing) &&
                GetReal(c, V::sk8_flipping) == 0)
                return;
        }
        ADD_FAILURE() << run.what << ": the player never rests";
    };
    const auto start = [&](double z, double dropspd, bool board) {
        Set(c, V::z, z);
        Set(c, V::dropspd, dropspd);
        Set(c, V::sk8ing, board ? 1 : 0);
        Set(c, V::sk8_flipping, 0);
        Set(c, V::sk8_flip, 0);
        Set(c, V::sk8_flip_delay, 1);  // no flip of its own while it is followed
        Set(c, V::dead_fd, 0);
    };
    const auto height = [&] { stage::Height(c); };
    const auto riding = [&] {
        stage::Skateboard(c);
        stage::Height(c);
    };
    std::vector<EyeRun> runs;
    runs.push_back({"standing, down or between", EyeHeight - EyeDown * downHigh - bob,
                    EyeHeight - EyeDown * upLow + bob});
    runs.back().poses.push_back({0, upLow, 0, 0, 0});
    for (int twentieth = 0; twentieth <= 20; ++twentieth) runs.back().poses.push_back({0, twentieth / 20.0, 0, 0, 0});
    runs.back().poses.push_back({0, downHigh, 0, 0, 0});
    // A dash's hop: the dash sets `dropspd` 5.8 (4, lower, with DOUBLE DASH)
    // and lifts a player on the ground to 1.
    runs.push_back({"a dash's hop"});
    start(1, 5.8, false);
    follow(runs.back(), false, height);
    if (boards) {
        // Getting on a board, riding it and getting off.
        runs.push_back({"on a board, getting on or off"});
        start(0, 0, true);
        follow(runs.back(), true, riding);
        Set(c, V::sk8ing, 0);
        follow(runs.back(), false, height);
        // A flip on the board: it sets `z` 13 and `dropspd` 6.5, and the
        // spin runs on while the rider rises and falls.
        runs.push_back({"a flip on a board"});
        start(13, 6.5, true);
        Set(c, V::sk8_flipping, 1);
        follow(runs.back(), true, riding);
    }
    // Going down: a player that goes down in its own step (its weapon's
    // blast) rises once before its look starts to fade, and one up again a
    // moment ago starts from the fade's overshoot below 0.
    runs.push_back({Toss});
    start(1, 10, false);
    Set(c, V::dead_fd, upLow);
    const auto downed = [&](EyeRun& run) {
        const double eye = EyeHeight + GetReal(c, V::z) - EyeDown * GetReal(c, V::dead_fd);
        run.low = std::min(run.low, eye - bob), run.high = std::max(run.high, eye + bob);
        pose(run);
    };
    stage::Height(c);
    downed(runs.back());
    for (int step = 0; step < 200 && (GetReal(c, V::dropspd) != 0 || GetReal(c, V::z) != 0); ++step) {
        stage::DownUpkeep(c);
        stage::Height(c);
        downed(runs.back());
    }
    for (size_t k = 0; k < std::size(kept); ++k) Set(c, kept[k], was[k]);
    return runs;
}

// The first-person eye over the player's own position in a pose, before
// its walk's bob.
double EyeOf(const EyePose& at) { return EyeHeight - EyeDown * at.deadFd + at.z; }

// The heights the eye takes with the figure of a run's `k`th pose: from its
// own eye halfway to those of the poses before and after it, which the run
// passes on its way (the figure moves with the eye, so a pose is not met
// by the eyes of the run's other poses: a standing figure by the downed
// eye 25 up, or a hop's top by the eye at its start).
std::pair<double, double> EyeSpanOf(const EyeRun& run, size_t k)
{
    const double eye = EyeOf(run.poses[k]);
    double low = eye, high = eye;
    for (const size_t next : {k, k + 2}) {
        if (next == 0 || next > run.poses.size()) continue;
        const double half = (eye + EyeOf(run.poses[next - 1])) / 2;
        low = std::min(low, half), high = std::max(high, half);
    }
    return {low, high};
}

// Where a stated fact puts a drawing in an eye's way: the swing frame's top
// bar, from which the swing's ropes hang at 125 between its posts, over a
// player pressed against a post, whose eye going down's toss takes past it.
const struct {
    int32_t drawing;
    const char* run;
} EyesLeftOut[] = {{Obj::obj_swingset, Toss}};

bool LeftOutOfTheEyes(const Drawing& d, const EyeRun& run)
{
    return std::any_of(std::begin(EyesLeftOut), std::end(EyesLeftOut),
                       [&](const auto& e) { return e.drawing == d.object && run.what == e.run; });
}

// Where a player stands pressed against a figure's body, from every side
// (where no other body that holds keeps it off), the first-person eye at
// every height it passes through there lies outside every drawing and
// farther from it than the camera's near plane reaches. Pressed against a
// tree, the eye was within its crown and the frame one green. `only`: the
// bodies of that object alone.
struct EyeMiss {
    int places = 0;
    double nearest = 1e30;
    Point worst{};
    double from = 1e30, to = -1e30;  // the heights at which the eye misses
};
void ExpectEyesClearOfTheDrawings(MatchRunner& runner, const std::vector<EyeRun>& runs,
                                  const std::vector<Drawing>& drawings, const std::vector<RoomBody>& bodies,
                                  int32_t only = -1)
{
    const double r = PlayerRadius(runner), reach = NearPlaneReach(runner);
    ByCells nearDrawings, nearBodies;
    for (size_t n = 0; n < drawings.size(); ++n) {
        const auto& b = drawings[n].box;
        nearDrawings.Add(n, b[0] - reach, b[1] - reach, b[3] + reach, b[4] + reach);
    }
    for (size_t n = 0; n < bodies.size(); ++n) {
        double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
        for (const Shape& s : bodies[n].body)
            for (const Point& p : s.Outline()) {
                low[0] = std::min(low[0], p.x), low[1] = std::min(low[1], p.y);
                high[0] = std::max(high[0], p.x), high[1] = std::max(high[1], p.y);
            }
        nearBodies.Add(n, low[0] - r, low[1] - r, high[0] + r, high[1] + r);
    }
    std::map<std::string, EyeMiss> misses;
    int places = 0;
    for (const RoomBody& s : bodies) {
        CInstance* figure = s.figure;
        if (!s.pressed || !InTheField(s.body) || (only >= 0 && figure->object->index != only)) continue;
        for (const Point& p : PressedAgainst(s.body, r)) {
            if (p.x < r || p.y < r || p.x > ActiveRoom->width - r || p.y > ActiveRoom->height - r) continue;
            const std::vector<size_t>& near = nearBodies.At(p);
            const bool kept = std::any_of(near.begin(), near.end(), [&](size_t n) {
                const RoomBody& other = bodies[n];
                return other.figure != figure && other.holds && OutsideOf(other.body, p) < r - 1e-3;
            });
            if (kept) continue;
            ++places;
            for (const size_t n : nearDrawings.At(p)) {
                const Drawing& d = drawings[n];
                if (!d.gives.empty() && OutsideOf(d.gives, p) < r) continue;
                for (const EyeRun& run : runs) {
                    if (LeftOutOfTheEyes(d, run)) continue;
                    // A run the drawing is nowhere as near as the near plane
                    // reaches crosses none of its faces: it lies wholly
                    // within it or wholly outside.
                    const double nearest = d.Nearest(p.x, p.y, run.low, run.high, reach);
                    const bool within = nearest >= reach && d.Within({{p.x, p.y, run.low}});
                    if (!within && nearest >= reach) continue;
                    EyeMiss& miss = misses[Named(figure) + ": " + run.what + ", the eye " +
                                           (within ? "within " : "near ") + d.name];
                    ++miss.places;
                    for (double h = run.low; h <= run.high + 0.125; h += 0.25)
                        if (d.Nearest(p.x, p.y, h, h, reach) < reach || d.Within({{p.x, p.y, h}}))
                            miss.from = std::min(miss.from, h), miss.to = std::max(miss.to, h);
                    if (nearest < miss.nearest) miss.nearest = nearest, miss.worst = p;
                }
            }
        }
    }
    EXPECT_GT(places, 0);
    for (const auto& [what, miss] : misses)
        ADD_FAILURE() << what << " at " << miss.places << " places, from " << miss.from << " to " << miss.to
                      << " up, the nearest " << miss.nearest << " from it at (" << miss.worst.x << "," << miss.worst.y
                      << ") (the near plane reaches " << reach << ")";
}

// The eyes against the drawings of the room: every instance's but the
// players' (the other players make way), the world drawing's models among
// them, a drawing over a body that moves (a ball, a fist) left out where a
// player stands in that body and pushes it aside; the bodies a player is
// pressed against or kept off by, the fences' edges among them. A figure
// drawn at a random scale is checked again at each end of its draw.
void ExpectEyesClearOfTheFigures(MatchRunner& runner)
{
    std::vector<Drawing> drawings;
    std::vector<CInstance*> drawers;
    std::vector<RoomBody> bodies;
    std::set<int32_t> placed;
    for (int32_t k = 0; ActiveRoom->placedInstances && k < ActiveRoom->placedInstances->count; ++k)
        placed.insert(ActiveRoom->placedInstances->records[k]->id);
    for (CInstance* i : AllInstances()) {
        std::vector<Triangle3> drawn = DrawnBy(i);
        if (i == runner.Ctrl())
            drawn.erase(std::remove_if(drawn.begin(), drawn.end(), [](const Triangle3& t) { return t.model < 0; }),
                        drawn.end());
        Body body = BodyOf(i, true);
        const bool holds = !body.empty() && i->physicsObject->body->GetType() == b2_staticBody;
        if (!drawn.empty() && i->object->index != Obj::obj_player) {
            drawings.emplace_back(Named(i), std::move(drawn), holds ? Body{} : body);
            drawings.back().object = i->object->index;
            drawers.push_back(i);
        }
        if (i->object->index == Obj::obj_player || body.empty()) continue;
        bodies.push_back({i, std::move(body), holds, placed.count(i->id) > 0 || holds});
    }
    const std::vector<EyeRun> runs = EyeRunsOf(runner, MatchRunner::Count(Obj::obj_skateboard) > 0);
    ExpectEyesClearOfTheDrawings(runner, runs, drawings, bodies);
    for (const auto& s : DrawnScales) {
        std::vector<std::pair<CInstance*, double>> own;
        for (CInstance* i : drawers)
            if (i->object->index == s.object) own.emplace_back(i, i->image_xscale);
        if (own.empty()) continue;
        for (const double scale : {s.low, s.high}) {
            SCOPED_TRACE(std::string(Object_GetName(s.object)) + " at scale " + std::to_string(scale));
            ScaleAll(s.object, scale);
            for (size_t n = 0; n < drawers.size(); ++n)
                if (drawers[n]->object->index == s.object) drawings[n].Redraw(DrawnBy(drawers[n]));
            ExpectEyesClearOfTheDrawings(runner, runs, drawings, bodies, s.object);
        }
        for (const auto& [i, scale] : own) ScaleOne(i, scale);
    }
}

// Player 1's own figure in the first-person camera, which stands on its
// eyes: the head is left out, the torso, feet, board and what it holds are
// drawn, and so are the hurt flicker's and the glows' heads and bodies,
// which are drawn in every view. In every pose each eye run takes the
// player through (as the step stages take it, its walk, dash, revival and
// bounce at either end, a hit's flicker at its jitter's top, the glow after
// a heal and after a revival, the recoil of what it holds at either end), at
// the heights its eye takes there over the player's own position, the eye
// lies outside every model of its own drawing and farther from it than the
// near plane reaches, and looking level or down as far as the pitch goes
// it sees none of them from within, for every character and every weapon it
// can hold. Down, the eye sank to 25 within the torso's neck and the frame
// was the torso; the torso made a ring round the eye's line then, and
// looking down a player saw into its own chest (from a pitch of -3
// standing, its legs and shoes through it), and a revival, which lifts the
// downed figure 20 round an eye that stays, filled the frame with the
// ring's inside; the heads that carried the chest down into the torso then
// swung it round the eye in the flicker and the glows. Each model is a
// union of closed solids (its parts, less the faces within other parts), so
// from an eye outside them the first face every line of sight meets is an
// outer one: what shows a model from within is an opening of it, which the
// check looks for (a face turned away from the eye would show only through
// one, or to an eye within). Left out, each where a stated fact puts it:
// the shapes that are no models (the shadow, the rings, the downed beams,
// the flashes, beams and aim lines); the flicker's and the glows' heads
// themselves, which the head's passes lift up to 8 over the eye (the
// flicker's) and swell round it (the glows', about a point 58 up), with
// back faces culled, while no body of the head (what lies under its neck)
// may lie round the eye; and the torso a revival lifts round the downed
// eye, which stays (culling off, the eye passes through the chest then).
// The glows' torso of a player off the ground is checked too: the glow
// swells it about the ground under the player, a seventh to a quarter of
// the player's height against the eye (up to 79 in going down's toss, 45 in
// a flip, 26 in a dash's hop), so the eye comes down to 17.5 under the
// swelled torso's neck, where a chest whose top met the upright line 12
// under the neck lay round it (12 up on a board the heal's glow came within
// 2.6 of the eye, the revival's round it). Two
// held models a shot's recoil (12) carries near the eye's line, 16 ahead of
// it and 10 aside, are checked at rest only: their models are the thrown
// ones', whose stated bodies they cover (the firecrackers' square 28 across
// comes within 2.0 of the line, the bowling ball's circle of radius 18
// within 0.87).
const int32_t RecoilOverTheEyes[] = {21, 23};

// The first-person camera looks from its eye at a point 10 ahead that lies
// `cam_fps_pitch` higher, 7 higher per unit of the downed look (it sinks 28
// where the eye sinks 35) and a fortieth lower per unit of the walk (0.1
// where the eye 0.125): a pitch p turns the middle of the view to
// atan((p + 7 dead_fd - 0.025 footmove) / 10) over the level, and the frame
// reaches half its field of view (85) above and below that.
constexpr double LookAhead = 10, LookRise = 7, LookBob = 0.025;

// Where the model drawn by `m` puts a point of its own.
Corner3d Placed(const ModelDraw& m, const Corner3d& v)
{
    const double p[3] = {v.v[0] + m.x, v.v[1] + m.y, v.v[2] + m.z};
    Corner3d out{};
    for (int j = 0; j < 3; ++j)
        out.v[j] = p[0] * m.world.m[0][j] + p[1] * m.world.m[1][j] + p[2] * m.world.m[2][j] + m.world.m[3][j];
    return out;
}

// Whether from `eye` some frame of the first-person camera looking level or
// down sees into the drawing `d`, which the models `draws` drew (the model
// `leftOut` left out): a line of sight reaches an opening of one of them
// with nothing of the drawing before it. The pitch goes down from level
// only while it is above -300, so its lowest lies a step under -300, 88
// degrees down, where the frame reaches past straight down; the aim turns
// the view all round the figure. The lines of sight of all those frames are
// every way from straight down up to the level frame's top edge. Returns the
// highest pitch that sees into it (NaN: none does).
double PitchSeeingInto(const Drawing& d, const std::vector<ModelDraw>& draws, int32_t leftOut, const Corner3d& eye,
                       double deadFd, double footmove, double halfView)
{
    constexpr double Degree = 3.14159265358979 / 180;
    const double level = std::atan2(LookRise * deadFd - LookBob * footmove, LookAhead) / Degree;
    double highest = std::numeric_limits<double>::quiet_NaN();
    for (const ModelDraw& m : draws) {
        if (m.model == leftOut) continue;
        const std::vector<Corner3d>& openings = OpeningsOfModel(m);
        // Once one is seen a hundred more, spread over the rest, are looked
        // at for the highest pitch.
        size_t step = 1;
        for (size_t k = 0; k < openings.size(); k += step) {
            const Corner3d q = Placed(m, openings[k]), to = q - eye;
            const double up = std::atan2(to.v[2], std::hypot(to.v[0], to.v[1])) / Degree;
            if (up > level + halfView || d.Blocks(eye, q)) continue;
            const double middle = std::min(level, up + halfView);
            const double pitch = LookAhead * std::tan(middle * Degree) - LookRise * deadFd + LookBob * footmove;
            if (!(pitch <= highest)) highest = pitch;
            step = std::max(step, (openings.size() - k) / 100 + 1);
        }
    }
    return highest;
}

// The texture value a variable holds, as a draw binds it.
TextureValue TextureOf(const Val& v) { return Arg_GetTextureValue(const_cast<RValue*>(v.raw()), 0); }

// What lies this far under a head's origin, in its model, is a body the head
// carries: the heads themselves reach 13.5 under it with their necks, which
// the torso's chest takes in (the chest, belly, arms and waist the heads
// carried reached 32.5 under it).
constexpr double UnderTheHead = -14;

// Whether a triangle of a model lies in part this far under the model's
// origin.
bool ReachesUnder(const VertexPNCT* k, double depth) { return std::min({k[0].z, k[1].z, k[2].z}) < depth; }

// The box b widened to hold p.
void Widen(std::array<double, 6>& b, const Corner3d& p)
{
    for (int j = 0; j < 3; ++j) {
        if (p.v[j] < b[size_t(j)]) b[size_t(j)] = p.v[j];
        if (p.v[j] > b[size_t(j) + 3]) b[size_t(j) + 3] = p.v[j];
    }
}

// The box a model draw's triangles lie in, in the room: its model's box, its
// corners placed.
std::array<double, 6> PlacedBox(const ModelDraw& m)
{
    static std::map<const RecordedList*, std::array<double, 6>> own;
    auto it = own.find(m.triangles);
    if (it == own.end()) {
        std::array<double, 6> b{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
        for (int32_t i = 0; i < m.triangles->count; ++i) {
            const VertexPNCT& v = m.triangles->vertices[i];
            Widen(b, {{v.x, v.y, v.z}});
        }
        it = own.emplace(m.triangles, b).first;
    }
    const std::array<double, 6>& b = it->second;
    std::array<double, 6> out{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (int corner = 0; corner < 8; ++corner)
        Widen(out, Placed(m, {{b[corner & 1 ? 3 : 0], b[corner & 2 ? 4 : 1], b[corner & 4 ? 5 : 2]}}));
    return out;
}

// Each triangle the model draws `draws` drew that `wanted` takes (the draw,
// the triangle's corners in its model; asked first of the draw with none),
// placed in the room, handed to `each` with its draw, its corners in its
// model and its box.
template <class Wanted, class Each>
void PlaceTriangles(const std::vector<ModelDraw>& draws, Wanted wanted, Each each)
{
    for (const ModelDraw& m : draws) {
        if (!wanted(m, nullptr)) continue;
        const float(*w)[4] = m.world.m;
        for (int32_t i = 0; i + 3 <= m.triangles->count; i += 3) {
            const VertexPNCT* k = m.triangles->vertices + i;
            if (!wanted(m, k)) continue;
            Triangle3d placed;
            std::array<double, 6> box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
            Corner3d* corner = placed.data();
            double* b = box.data();
            for (int j = 0; j < 3; ++j) {
                const double x = k[j].x + m.x, y = k[j].y + m.y, z = k[j].z + m.z;
                for (int a = 0; a < 3; ++a) {
                    const double v = x * w[0][a] + y * w[1][a] + z * w[2][a] + w[3][a];
                    corner[j].v[a] = v;
                    if (v < b[a]) b[a] = v;
                    if (v > b[a + 3]) b[a + 3] = v;
                }
            }
            each(m, k, placed, box);
        }
    }
}

// A picture through the camera the last Draw set (the match controller's
// sets the match's), of triangles as the device draws them: culling off, the
// nearest at each pixel, each pixel the mark of what it shows (0: nothing).
// 720 rows high (or `rows`), as wide as the game's picture.
class CameraPicture {
public:
    explicit CameraPicture(int rows = 720)
    {
        const Matrix44 &v = DeviceMatrices[MATRIX_VIEW], &p = DeviceMatrices[MATRIX_PROJECTION];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += double(v.m[i][k]) * p.m[k][j];
                vp_[i][j] = sum;
            }
        height_ = rows;
        width_ = int(std::lround(height_ * GetGlobalReal(V::aspectratio)));
        depth_.assign(size_t(width_) * size_t(height_), 2.0f);
        marks_.assign(depth_.size(), 0);
    }
    // Draws the triangle with `mark` where it is nearer than what is drawn.
    void Draw(const Triangle3d& t, int mark)
    {
        double sx[3], sy[3], sz[3];
        for (int j = 0; j < 3; ++j) {
            const double* p = t[size_t(j)].v;
            double c[4];
            for (int k = 0; k < 4; ++k) c[k] = p[0] * vp_[0][k] + p[1] * vp_[1][k] + p[2] * vp_[2][k] + vp_[3][k];
            if (c[3] <= 1e-6) return;  // behind the eye: no figure of these pictures lies there
            sx[j] = (c[0] / c[3] + 1) * width_ / 2, sy[j] = (1 - c[1] / c[3]) * height_ / 2, sz[j] = c[2] / c[3];
        }
        const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::fabs(area) < 1e-12) return;
        const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]})))),
                  x1 = std::min(width_ - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]})))),
                  y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]})))),
                  y1 = std::min(height_ - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double a = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                const double b = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                const double c = 1 - a - b;
                if (a < 0 || b < 0 || c < 0) continue;
                const float z = float(a * sz[0] + b * sz[1] + c * sz[2]);
                const size_t at = size_t(y) * size_t(width_) + size_t(x);
                if (z >= depth_[at]) continue;
                depth_[at] = z;
                marks_[at] = uint16_t(mark);
            }
    }
    int Count(int mark) const { return int(std::count(marks_.begin(), marks_.end(), uint16_t(mark))); }
    // The middle of the pixels that show `mark`.
    Point Middle(int mark) const
    {
        double x = 0, y = 0;
        int n = 0;
        for (int row = 0; row < height_; ++row)
            for (int col = 0; col < width_; ++col)
                if (marks_[size_t(row) * size_t(width_) + size_t(col)] == mark) x += col, y += row, ++n;
        return n ? Point{x / n, y / n} : Point{0, 0};
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int At(int x, int y) const { return marks_[size_t(y) * size_t(width_) + size_t(x)]; }

private:
    double vp_[4][4];
    int width_ = 0, height_ = 0;
    std::vector<float> depth_;
    std::vector<uint16_t> marks_;
};

// The match camera over a point, the players gathered there (the nearest it
// comes): the controller's Draw, which sets the match's projection first
// thing, with its focus there, and its drawing of
// the world (the ground under the point and what stands round it) within
// `around` of it, in a picture.
CameraPicture MatchCameraOver(CInstance* ctrl, double x, double y, double around)
{
    const Val was[3] = {MatchRunner::Read(ctrl, V::xAVG), MatchRunner::Read(ctrl, V::yAVG),
                        MatchRunner::Read(ctrl, V::player_dist)};
    const Val mode = MatchRunner::Read(ctrl, V::cam_fpsmode);
    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    MatchRunner::Write(ctrl, V::xAVG, x);
    MatchRunner::Write(ctrl, V::yAVG, y);
    MatchRunner::Write(ctrl, V::player_dist, 0);
    const std::vector<Triangle3> world = DrawnBy(ctrl);
    CameraPicture picture;
    for (const Triangle3& t : world) {
        Triangle3d k;
        for (int j = 0; j < 3; ++j) k[size_t(j)] = Of(t.c[size_t(j)]);
        const std::array<double, 6> b = Drawing::BoxOf(k);
        if (b[0] < x + around && b[3] > x - around && b[1] < y + around && b[4] > y - around) picture.Draw(k, 1);
    }
    MatchRunner::Write(ctrl, V::xAVG, was[0]);
    MatchRunner::Write(ctrl, V::yAVG, was[1]);
    MatchRunner::Write(ctrl, V::player_dist, was[2]);
    MatchRunner::Write(ctrl, V::cam_fpsmode, mode);
    return picture;
}

// The match camera over a point, the players gathered there, set as the
// controller's Draw sets it first thing (what it draws is passed over). It
// keeps its place over the point: over another point it sees the room moved
// by the difference.
void SetMatchCameraOver(CInstance* ctrl, double x, double y)
{
    const VariableId posed[] = {V::xAVG, V::yAVG, V::player_dist, V::cam_fpsmode};
    std::vector<Val> was;
    for (const VariableId v : posed) was.push_back(MatchRunner::Read(ctrl, v));
    MatchRunner::Write(ctrl, V::xAVG, x);
    MatchRunner::Write(ctrl, V::yAVG, y);
    MatchRunner::Write(ctrl, V::player_dist, 0);
    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    {
        CaughtSolids caught;
        ModelsDrawnBy(caught, ctrl);
    }
    for (size_t k = 0; k < std::size(posed); ++k) MatchRunner::Write(ctrl, posed[k], was[k]);
}

// A downed player, seen by the match camera, lies as a figure: its head on
// the ground 30 ahead of it, its shoes 30 behind, and its torso, at half
// height between them, shows over the ground. The heads that carried the
// chest sank it under the ground with the head, and the torso (the waist
// and the legs) ended 2.2 under it: a head and two shoes on the lawn.
void ExpectTheDownedFigureLiesBetweenItsHeadAndShoes(MatchRunner& runner, Ctx& c, const CameraPicture& ground,
                                                     const std::string& who)
{
    CInstance* p = runner.Player(1);
    // Lying across the camera's view (it looks north-east), aiming the way it
    // faces, the head that way and the shoes the other.
    for (const VariableId v : {V::z, V::footmove, V::sprint_timer, V::revive, V::kickback, V::sk8ing, V::hurt,
                               V::just_healed_fd, V::just_revived_fd2, V::onfire})
        Set(c, v, 0);
    Set(c, V::dead, 1);
    Set(c, V::dead_fd, 1);
    Set(c, V::body_rot, -135);
    Set(c, V::head_rot, 315);
    DrawnBy(p);
    enum Mark { Ground = 1, Head, Torso, Shoes, Other };
    CameraPicture picture = ground;
    const int32_t head = Get(c, V::head_mdl).i32(), torso = Get(c, V::torso_mdl).i32();
    const int32_t shoes[] = {Get(c, V::foot_r_mdl).i32(), Get(c, V::foot_l_mdl).i32()};
    PlaceTriangles(
        ModelDraws, [](const ModelDraw&, const VertexPNCT*) { return true; },
        [&](const ModelDraw& m, const VertexPNCT*, const Triangle3d& placed, const std::array<double, 6>&) {
            const bool shoe = std::count(std::begin(shoes), std::end(shoes), m.model) > 0;
            picture.Draw(placed, m.model == head ? Head : m.model == torso ? Torso : shoe ? Shoes : Other);
        });
    const int heads = picture.Count(Head), torsos = picture.Count(Torso), feet = picture.Count(Shoes);
    ASSERT_GT(heads, 0) << who;
    ASSERT_GT(feet, 0) << who;
    const Point h = picture.Middle(Head), s = picture.Middle(Shoes), m = picture.Middle(Torso);
    const double along = ((m.x - h.x) * (s.x - h.x) + (m.y - h.y) * (s.y - h.y)) /
                         std::max(1e-9, (s.x - h.x) * (s.x - h.x) + (s.y - h.y) * (s.y - h.y));
    EXPECT_GE(torsos, heads / 4) << who << ", downed: " << torsos << " pixels of the torso over the ground, "
                                 << heads << " of the head, " << feet << " of the shoes";
    EXPECT_TRUE(torsos > 0 && along > 0.2 && along < 0.8)
        << who << ", downed: the torso's pixels lie " << along << " of the way from the head's to the shoes'";
    Set(c, V::dead, 0);
    Set(c, V::dead_fd, 0);
}

// The ghost's flash (`scr_enemy_draw_hurt`: the ghost's model again in one
// opaque red, additive, shaking) is its head, as the ghost draws it in its
// own see-through texture under its alpha test: seen by the match camera,
// for each of the five heads the ghost takes, the flash draws no pixel the
// ghost's own drawing does not (the flash's shake pinned at its middle, and
// at the ghost's own height). The heads that carried a chest, belly, arms
// and waist, clear in the ghost's texture, flashed a red body under it.
void ExpectTheGhostFlashedAsItsHead(MatchRunner& runner, CInstance* ghost)
{
    CInstance* models = MatchRunner::Find(Obj::obj_ctrlp);
    ASSERT_NE(models, nullptr);
    const VariableId posed[] = {V::my_mdl, V::hitflash, V::hurt_fd, V::pulse_sz, V::hurt_ht};
    std::vector<Val> was;
    for (const VariableId v : posed) was.push_back(MatchRunner::Read(ghost, v));
    MatchRunner::Write(ghost, V::hitflash, 1);
    MatchRunner::Write(ghost, V::hurt_fd, 0);
    MatchRunner::Write(ghost, V::pulse_sz, 1);
    MatchRunner::Write(ghost, V::hurt_ht, 25 + 2 * 1);
    const TextureValue own = TextureOf(MatchRunner::Read(ghost, V::bg));
    const std::pair<VariableId, const char*> heads[] = {{V::mdl_head_deer, "deer"},
                                                        {V::mdl_head_duck, "duck"},
                                                        {V::mdl_head_bear, "bear"},
                                                        {V::mdl_head_ram, "ram"},
                                                        {V::mdl_head_bunny, "bunny"}};
    for (const auto& [head, name] : heads) {
        const Val model = MatchRunner::Read(models, head);
        MatchRunner::Write(ghost, V::my_mdl, model);
        CameraPicture drawing = MatchCameraOver(runner.Ctrl(), ghost->x, ghost->y, 0), flash = drawing;
        {
            const PinnedRandom shakeAtItsMiddle(0.5);
            DrawnBy(ghost);
        }
        int flashes = 0;
        for (const ModelDraw& m : ModelDraws) {
            if (m.model != model.i32()) continue;
            flashes += m.texture != own;
            EXPECT_GE(m.alphaRef, 0) << name << ": the ghost drawn without the alpha test";
            const RecordedList* list = RecordedWith(m.model, m.texture);
            ASSERT_NE(list, nullptr) << name;
            PlaceTriangles(
                std::vector<ModelDraw>{m}, [](const ModelDraw&, const VertexPNCT*) { return true; },
                [&](const ModelDraw&, const VertexPNCT* k, const Triangle3d& placed, const std::array<double, 6>&) {
                    const std::array<int, 4> texel =
                        BoundTexel(m, (k[0].u + k[1].u + k[2].u) / 3, (k[0].v + k[1].v + k[2].v) / 3);
                    if (KeptBy(m, texel)) (m.texture == own ? drawing : flash).Draw(placed, 2);
                });
        }
        EXPECT_EQ(flashes, 1) << name << ": the flash drawn once";
        int out = 0;
        for (int y = 0; y < flash.Height(); ++y)
            for (int x = 0; x < flash.Width(); ++x) out += flash.At(x, y) == 2 && drawing.At(x, y) != 2;
        EXPECT_GT(drawing.Count(2), 0) << "the " << name << " ghost shows nothing";
        EXPECT_EQ(out, 0) << "the " << name << " ghost's flash draws " << out << " of its " << flash.Count(2)
                          << " pixels outside the ghost's own " << drawing.Count(2);
    }
    for (size_t k = 0; k < std::size(posed); ++k) MatchRunner::Write(ghost, posed[k], was[k]);
}

// The school's statue is a deer head set on its stone point: seen by the
// match camera over it, nothing of the head model under its origin (where
// a head carried a body) shows out of the point's faces. The head that
// carried the chest stood its shoulders and arms 17.5 out of them.
void ExpectTheStatueAHeadOnItsPoint(MatchRunner& runner)
{
    CInstance* statue = MatchRunner::Find(Obj::obj_statue);
    ASSERT_NE(statue, nullptr);
    CameraPicture picture = MatchCameraOver(runner.Ctrl(), statue->x, statue->y, 0);
    enum Mark { Stone = 2, Head, Under };
    for (const Triangle3& t : DrawnBy(statue)) {
        if (t.model >= 0) continue;
        Triangle3d k;
        for (int j = 0; j < 3; ++j) k[size_t(j)] = Of(t.c[size_t(j)]);
        picture.Draw(k, Stone);
    }
    PlaceTriangles(
        ModelDraws, [](const ModelDraw&, const VertexPNCT*) { return true; },
        [&](const ModelDraw&, const VertexPNCT* k, const Triangle3d& placed, const std::array<double, 6>&) {
            picture.Draw(placed, ReachesUnder(k, -1e-3) ? Under : Head);
        });
    EXPECT_GT(picture.Count(Stone), 0);
    EXPECT_GT(picture.Count(Head), 0);
    EXPECT_EQ(picture.Count(Under), 0) << "the statue's head shows " << picture.Count(Under)
                                       << " pixels of what lies under it out of the point, by "
                                       << picture.Count(Head) << " of the head and " << picture.Count(Stone)
                                       << " of the stone";
}

// The heights at which the model draws `draws` drew that `wanted` takes
// cross the upright line through (x, y).
template <class Wanted>
std::vector<double> CrossingsOver(const std::vector<ModelDraw>& draws, Wanted wanted, double x, double y)
{
    std::vector<double> out;
    PlaceTriangles(
        draws, [&](const ModelDraw& m, const VertexPNCT*) { return wanted(m); },
        [&](const ModelDraw&, const VertexPNCT*, const Triangle3d& t, const std::array<double, 6>& b) {
            if (x < b[0] || x > b[3] || y < b[1] || y > b[4]) return;
            const double ax = t[0].v[0], ay = t[0].v[1];
            const double ux = t[1].v[0] - ax, uy = t[1].v[1] - ay, vx = t[2].v[0] - ax, vy = t[2].v[1] - ay;
            const double area = ux * vy - uy * vx;
            if (std::fabs(area) < 1e-9) return;
            const double u = ((x - ax) * vy - (y - ay) * vx) / area, v = (ux * (y - ay) - uy * (x - ax)) / area;
            if (u < 0 || v < 0 || u + v > 1) return;
            out.push_back(t[0].v[2] + u * (t[1].v[2] - t[0].v[2]) + v * (t[2].v[2] - t[0].v[2]));
        });
    return out;
}

// A street light hangs its cone of light under its lamp: lit, the cone's tip
// (166 over the ground, 67 out from the pole) lies within the lamp, drawn
// over and under it. Under a lamp at 144 to 155 the tip stood 11 over it.
void ExpectTheStreetLightsConesUnderTheirLamps()
{
    CInstance* models = MatchRunner::Find(Obj::obj_ctrlp);
    ASSERT_NE(models, nullptr);
    const int32_t pole = MatchRunner::Read(models, V::mdl_streetlight).i32();
    const int32_t cone = MatchRunner::Read(models, V::mdl_streetlight_cone).i32();
    for (CInstance* light : AllInstances()) {
        if (light->object->index != Obj::obj_streetlight) continue;
        const Val was[2] = {MatchRunner::Read(light, V::flicker), MatchRunner::Read(light, V::turn_on)};
        MatchRunner::Write(light, V::flicker, 1);
        MatchRunner::Write(light, V::turn_on, 1);
        DrawnBy(light);
        Corner3d tip{{0, 0, -1e30}};
        PlaceTriangles(
            ModelDraws, [&](const ModelDraw& m, const VertexPNCT*) { return m.model == cone; },
            [&](const ModelDraw&, const VertexPNCT*, const Triangle3d& t, const std::array<double, 6>&) {
                for (const Corner3d& k : t)
                    if (k.v[2] > tip.v[2]) tip = k;
            });
        ASSERT_GT(tip.v[2], 0) << Named(light) << " draws no cone";
        const std::vector<double> lamp =
            CrossingsOver(ModelDraws, [&](const ModelDraw& m) { return m.model == pole; }, tip.v[0], tip.v[1]);
        const bool under = std::any_of(lamp.begin(), lamp.end(), [&](double z) { return z < tip.v[2]; });
        const bool over = std::any_of(lamp.begin(), lamp.end(), [&](double z) { return z > tip.v[2]; });
        EXPECT_TRUE(under && over) << Named(light) << ": the cone's tip at " << tip.v[2] << " stands "
                                   << (over ? "under" : "over") << " the lamp, drawn there at "
                                   << ::testing::PrintToString(lamp);
        MatchRunner::Write(light, V::flicker, was[0]);
        MatchRunner::Write(light, V::turn_on, was[1]);
    }
}

// The log cabin's smoke rises out of its chimney: its Alarm 0 makes the
// puffs (at their middle 170 up, 13 to 21 across either way), and where they
// start the cabin's drawing reaches up to within the smallest of them,
// higher than the roof all round. The cabin had no chimney: the puffs came
// out of its ridge, 10 under their middle.
void ExpectTheCabinsSmokeRisingOutOfItsChimney()
{
    CInstance* cabin = nullptr;
    for (CInstance* i : AllInstances())
        if (i->object->index == Obj::obj_house1 && MatchRunner::Read(i, V::is_logcabin).real() == 1) cabin = i;
    ASSERT_NE(cabin, nullptr);
    Ctx c(nullptr, nullptr, "test");
    const Val pause = GetGlobal(V::game_pause);
    const int32_t alarm = cabin->GetAlarm(0);
    SetGlobal(V::game_pause, 0);
    std::set<int32_t> before;
    for (CInstance* i : AllInstances()) before.insert(i->id);
    Instance_PerformEvent(cabin, cabin, EVENT_ALARM, 0);
    std::vector<CInstance*> puffs;
    for (CInstance* i : AllInstances())
        if (!before.count(i->id) && i->object->index == Obj::obj_chimneysmoke) puffs.push_back(i);
    ASSERT_EQ(puffs.size(), 4u);
    const double x = puffs[0]->x, y = puffs[0]->y, z = MatchRunner::Read(puffs[0], V::z).real();
    for (CInstance* puff : puffs) {
        Ctx e(puff, puff, "test");
        CallBuiltin(e, KWL_BUILTIN("instance_destroy"), {});
    }
    cabin->SetAlarm(0, alarm);
    SetGlobal(V::game_pause, pause);
    DrawnBy(cabin);
    const auto top = [&](double px, double py) {
        const std::vector<double> crossings =
            CrossingsOver(ModelDraws, [](const ModelDraw&) { return true; }, px, py);
        return crossings.empty() ? -1e30 : *std::max_element(crossings.begin(), crossings.end());
    };
    const double chimney = top(x, y);
    EXPECT_TRUE(chimney <= z && chimney > z - 13)
        << Named(cabin) << ": drawn up to " << chimney << " where its smoke starts, " << z << " up";
    // All round, along the ridge too.
    for (int k = 0; k < 32; ++k) {
        const double a = 2 * 3.14159265358979 * k / 32, around = top(x + 30 * std::cos(a), y + 30 * std::sin(a));
        EXPECT_LT(around, chimney - Few) << Named(cabin) << ": drawn up to " << around << " 30 from where its smoke "
                                         << "starts, to " << chimney << " there";
    }
}

// A big rock reads as rock at every stretch its placements give it (up to
// 19 times its size along its length and 2 to 16 times its height): seen by
// the match camera over it, it shows many faces, a face being its triangles
// that lie in one plane in one colour (the light shows no shading of its
// own: only the ambient light is defined), none of them more than a tenth
// of its picture. A big rock drawn wholly under the ground shows nothing and
// is passed over. A lump of seven pieces round and seven over them, stretched
// 15 and 19 times along its length, stood as a flat board 720 and 912 long,
// one face a fifth and two fifths of its picture (and up to a fifth of the
// pictures of the others).
void ExpectTheBigRocksShowManyFaces(MatchRunner& runner)
{
    // The camera over the field's middle, and each rock moved under it.
    const double mx = ActiveRoom->width / 2.0, my = ActiveRoom->height / 2.0;
    SetMatchCameraOver(runner.Ctrl(), mx, my);
    int checked = 0;
    for (CInstance* rock : AllInstances()) {
        if (rock->object->index != Obj::obj_rock_big) continue;
        const std::vector<Triangle3> drawn = DrawnBy(rock);
        double top = -1e30;
        for (const Triangle3& t : drawn)
            for (const Corner3& k : t.c) top = std::max(top, k.z);
        if (top <= 0) continue;
        // The ground under it (the floors lie at -2 and -3), then its faces:
        // planes (unit normal to a hundredth, offset to 2) of one colour.
        CameraPicture picture(90);
        constexpr double Reach = 3000, Floor = -2;
        const Corner3d ground[4] = {{{mx - Reach, my - Reach, Floor}}, {{mx + Reach, my - Reach, Floor}},
                                    {{mx + Reach, my + Reach, Floor}}, {{mx - Reach, my + Reach, Floor}}};
        picture.Draw({ground[0], ground[1], ground[2]}, 1);
        picture.Draw({ground[0], ground[2], ground[3]}, 1);
        std::map<std::array<int64_t, 5>, int> faces;
        PlaceTriangles(
            ModelDraws, [](const ModelDraw&, const VertexPNCT*) { return true; },
            [&](const ModelDraw&, const VertexPNCT* k, const Triangle3d& placed, const std::array<double, 6>&) {
                Corner3d n = Cross3(placed[1] - placed[0], placed[2] - placed[0]);
                const double length = std::sqrt(Dot3(n, n));
                if (length < 1e-9) return;
                for (double& v : n.v) v /= length;
                const std::array<int64_t, 5> key{std::llround(n.v[0] * 100), std::llround(n.v[1] * 100),
                                                 std::llround(n.v[2] * 100), std::llround(Dot3(n, placed[0]) / 2),
                                                 int64_t(k[0].colour)};
                const auto it = faces.emplace(key, int(faces.size()) + 2).first;
                Triangle3d moved = placed;
                for (Corner3d& c : moved) c.v[0] += mx - rock->x, c.v[1] += my - rock->y;
                picture.Draw(moved, it->second);
            });
        int shown = 0, largest = 0;
        for (const auto& [key, mark] : faces) {
            const int n = picture.Count(mark);
            shown += n, largest = std::max(largest, n);
        }
        ASSERT_GT(shown, 0) << Named(rock) << " shows nothing";
        ++checked;
        EXPECT_LE(double(largest) / shown, 0.1) << Named(rock) << ": one face takes " << largest << " of the "
                                                << shown << " pixels of its picture";
    }
    EXPECT_GT(checked, 0);
}

// After a heal or a revival the glow draws the head again over the figure,
// in every view, swelled about a point 58 up round the first-person eye at 60
// (the eye within it) and with back faces culled: what shows of it is what
// lies before the eye, outside it. Looking level, standing or at either end
// of the walk's swing, after a heal or a revival, it covers no more than a
// quarter of the view for every head (the shark's wide jaw, the most of the
// others, a fifth). The dragon's snout, a block whose rear face stood out of
// the head 6 before the eye, covered 42 % standing and all of the view at the
// swing's back end. A dash is left out: it lowers the glow's head 7.5 under
// an eye that stays, so that any head shows its top from above (the bunny's
// half the view).
void ExpectTheGlowLeavesALevelViewOpen(MatchRunner& runner, Ctx& c, const std::string& who)
{
    CInstance* p = runner.Player(1);
    CInstance* ctrl = runner.Ctrl();
    const Val pitch = MatchRunner::Read(ctrl, V::cam_fps_pitch);
    for (const VariableId v : {V::z, V::dead, V::dead_fd, V::revive, V::kickback, V::sk8ing, V::sk8_flipping,
                               V::sprint_timer, V::hurt, V::onfire})
        Set(c, v, 0);
    Set(c, V::head_rot, Get(c, V::shoot_rot));
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    const int32_t head = Get(c, V::head_mdl).i32();
    for (const int glow : {1, 2})
        for (const double walk : {-FootmoveMost, 0.0, FootmoveMost}) {
            Set(c, V::footmove, walk);
            Set(c, V::just_healed_fd, 1);
            Set(c, V::just_revived_fd2, glow > 1 ? 1 : 0);
            DrawnBy(ctrl);  // its projection: the first-person camera's
            CameraPicture picture;
            DrawnBy(p);
            const Corner3d eye{{p->x, p->y, EyeHeight + EyeBob * walk}};
            PlaceTriangles(
                ModelDraws, [&](const ModelDraw& m, const VertexPNCT*) { return m.model == head; },
                [&](const ModelDraw&, const VertexPNCT*, const Triangle3d& placed, const std::array<double, 6>&) {
                    if (Dot3(Cross3(placed[1] - placed[0], placed[2] - placed[0]), eye - placed[0]) > 0)
                        picture.Draw(placed, 1);
                });
            const double share = double(picture.Count(1)) / (double(picture.Width()) * picture.Height());
            EXPECT_LE(share, 0.25) << who << ": the glow after a " << (glow > 1 ? "revival" : "heal")
                                   << " covers " << share << " of a level view, footmove " << walk;
        }
    for (const VariableId v : {V::footmove, V::just_healed_fd, V::just_revived_fd2}) Set(c, v, 0);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, pitch);
}

void ExpectPlayerOnesEyeClearOfItsOwnFigure(MatchRunner& runner)
{
    CInstance* p = runner.Player(1);
    CInstance* ctrl = runner.Ctrl();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(GetGlobalReal(V::player1isme), p->id);
    Ctx c(p, p, "test");
    const VariableId kept[] = {V::animal_choose, V::weapon,       V::z,        V::dead,           V::dead_fd,
                               V::footmove,      V::sprint_timer, V::revive,   V::kickback,       V::sk8ing,
                               V::sk8_flipping,  V::sk8_flip,     V::hurt,     V::just_healed_fd, V::just_revived_fd2,
                               V::body_rot,      V::head_rot,     V::onfire};
    std::vector<Val> was;
    for (const VariableId v : kept) was.push_back(Get(c, v));
    const Val mode = MatchRunner::Read(ctrl, V::cam_fpsmode), bounce = MatchRunner::Read(ctrl, V::pulse_bounce_sz);
    const std::vector<EyeRun> runs = EyeRunsOf(runner, true);
    const double reach = NearPlaneReach(runner);
    MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
    Set(c, V::hurt, 0);
    // The most a revival lifts a downed figure before it stands: each check
    // of a teammate in reach adds 0.27 and the step takes 0.0025 off, so
    // one teammate's fourth check leaves 0.93, and two teammates' checks,
    // each on its own alarm, leave any amount short of the 1 that stands
    // the player up.
    constexpr double ReviveMost = 1 - 1e-9;
    struct Miss {
        int poses = 0;
        double nearest = 1e30;
        std::string worst;
    };
    std::map<std::string, Miss> misses;
    struct Into {
        int poses = 0;
        double pitch = -1e30;  // the highest that sees into the figure
        std::string worst;
    };
    std::map<std::string, Into> intos;
    int checked = 0;
    const double halfView = (MatchRunner::Read(ctrl, V::fishy).real() + 85) / 2;
    // What lies over the figure while it glows or flickers: a hit's flicker
    // (`hurt` 1, its jitter at its top, 3 up and 3 aside), the glow after a
    // heal (1) and the larger one after a revival (2); a hit draws the
    // flicker alone.
    struct Overlay {
        double hurt;
        int glow;
    };
    constexpr Overlay Overlays[] = {{0, 0}, {1, 0}, {0, 1}, {0, 2}};
    const auto posed = [](const EyePose& at, double walk, double dash, double revive, const Overlay& over,
                          double recoil) {
        std::ostringstream pose;
        pose << "z " << at.z << ", dead_fd " << at.deadFd << ", sk8ing " << at.sk8ing << ", flip "
             << at.flipping * at.flip << ", footmove " << walk << ", sprint_timer " << dash << ", revive " << revive
             << ", hurt " << over.hurt << ", glow " << over.glow << ", kickback " << recoil;
        return pose.str();
    };
    // The bounce pulse at its top, where the figure and the pads ride highest.
    constexpr double Beat = 1;
    const auto check = [&](const std::string& outfit, bool holding, bool recoils) {
        CaughtSolids caught;
        const int32_t head = GetReal(c, V::head_mdl) >= 0 ? Get(c, V::head_mdl).i32() : -1;
        const int32_t torso = Get(c, V::torso_mdl).i32();
        for (const EyeRun& run : runs) {
            for (size_t k = 0; k < run.poses.size(); ++k) {
                const EyePose& at = run.poses[k];
                const std::pair<double, double> span = EyeSpanOf(run, k);
                const double low = span.first, high = span.second;
                // A player going down or down holds nothing (it drops what it
                // held), and only a downed one is revived; what it holds is
                // drawn about its upright line, without the glow's swell or
                // the flicker's jitter.
                const bool down = at.deadFd >= 1;
                if (holding && (at.deadFd > 0 || run.what == Toss)) continue;
                for (const double walk : {-FootmoveMost, FootmoveMost})
                    for (const double dash : {0.0, 30.0})
                        for (const double revive : {0.0, ReviveMost})
                            for (const Overlay& over : Overlays)
                                for (const double recoil : {0.0, 12.0}) {
                                    const bool overlaid = over.hurt > 0 || over.glow > 0;
                                    if ((revive > 0 && !down) || (recoil > 0 && !recoils) ||
                                        (overlaid && holding) || (dash > 0 && holding))
                                        continue;
                                    Set(c, V::z, at.z);
                                    Set(c, V::dead, down ? 1 : 0);
                                    Set(c, V::dead_fd, at.deadFd);
                                    Set(c, V::sk8ing, at.sk8ing);
                                    Set(c, V::sk8_flipping, at.flipping);
                                    Set(c, V::sk8_flip, at.flip);
                                    Set(c, V::footmove, walk);
                                    Set(c, V::sprint_timer, dash);
                                    Set(c, V::revive, revive);
                                    Set(c, V::kickback, recoil);
                                    Set(c, V::hurt, over.hurt);
                                    Set(c, V::just_healed_fd, over.glow > 0 ? 1 : 0);
                                    Set(c, V::just_revived_fd2, over.glow > 1 ? 1 : 0);
                                    MatchRunner::Write(ctrl, V::pulse_bounce_sz, Beat);
                                    if (over.hurt > 0) {
                                        const PinnedRandom jitterAtItsTop(1 - 1e-9);
                                        ModelsDrawnBy(caught, p);
                                    } else {
                                        ModelsDrawnBy(caught, p);
                                    }
                                    // The main pass draws the torso first; the
                                    // flicker and the glow draw it again.
                                    int32_t mainTorso = -1;
                                    for (const ModelDraw& m : ModelDraws)
                                        if (m.model == torso && mainTorso < 0) mainTorso = m.call;
                                    const Corner3d eye{{p->x, p->y, EyeOf(at) + EyeBob * walk}};
                                    const double bob = EyeBob * walk;
                                    // What the eye may see into: the openings of
                                    // all but the head, and what stands between.
                                    std::array<double, 6> sight = Drawing::BoxOf({eye, eye, eye});
                                    for (const ModelDraw& m : ModelDraws)
                                        if (m.model != head)
                                            for (const Corner3d& o : OpeningsOfModel(m)) Widen(sight, Placed(m, o));
                                    Drawing d(outfit), round(outfit);
                                    round.triangles.reserve(1024), round.boxes.reserve(1024);
                                    // A draw neither in the way of the lines of
                                    // sight nor near the eye is passed over whole.
                                    std::set<int32_t> aside;
                                    for (const ModelDraw& m : ModelDraws)
                                        if (const std::array<double, 6> b = PlacedBox(m);
                                            Drawing::Apart(b.data(), sight.data()) &&
                                            !Drawing::AskedOfAnEye(b, eye.v[0], eye.v[1], low + bob, high + bob,
                                                                   reach))
                                            aside.insert(m.call);
                                    PlaceTriangles(
                                        ModelDraws,
                                        [&](const ModelDraw& m, const VertexPNCT* k) {
                                            if (!k) return !aside.count(m.call);
                                            return m.model != head || ReachesUnder(k, UnderTheHead);
                                        },
                                        [&](const ModelDraw& m, const VertexPNCT*, const Triangle3d& placed,
                                            const std::array<double, 6>& b) {
                                            if (!Drawing::Apart(b.data(), sight.data())) d.Add(placed, b);
                                            const bool lifted = m.call == mainTorso && revive > 0;
                                            if (!lifted &&
                                                Drawing::AskedOfAnEye(b, eye.v[0], eye.v[1], low + bob, high + bob,
                                                                      reach))
                                                round.Add(placed, b);
                                        });
                                    ++checked;
                                    const double into =
                                        PitchSeeingInto(d, ModelDraws, head, eye, at.deadFd, walk, halfView);
                                    if (!std::isnan(into)) {
                                        Into& seen = intos[outfit + ": " + run.what];
                                        ++seen.poses;
                                        if (into > seen.pitch)
                                            seen.pitch = into, seen.worst = posed(at, walk, dash, revive, over, recoil);
                                    }
                                    const double nearest = round.Nearest(p->x, p->y, low + bob, high + bob, reach);
                                    if (nearest >= reach && !round.Within({{p->x, p->y, low + bob}})) continue;
                                    Miss& miss = misses[outfit + ": " + run.what];
                                    ++miss.poses;
                                    if (nearest < miss.nearest) {
                                        miss.nearest = nearest;
                                        miss.worst = posed(at, walk, dash, revive, over, recoil);
                                    }
                                }
            }
        }
    };
    // Player 1 of these matches is a bot, which the script dresses as the
    // TV character whatever it is asked for: it is dressed as a person is.
    // The script marks each character it dresses as taken in the match.
    const Val bot = Get(c, V::ai_on);
    std::vector<Val> taken;
    for (int32_t character = 1; character <= 10; ++character)
        taken.push_back(MatchRunner::Read(ctrl, V::animal_taken, character));
    const auto dress = [&](const Val& character) {
        Set(c, V::ai_on, 0);
        Set(c, V::animal_choose, character);
        CallScript(c, Scr::scr_player_assign_models, {});
        Set(c, V::ai_on, bot);
    };
    const CameraPicture ground = MatchCameraOver(ctrl, p->x, p->y, 150);
    std::set<double> torsos;
    for (int32_t character = 1; character <= 10; ++character) {
        dress(character);
        torsos.insert(GetReal(c, V::torso_mdl));
        Set(c, V::weapon, 0);
        check("character " + std::to_string(character), false, false);
        // Seen by the match camera, standing, the head meets the torso: its
        // neck reaches down past the shoulders, which stand lower than they
        // did to keep the downed eye clear (between them showed the sky).
        for (const VariableId v : {V::z, V::dead, V::dead_fd, V::footmove, V::sprint_timer, V::revive, V::kickback,
                                   V::sk8ing, V::just_healed_fd, V::just_revived_fd2})
            Set(c, v, 0);
        MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
        double headLow = 1e30, torsoHigh = -1e30;
        for (const Triangle3& t : DrawnBy(p))
            for (const Corner3& k : t.c) {
                if (t.model == Get(c, V::head_mdl).i32()) headLow = std::min(headLow, k.z);
                if (t.model == Get(c, V::torso_mdl).i32()) torsoHigh = std::max(torsoHigh, k.z);
            }
        ExpectTheDownedFigureLiesBetweenItsHeadAndShoes(runner, c, ground, "character " + std::to_string(character));
        MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
        ExpectTheGlowLeavesALevelViewOpen(runner, c, "character " + std::to_string(character));
        EXPECT_LT(headLow, torsoHigh) << "character " << character << ": the head from " << headLow
                                      << " up, the torso up to " << torsoHigh;
    }
    EXPECT_EQ(torsos.size(), 10u) << "the characters' own torsos";
    for (int32_t weapon = 1; weapon <= 41; ++weapon) {
        Set(c, V::weapon, weapon);
        check("weapon " + std::to_string(weapon), true,
              std::count(std::begin(RecoilOverTheEyes), std::end(RecoilOverTheEyes), weapon) == 0);
    }
    EXPECT_GT(checked, 0);
    for (const auto& [what, seen] : intos)
        ADD_FAILURE() << what << ": the eye sees into its own figure in " << seen.poses << " poses, from a pitch of "
                      << seen.pitch << " down, at " << seen.worst;
    for (const auto& [what, miss] : misses)
        ADD_FAILURE() << what << ": the eye within or near its own figure in " << miss.poses
                      << " poses, the nearest " << miss.nearest << " (the near plane reaches " << reach << ") at "
                      << miss.worst;
    for (size_t k = 0; k < std::size(kept); ++k) Set(c, kept[k], was[k]);
    dress(Get(c, V::animal_choose));
    for (int32_t character = 1; character <= 10; ++character)
        MatchRunner::Write(ctrl, V::animal_taken, taken[size_t(character - 1)], character);
    MatchRunner::Write(ctrl, V::cam_fpsmode, mode);
    MatchRunner::Write(ctrl, V::pulse_bounce_sz, bounce);
}

// An instance of `kind` made in the open field of the void, as it stands
// once it has come: the stomping foot is solid once it has landed, 80
// unpaused steps after it came (a choice screen the match opens meanwhile is
// put away). Its id.
int32_t MakeInTheOpen(MatchRunner& runner, int32_t kind)
{
    Ctx c(nullptr, nullptr, "test");
    const int32_t made = CallBuiltin(c, KWL_BUILTIN("instance_create"), {1280, 1280, kind}).i32();
    for (int32_t step = 0; kind == Obj::obj_footstomp && step < 120; ++step) {
        CInstance* foot = InstanceId_Lookup(made);
        if (!foot || !BodyOf(foot).empty()) break;
        for (int32_t screen : {Obj::obj_upgrade_screen, Obj::obj_dream_screen})
            for (With w(c, screen); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        SetGlobal(V::game_pause, 0);
        runner.Step();
    }
    return made;
}

TEST(Figures, WhatAPlayerMeetsIsDrawnAndWhatIsDrawnStopsIt)
{
    for (int32_t map : {1, 2, 3, 4}) {
        SCOPED_TRACE("map " + std::to_string(map));
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartMatch(runner, map));
        MatchRunner::Write(runner.Ctrl(), V::pulse_bounce_sz, 0);
        ExpectFiguresOfTheRoom();
        ExpectTheStreetLightsConesUnderTheirLamps();
        if (map == 1 || map == 2) ExpectTheBigRocksShowManyFaces(runner);
        ExpectEyesClearOfTheFigures(runner);
        if (map == 1) ExpectPlayerOnesEyeClearOfItsOwnFigure(runner);
        if (map == 2) ExpectTheCabinsSmokeRisingOutOfItsChimney();
        if (map == 3) ExpectTheStatueAHeadOnItsPoint(runner);
        if (map != 4) continue;
        {
            // The ghost has no body a player meets (a sensor), but draws a head.
            CInstance* ghost = InstanceId_Lookup(MakeInTheOpen(runner, Obj::obj_enemy_ghost));
            ASSERT_NE(ghost, nullptr);
            for (VariableId v : {V::hitflash, V::frozen}) MatchRunner::Write(ghost, v, 0);
            for (VariableId v : {V::dead_fd, V::born_fd}) MatchRunner::Write(ghost, v, 1);
            ExpectTheGhostFlashedAsItsHead(runner, ghost);
            Ctx e(ghost, ghost, "test");
            CallBuiltin(e, KWL_BUILTIN("instance_destroy"), {});
            runner.Step();
        }
        for (int32_t kind : Enemies) {
            SCOPED_TRACE(Object_GetName(kind));
            std::set<int32_t> before;
            for (CInstance* i : AllInstances()) before.insert(i->id);
            const int32_t made = MakeInTheOpen(runner, kind);
            // The enemy and what it makes with it (the worm's tail), fully
            // there and standing still.
            int checked = 0;
            for (CInstance* i : AllInstances()) {
                if (before.count(i->id) || !(i->id == made || i->object->IsDescendantOf(Obj::obj_enemy))) continue;
                for (VariableId v : {V::footmove, V::lunge, V::hitflash, V::frozen, V::stomping})
                    MatchRunner::Write(i, v, 0);
                for (VariableId v : {V::dead_fd, V::born_fd}) MatchRunner::Write(i, v, 1);
                const Body body = BodyOf(i);
                const std::vector<Triangle3> drawn = DrawnBy(i);
                if (body.empty() || drawn.empty()) continue;
                ++checked;
                ExpectDrawnAsItsBody(Named(i), drawn, body, AllowanceFor(i));
            }
            EXPECT_GT(checked, 0);
            for (CInstance* i : AllInstances()) {
                if (before.count(i->id)) continue;
                Ctx e(i, i, "test");
                CallBuiltin(e, KWL_BUILTIN("instance_destroy"), {});
            }
            runner.Step();
        }
    }
}

// A slack of a tenth of a big body's span would be tens of units: the
// figures below missed their bodies by 13 to 15 where a player meets them,
// within such a tenth. Each is checked as drawn over its body in the room it
// stands in (or, the stomping foot, made alone in the void's open field and
// landed).
TEST(Figures, BigFiguresMeetTheirBodiesWithinAFewUnits)
{
    const struct {
        int32_t map, object, id;  // id 0: made alone
        const char* what;
    } rows[] = {
        {4, Obj::obj_footstomp, 0, "the stomping foot: its toes reach 0.06 of its length past its 220 x 110 box"},
        {1, Obj::obj_rock_big, 100380, "a suburb's big rock at the west edge, placed 8 x 5 at 270"},
        {1, Obj::obj_rock_big, 100381, "a suburb's big rock at the west edge, placed 8 x 5 at 260"},
        {2, Obj::obj_rock_big, 100558, "a camp's big rock at the east edge"},
    };
    // Rows of one map in a row share its match: they only read its figures.
    int32_t map = 0;
    std::unique_ptr<MatchRunner> runner;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.map != map) {
            runner.reset();
            runner = std::make_unique<MatchRunner>(KW_GAME_DATA);
            ASSERT_TRUE(StartMatch(*runner, row.map));
            map = row.map;
        }
        CInstance* figure = InstanceId_Lookup(row.id ? row.id : MakeInTheOpen(*runner, row.object));
        ASSERT_NE(figure, nullptr);
        ASSERT_EQ(figure->object->index, row.object);
        ExpectDrawnAsItsBody(Named(figure), DrawnBy(figure), BodyOf(figure));
    }
}

// A figure that has no body is walked through: where players walk (in the
// field) it is drawn no higher than what a foot steps over, or not at all.
TEST(Figures, FiguresWithoutABodyStandOutOfPlayersWay)
{
    constexpr double Step = 12;  // a sleeping bag, a sandbox's rim
    const struct {
        int32_t map;
        std::vector<int32_t> ids;
        const char* what;
    } rooms[] = {
        {1, {100362, 100363, 100364, 100365, 100369}, "the suburb's five rocks without a body (40 high)"},
        {2, {100472, 100473, 100477}, "the camp's two cars without a body (170 x 85 x 57) and its rock without one"},
        {3, {100670, 100671, 100672, 100673}, "the schoolyard's four rocks without a body"},
    };
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.what);
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartMatch(runner, room.map));
        for (const int32_t id : room.ids) {
            CInstance* figure = InstanceId_Lookup(id);
            ASSERT_NE(figure, nullptr) << id;
            EXPECT_TRUE(BodyOf(figure).empty()) << Named(figure);
            double top = 0;
            for (const Triangle3& t : DrawnBy(figure))
                for (const Corner3& k : t.c)
                    if (InTheField(Point{k.x, k.y})) top = std::max(top, std::min(k.z, Shoulders));
            EXPECT_LE(top, Step) << Named(figure) << " is drawn up to " << top << " where players walk";
        }
    }
}

// The stop sign reads as a sign from the match camera, which looks north-east
// (the turn 45 of its view): its face, above a player's shoulders, spreads
// across the camera's view, not along it.
TEST(Figures, TheStopSignFacesTheMatchCamera)
{
    MatchRunner runner(KW_GAME_DATA);
    ASSERT_TRUE(StartMatch(runner, 1));
    CInstance* sign = MatchRunner::Find(Obj::obj_stopsign);
    ASSERT_NE(sign, nullptr);
    double across[2] = {1e30, -1e30}, along[2] = {1e30, -1e30};
    for (const Triangle3& t : DrawnBy(sign))
        for (const Corner3& k : t.c) {
            if (k.z <= Shoulders) continue;
            const double a = (k.x + k.y) / std::sqrt(2.0), b = (k.x - k.y) / std::sqrt(2.0);
            across[0] = std::min(across[0], a), across[1] = std::max(across[1], a);
            along[0] = std::min(along[0], b), along[1] = std::max(along[1], b);
        }
    EXPECT_GE(across[1] - across[0], along[1] - along[0]) << Named(sign) << " shows its edge to the camera";
}

// Where an invisible wall stops a player, something is drawn: its sides in
// the field, where they are not within another wall, lie a few units from
// what the room draws there between the ground and a player's shoulders
// (the world drawing's scenery, the props, the fences). A wall standing short
// of what is drawn stops players in front of nothing.
TEST(Figures, InvisibleWallsStandWhereSomethingIsDrawn)
{
    const struct {
        int32_t map;
        int walls;  // the room's invisible walls
    } rooms[] = {{1, 5}, {2, 6}, {3, 4}, {4, 0}};
    for (const auto& row : rooms) {
        SCOPED_TRACE("map " + std::to_string(row.map));
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartMatch(runner, row.map));
        std::vector<std::pair<CInstance*, Body>> walls;
        for (CInstance* i : AllInstances())
            if (i->object->IsDescendantOf(Obj::obj_wall)) walls.emplace_back(i, BodyOf(i));
        // What is drawn is searched for within Reach of the invisible walls'
        // sides: only what lies that near their boxes is taken (the room's
        // whole drawing, two units apart, is millions of points).
        constexpr double Reach = 40;
        std::vector<std::array<double, 4>> near;  // low x, low y, high x, high y
        for (const auto& [wall, body] : walls) {
            if (wall->object->index != Obj::obj_wall_generic) continue;
            std::array<double, 4> box{1e30, 1e30, -1e30, -1e30};
            for (const Shape& shape : body)
                for (const Point& p : shape.Outline())
                    box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
            near.push_back({box[0] - Reach - 1, box[1] - Reach - 1, box[2] + Reach + 1, box[3] + Reach + 1});
        }
        const auto meets = [&](double x0, double y0, double x1, double y1) {
            return std::any_of(near.begin(), near.end(), [&](const std::array<double, 4>& b) {
                return x0 <= b[2] && x1 >= b[0] && y0 <= b[3] && y1 >= b[1];
            });
        };
        std::vector<Sample> drawn;
        for (CInstance* i : AllInstances()) {
            std::vector<Triangle3> nearby;
            for (const Triangle3& t : DrawnBy(i)) {
                const auto& k = t.c;
                if (meets(std::min({k[0].x, k[1].x, k[2].x}), std::min({k[0].y, k[1].y, k[2].y}),
                          std::max({k[0].x, k[1].x, k[2].x}), std::max({k[0].y, k[1].y, k[2].y})))
                    nearby.push_back(t);
            }
            for (const Sample& sample : LegHigh(nearby))
                if (meets(sample.p.x, sample.p.y, sample.p.x, sample.p.y)) drawn.push_back(sample);
        }
        const Cells cells(drawn);
        int invisible = 0;
        for (const auto& [wall, body] : walls) {
            if (wall->object->index != Obj::obj_wall_generic) continue;
            ++invisible;
            SCOPED_TRACE(Named(wall));
            Point worst{};
            double most = 0;
            for (const Shape& s : body)
                for (const Point& p : s.Outline()) {
                    // Within another wall or against its side (walls laid side by side).
                    // clang lets a lambda capture no structured binding: the wall by name.
                    const bool within = std::any_of(walls.begin(), walls.end(), [&, self = wall](const auto& other) {
                        return other.first != self && OutsideOf(other.second, p) < 0.5;
                    });
                    if (within || !InTheField(p)) continue;
                    if (const double d = cells.Nearest(p, Reach); d > most) most = d, worst = p;
                }
            EXPECT_LE(most, Few + Spacing) << "stops players " << most << " short of what is drawn at (" << worst.x
                                           << "," << worst.y << ")";
        }
        EXPECT_EQ(invisible, row.walls);
    }
}

// What the world drawing lays down that a figure can stand on: every part of
// it that is not upright (the grounds where their pictures pass the alpha
// test, the water, the valley, the stream and the river, the scenery's
// models), by cells of 64 units.
class Surfaces {
public:
    explicit Surfaces(std::vector<Triangle3> triangles) : triangles_(std::move(triangles))
    {
        for (size_t n = 0; n < triangles_.size(); ++n) {
            const auto& k = triangles_[n].c;
            // Its box, wider than the slack the searches below give a point
            // past its edges (a millionth of the triangle, three times over):
            // a point outside it is outside the triangle, without a division.
            const double lowX = std::min({k[0].x, k[1].x, k[2].x}), highX = std::max({k[0].x, k[1].x, k[2].x});
            const double lowY = std::min({k[0].y, k[1].y, k[2].y}), highY = std::max({k[0].y, k[1].y, k[2].y});
            const double pad = 1e-5 * std::max(highX - lowX, highY - lowY) + 1e-9;
            boxes_.push_back({lowX - pad, lowY - pad, highX + pad, highY + pad});
            if (std::fabs(Cross(k[0], k[1], k[2])) < 1e-6) continue;  // upright
            // A point on a cell's edge, a rounding off it, finds the triangle from either side.
            constexpr double Edge = 1e-6;
            const int64_t x0 = Cell(std::min({k[0].x, k[1].x, k[2].x}) - Edge);
            const int64_t x1 = Cell(std::max({k[0].x, k[1].x, k[2].x}) + Edge);
            const int64_t y0 = Cell(std::min({k[0].y, k[1].y, k[2].y}) - Edge);
            const int64_t y1 = Cell(std::max({k[0].y, k[1].y, k[2].y}) + Edge);
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) cells_[Key(x, y)].push_back(n);
        }
    }
    // The height of the highest surface drawn at p no higher than `top`, or
    // -1e30 where nothing is drawn there.
    double Under(Point p, double top) const
    {
        double best = -1e30;
        const std::vector<size_t>* cell = At(p);
        if (!cell) return best;
        const Corner3 at{p.x, p.y, 0};
        for (const size_t n : *cell) {
            if (!boxes_[n].Holds(p)) continue;
            const Triangle3& t = triangles_[n];
            const auto& k = t.c;
            const double whole = Cross(k[0], k[1], k[2]);
            const double a = Cross(at, k[1], k[2]) / whole, b = Cross(k[0], at, k[2]) / whole, c = 1 - a - b;
            if (a < -1e-9 || b < -1e-9 || c < -1e-9) continue;
            const double z = a * k[0].z + b * k[1].z + c * k[2].z;
            if (z <= top && z > best && t.tested.DrawnAt(p)) best = z;
        }
        return best;
    }
    // The height of the lowest surface drawn at p, or 1e30 where nothing is.
    double Lowest(Point p) const
    {
        double best = 1e30;
        const std::vector<size_t>* cell = At(p);
        if (!cell) return best;
        const Corner3 at{p.x, p.y, 0};
        for (const size_t n : *cell) {
            if (!boxes_[n].Holds(p)) continue;
            const auto& k = triangles_[n].c;
            const double whole = Cross(k[0], k[1], k[2]);
            const double a = Cross(at, k[1], k[2]) / whole, b = Cross(k[0], at, k[2]) / whole, c = 1 - a - b;
            if (a < -1e-6 || b < -1e-6 || c < -1e-6) continue;
            best = std::min(best, a * k[0].z + b * k[1].z + c * k[2].z);
        }
        return best;
    }

private:
    static double Cross(const Corner3& a, const Corner3& b, const Corner3& c)
    {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    }
    static constexpr double Size = 64;
    static int64_t Cell(double v) { return int64_t(std::floor(v / Size)); }
    static int64_t Key(int64_t x, int64_t y) { return x * 1000003 + y; }
    // The triangles of p's cell, or null; the cell asked last is kept (the
    // points of a drawing come a row of a triangle at a time).
    const std::vector<size_t>* At(Point p) const
    {
        const int64_t key = Key(Cell(p.x), Cell(p.y));
        if (key != lastKey_) {
            const auto it = cells_.find(key);
            lastKey_ = key;
            last_ = it == cells_.end() ? nullptr : &it->second;
        }
        return last_;
    }
    struct Box {
        double x0, y0, x1, y1;
        bool Holds(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    };
    std::vector<Triangle3> triangles_;
    std::vector<Box> boxes_;
    std::unordered_map<int64_t, std::vector<size_t>> cells_;
    mutable int64_t lastKey_ = std::numeric_limits<int64_t>::min();
    mutable const std::vector<size_t>* last_ = nullptr;
};

// The outer grounds' height in the three maps with scenery: what lies
// below it is seen only through the ground's clear texels.
constexpr double GroundHeight = -3;

// How a drawing's foot stands on what is drawn beneath it. The foot is the
// drawing from its lowest point up to a few units above it, or above the
// ground where it reaches into the ground. Under each of its points the
// drawing's own bottom there (its lowest surface over the point) lies `gap`
// above the highest surface drawn beneath the drawing's top (what it stands
// in counts as what it stands on).
struct Foot {
    int samples = 0, over = 0, overNothing = 0;  // over: more than a few units above what is beneath
    double most = -1e30, low = 1e30;
    Point worst{};
};
Foot FootOf(const std::vector<Triangle3>& drawn, const Surfaces& beneath, bool beyondTheField)
{
    Foot foot;
    double high = -1e30;
    for (const Triangle3& t : drawn)
        for (const Corner3& k : t.c) foot.low = std::min(foot.low, k.z), high = std::max(high, k.z);
    if (drawn.empty()) return foot;
    const Surfaces itself(drawn);
    EachBetween(drawn, foot.low - 1e-3, std::max(foot.low, GroundHeight) + Few, [&](const Sample& s) {
        if (beyondTheField && InTheField(s.p)) return;
        const double under = beneath.Under(s.p, high);
        const double gap = std::min(s.z, itself.Lowest(s.p)) - under;
        ++foot.samples, foot.over += gap > Few, foot.overNothing += under == -1e30;
        if (gap > foot.most) foot.most = gap, foot.worst = s.p;
    });
    return foot;
}

std::ostream& operator<<(std::ostream& out, const Foot& f)
{
    return out << f.samples << " points of its foot (from " << f.low << "), " << f.over << " more than " << Few
               << " above what is drawn beneath them (" << f.overNothing << " over nothing), the most " << f.most
               << " at (" << f.worst.x << "," << f.worst.y << ")";
}

// Beyond the field the world drawing lays its ground, and beneath it, where
// the ground's picture is clear, the suburb's water, the camp's valley, slope
// and stream: a figure placed there stands on what is drawn beneath it. Its
// foot (its drawing from its lowest point up a few units) lies nowhere more
// than a few units above the highest surface drawn under it (no higher than
// the figure's top): nothing of it hangs in the air over a drop, a shore or
// the valley.
TEST(Figures, FiguresBeyondTheFieldStandOnWhatIsDrawnBeneathThem)
{
    const struct {
        int32_t map;
        int figures;  // placed figures whose foot reaches beyond the field
    } rooms[] = {{1, 40}, {2, 37}, {3, 69}, {4, 0}};
    // A stated placement whose stated body reaches past the cliff edge: its
    // drawing follows the body there (the figure rows hold it to the body),
    // and beyond the edge it reaches no lower than the field's floor (-2):
    // nothing of it hangs below the edge over the drop.
    const struct {
        int32_t id;
        const char* why;
    } overhanging[] = {
        {100488, "the camp's rock stated at (1108, 2542), 3 x 4 turned -35, 18 short of the cliff edge above the "
                 "waterfall: its stated body reaches some 17 past the edge"},
        {100542, "the camp's rock stated at (1030, 2526), 3 x 4 turned 35, 34 short of the cliff edge above the "
                 "waterfall: its stated body reaches a few units past the edge"},
    };
    // Rocks whose bodies reach over the stream's mouth, falling away under
    // them: wherever they lie over it, not only at their lowest point, their
    // bottom reaches down to the stream (the rock model is one for every
    // rock, its foot deep on one side and shallow on the other).
    const int32_t inTheStream[] = {100441, 100515};
    int inTheStreamSeen = 0;
    for (const auto& row : rooms) {
        SCOPED_TRACE("map " + std::to_string(row.map));
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartMatch(runner, row.map));
        CInstance* ctrl = runner.Ctrl();
        const Surfaces beneath(DrawnBy(ctrl));
        int figures = 0;
        for (CInstance* i : AllInstances()) {
            if (i == ctrl) continue;
            const std::vector<Triangle3> drawn = DrawnBy(i);
            double low = 1e30, high = -1e30;
            for (const Triangle3& t : drawn)
                for (const Corner3& k : t.c) low = std::min(low, k.z), high = std::max(high, k.z);
            Point worst{};
            double most = -1e30;
            for (const Sample& s : Between(drawn, low - 1e-3, low + Few)) {
                if (InTheField(s.p)) continue;
                if (const double gap = low - beneath.Under(s.p, high); gap > most) most = gap, worst = s.p;
            }
            const bool stated = std::any_of(std::begin(overhanging), std::end(overhanging),
                                            [&](const auto& o) { return o.id == i->id; });
            if (stated) {
                double lowest = 1e30;
                for (const Sample& s : Between(drawn, -1e30, 1e30))
                    if (!InTheField(s.p)) lowest = std::min(lowest, s.z);
                EXPECT_GE(lowest, -2 - 1e-3) << Named(i) << " hangs down beyond the cliff edge";
            }
            if (std::count(std::begin(inTheStream), std::end(inTheStream), i->id)) {
                ++inTheStreamSeen;
                const Foot foot = FootOf(drawn, beneath, true);
                EXPECT_LE(foot.most, Few) << Named(i) << ": " << foot;
            }
            if (most == -1e30) continue;
            ++figures;
            if (stated) continue;
            EXPECT_LE(most, Few) << Named(i) << ": its foot, at " << low << ", stands " << most
                                 << " above what is drawn beneath it at (" << worst.x << "," << worst.y << ")";
        }
        EXPECT_EQ(figures, row.figures);
    }
    EXPECT_EQ(inTheStreamSeen, int(std::size(inTheStream)));
}

// A level face of a figure that shows (nothing of its own drawing above it)
// lies clear of the ground's height beneath it: at the same height the two
// fight over the depth, and the frame shows grey and green streaks along the
// figure's foot that flicker as the camera moves. Where the nearest camera
// looks, some 1450 away, the depth (24 bits from the near plane at 1) steps
// an eighth of a unit: a tenth over a level ground is taken as a fight. The
// one rock model is drawn at four heights (its vertical scale follows its
// width), each row a rock of one width on the ground it stands on.
TEST(Figures, FiguresShowNoLevelFaceAtTheGroundsHeight)
{
    constexpr double Fight = 0.1;
    constexpr Point Around[] = {{0.5, 0}, {-0.5, 0}, {0, 0.5}, {0, -0.5}};
    const struct {
        int32_t map, id;
        const char* what;
    } rows[] = {
        {1, 100358, "a suburb's rock 1 across on the field's floor"},
        {3, 100670, "a schoolyard's rock 1 across without a body, on the outer ground west of the field"},
        {3, 100659, "a schoolyard's rock 2 across on the field's floor"},
        {2, 100548, "a camp's rock 3 across on the field's floor (the rock's foot topped at its height)"},
        {2, 100441, "the camp's rock 3 across at the stream's mouth"},
        {2, 100458, "a camp's rock 4 across on the field's floor"},
    };
    int32_t map = 0;
    std::unique_ptr<MatchRunner> runner;
    std::unique_ptr<Surfaces> beneath;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.map != map) {
            beneath.reset();
            runner.reset();
            runner = std::make_unique<MatchRunner>(KW_GAME_DATA);
            ASSERT_TRUE(StartMatch(*runner, row.map));
            beneath = std::make_unique<Surfaces>(DrawnBy(runner->Ctrl()));
            map = row.map;
        }
        CInstance* figure = InstanceId_Lookup(row.id);
        ASSERT_NE(figure, nullptr);
        const std::vector<Triangle3> drawn = DrawnBy(figure);
        const Surfaces itself(drawn);
        std::vector<Triangle3> level;
        for (const Triangle3& t : drawn)
            if (std::fabs(t.c[0].z - t.c[1].z) < 1e-6 && std::fabs(t.c[0].z - t.c[2].z) < 1e-6) level.push_back(t);
        int shown = 0, fights = 0;
        double nearest = 1e30;
        Point worst{};
        for (const Sample& s : Between(level, -1e30, 1e30)) {
            if (itself.Under(s.p, 1e30) > s.z + 1e-3) continue;  // under its own drawing
            ++shown;
            const double ground = beneath->Under(s.p, s.z + 1);
            if (ground == -1e30) continue;
            // A sloping ground (the stream) only crosses the face, along a line.
            const bool levelGround = std::all_of(std::begin(Around), std::end(Around), [&](const Point& d) {
                return std::fabs(beneath->Under({s.p.x + d.x, s.p.y + d.y}, s.z + 1) - ground) < 1e-3;
            });
            if (!levelGround) continue;
            const double apart = std::fabs(s.z - ground);
            fights += apart < Fight;
            if (apart < nearest) nearest = apart, worst = s.p;
        }
        EXPECT_GT(shown, 0) << Named(figure);
        EXPECT_EQ(fights, 0) << Named(figure) << ": level faces within " << Fight << " of the ground beneath them, the "
                             << "nearest " << nearest << " at (" << worst.x << "," << worst.y << ")";
    }
}

// The world drawing's own scenery, each model where the drawing places it,
// stands on what the drawing lays beneath it: the grounds at their height
// where their pictures pass the alpha test, and where they are clear the
// suburb's water, the camp's valley, slope and stream (the models drawn
// there left out). Its foot lies nowhere more than a few units above what
// is drawn beneath it: nothing of it hangs over a drop, a shore or the
// valley, or over the black beyond the ground's reach. A bridge spans the
// water: its deck lies over what is drawn beneath it everywhere and rests on
// the ground at its shore end.
TEST(Figures, TheWorldsSceneryStandsOnWhatIsDrawnBeneathIt)
{
    constexpr double W = 2560, H = 2560;
    const struct {
        int32_t map;
        VariableId model;
        double x, y;
        bool spans;
        const char* what;
    } rows[] = {
        {1, V::mdl_mountains, 0, 0, false, "the suburb's mountains west of the room"},
        {1, V::mdl_mountains, 0, 1400, false, "the suburb's mountains west of the room, to the south"},
        {1, V::mdl_beach, 0, H, false, "the beach at the south-west corner, into the water"},
        {1, V::mdl_bridge, 846, H, true, "the bridge over the south edge"},
        {1, V::mdl_bridge45, W - 360, H - 357, true, "the bridge beyond the south-east corner"},
        {2, V::mdl_mountains, 0, 0, false, "the camp's mountains west of the room"},
        {2, V::mdl_mountains_m, W, 500, false, "the camp's mountains east of the room"},
        {2, V::mdl_mountains_m, W, 1900, false, "the camp's mountains east of the room, to the south"},
        {2, V::mdl_forestedge1, 0, H, false, "the forest's edge at the south-west corner, and the stream's banks"},
        {3, V::mdl_mountains3, -400, -200, false, "the school's mountains north-west of the room"},
        {3, V::mdl_schoolfacade1, W, 0, false, "the school front east of the room"},
        {3, V::mdl_schoolfacade1, W, 700, false, "the school front east of the room, to the south"},
        {3, V::mdl_schoolfacade3, 2304, 0, false, "the school front north of the room, east"},
        {3, V::mdl_schoolfacade2, 1624, 0, false, "the school front north of the room, with the yard wall"},
    };
    size_t row = 0;
    for (int32_t map : {1, 2, 3}) {
        SCOPED_TRACE("map " + std::to_string(map));
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(StartMatch(runner, map));
        ASSERT_EQ(ActiveRoom->width, W);
        ASSERT_EQ(ActiveRoom->height, H);
        CInstance* ctrlp = MatchRunner::Find(Obj::obj_ctrlp);
        ASSERT_NE(ctrlp, nullptr);
        const std::vector<Triangle3> drawn = DrawnBy(runner.Ctrl());
        const std::vector<ModelDraw> models = ModelDraws;
        std::vector<Triangle3> shapes;  // the grounds, the water, the valley, the stream and the river
        for (const Triangle3& t : drawn)
            if (t.model < 0) shapes.push_back(t);
        const Surfaces beneath(shapes);
        for (const ModelDraw& m : models) {
            ASSERT_LT(row, std::size(rows)) << "a model drawn at (" << m.x << "," << m.y << ") that no row holds";
            const auto& r = rows[row++];
            SCOPED_TRACE(r.what);
            ASSERT_EQ(r.map, map) << "a model drawn at (" << m.x << "," << m.y << ") that no row holds";
            EXPECT_EQ(m.model, MatchRunner::Read(ctrlp, r.model).i32());
            EXPECT_EQ(m.x, r.x);
            EXPECT_EQ(m.y, r.y);
            EXPECT_EQ(m.z, 0);
            std::vector<Triangle3> own;
            for (const Triangle3& t : drawn)
                if (t.call == m.call) own.push_back(t);
            const Foot foot = FootOf(own, beneath, false);
            ASSERT_GT(foot.samples, 0);
            if (r.spans) {
                EXPECT_EQ(foot.overNothing, 0) << foot;
                EXPECT_LT(foot.over, foot.samples) << "nothing of its deck rests on the ground: " << foot;
            } else {
                EXPECT_LE(foot.most, Few) << foot;
            }
        }
    }
    EXPECT_EQ(row, std::size(rows)) << "rows whose models are not drawn";
}

}  // namespace
