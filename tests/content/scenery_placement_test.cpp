// The fixed scenery of the play rooms, read from the built data.win and the
// built model files: the distant scenery the match controller's world drawing
// sets at fixed points (mountains, beach, bridges, forest edge, school front)
// and the school's ring of tall fences, each drawn where and as it is drawn.
// None of it stands in the field (0..W x 0..H) where players and enemies go,
// except over the bodies it stands for; none buries a placed instance; and
// the tall fences close their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/graphics/d3d_models.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "tests/content/built_game_data.h"

namespace {

constexpr double Pi = 3.14159265358979;
// Scenery lower than this over a point is ground a foot stands on (a road
// deck, a beach): the floors lie at -2 and -3, the feet of what is placed at 0.
constexpr double Ground = 1.0;

// A model's triangles as the room sees them: placed at (x, y), turned by the
// placement's angle (counter-clockwise on the map, whose y runs south).
struct Flat {
    double x[3], y[3], z[3];
};

std::vector<Flat> PlacedModel(const std::string& path, double px, double py, double angle)
{
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    std::ifstream file(folder + "/" + path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Model3D* model = Model3D_New();
    std::vector<Flat> out;
    if (!Model3D_LoadText(model, text.data(), uint32_t(text.size()))) {
        ADD_FAILURE() << path << " does not load";
        Model3D_Destroy(model);
        return out;
    }
    const double a = angle * Pi / 180, c = std::cos(a), s = std::sin(a);
    std::vector<double> corners;
    for (int32_t i = 0; i < model->count; ++i) {
        const ModelCommand& k = *model->commands[i];
        if (k.kind < 2 || k.kind > 9) continue;  // the vertex kinds (position first)
        const double mx = k.value[0].f, my = k.value[1].f;
        corners.insert(corners.end(), {px + mx * c + my * s, py - mx * s + my * c, double(k.value[2].f)});
    }
    Model3D_Destroy(model);
    EXPECT_EQ(corners.size() % 9, 0u) << path << ": not a triangle list";
    for (size_t i = 0; i + 9 <= corners.size(); i += 9) {
        Flat f;
        for (int j = 0; j < 3; ++j) f.x[j] = corners[i + 3 * j], f.y[j] = corners[i + 3 * j + 1], f.z[j] = corners[i + 3 * j + 2];
        out.push_back(f);
    }
    EXPECT_FALSE(out.empty()) << path;
    return out;
}

// The height of the triangle over (x, y), or false when it does not lie over
// it (an upright face lies over nothing).
bool HeightOver(const Flat& f, double x, double y, double* z)
{
    const double d = (f.y[1] - f.y[2]) * (f.x[0] - f.x[2]) + (f.x[2] - f.x[1]) * (f.y[0] - f.y[2]);
    if (std::fabs(d) < 1e-6) return false;
    const double u = ((f.y[1] - f.y[2]) * (x - f.x[2]) + (f.x[2] - f.x[1]) * (y - f.y[2])) / d;
    const double v = ((f.y[2] - f.y[0]) * (x - f.x[2]) + (f.x[0] - f.x[2]) * (y - f.y[2])) / d;
    const double w = 1 - u - v;
    if (u < -1e-9 || v < -1e-9 || w < -1e-9) return false;
    *z = u * f.z[0] + v * f.z[1] + w * f.z[2];
    return true;
}

// The highest point of the model over (x, y); -1e9 where it lies over nothing.
double Top(const std::vector<Flat>& model, double x, double y)
{
    double top = -1e9, z = 0;
    for (const Flat& f : model)
        if (HeightOver(f, x, y, &z)) top = std::max(top, z);
    return top;
}

// The box a placed instance's mask covers, turned as placed: its corners.
struct Box {
    double x[4], y[4];
    bool Holds(double px, double py, double slack) const
    {
        for (int i = 0; i < 4; ++i) {
            const double ex = x[(i + 1) % 4] - x[i], ey = y[(i + 1) % 4] - y[i];
            const double length = std::hypot(ex, ey);
            if (length == 0) return false;
            // The corners run one way round; a point within keeps to one side of every edge.
            if ((ex * (py - y[i]) - ey * (px - x[i])) / length < -slack) return false;
        }
        return true;
    }
};

Box MaskBox(const PlacedInstanceRecord* p)
{
    const CObjectDef* o = Object_Get(p->objectIndex);
    const CSprite* s = Sprite_FromIndex(o->mask >= 0 ? o->mask : o->sprite);
    const double w = s ? s->width : 0, h = s ? s->height : 0, ox = s ? s->xorigin : 0, oy = s ? s->yorigin : 0;
    const double a = p->rotation * Pi / 180, c = std::cos(a), n = std::sin(a);
    const double us[4] = {-ox * p->xScale, (w - ox) * p->xScale, (w - ox) * p->xScale, -ox * p->xScale};
    const double vs[4] = {-oy * p->yScale, -oy * p->yScale, (h - oy) * p->yScale, (h - oy) * p->yScale};
    Box box;
    for (int i = 0; i < 4; ++i) box.x[i] = p->x + us[i] * c + vs[i] * n, box.y[i] = p->y - us[i] * n + vs[i] * c;
    // Scales of opposite signs turn the corners the other way round.
    if (p->xScale * p->yScale < 0) std::swap(box.x[1], box.x[3]), std::swap(box.y[1], box.y[3]);
    return box;
}

// One model the room draws at a fixed point: (x, y) = (W, H) times `w`, `h`
// plus the offsets. `onWalls`: it stands for walls, and may stand over the
// bodies of the wall family in the field (the school front over the facade
// bodies and the invisible walls along them), whose instances it may cover.
struct Scenery {
    const char* room;
    const char* model;
    double w, dx, h, dy;
    bool onWalls = false;
};

const Scenery WorldDrawing[] = {
    {"room0", "WorldStuff/mountains2.d3d", 0, 0, 0, 0},
    {"room0", "WorldStuff/mountains2.d3d", 0, 0, 0, 1400},
    {"room0", "WorldStuff/beachTemp2.d3d", 0, 0, 1, 0},
    {"room0", "WorldStuff/bridge.d3d", 0, 846, 1, 0},
    {"room0", "WorldStuff/bridge45.d3d", 1, -360, 1, -357},
    {"rm_forest", "WorldStuff/mountains2.d3d", 0, 0, 0, 0},
    {"rm_forest", "WorldStuff/mountains_m.d3d", 1, 0, 0, 500},
    {"rm_forest", "WorldStuff/mountains_m.d3d", 1, 0, 0, 1900},
    {"rm_forest", "WorldStuff/forestedge3.d3d", 0, 0, 1, 0},
    {"rm_recess", "WorldStuff/mountains3.d3d", 0, -400, 0, -200},
    // The east front is drawn again below its body, which reaches 704 down
    // the east edge: at (W, 700) it stands over the invisible walls that
    // carry it on to 1404.
    {"rm_recess", "WorldStuff/schoolFacade1.d3d", 1, 0, 0, 0, true},
    {"rm_recess", "WorldStuff/schoolFacade1.d3d", 1, 0, 0, 700, true},
    {"rm_recess", "WorldStuff/schoolFacade3.d3d", 0, 2304, 0, 0, true},
    {"rm_recess", "WorldStuff/schoolFacade2.d3d", 0, 1624, 0, 0, true},
};

// Props that draw a model at their own placement, turned as placed, and
// have no body: the school's tall fences.
struct PlacedScenery {
    const char* object;
    const char* model;
};
const PlacedScenery AtPlacements[] = {{"obj_tallfence", "WorldStuff/metalFence.d3d"}};

struct Drawn {
    std::string what;  // model and place, for the messages
    std::vector<Flat> model;
    bool onWalls;
    int32_t self;  // the instance that draws it, or -1
};

class SceneryPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(BuiltGameData_Load(bytes), ""); }
    static void TearDownTestSuite() { BuiltGameData_Unload(bytes); }

    static std::vector<Drawn> DrawnIn(const char* roomName, CRoomData* room)
    {
        std::vector<Drawn> drawn;
        for (const Scenery& s : WorldDrawing) {
            if (std::string(s.room) != roomName) continue;
            const double x = s.w * room->width + s.dx, y = s.h * room->height + s.dy;
            std::ostringstream what;
            what << s.model << " drawn at (" << x << "," << y << ")";
            drawn.push_back({what.str(), PlacedModel(s.model, x, y, 0), s.onWalls, -1});
        }
        for (const PlacedScenery& s : AtPlacements)
            for (int i = 0; i < room->placedInstances->count; ++i) {
                const PlacedInstanceRecord* p = room->placedInstances->records[i];
                if (p->objectIndex != Object_FindByName(s.object)) continue;
                std::ostringstream what;
                what << s.model << " drawn by " << s.object << " " << p->id << " at (" << p->x << "," << p->y << ")";
                drawn.push_back({what.str(), PlacedModel(s.model, p->x, p->y, p->rotation), false, p->id});
            }
        return drawn;
    }

    static std::vector<uint8_t> bytes;
};
std::vector<uint8_t> SceneryPlacementTest::bytes;

const char* const PlayRooms[] = {"room0", "rm_forest", "rm_recess", "rm_void"};

// Over the field, every point the scenery rises over lies on a body of the
// object it stands for (within 2, its edges' rounding); no placed instance,
// in the field or out of it, stands under it. A mountain cone centred on the
// field's edge stood over half a yard of fences, trees and a street light.
TEST_F(SceneryPlacementTest, FixedSceneryStaysOutOfTheFieldOrOnItsBodiesAndBuriesNoInstance)
{
    constexpr double Step = 4;
    int drawnModels = 0;
    for (const char* roomName : PlayRooms) {
        CRoomData* room = Room_Get(Room_FindByName(roomName));
        ASSERT_NE(room, nullptr) << roomName;
        ASSERT_NE(room->placedInstances, nullptr) << roomName;
        const double W = room->width, H = room->height;
        for (const Drawn& d : DrawnIn(roomName, room)) {
            ++drawnModels;
            SCOPED_TRACE(std::string(roomName) + ": " + d.what);
            const int wall = Object_FindByName("obj_wall");
            const auto isWall = [&](const PlacedInstanceRecord* p) { return Object_Get(p->objectIndex)->IsDescendantOf(wall); };
            std::vector<Box> bodies;
            for (int i = 0; d.onWalls && i < room->placedInstances->count; ++i)
                if (isWall(room->placedInstances->records[i])) bodies.push_back(MaskBox(room->placedInstances->records[i]));
            // The field's points the model rises over, triangle by triangle.
            const int cells = int(W / Step);
            std::vector<char> over(size_t(cells) * size_t(H / Step), 0);
            for (const Flat& f : d.model) {
                if (std::max({f.z[0], f.z[1], f.z[2]}) <= Ground) continue;
                const double x0 = std::max(0.0, std::min({f.x[0], f.x[1], f.x[2]}));
                const double x1 = std::min(W, std::max({f.x[0], f.x[1], f.x[2]}));
                const double y0 = std::max(0.0, std::min({f.y[0], f.y[1], f.y[2]}));
                const double y1 = std::min(H, std::max({f.y[0], f.y[1], f.y[2]}));
                for (double y = std::floor(y0 / Step) * Step + Step / 2; y < y1; y += Step)
                    for (double x = std::floor(x0 / Step) * Step + Step / 2; x < x1; x += Step) {
                        double z = 0;
                        if (x > 0 && y > 0 && HeightOver(f, x, y, &z) && z > Ground)
                            over[size_t(y / Step) * size_t(cells) + size_t(x / Step)] = 1;
                    }
            }
            int open = 0;
            double firstX = 0, firstY = 0, low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
            for (size_t k = 0; k < over.size(); ++k) {
                if (!over[k]) continue;
                const double x = double(k % size_t(cells)) * Step + Step / 2, y = double(k / size_t(cells)) * Step + Step / 2;
                if (std::any_of(bodies.begin(), bodies.end(), [&](const Box& b) { return b.Holds(x, y, 2); })) continue;
                if (open++ == 0) firstX = x, firstY = y;
                low[0] = std::min(low[0], x), low[1] = std::min(low[1], y);
                high[0] = std::max(high[0], x), high[1] = std::max(high[1], y);
            }
            EXPECT_EQ(open, 0) << "stands in the field over open ground from (" << firstX << "," << firstY
                               << "), within x " << low[0] << ".." << high[0] << ", y " << low[1] << ".." << high[1];
            for (int i = 0; i < room->placedInstances->count; ++i) {
                const PlacedInstanceRecord* p = room->placedInstances->records[i];
                if (p->id == d.self || (d.onWalls && isWall(p))) continue;
                const double top = Top(d.model, p->x, p->y);
                EXPECT_LE(top, Ground) << Object_GetName(p->objectIndex) << " " << p->id << " at (" << p->x << ","
                                       << p->y << ") is buried in " << d.what << ", which rises to "
                                       << std::lround(top) << " there";
            }
        }
    }
    EXPECT_EQ(drawnModels, 14 + 38) << "the world drawing's models and the tall fences";
}

// The camp's river comes down a ramp from the east (the world drawing's floor
// from (W - 1, 0) at height -1 to (W + 1200, 320) at 450): out of a hill,
// which stands over the ramp's upper end all across it, and beside a bank
// along its south side, which stands at least 10 over its edge all the way
// up (the big rocks placed along its north side close that one). The upper
// end hung 453 over the flat ground, and the south edge over the ground the
// ramp rose from.
TEST_F(SceneryPlacementTest, TheCampsRiverComesDownOutOfAHillBesideABank)
{
    CRoomData* room = Room_Get(Room_FindByName("rm_forest"));
    ASSERT_NE(room, nullptr);
    const double W = room->width;
    std::vector<Flat> scenery;
    for (const Drawn& d : DrawnIn("rm_forest", room)) scenery.insert(scenery.end(), d.model.begin(), d.model.end());
    const auto river = [&](double x) { return -1 + 451 * (x - (W - 1)) / 1201; };
    int open = 0;
    std::string first;
    for (double y = 0; y <= 320; y += 4)
        if (Top(scenery, W + 1200, y) <= 450 && open++ == 0) first = "the upper end at y " + std::to_string(y);
    for (double x = W; x <= W + 1200; x += 4)
        if (Top(scenery, x, 322) < river(x) + 10 && open++ == 0)
            first = "beside the south edge at x " + std::to_string(x) + ", where the river lies at " +
                    std::to_string(river(x)) + ", the ground at " + std::to_string(Top(scenery, x, 322));
    EXPECT_EQ(open, 0) << "points of the river's upper end and south edge over open ground, first " << first;
}

// The tall fences stand in rows 256 apart, drawn unscaled and turned as
// placed: each panel reaches the next along its row, so the ring is a fence
// and not posts with gaps, and no two overlap (their faces would share a
// plane and flicker).
TEST_F(SceneryPlacementTest, TallFencePanelsMeetTheirNeighbours)
{
    CRoomData* room = Room_Get(Room_FindByName("rm_recess"));
    ASSERT_NE(room, nullptr);
    struct Panel {
        int32_t id;
        double along, across;  // the row's coordinate and the one across it
        double low, high;      // the span along the row
        bool alongX;
    };
    std::vector<Panel> panels;
    for (const Drawn& d : DrawnIn("rm_recess", room)) {
        if (d.self < 0) continue;
        double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
        for (const Flat& f : d.model)
            for (int j = 0; j < 3; ++j) {
                low[0] = std::min(low[0], f.x[j]), high[0] = std::max(high[0], f.x[j]);
                low[1] = std::min(low[1], f.y[j]), high[1] = std::max(high[1], f.y[j]);
            }
        const bool alongX = high[0] - low[0] > high[1] - low[1];
        const int a = alongX ? 0 : 1, b = 1 - a;
        panels.push_back({d.self, 0, (low[b] + high[b]) / 2, low[a], high[a], alongX});
        panels.back().along = (low[a] + high[a]) / 2;
    }
    ASSERT_EQ(panels.size(), 38u);
    int pairs = 0;
    for (const Panel& p : panels)
        for (const Panel& q : panels) {
            if (p.alongX != q.alongX || std::fabs(p.across - q.across) > 1 || q.along <= p.along) continue;
            if (q.along - p.along > 256 + 1) continue;  // not neighbours in the row
            ++pairs;
            EXPECT_NEAR(q.low, p.high, 1.0) << "tall fences " << p.id << " and " << q.id << " (" << q.along - p.along
                                            << " apart): panels " << p.low << ".." << p.high << " and " << q.low
                                            << ".." << q.high;
        }
    EXPECT_GE(pairs, 30) << "the rows of the ring";
}

}  // namespace
