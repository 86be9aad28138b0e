// The match world's ground and horizon as a player sees them, drawn offscreen
// through the match controller's own world drawing on the built data: the
// suburb's tree line to the north and its water to the south and east, the
// camp's cliff and waterfall to the south and its stream to the west. Each
// is saved as a player sees it by day, to be looked at, and again in plain
// light (white ambient light, the fog pushed far off, the HUD's sun rays
// left out), where a pixel shows its picture's own colour, and a few facts
// are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/background.h"
#include "engine/graphics/gpu_state.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"
#include "tests/support/page_pixels.h"
#include "tools/lib/content_manifest.h"

using namespace kwl;

namespace {

// Where the top-down camera looks: its focus on the ground, how far it turns
// from its own direction (degrees) and how far apart it takes the players to be.
struct View {
    double x, y, turn, spread;
    View Spread(double players) const { return {x, y, turn, players}; }
};

// The match held still (paused: the camera focus and the day and night cycle
// keep what the test writes) and seen through `view`; the frame saved as
// `name`.png. The enemy's introduction card is put away.
SavedPicture LookAt(MatchRunner& runner, const View& view, const std::string& name, bool plainLight)
{
    {
        Ctx c(nullptr, nullptr, "test");
        SetGlobal(V::game_pause, 1);
    }
    CInstance* ctrl = runner.Ctrl();
    MatchRunner::Write(ctrl, V::xAVG, view.x);
    MatchRunner::Write(ctrl, V::yAVG, view.y);
    MatchRunner::Write(ctrl, V::cam_rot, view.turn);
    MatchRunner::Write(ctrl, V::player_dist, view.spread);
    MatchRunner::Write(ctrl, V::introduction_fd, 0);
    // The light and fog as the cycle left them, or plain (a far plane of its
    // own follows the fog's end: a fog ever so far spoils the depth).
    static Val light, fogStart, fogEnd;
    if (plainLight) {
        light = MatchRunner::Read(ctrl, V::light_col_1);
        fogStart = MatchRunner::Read(ctrl, V::fog_dist_start);
        fogEnd = MatchRunner::Read(ctrl, V::fog_dist_end);
        MatchRunner::Write(ctrl, V::light_col_1, 0xFFFFFF);
        MatchRunner::Write(ctrl, V::fog_dist_start, 20000);
        MatchRunner::Write(ctrl, V::fog_dist_end, 30000);
    }
    // Plain: the HUD's sun rays, laid over the whole frame, are left out too.
    if (plainLight) SetHud(false);
    // Only the last frame, which is read, is filled in.
    MatchRunner::SetDrawing(true);
    {
        const UnseenFrames unseen;
        for (int32_t f = 0; f < 2; ++f) runner.Step();
    }
    {
        const SeenFrames seen;
        runner.Step();
    }
    MatchRunner::SetDrawing(false);
    if (plainLight) {
        SetHud(true);
        MatchRunner::Write(ctrl, V::light_col_1, light);
        MatchRunner::Write(ctrl, V::fog_dist_start, fogStart);
        MatchRunner::Write(ctrl, V::fog_dist_end, fogEnd);
    }
    return SaveScreen(name);
}

// A block of the frame, [x0, x1) x [y0, y1).
struct Block {
    uint32_t x0, y0, x1, y1;
};

// The share of the block's pixels that `is` holds for (red, green, blue).
template <class Is>
double Share(const SavedPicture& p, const Block& b, Is is)
{
    int n = 0, yes = 0;
    for (uint32_t y = b.y0; y < b.y1 && y < p.height; ++y)
        for (uint32_t x = b.x0; x < b.x1 && x < p.width; ++x, ++n) {
            const uint8_t* c = p.At(x, y);
            yes += is(int(c[0]), int(c[1]), int(c[2]));
        }
    return n ? double(yes) / n : 0;
}

// The most red or blue a texel of the tree line carries for its green: its
// firs and their feet are greens, and filtering between them, fading them
// over what lies behind (the rows behind, the tree line too) or lighting them
// in white keeps every pixel within that ratio.
double TreeLineRedOrBlueForGreen()
{
    const TPageEntry* e = Background_FromIndex(Bg::bg_forestline)->entry;
    double most = 0;
    for (int32_t y = 0; y < e->targetHeight; ++y)
        for (int32_t x = 0; x < e->targetWidth; ++x) {
            const std::array<int, 4> t = PagePixel(e, e->targetX + x, e->targetY + y);
            if (t[3] > 0) most = std::max(most, double(std::max(t[0], t[2])) / std::max(t[1], 1));
        }
    return most;
}

// Pixels of the room's colour, which shows where nothing is drawn (in plain
// light, as it is: nothing fogs it).
bool RoomColour(int r, int g, int b)
{
    const uint32_t c = ActiveRoom->colour;
    return std::abs(r - int(c & 0xFF)) < 3 && std::abs(g - int(c >> 8 & 0xFF)) < 3 &&
           std::abs(b - int(c >> 16 & 0xFF)) < 3;
}

TEST(WorldPictures, TheSuburbsTreeLineShowsOnlyItsPictureAndItsWaterShowsThroughTheGround)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        ByDay(runner);
        const View north{1280, 600, 0, 600}, treeLine{1280, 150, 45, 0}, south{1015, 2450, 0, 600},
            east{2400, 2000, 0, 600};
        LookAt(runner, north, "world_suburb_north", false);
        LookAt(runner, south, "world_suburb_south", false);
        LookAt(runner, east, "world_suburb_east", false);
        // The beach at the south-west corner runs down into the water.
        const View beach{150, 2450, 0, 600};
        LookAt(runner, beach, "world_suburb_beach", false);
        const SavedPicture sand = LookAt(runner, beach, "world_suburb_beach_plain", true);
        EXPECT_EQ(Share(sand, Block{0, 0, sand.width, sand.height}, RoomColour), 0)
            << "the room's colour beside the beach";

        // Facing the north edge, the rows of tree-line walls fill the frame's
        // upper rows: each of their repeats shows the tree line, none a
        // picture of another colour beside it on a shared page.
        const SavedPicture trees = LookAt(runner, treeLine, "world_suburb_treeline_plain", true);
        const double most = TreeLineRedOrBlueForGreen();
        ASSERT_GT(most, 0.1);
        ASSERT_LT(most, 0.8);
        EXPECT_EQ(Share(trees, Block{0, 64, trees.width, 216},
                        [&](int r, int g, int b) { return std::max(r, b) > most * g + 2; }),
                  0)
            << "pixels of the tree-line walls in colours not of the tree line";

        // South of the toll booth, beside the bridge, the water shows
        // through the ground (blue), where the grass stood over it.
        const SavedPicture water = LookAt(runner, south, "world_suburb_south_plain", true);
        EXPECT_GT(Share(water, Block{1080, 420, 1260, 560}, [](int r, int g, int b) { return b > g && b > r + 60; }),
                  0.95)
            << "the ground south of the toll booth";
        // North of it, the field is grass.
        EXPECT_GT(Share(water, Block{280, 540, 420, 620}, [](int r, int g, int b) { return g > b + 30 && g > r; }),
                  0.95)
            << "the field west of the toll booth";
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    StopPictureDevice();
}

// Under the game's light a model shows its texture in that light alone: a
// vertex colour is only the diffuse colour, and the game defines no light
// but the ambient one. So a model with coloured parts that the menu or a
// match draws lit is drawn with a texture that carries those colours
// (models.tsv, "lit"; the content tests hold that the build paints
// them there), and no model that keeps its colours on its vertices is drawn
// unlit with a texture that carries them, where the vertices' colours would
// multiply them once more; a model drawn both ways ("both:") carries them in
// its textures alone, so it is drawn with none but them, and is drawn unlit
// too. Followed through the menu's frames (the living room, and the character
// page with figures ready, choosing and not joined, the bought characters
// among them) and each map's first frames (the suburb's with four animal
// figures, the camp's with four bought ones, two holding the living room's
// marshmallow gun and boombox, and the school's with the dragon), as every
// Draw draws.
class LitDraws {
public:
    explicit LitDraws(const Manifest& manifest) : manifest_(manifest) { Current = this; }
    ~LitDraws()
    {
        Current = nullptr;
        if (load_) Code_Function_Replace("d3d_model_load", load_);
        if (draw_) Code_Function_Replace("d3d_model_draw", draw_);
    }
    // Before the menu loads the models (each runner loads them afresh).
    void Follow()
    {
        const std::tuple<const char*, BuiltinFunction, BuiltinFunction*> hooks[] = {{"d3d_model_load", Load, &load_},
                                                                                   {"d3d_model_draw", Draw, &draw_}};
        for (const auto& [name, hook, original] : hooks) {
            const char* n = nullptr;
            int count = 0, flag = 0;
            BuiltinFunction entry = nullptr;
            Code_Function_GetInfo(Code_Function_Find(name), &n, &entry, &count, &flag);
            if (entry != hook) *original = entry;
            Code_Function_Replace(name, hook);
        }
        models_.clear();
    }
    std::set<std::string> faults;
    std::set<std::string> seenLit;    // the models drawn lit with a texture that carries their colours
    std::set<std::string> seenUnlit;  // those drawn unlit with one

private:
    static void Load(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Current->load_(result, self, other, argc, args);
        std::string path = Value_StringText(&args[1]);
        std::replace(path.begin(), path.end(), '\\', '/');
        for (const ManifestModel& m : Current->manifest_.models)
            if (path.size() >= m.path.size() && path.compare(path.size() - m.path.size(), m.path.size(), m.path) == 0)
                Current->models_[int32_t(Value_ToReal(&args[0]))] = &m;
    }
    static void Draw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Current->draw_(result, self, other, argc, args);
        Current->Check(int32_t(Value_ToReal(&args[0])), &args[4]);
    }
    void Check(int32_t id, RValue* texture)
    {
        const auto found = models_.find(id);
        if (found == models_.end()) return;
        const ManifestModel& m = *found->second;
        std::string name = "-";
        for (int32_t b = 0; Value_Kind(texture) == VALUE_PTR && b < Background_GetCount(); ++b)
            if (Background_FromIndex(b) && Background_FromIndex(b)->entry == texture->ptr) name = Background_GetName(b);
        const std::vector<std::string> cellTextures = m.CellTextures();
        const bool carries = std::count(cellTextures.begin(), cellTextures.end(), name) > 0;
        const bool coloured =
            std::any_of(m.parts.begin(), m.parts.end(), [](const ModelPart& p) { return p.colour != 0xFFFFFF; });
        // The deer statue is the deer head in stone: its texture's stone alone.
        const bool stone = m.path == "PlayerParts/heads/deerHead.d3d" && name == "bg_deerhead_statue";
        if (GpuState_GetRender(21)) {
            if (carries) seenLit.insert(m.path);
            else if (coloured && !stone)
                faults.insert(m.path + " drawn lit with " + name + ", which does not carry its colours");
        } else if (carries && m.bothTextures.empty()) {
            faults.insert(m.path + " drawn unlit with " + name + ", which carries the colours its vertices keep");
        } else if (carries) {
            seenUnlit.insert(m.path);
        } else if (!m.bothTextures.empty() && coloured && !stone) {
            faults.insert(m.path + " drawn unlit with " + name + ", which lacks the colours its vertices leave to it");
        }
    }

    static inline LitDraws* Current = nullptr;
    const Manifest& manifest_;
    std::map<int32_t, const ManifestModel*> models_;
    BuiltinFunction load_ = nullptr, draw_ = nullptr;
};

TEST(WorldPictures, ModelsDrawnUnderTheLightAreDrawnWithTexturesThatCarryTheirColours)
{
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    LitDraws draws(manifest);
    for (int32_t map : {1, 2, 3, 4}) {
        MatchRunner runner(KW_GAME_DATA);
        draws.Follow();
        MatchRunner::SetDrawing(map == 1);  // the menu's living room, once
        ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
        for (int32_t f = 0; f < 60 && map == 1; ++f) runner.Step();
        CInstance* menu = MatchRunner::Find(Obj::obj_mm);
        ASSERT_NE(menu, nullptr);
        if (map == 1) {
            // The character page: slot 1 ready (unlit), 2 choosing (lit), 3 and 4 not joined (unlit, black),
            // with the starting characters and then with each bought one (duck, lion, turtle, shark, dragon).
            const int32_t heads[6][2] = {{1, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}};
            MatchRunner::Write(menu, V::go_in, 6);
            for (const auto& head : heads) {
                for (int32_t slot = 1; slot <= 4; ++slot) {
                    MatchRunner::Write(menu, V::plyr_joined, slot <= 2 ? 1 : 0, slot);
                    MatchRunner::Write(menu, V::plyr_done, slot == 1 ? 1 : 0, slot);
                    if (slot <= 2) MatchRunner::Write(menu, V::plyr_head, head[slot - 1], slot);
                }
                for (int32_t f = 0; f < 3; ++f) runner.Step();
            }
            MatchRunner::Write(menu, V::go_in, 0);
            const int32_t starting[4] = {1, 4, 2, 3};  // the menu's own choice
            for (int32_t slot = 1; slot <= 4; ++slot) {
                MatchRunner::Write(menu, V::plyr_joined, 0, slot);
                MatchRunner::Write(menu, V::plyr_done, 0, slot);
                MatchRunner::Write(menu, V::plyr_head, starting[slot - 1], slot);
            }
        }
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = map;
        if (map == 1) setup.bots = 0;  // four animal figures, unlit
        if (map == 2) {
            setup.bots = 0;  // the bought characters, unlit
            for (int32_t slot = 1; slot <= 4; ++slot) MatchRunner::Write(menu, V::plyr_head, 4 + slot, slot);
        }
        if (map == 3) {
            setup.bots = 3;  // the dragon, with the textures of the match
            MatchRunner::Write(menu, V::plyr_head, 9, 1);
        }
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        if (map == 2) {
            // The living room's marshmallow gun and boombox, held.
            MatchRunner::Arm(runner.Player(1), 2);
            MatchRunner::Arm(runner.Player(2), 7);
        }
        MatchRunner::SetDrawing(true);
        runner.Run(3, false);
        MatchRunner::SetDrawing(false);
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    for (const std::string& fault : draws.faults) ADD_FAILURE() << fault;
    for (const ManifestModel& m : manifest.models) {
        EXPECT_TRUE(m.CellTextures().empty() || draws.seenLit.count(m.path)) << m.path << " is never drawn lit";
        EXPECT_TRUE(m.bothTextures.empty() || draws.seenUnlit.count(m.path)) << m.path << " is never drawn unlit";
    }
}


// Below the camp's ground south of the field lie the cliff face, the valley
// and the waterfall, and west of it the stream falling away in its cut, its
// north bank beside it: the ground over them lets them show, and nowhere the
// room's colour below them.
TEST(WorldPictures, TheCampsCliffWaterfallAndStreamShowThroughTheGround)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = 2;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        ByDay(runner);
        const View south{1100, 2450, 0, 600}, west{150, 2300, 0, 600}, corner{80, 2480, 0, 0};
        LookAt(runner, south, "world_camp_south", false);
        LookAt(runner, west, "world_camp_stream", false);
        LookAt(runner, corner, "world_camp_stream_corner", false);
        LookAt(runner, corner.Spread(1500), "world_camp_stream_corner_far", false);
        const SavedPicture cliff = LookAt(runner, south, "world_camp_south_plain", true);
        const SavedPicture stream = LookAt(runner, west, "world_camp_stream_plain", true);
        const SavedPicture mouth = LookAt(runner, corner, "world_camp_stream_corner_plain", true);
        const SavedPicture far = LookAt(runner, corner.Spread(1500), "world_camp_stream_corner_far_plain", true);
        // Grey rock and blue water (blue above green), where the grass (green
        // well above blue) stood over them.
        EXPECT_GT(Share(cliff, Block{1000, 450, 1250, 650}, [](int, int g, int b) { return b >= g; }), 0.95)
            << "the ground past the cliff edge";
        EXPECT_GT(Share(cliff, Block{100, 250, 400, 350}, [](int, int g, int b) { return g > b + 20; }), 0.95)
            << "the field";
        EXPECT_EQ(Share(cliff, Block{0, 0, cliff.width, cliff.height}, RoomColour), 0);
        // The stream's upper reach, blue beside the field's south-west corner.
        EXPECT_GT(Share(stream, Block{560, 560, 620, 620}, [](int r, int g, int b) { return b > g && b > r + 60; }),
                  0.95)
            << "the stream";
        EXPECT_EQ(Share(stream, Block{0, 0, stream.width, stream.height}, RoomColour), 0)
            << "the room's colour below the stream";
        // From the field's south-west corner the stream falls away west
        // beyond the corner, the ground open over it, and where the camera
        // looks past its north edge it meets the bank, never the room's colour below.
        EXPECT_GT(Share(mouth, Block{210, 450, 290, 510}, [](int r, int g, int b) { return b > g && b > r + 60; }),
                  0.95)
            << "the stream west of the corner";
        for (const SavedPicture* p : {&mouth, &far})
            EXPECT_EQ(Share(*p, Block{0, 0, p->width, p->height}, RoomColour), 0)
                << "the room's colour beside the stream";
        // The camp's south-west as players see it wherever they stand about
        // the corner, near together and far apart: nowhere the room's colour
        // below the ground (the frame's top quarter left out, where the view
        // from far south reaches the field's north-west).
        const struct {
            View view;
            const char* name;
        } around[] = {
            {{1100, 2450, 0, 0}, "world_camp_around_south_near"},
            {{1100, 2450, 0, 1500}, "world_camp_around_south_far"},
            {{150, 2300, 0, 0}, "world_camp_around_west_near"},
            {{150, 2300, 0, 1500}, "world_camp_around_west_far"},
            {{80, 2480, 0, 600}, "world_camp_around_corner"},
            {{400, 2500, 0, 0}, "world_camp_around_southwest_near"},
            {{400, 2500, 0, 600}, "world_camp_around_southwest"},
            {{400, 2500, 0, 1500}, "world_camp_around_southwest_far"},
            {{80, 2000, 0, 600}, "world_camp_around_westedge"},
        };
        for (const auto& a : around) {
            LookAt(runner, a.view, a.name, false);
            const SavedPicture p = LookAt(runner, a.view, std::string(a.name) + "_plain", true);
            EXPECT_EQ(Share(p, Block{0, p.height / 4, p.width, p.height}, RoomColour), 0) << a.name;
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    StopPictureDevice();
}

// The day and night cycle held at full night: the blend written and left
// still, and two unpaused steps for the light and the fog to follow it.
void ByNight(MatchRunner& runner)
{
    {
        Ctx c(nullptr, nullptr, "test");
        SetGlobal(V::game_pause, 0);
    }
    MatchRunner::Write(runner.Ctrl(), V::day_var, 0);
    MatchRunner::Write(runner.Ctrl(), V::day_change, 0);
    runner.Run(2, false);
}

// The water the world drawing lays, from the match camera as players see it
// (in the light and the fog the day and night cycle gives, under the HUD's
// sun rays), by day and by night: the suburb's south of the toll booth and
// in the bay east of the room, the camp's river coming down its ramp, its
// waterfall and its stream. In each block of the frame that plain light
// shows blue (the water's own colours) it reads as water: blue above green
// and red on the whole, and rippled, its pixels unlike their neighbours two
// along. By day the light keeps well under half of a texture's blue and
// nearly all its green: the river's and the water's old blues showed green,
// a lawn tiled in squares 160 to 640 units wide. The ripples are faint (7
// levels in red and green, 14 in blue, so that the water holds still as the
// camera drifts): unlike by 4 or more over the three channels (13 to 54 % of
// the pixels; one plain blue, 0 to 1.4 %, the fog and the sun rays alone).
TEST(WorldPictures, TheWaterReadsAsWaterByDayAndByNight)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    const struct {
        int32_t map;
        View view;
        Block block;
        const char* name;
    } waters[] = {
        {1, {1015, 2450, 0, 600}, {1080, 420, 1260, 560}, "water_suburb_south"},
        {1, {2400, 2000, 0, 600}, {1000, 300, 1200, 500}, "water_suburb_bay"},
        {2, {2400, 200, 0, 600}, {850, 100, 950, 200}, "water_camp_ramp"},
        {2, {1100, 2450, 0, 600}, {650, 560, 760, 700}, "water_camp_waterfall"},
        {2, {150, 2300, 0, 600}, {560, 560, 620, 620}, "water_camp_stream"},
    };
    OnEachMapByDay({1, 2}, [&](MatchRunner& runner, int32_t map) {
        // Where each block is water: blue in plain light.
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> water;
        for (const auto& w : waters) {
            water.emplace_back();
            if (w.map != map) continue;
            const SavedPicture plain = LookAt(runner, w.view, std::string(w.name) + "_plain", true);
            for (uint32_t y = w.block.y0; y < w.block.y1; ++y)
                for (uint32_t x = w.block.x0; x < w.block.x1; ++x) {
                    const uint8_t* c = plain.At(x, y);
                    if (c[2] > c[1] && c[2] > c[0] + 60) water.back().push_back({x, y});
                }
            EXPECT_GT(water.back().size(), size_t(w.block.x1 - w.block.x0) * (w.block.y1 - w.block.y0) * 9 / 10)
                << w.name << ": the block is water in plain light";
        }
        for (const bool day : {true, false}) {
            if (!day) ByNight(runner);
            for (size_t k = 0; k < std::size(waters); ++k) {
                if (waters[k].map != map || water[k].empty()) continue;
                const std::string name = std::string(waters[k].name) + (day ? "_day" : "_night");
                const SavedPicture seen = LookAt(runner, waters[k].view, name, false);
                int rippled = 0;
                double sum[3] = {0, 0, 0};
                for (const auto& [x, y] : water[k]) {
                    const uint8_t *c = seen.At(x, y), *next = seen.At(x + 2, y);
                    for (int i = 0; i < 3; ++i) sum[i] += c[i];
                    rippled += std::abs(c[0] + c[1] + c[2] - next[0] - next[1] - next[2]) >= 4;
                }
                const double n = double(water[k].size()), r = sum[0] / n, g = sum[1] / n, b = sum[2] / n;
                EXPECT_GT(b, g + 10) << name << ": blue above green (red, green, blue " << r << ", " << g << ", " << b
                                     << ")";
                EXPECT_GT(b, r + 10) << name << ": blue above red (red, green, blue " << r << ", " << g << ", " << b
                                     << ")";
                EXPECT_GT(rippled / n, 0.1) << name << ": pixels unlike their neighbours two along";
            }
        }
    });
    StopPictureDevice();
}

}  // namespace
