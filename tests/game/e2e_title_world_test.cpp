// The menu's living room as players see it, at the window sizes they use
// (the default window, 1280 x 720 and 1920 x 1080): each frame's drawing
// calls are caught as the game makes them, and what each drew is boxed in
// pixels of the picture through the frame's own projection (a model's
// triangles, a picture's opaque pixels, a text line's inked glyphs). Each
// row drives the menu as a player sees it and looks at every frame it draws:
// no figure of the room stands over a line of text, a button or a page's
// picture, and the wall's title sign stands clear of the title and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/graphics/text.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"
#include "tests/support/page_pixels.h"
#include "tests/support/replaced_builtin.h"

using namespace kwl;

namespace {

// A rectangle of the picture, in pixels.
struct Box {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    void Add(double x, double y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // The part within a picture of w x h.
    Box On(double w, double h) const
    {
        return {std::max(x0, 0.0), std::max(y0, 0.0), std::min(x1, w), std::min(y1, h)};
    }
    bool Meets(const Box& o) const
    {
        return std::min(x1, o.x1) > std::max(x0, o.x0) && std::min(y1, o.y1) > std::max(y0, o.y0);
    }
};

std::string Text(const Box& b)
{
    std::ostringstream s;
    s << "(" << int(b.x0) << "," << int(b.y0) << ")-(" << int(b.x1) << "," << int(b.y1) << ")";
    return s.str();
}

enum class Kind {
    Figure,  // a model standing in the room
    Shown,   // a text line, a button or a page's picture
    Title,   // the title lettering of the start page
    Sign,    // the wall's title sign
    Other    // the TV set, the door's knob, the sofa
};

struct Drawn {
    Kind kind;
    std::string what;
    Box box;
};

// ---- Boxing what a call draws -----------------------------------------------

// A point of the space the frame draws in at the moment, in clip space.
struct Clip {
    double x, y, w;
};
Clip ToClip(double x, double y, double z)
{
    const Matrix44& m = DeviceMatrices[4];  // world x view x projection
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3]};
}

// A convex polygon, cut at the projection's near plane (1), into the box.
void AddPolygon(Box& box, std::initializer_list<std::array<double, 3>> corners)
{
    constexpr double Near = 1;
    std::vector<Clip> c;
    for (const auto& p : corners) c.push_back(ToClip(p[0], p[1], p[2]));
    const auto add = [&](const Clip& p) {
        box.Add((p.x / p.w + 1) / 2 * BackBufferWidth, (1 - p.y / p.w) / 2 * BackBufferHeight);
    };
    for (size_t i = 0; i < c.size(); ++i) {
        const Clip &p = c[i], &q = c[(i + 1) % c.size()];
        if (p.w >= Near) add(p);
        if ((p.w >= Near) != (q.w >= Near)) {
            const double t = (Near - p.w) / (q.w - p.w);
            add({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), Near});
        }
    }
}

// A rectangle of the flat drawing plane (2D calls draw at the frame's depth).
void AddFlat(Box& box, double x0, double y0, double x1, double y1)
{
    const double z = Draw_Depth;
    AddPolygon(box, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
}

// The opaque part of a page entry's picture, in its own pixels.
struct Opaque {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
};
// Each picture is read once while the calls are caught: the pages do not
// change while the menu runs.
std::map<std::tuple<const TPageEntry*, int32_t, int32_t, int32_t, int32_t>, Opaque> KnownOpaque;
Opaque OpaqueOf(const TPageEntry* e, int32_t left, int32_t top, int32_t width, int32_t height)
{
    const auto key = std::make_tuple(e, left, top, width, height);
    if (const auto it = KnownOpaque.find(key); it != KnownOpaque.end()) return it->second;
    Opaque& o = KnownOpaque[key];
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (PagePixel(e, left + x, top + y)[3] > 0)
                o.x0 = std::min<double>(o.x0, x), o.y0 = std::min<double>(o.y0, y),
                o.x1 = std::max<double>(o.x1, x + 1), o.y1 = std::max<double>(o.y1, y + 1);
    return o;
}

// The inked glyphs of a text drawn with the current font and alignment at
// (x, y), scaled by (xs, ys), as the engine lays its lines out.
void AddText(Box& box, double x, double y, const char* text, double xs, double ys)
{
    CFontKW* font = Text_CurrentFont();
    if (!font || !text) return;
    const std::vector<std::u16string> lines = Text_SplitLines(text, -1, font);
    const double step = font->GetLineHeight() * ys;
    double top = y - (TextVAlign == 1 ? lines.size() * step / 2 : TextVAlign == 2 ? lines.size() * step : 0);
    for (const std::u16string& line : lines) {
        const auto* t = reinterpret_cast<const uint16_t*>(line.c_str());
        const double w = font->TextWidth(t) * xs;
        double pen = x - (TextHAlign == 1 ? w / 2 : TextHAlign == 2 ? w : 0);
        for (; *t; ++t) {
            const FontGlyph* g = font->FindGlyph(*t);
            if (!g) continue;
            const double left = pen + g->offset * xs;
            if (font->entry) {
                const Opaque o = OpaqueOf(font->entry, g->x, g->y, g->width, g->height);
                if (o.x1 > o.x0) AddFlat(box, left + o.x0 * xs, top + o.y0 * ys, left + o.x1 * xs, top + o.y1 * ys);
            } else if (*t != ' ') {
                AddFlat(box, left, top, left + g->width * xs, top + g->height * ys);
            }
            pen += g->shift * xs;
        }
        top += step;
    }
}

std::string SpriteName(int32_t sprite)
{
    Ctx c(nullptr, nullptr, "test");
    return CallBuiltin(c, KWL_BUILTIN("sprite_get_name"), {sprite}).text();
}

// The models the room draws that are no figure: the TV set (the pages are
// drawn on its screen), the door's knob, and the sofa, which stands on the
// floor at (x, y + 40), right under the title page's prompt as both are
// placed: no sofa standing there clears it.
bool StandsInTheRoom(int32_t model)
{
    for (const VariableId v : {V::mdl_head_tvbig, V::mdl_doorknob, V::mdl_sofa})
        if (GetOf(Obj::obj_ctrlp, v).i32() == model) return false;
    return true;
}

std::string ModelName(int32_t model)
{
    const struct {
        const char* name;
        VariableId v;
    } named[] = {{"boombox", V::mdl_boombox},          {"skateboard", V::mdl_skateboard},
                 {"dresser", V::mdl_dresser},          {"marshmallow gun", V::mdl_machinegun},
                 {"controller", V::mdl_controller},    {"left boot", V::mdl_foot_l},
                 {"right boot", V::mdl_foot_r},        {"hair bow", V::mdl_hairbow},
                 {"party hat", V::mdl_partyhat},       {"crown", V::mdl_crown},
                 {"mohawk", V::mdl_mohawk},            {"nerd glasses", V::mdl_nerdglasses},
                 {"sunglasses", V::mdl_sunglasses},    {"basketball", V::mdl_basketball},
                 {"lantern", V::mdl_lantern},          {"helicopter", V::mdl_helicopter},
                 {"rotor", V::mdl_helicopterblade}};
    for (const auto& n : named)
        if (GetOf(Obj::obj_ctrlp, n.v).i32() == model) return n.name;
    // The characters by number, as the menu keeps their heads and bodies.
    const char* const characters[10] = {"TV",   "deer", "rabbit", "bear",  "ram",
                                        "duck", "lion", "turtle", "shark", "dragon"};
    for (int32_t k = 0; k < 10; ++k) {
        const std::string who = characters[k];
        if (GetOf(Obj::obj_ctrlp, V::mdl, ArrayIndex_Make(0, k)).i32() == model) return who + "'s head";
        if (GetOf(Obj::obj_ctrlp, V::mdl_body, ArrayIndex_Make(0, k)).i32() == model) return who + "'s body";
    }
    return "model " + std::to_string(model);
}

// The drawing calls of the menu, caught: each runs as it does in the game,
// and what it drew is boxed.
std::vector<Drawn>* Caught = nullptr;
constexpr const char* Calls[] = {"d3d_model_draw", "d3d_draw_wall", "draw_sprite_ext", "draw_text",
                                 "draw_text_transformed"};
BuiltinFunction Originals[std::size(Calls)] = {};

template <size_t N>
void Catch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Originals[N](result, self, other, argc, args);
    if (!Caught) return;
    // What is drawn see-through leaves nothing on the picture: a sprite
    // carries its own alpha, the rest takes the draw alpha.
    if (N == 2 ? Value_ToReal(&args[8]) <= 0.01 : Draw_GetAlpha() <= 0.01f) return;
    Drawn d{Kind::Other, "", {}};
    if constexpr (N == 0) {
        const int32_t id = int32_t(Value_ToReal(&args[0]));
        Model3D* model = Model_Get(id);
        if (!model || !model->head) return;
        const double at[3] = {Value_ToReal(&args[1]), Value_ToReal(&args[2]), Value_ToReal(&args[3])};
        const RecordedList& l = model->head->triangles;
        for (int32_t i = 0; i + 3 <= l.count; i += 3) {
            const VertexPNCT* v = &l.vertices[i];
            AddPolygon(d.box, {{v[0].x + at[0], v[0].y + at[1], v[0].z + at[2]},
                               {v[1].x + at[0], v[1].y + at[1], v[1].z + at[2]},
                               {v[2].x + at[0], v[2].y + at[1], v[2].z + at[2]}});
        }
        d.kind = StandsInTheRoom(id) ? Kind::Figure : Kind::Other;
        d.what = ModelName(id);
    } else if constexpr (N == 1) {
        const double x1 = Value_ToReal(&args[0]), y1 = Value_ToReal(&args[1]), z1 = Value_ToReal(&args[2]);
        const double x2 = Value_ToReal(&args[3]), y2 = Value_ToReal(&args[4]), z2 = Value_ToReal(&args[5]);
        const TPageEntry* e =
            Value_Kind(&args[6]) == VALUE_PTR ? TPageEntry_FromValue(intptr_t(args[6].ptr)) : nullptr;
        const CSprite* sign = Sprite_FromIndex(Spr::spr_thewalltitle);
        if (!e || !sign || e != sign->FrameEntry(0)) return;
        // The picture spans the wall once, its top along z1.
        const Opaque o = OpaqueOf(e, 0, 0, e->fullWidth, e->fullHeight);
        const auto at = [&](double u, double v) {
            return std::array<double, 3>{x1 + (x2 - x1) * u, y1 + (y2 - y1) * u, z1 + (z2 - z1) * v};
        };
        const double w = e->fullWidth, h = e->fullHeight;
        AddPolygon(d.box,
                   {at(o.x0 / w, o.y0 / h), at(o.x1 / w, o.y0 / h), at(o.x1 / w, o.y1 / h), at(o.x0 / w, o.y1 / h)});
        d.kind = Kind::Sign;
        d.what = "the wall's title sign";
    } else if constexpr (N == 2) {
        const int32_t sprite = int32_t(Value_ToReal(&args[0]));
        CSprite* s = Sprite_FromIndex(sprite);
        const TPageEntry* e = s ? s->FrameEntry(int32_t(Value_ToReal(&args[1]))) : nullptr;
        if (!e) return;
        // The how-to sheet covers the room whole, figures and all.
        if (sprite == Spr::spr_howtopaper || sprite == Spr::spr_howtopaper_kb) return;
        Ctx c(nullptr, nullptr, "test");
        const double ox = CallBuiltin(c, KWL_BUILTIN("sprite_get_xoffset"), {sprite}).real();
        const double oy = CallBuiltin(c, KWL_BUILTIN("sprite_get_yoffset"), {sprite}).real();
        const double x = Value_ToReal(&args[2]), y = Value_ToReal(&args[3]);
        const double xs = Value_ToReal(&args[4]), ys = Value_ToReal(&args[5]);
        const Opaque o = OpaqueOf(e, 0, 0, e->fullWidth, e->fullHeight);
        if (o.x1 <= o.x0) return;
        AddFlat(d.box, x + (o.x0 - ox) * xs, y + (o.y0 - oy) * ys, x + (o.x1 - ox) * xs, y + (o.y1 - oy) * ys);
        d.kind = sprite == Spr::spr_logo1424 ? Kind::Title : Kind::Shown;
        d.what = SpriteName(sprite);
    } else {
        const char* text = Value_StringText(&args[2]);
        const bool scaled = N == 4;
        AddText(d.box, Value_ToReal(&args[0]), Value_ToReal(&args[1]), text, scaled ? Value_ToReal(&args[3]) : 1,
                scaled ? Value_ToReal(&args[4]) : 1);
        d.kind = Kind::Shown;
        d.what = std::string("\"") + (text ? text : "") + "\"";
    }
    d.box = d.box.On(BackBufferWidth, BackBufferHeight);
    if (!d.box.Empty()) Caught->push_back(d);
}

// Catches the calls while it lives.
class CaughtCalls {
public:
    CaughtCalls()
    {
        KnownOpaque.clear();
        Install(std::make_index_sequence<std::size(Calls)>());
    }
    ~CaughtCalls()
    {
        KnownOpaque.clear();
        for (size_t n = 0; n < std::size(Calls); ++n) Code_Function_Replace(Calls[n], Originals[n]);
    }

private:
    template <size_t... I>
    void Install(std::index_sequence<I...>)
    {
        const BuiltinFunction hooks[] = {Catch<I>...};
        for (size_t n = 0; n < std::size(Calls); ++n) {
            Originals[n] = ReplaceBuiltin(Calls[n], hooks[n]);
        }
    }
};

// One frame drawn, what it drew.
std::vector<Drawn> DrawnFrame(MatchRunner& runner)
{
    std::vector<Drawn> drawn;
    MatchRunner::SetDrawing(true);
    Caught = &drawn;
    runner.Step();
    Caught = nullptr;
    MatchRunner::SetDrawing(false);
    return drawn;
}

// What stands over what in the frame, one line each. While the opening's
// camera drop carries the title up across the whole room, only the sign is
// held against it.
std::vector<std::string> Overlaps(const std::vector<Drawn>& drawn, bool titleSweeping)
{
    std::vector<std::string> out;
    for (const Drawn& a : drawn) {
        if (a.kind != Kind::Figure && a.kind != Kind::Sign) continue;
        for (const Drawn& b : drawn) {
            const bool held =
                b.kind == Kind::Shown || (b.kind == Kind::Title && (a.kind == Kind::Sign || !titleSweeping));
            if (held && a.box.Meets(b.box))
                out.push_back(a.what + " " + Text(a.box) + " over " + b.what + " " + Text(b.box));
        }
    }
    return out;
}

// ---- The rows ---------------------------------------------------------------

// Hands each drawn frame of a row to the check, with its name.
using Look = std::function<void(const std::string& frame, bool titleSweeping)>;

// Steps until the menu's pulse is about to reach `end` (0 or 1): the next
// frame is drawn at that end of the figures' and labels' bob.
void ToPulseEnd(MatchRunner& runner, CInstance* menu, double end)
{
    for (int32_t f = 0; f < 80; ++f) {
        if (std::abs(MatchRunner::Read(menu, V::pulse_sz).real() - end) < 0.0311 * 1.5) return;
        runner.Step();
    }
}

struct Row {
    const char* name;
    // From the menu's first frame with its models loaded.
    void (*frames)(MatchRunner& runner, CInstance* menu, const Look& look);
};

const Row Rows[] = {
    // The start page as the program opens: the camera drops into the room
    // and the title rises into place beside the wall's sign, every frame.
    {"opening",
     [](MatchRunner&, CInstance*, const Look& look) {
         for (int32_t f = 0; f < 300; ++f) look("frame " + std::to_string(f), true);
     }},
    // The players page with all four slots joined, each of the nine
    // characters in each slot in turn (no wearable: a hat sits where its
    // character's stated offset puts it, right under the labels), bobbing
    // and ready, at both ends of the bob; and with three slots free.
    {"players",
     [](MatchRunner& runner, CInstance* menu, const Look& look) {
         for (int32_t f = 0; f < 240; ++f) runner.Step();
         MatchRunner::Write(menu, V::go_in, 6);
         for (int32_t f = 0; f < 120; ++f) runner.Step();
         for (int32_t turn = 0; turn <= 9; ++turn)
             for (const int32_t done : {0, 1}) {
                 for (int32_t n = 1; n <= 4; ++n) {
                     MatchRunner::Write(menu, V::plyr_joined, turn < 9 || n == 1 ? 1 : 0, n);
                     MatchRunner::Write(menu, V::plyr_head, 1 + (turn + n - 1) % 9, n);
                     MatchRunner::Write(menu, V::plyr_wearable, 0, n);
                     MatchRunner::Write(menu, V::plyr_done, done, n);
                 }
                 for (const double end : {0.0, 1.0}) {
                     ToPulseEnd(runner, menu, end);
                     look("characters from " + std::to_string(1 + turn % 9) + (turn == 9 ? ", three slots free" : "") +
                              (done ? ", ready" : "") + ", pulse " + std::to_string(int(end)),
                          false);
                 }
             }
     }},
    // Everything the shop sells bought: the wearables on display (the hair
    // bow on the boombox, the mohawk on the dresser, the crown on the TV),
    // the basketball, the helicopter and the lantern, on the title screen
    // and on the main list, at both ends of the bob.
    {"bought",
     [](MatchRunner& runner, CInstance* menu, const Look& look) {
         for (int32_t k = 1; k <= 6; ++k) MatchRunner::Write(menu, V::wearable_on, 1, k);
         for (int32_t k = 2; k <= 4; ++k) MatchRunner::Write(menu, V::map_on, 1, k);
         for (int32_t f = 0; f < 240; ++f) runner.Step();
         for (const double end : {0.0, 1.0}) {
             ToPulseEnd(runner, menu, end);
             look("title, pulse " + std::to_string(int(end)), false);
         }
         MatchRunner::Write(menu, V::go_in, 2);
         for (int32_t f = 0; f < 120; ++f) runner.Step();
         for (const double end : {0.0, 1.0}) {
             ToPulseEnd(runner, menu, end);
             look("main list, pulse " + std::to_string(int(end)), false);
         }
         MatchRunner::Write(menu, V::go_in, 0);
         for (int32_t f = 0; f < 120; ++f) runner.Step();
         ToPulseEnd(runner, menu, 0);
         look("title again", false);
     }},
};

constexpr PictureWindow Windows[] = {{"default", 1863, 1047}, {"720p", 1280, 720}, {"1080p", 1920, 1080}};

// A row at one window size.
struct Case {
    const Row* row;
    PictureWindow window;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.row->name << " at " << c.window.name; }

std::vector<Case> Cases()
{
    std::vector<Case> out;
    for (const Row& row : Rows)
        for (const PictureWindow& window : Windows) out.push_back({&row, window});
    return out;
}

class TitleWorld : public ::testing::TestWithParam<Case> {};

TEST_P(TitleWorld, FiguresAndTheSignStandClearOfTheTexts)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    const Row& row = *GetParam().row;
    const PictureWindow& window = GetParam().window;
    ClientSizeKept kept;
    ASSERT_TRUE(StartPictureDevice(window.width, window.height));
    {
        // The rows read the calls, not the pixels.
        const UnseenFrames unseen;
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
        MatchRunner::AssumeFullHdDisplay();
        CInstance* menu = MatchRunner::Find(Obj::obj_mm);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(BackBufferWidth, window.width);
        ASSERT_EQ(BackBufferHeight, window.height);
        const CaughtCalls calls;
        int32_t frames = 0;
        row.frames(runner, menu, [&](const std::string& frame, bool titleSweeping) {
            const std::vector<Drawn> drawn = DrawnFrame(runner);
            ++frames;
            for (const std::string& o : Overlaps(drawn, titleSweeping)) ADD_FAILURE() << frame << ": " << o;
        });
        EXPECT_GT(frames, 0);
        // One frame more, filled in, to be looked at.
        {
            const SeenFrames seen;
            DrawnFrame(runner);
        }
        SaveScreen(std::string("title_world_") + row.name + "_" + window.name);
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    StopPictureDevice();
}

INSTANTIATE_TEST_SUITE_P(Rows, TitleWorld, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.row->name) + "_" + info.param.window.name;
                         });

}  // namespace
