// The placed figures of the play rooms as a player sees them: each drawn by
// its own Draw event with the models of the build, at the start of a match.
// No two show faces that lie in one plane over each other (they fight over
// the depth and flicker as the camera moves); no two stand inside each
// other where a player's legs go; and fence panels meet at their ends where
// two rows turn a corner, no panel running on past the other row's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"
#include "tests/support/caught_solids.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// A player's legs and body: above what a foot stands on (the floors lie at
// -2 and -3, shadows at 1) and up to its shoulders.
constexpr double Ground = 1, Shoulders = 48;

struct Corner3 {
    double x, y, z;
};
using Triangle3 = std::array<Corner3, 3>;

// The triangles a solid drew, in the room.
void TakeTriangles(const SolidDraw& d, std::vector<Triangle3>* drawn)
{
    if (!d.triangles) return;
    const auto place = [&](const VertexPNCT& v) {
        const auto p = PlacedInRoom(v, d.at);
        return Corner3{p[0], p[1], p[2]};
    };
    const RecordedList& list = *d.triangles;
    for (int32_t i = 0; i + 3 <= list.count; i += 3)
        drawn->push_back({place(list.vertices[i]), place(list.vertices[i + 1]), place(list.vertices[i + 2])});
}

// One placed figure as its Draw event draws it.
struct Figure {
    std::string object;
    int32_t id;
    double x, y, angle;
    std::vector<Triangle3> drawn;
    double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
};

std::string Named(const Figure& f)
{
    std::ostringstream out;
    out << f.object << " " << f.id << " at (" << f.x << "," << f.y << ")";
    return out.str();
}

// The placed instances of the match's room that draw something, drawn by
// their own Draw events (the match controller draws the world, not a figure).
std::vector<Figure> PlacedFigures()
{
    CaughtSolids caught;
    std::vector<Figure> figures;
    const PlacedInstanceBlock* placed = ActiveRoom->placedInstances;
    for (int32_t k = 0; placed && k < placed->count; ++k) {
        CInstance* i = InstanceId_Lookup(placed->records[k]->id);
        if (!i || i->object->index == Obj::obj_ctrl) continue;
        Figure f{i->object->name, i->id, i->x, i->y, i->image_angle, {}};
        caught.Take([&](const SolidDraw& d) { TakeTriangles(d, &f.drawn); },
                    [&] { Instance_PerformEvent(i, i, EVENT_DRAW, 0); });
        if (f.drawn.empty()) continue;
        for (const Triangle3& t : f.drawn)
            for (const Corner3& c : t) {
                const double v[3] = {c.x, c.y, c.z};
                for (int j = 0; j < 3; ++j) f.low[j] = std::min(f.low[j], v[j]), f.high[j] = std::max(f.high[j], v[j]);
            }
        figures.push_back(std::move(f));
    }
    return figures;
}

bool BoxesMeet(const Figure& a, const Figure& b, double slack)
{
    for (int j = 0; j < 3; ++j)
        if (a.low[j] > b.high[j] + slack || b.low[j] > a.high[j] + slack) return false;
    return true;
}

// --- Faces in one plane ------------------------------------------------------

struct Vec3 {
    double x, y, z;
};
Vec3 Sub(const Corner3& a, const Corner3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Dot(const Vec3& a, const Corner3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct P2 {
    double u, v;
};

double SignedArea(const std::vector<P2>& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P2 &s = p[i], &e = p[(i + 1) % p.size()];
        a += s.u * e.v - e.u * s.v;
    }
    return a / 2;
}

// The part of `subject` within the convex polygon `clip` (counter-clockwise).
std::vector<P2> ClipConvex(std::vector<P2> subject, const std::vector<P2>& clip)
{
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const P2 a = clip[i], b = clip[(i + 1) % clip.size()];
        const auto side = [&](const P2& p) { return (b.u - a.u) * (p.v - a.v) - (b.v - a.v) * (p.u - a.u); };
        std::vector<P2> out;
        for (size_t k = 0; k < subject.size(); ++k) {
            const P2 &s = subject[k], &e = subject[(k + 1) % subject.size()];
            const double ds = side(s), de = side(e);
            if (ds >= 0) out.push_back(s);
            if ((ds >= 0) != (de >= 0)) {
                const double t = ds / (ds - de);
                out.push_back({s.u + (e.u - s.u) * t, s.v + (e.v - s.v) * t});
            }
        }
        subject = std::move(out);
    }
    return subject;
}

// The area two figures' faces share where they lie in one plane and face
// the same way (the models' faces are wound outwards), and a point of it.
// Faces in one plane facing apart belong to solids pressed against each
// other (the ends of fence pieces in a row): each lies behind the other's
// solid and neither is seen.
double SharedPlaneArea(const Figure& a, const Figure& b, Corner3* where)
{
    constexpr double Apart = 0.01;  // off the plane, in units
    double shared = 0;
    for (const Triangle3& s : a.drawn) {
        Vec3 n = Cross(Sub(s[1], s[0]), Sub(s[2], s[0]));
        const double length = std::sqrt(Dot(n, n));
        if (length < 1e-9) continue;
        n = {n.x / length, n.y / length, n.z / length};
        // Turned down at the ground, it is seen only from below the ground.
        if (n.z < -0.5 && std::max({s[0].z, s[1].z, s[2].z}) <= Ground) continue;
        const double offset = Dot(n, s[0]);
        double slo[3], shi[3];
        for (int j = 0; j < 3; ++j) {
            const double v[3] = {s[0].x, s[0].y, s[0].z}, w[3] = {s[1].x, s[1].y, s[1].z}, q[3] = {s[2].x, s[2].y, s[2].z};
            slo[j] = std::min({v[j], w[j], q[j]}), shi[j] = std::max({v[j], w[j], q[j]});
        }
        // Drop the axis the plane faces most.
        const int drop = std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z) ? 0
                         : std::fabs(n.y) >= std::fabs(n.z)                                     ? 1
                                                                                                 : 2;
        const double along = drop == 0 ? n.x : drop == 1 ? n.y : n.z;
        const auto flat = [&](const Corner3& c) {
            return drop == 0 ? P2{c.y, c.z} : drop == 1 ? P2{c.z, c.x} : P2{c.x, c.y};
        };
        std::vector<P2> clip = {flat(s[0]), flat(s[1]), flat(s[2])};
        if (SignedArea(clip) < 0) std::swap(clip[1], clip[2]);
        for (const Triangle3& t : b.drawn) {
            bool apart = false;
            for (int j = 0; j < 3 && !apart; ++j) {
                const double v[3] = {t[0].x, t[0].y, t[0].z}, w[3] = {t[1].x, t[1].y, t[1].z}, q[3] = {t[2].x, t[2].y, t[2].z};
                apart = std::max({v[j], w[j], q[j]}) < slo[j] - Apart || std::min({v[j], w[j], q[j]}) > shi[j] + Apart;
            }
            if (apart) continue;
            if (std::fabs(Dot(n, t[0]) - offset) > Apart || std::fabs(Dot(n, t[1]) - offset) > Apart ||
                std::fabs(Dot(n, t[2]) - offset) > Apart)
                continue;
            const Vec3 m = Cross(Sub(t[1], t[0]), Sub(t[2], t[0]));
            if (Dot(m, n) <= 0) continue;  // facing apart, or no face
            const double area = std::fabs(SignedArea(ClipConvex({flat(t[0]), flat(t[1]), flat(t[2])}, clip))) /
                                std::fabs(along);
            if (area > 1e-6 && shared == 0) *where = {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                                                      (t[0].z + t[1].z + t[2].z) / 3};
            shared += area;
        }
    }
    return shared;
}

// --- Footprints at a player's height ------------------------------------------

// Cells of half a unit a figure's drawing covers between the ground and a
// player's shoulders, seen from above, with what its outline there encloses.
struct Footprint {
    static constexpr double Cell = 0.5;
    int64_t x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<char> cells;
    int64_t area = 0;

    bool Has(int64_t cx, int64_t cy) const
    {
        return cx >= x0 && cy >= y0 && cx < x0 + w && cy < y0 + h && cells[size_t((cy - y0) * w + (cx - x0))];
    }
};

std::vector<Corner3> ClipZ(std::vector<Corner3> p, double z, bool above)
{
    std::vector<Corner3> out;
    for (size_t k = 0; k < p.size(); ++k) {
        const Corner3 &s = p[k], &e = p[(k + 1) % p.size()];
        const bool si = above ? s.z >= z : s.z <= z, ei = above ? e.z >= z : e.z <= z;
        if (si) out.push_back(s);
        if (si != ei) {
            const double t = (z - s.z) / (e.z - s.z);
            out.push_back({s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t, z});
        }
    }
    return out;
}

Footprint FootprintOf(const Figure& f)
{
    std::vector<std::vector<Corner3>> pieces;
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (const Triangle3& t : f.drawn) {
        // Just above the ground: a shadow or a floor at 1 is underfoot.
        std::vector<Corner3> p = ClipZ(ClipZ({t[0], t[1], t[2]}, Ground + 1e-3, true), Shoulders, false);
        if (p.size() < 2) continue;
        for (const Corner3& c : p) lo[0] = std::min(lo[0], c.x), lo[1] = std::min(lo[1], c.y), hi[0] = std::max(hi[0], c.x), hi[1] = std::max(hi[1], c.y);
        pieces.push_back(std::move(p));
    }
    Footprint fp;
    if (pieces.empty()) return fp;
    const double C = Footprint::Cell;
    fp.x0 = int64_t(std::floor(lo[0] / C)) - 1, fp.y0 = int64_t(std::floor(lo[1] / C)) - 1;
    fp.w = int64_t(std::floor(hi[0] / C)) + 2 - fp.x0, fp.h = int64_t(std::floor(hi[1] / C)) + 2 - fp.y0;
    fp.cells.assign(size_t(fp.w * fp.h), 0);
    const auto mark = [&](double x, double y) {
        fp.cells[size_t((int64_t(std::floor(y / C)) - fp.y0) * fp.w + (int64_t(std::floor(x / C)) - fp.x0))] = 1;
    };
    for (const std::vector<Corner3>& p : pieces) {
        // Its outline, then the cells whose centres it covers.
        for (size_t k = 0; k < p.size(); ++k) {
            const Corner3 &s = p[k], &e = p[(k + 1) % p.size()];
            const int n = std::max(1, int(std::ceil(std::hypot(e.x - s.x, e.y - s.y) / (C / 4))));
            for (int i = 0; i <= n; ++i) mark(s.x + (e.x - s.x) * i / n, s.y + (e.y - s.y) * i / n);
        }
        std::vector<P2> poly;
        double plo[2] = {1e30, 1e30}, phi[2] = {-1e30, -1e30};
        for (const Corner3& c : p) {
            poly.push_back({c.x, c.y});
            plo[0] = std::min(plo[0], c.x), plo[1] = std::min(plo[1], c.y), phi[0] = std::max(phi[0], c.x), phi[1] = std::max(phi[1], c.y);
        }
        const double area = SignedArea(poly);
        if (std::fabs(area) < 1e-9) continue;
        for (int64_t cy = int64_t(std::floor(plo[1] / C)); cy * C <= phi[1]; ++cy)
            for (int64_t cx = int64_t(std::floor(plo[0] / C)); cx * C <= phi[0]; ++cx) {
                const double px = (double(cx) + 0.5) * C, py = (double(cy) + 0.5) * C;
                bool inside = true;
                for (size_t k = 0; k < poly.size() && inside; ++k) {
                    const P2 &a = poly[k], &b = poly[(k + 1) % poly.size()];
                    inside = ((b.u - a.u) * (py - a.v) - (b.v - a.v) * (px - a.u)) * area >= 0;
                }
                if (inside) mark(px, py);
            }
    }
    // What the outline encloses: the cells no path from outside reaches.
    std::vector<char> outside(fp.cells.size(), 0);
    std::vector<int64_t> todo = {0};
    outside[0] = 1;
    while (!todo.empty()) {
        const int64_t k = todo.back();
        todo.pop_back();
        const int64_t cx = k % fp.w, cy = k / fp.w;
        const int64_t next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& q : next) {
            if (q[0] < 0 || q[1] < 0 || q[0] >= fp.w || q[1] >= fp.h) continue;
            const int64_t j = q[1] * fp.w + q[0];
            if (outside[size_t(j)] || fp.cells[size_t(j)]) continue;
            outside[size_t(j)] = 1;
            todo.push_back(j);
        }
    }
    for (size_t k = 0; k < fp.cells.size(); ++k) {
        if (!outside[k]) fp.cells[k] = 1;
        fp.area += fp.cells[k];
    }
    return fp;
}

int64_t SharedCells(const Footprint& a, const Footprint& b)
{
    int64_t shared = 0;
    const int64_t x0 = std::max(a.x0, b.x0), x1 = std::min(a.x0 + a.w, b.x0 + b.w);
    const int64_t y0 = std::max(a.y0, b.y0), y1 = std::min(a.y0 + a.h, b.y0 + b.h);
    for (int64_t cy = y0; cy < y1; ++cy)
        for (int64_t cx = x0; cx < x1; ++cx) shared += a.Has(cx, cy) && b.Has(cx, cy);
    return shared;
}


// --- The rooms ----------------------------------------------------------------

// Placements whose place, scale and turn the game's data states, and that
// stand one in another as stated: two of them may share ground where a
// player's legs go. Each pair of them is left out there; a stated placement
// and one of ours are not. Their faces are held like every other figure's.
struct Stated {
    int32_t map, id;
};
const Stated StatedPlacements[] = {
    // The suburb's big rocks beyond the west and east edges: the coded
    // placements of creation codes 1115 to 1130 (1119 a fade zone's), each
    // with its stated id, place, scale and turn (the game data rows of coded
    // placements hold them).
    {1, 100366}, {1, 100367}, {1, 100368}, {1, 100374}, {1, 100376}, {1, 100377}, {1, 100378}, {1, 100379},
    {1, 100380}, {1, 100381}, {1, 100383}, {1, 100384}, {1, 100393}, {1, 100394}, {1, 100395},
    // The camp's big rocks beyond the north-east corner: the coded
    // placements of creation codes 1146 and 1148.
    {2, 100587}, {2, 100589},
    // The camp's rock at the stream's mouth: the coded placement of creation
    // code 1142, and the uncoded rock stated at the same place, scale and
    // turn.
    {2, 100515}, {2, 100441},
};

bool StatedPair(int32_t map, const Figure& a, const Figure& b)
{
    const auto stated = [&](const Figure& f) {
        return std::any_of(std::begin(StatedPlacements), std::end(StatedPlacements),
                           [&](const Stated& s) { return s.map == map && s.id == f.id; });
    };
    return stated(a) && stated(b);
}

struct Room {
    int32_t map;
    const char* name;
    std::vector<Figure> figures;
    std::vector<Footprint> prints;
};

class PlacedFiguresTest : public ::testing::Test {
protected:
    // Each map's figures as its match draws them two steps in, once for the
    // suite.
    static void SetUpTestSuite()
    {
        for (Room& room : rooms) {
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.map = room.map;
            if (!runner.Start(setup)) {
                error = room.name + std::string(": ") + runner.Error();
                return;
            }
            runner.Run(2, false);
            {
                room.figures = PlacedFigures();
            }
            for (const Figure& f : room.figures) room.prints.push_back(FootprintOf(f));
        }
    }
    static void TearDownTestSuite()
    {
        for (Room& room : rooms) room.figures.clear(), room.prints.clear();
    }
    void SetUp() override { ASSERT_EQ(error, ""); }

    static std::string error;
    static Room rooms[4];
};
std::string PlacedFiguresTest::error;
Room PlacedFiguresTest::rooms[4] = {{1, "room0", {}, {}}, {2, "rm_forest", {}, {}}, {3, "rm_recess", {}, {}},
                                    {4, "rm_void", {}, {}}};

// Whether two figures are drawn alike: the same object's Draw, the same
// triangles in the same places. Each pixel then takes the same depth and the
// same colour from either, and there is nothing to fight over (the camp's
// two rocks stated at one place, scale and turn: a frame with both is the
// frame with either alone, pixel for pixel).
bool DrawnAlike(const Figure& a, const Figure& b)
{
    if (a.object != b.object || a.drawn.size() != b.drawn.size()) return false;
    for (size_t k = 0; k < a.drawn.size(); ++k)
        for (int j = 0; j < 3; ++j) {
            const Corner3 &p = a.drawn[k][size_t(j)], &q = b.drawn[k][size_t(j)];
            if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
        }
    return true;
}

// Two figures' faces lying in one plane over each other fight over the
// depth: light and dark streaks that change as the camera moves. Barriers
// 128 long stood 64 apart, each half inside the next; a cone's base met the
// next's; the school front's two corners and the tall fences' corner posts
// stood one in the other. The suburb's big rocks of its creation codes,
// stated standing one in another at one height (100378 and 100384, 100367
// and 100368, 100381 and its neighbours 100376 and 100380), showed the level
// tops of the big rock's model over each other, 24,000 to 46,000 square
// units a pair.
TEST_F(PlacedFiguresTest, NoTwoShowFacesInOnePlaneOverEachOther)
{
    constexpr double Fight = 1;  // square units, all faces of a pair together
    const struct {
        int32_t map;
        size_t figures;  // that the room draws
        int alike;       // pairs of figures drawn alike: the camp's twin rocks
    } rows[] = {{1, 400, 0}, {2, 150, 1}, {3, 250, 0}, {4, 0, 0}};
    for (const auto& row : rows) {
        const Room& room = rooms[row.map - 1];
        SCOPED_TRACE(room.name);
        EXPECT_GE(room.figures.size(), row.figures);
        int alike = 0;
        for (size_t i = 0; i < room.figures.size(); ++i)
            for (size_t j = i + 1; j < room.figures.size(); ++j) {
                const Figure &a = room.figures[i], &b = room.figures[j];
                if (!BoxesMeet(a, b, 0.1)) continue;
                if (DrawnAlike(a, b)) {
                    ++alike;
                    continue;
                }
                Corner3 where{};
                const double shared = SharedPlaneArea(a, b, &where) + SharedPlaneArea(b, a, &where);
                EXPECT_LE(shared, Fight) << Named(a) << " and " << Named(b) << " show " << shared
                                         << " square units of faces in one plane over each other, at (" << where.x
                                         << "," << where.y << "," << where.z << ")";
            }
        EXPECT_EQ(alike, row.alike);
    }
}

// Where a player's legs go, no figure stands inside another: the drawings'
// footprints between the ground and a player's shoulders share no more than
// a tenth of the smaller one (what two touching figures share along their
// edges). A bench stood in the south road's barriers, a fence piece in them
// and others in the sandbox and a hedge's bush, fences and a hedge inside
// houses, rock clumps in a log and laid one on the other, a rock and a tree
// in the school's hedge bushes.
TEST_F(PlacedFiguresTest, NoTwoStandInsideEachOther)
{
    constexpr double Small = 0.1;
    // The bushes of a hedge grow into their neighbours (set 20 to 32 apart);
    // none stands inside another.
    constexpr double HedgeBushes = 0.5;
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        int hedged = 0;
        for (size_t i = 0; i < room.figures.size(); ++i)
            for (size_t j = i + 1; j < room.figures.size(); ++j) {
                const Figure &a = room.figures[i], &b = room.figures[j];
                const Footprint &pa = room.prints[i], &pb = room.prints[j];
                if (!BoxesMeet(a, b, 1) || !pa.area || !pb.area || StatedPair(room.map, a, b)) continue;
                const double part = double(SharedCells(pa, pb)) / double(std::min(pa.area, pb.area));
                const bool hedge = a.object == "obj_bush" && b.object == "obj_bush";
                hedged += hedge && part > Small;
                EXPECT_LE(part, hedge ? HedgeBushes : Small)
                    << Named(a) << " and " << Named(b) << " share " << part << " of the smaller one's footprint";
            }
        if (room.map == 1) {
            EXPECT_GT(hedged, 0) << "the suburb's hedges, whose bushes grow into each other";
        }
    }
}

// A fence panel (a tall fence of the school's ring, a fence piece) drawn
// along its placement's turn: the line along its middle, its length along
// that line and its thickness across it, at a player's height.
struct Panel {
    const Figure* figure;
    double ux, uy;      // along
    double low, high;   // its ends along the line
    double across, half;  // the line's place across, half the thickness
};

Panel PanelOf(const Figure& f)
{
    const double a = f.angle * 3.14159265358979 / 180;
    Panel p{&f, std::cos(a), -std::sin(a), 1e30, -1e30, 0, 0};
    double lo = 1e30, hi = -1e30;
    for (const Triangle3& t : f.drawn)
        for (const Corner3& c : ClipZ(ClipZ({t[0], t[1], t[2]}, Ground + 1e-3, true), Shoulders, false)) {
            const double u = c.x * p.ux + c.y * p.uy, v = -c.x * p.uy + c.y * p.ux;
            p.low = std::min(p.low, u), p.high = std::max(p.high, u), lo = std::min(lo, v), hi = std::max(hi, v);
        }
    p.across = (lo + hi) / 2, p.half = (hi - lo) / 2;
    return p;
}

// Where two rows of fence panels meet they turn a corner: each of the two
// panels there ends at the other's line. The school's ring crossed itself at
// two corners, its south row running 184 past the east row, the east row 96
// past the south one, its north row 224 past the west row.
TEST_F(PlacedFiguresTest, FencePanelsMeetAtTheirEnds)
{
    constexpr double Slack = 1;
    const struct {
        int32_t map;
        int corners;
    } rows[] = {{1, 0}, {2, 0}, {3, 2}, {4, 0}};
    for (const auto& row : rows) {
        const Room& room = rooms[row.map - 1];
        SCOPED_TRACE(room.name);
        std::vector<Panel> panels;
        for (const Figure& f : room.figures)
            if (f.object == "obj_tallfence" || f.object == "obj_fence") panels.push_back(PanelOf(f));
        int corners = 0;
        for (size_t i = 0; i < panels.size(); ++i)
            for (size_t j = i + 1; j < panels.size(); ++j) {
                const Panel &p = panels[i], &q = panels[j];
                const double turn = p.ux * q.uy - p.uy * q.ux;  // the sine between them
                if (std::fabs(turn) < 0.5) continue;           // one row, or rows side by side
                // Where their middle lines cross, along each.
                const double px = p.ux * (p.low + p.high) / 2 - p.uy * p.across,
                             py = p.uy * (p.low + p.high) / 2 + p.ux * p.across;
                const double qx = q.ux * (q.low + q.high) / 2 - q.uy * q.across,
                             qy = q.uy * (q.low + q.high) / 2 + q.ux * q.across;
                const double s = ((qx - px) * q.uy - (qy - py) * q.ux) / turn;
                const double cx = px + p.ux * s, cy = py + p.uy * s;
                const double alongP = cx * p.ux + cy * p.uy, alongQ = cx * q.ux + cy * q.uy;
                const bool meet = alongP >= p.low - q.half - Slack && alongP <= p.high + q.half + Slack &&
                                  alongQ >= q.low - p.half - Slack && alongQ <= q.high + p.half + Slack;
                if (!meet) continue;
                ++corners;
                // How far each reaches on either side of the other's line.
                const auto expectEndsAt = [&](const Panel& a, double along, const Panel& b) {
                    const double before = along - a.low, after = a.high - along;
                    EXPECT_LE(std::min(before, after), b.half + Slack)
                        << Named(*a.figure) << " runs on " << before << " and " << after << " either side of "
                        << Named(*b.figure) << "'s line, at (" << cx << "," << cy << ")";
                };
                expectEndsAt(p, alongP, q);
                expectEndsAt(q, alongQ, p);
            }
        EXPECT_EQ(corners, row.corners);
    }
}

}  // namespace
