// The match world seen from as far as the camera goes and from a player's
// eyes, drawn offscreen through the match controller's own world drawing on
// the built data. Far away the depth buffer tells apart only surfaces well
// apart, so nothing the world lays over its ground may lie close above a
// part of the ground that is drawn; from a player's eyes by day the sky is
// a sky, and nothing but the sky shows the room's clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <png.h>

#include "engine/assets/background.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/support/caught_solids.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"
#include "tests/support/page_pixels.h"
#include "tests/support/replaced_builtin.h"
#include "tools/lib/content_pictures.h"

using namespace kwl;

namespace {

constexpr double RoomSize = 2560;

// The world drawing's floors, caught: the outer ground (the floor from half a
// room before the room to half a room past it) left out on demand, and the
// transform through which the field's floor is drawn kept, to find the field
// in the frame.
class FloorWatch {
public:
    FloorWatch()
    {
        Current = this;
    }
    ~FloorWatch()
    {
        Current = nullptr;
    }
    bool withoutOuterGround = false;
    Matrix44 field{};  // world x view x projection of the field's floor
    bool fieldSeen = false;

private:
    static void Floor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        double a[6];
        for (int k = 0; k < 6; ++k) a[k] = Value_ToReal(&args[k]);
        const bool level = a[2] == a[5];
        const bool outer = level && a[0] == -RoomSize / 2 && a[1] == -RoomSize / 2 && a[3] == 1.5 * RoomSize &&
                           a[4] == 1.5 * RoomSize;
        const bool inner = level && a[0] == 0 && a[1] == 0 && a[3] == RoomSize && a[4] == RoomSize;
        if (inner) Current->field = DeviceMatrices[4], Current->fieldSeen = true;
        if (outer && Current->withoutOuterGround) return;
        Current->original_(result, self, other, argc, args);
    }
    static inline FloorWatch* Current = nullptr;
    ReplacedBuiltin original_{"d3d_draw_floor", Floor};
};

// The match held still (paused: the camera and the day and night cycle keep
// what the test writes), the HUD put away, a few frames drawn (`steps`) and
// the last read back: only it is filled in.
SavedPicture Drawn(MatchRunner& runner, int32_t steps = 3)
{
    {
        Ctx c(nullptr, nullptr, "test");
        SetGlobal(V::game_pause, 1);
    }
    MatchRunner::Write(runner.Ctrl(), V::introduction_fd, 0);
    SetHud(false);
    MatchRunner::SetDrawing(true);
    {
        const UnseenFrames unseen;
        for (int32_t f = 1; f < steps; ++f) runner.Step();
    }
    {
        const SeenFrames seen;
        runner.Step();
    }
    MatchRunner::SetDrawing(false);
    SetHud(true);
    return ReadScreen();
}

// As Drawn, the frame saved as `name`.png.
SavedPicture Frame(MatchRunner& runner, const std::string& name, int32_t steps = 3)
{
    SavedPicture p = Drawn(runner, steps);
    WritePicture(name, p);
    return p;
}

// The day and night cycle held at a level of its blend (1 full day, 0 full
// night): the blend written and left still, and two unpaused steps for the
// light and the fog colour to follow it.
void AtDayLevel(MatchRunner& runner, double level)
{
    {
        Ctx c(nullptr, nullptr, "test");
        SetGlobal(V::game_pause, 0);
    }
    MatchRunner::Write(runner.Ctrl(), V::day_var, level);
    MatchRunner::Write(runner.Ctrl(), V::day_change, 0);
    runner.Run(2, false);
}

// While it lives (and `open`), the pause menu is open, unseen (the frame
// shows the world alone), and the match camera has zoomed out as far as it
// zooms for it: higher and wider than in play.
class PauseMenuOpen {
public:
    PauseMenuOpen(MatchRunner& runner, bool open) : runner_(runner)
    {
        if (!open) return;
        Ctx c(nullptr, nullptr, "test");
        menu_ = CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu}).i32();
        SetOnB(menu_, KWL_BVAR("visible"), 0);
        runner_.Run(60, false);
    }
    ~PauseMenuOpen()
    {
        if (menu_ < 0) return;
        {
            Ctx c(nullptr, nullptr, "test");
            for (With w(c, menu_); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
        runner_.Run(60, false);
    }
    PauseMenuOpen(const PauseMenuOpen&) = delete;
    PauseMenuOpen& operator=(const PauseMenuOpen&) = delete;

private:
    MatchRunner& runner_;
    int32_t menu_ = -1;
};

// Where the players stand when the top-down camera backs away farthest: the
// focus in the middle of their box and its diagonal.
struct Spread {
    double x, y, dist;
    const char* what;
};
const Spread Farthest = {RoomSize / 2, RoomSize / 2, std::sqrt(2.0) * RoomSize, "at opposite corners"};
const Spread FarthestSpreads[] = {Farthest,
                                  {RoomSize / 2, 0, RoomSize, "along the north edge"},
                                  {RoomSize, RoomSize / 2, RoomSize, "along the east edge"},
                                  {RoomSize / 2, RoomSize, RoomSize, "along the south edge"},
                                  {0, RoomSize / 2, RoomSize, "along the west edge"}};

// The top-down camera backed away for the spread, and the fog as the day and
// night cycle gives it for that spread at the blend `level`.
void PullBack(MatchRunner& runner, const Spread& s, double level)
{
    CInstance* ctrl = runner.Ctrl();
    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    MatchRunner::Write(ctrl, V::xAVG, s.x);
    MatchRunner::Write(ctrl, V::yAVG, s.y);
    MatchRunner::Write(ctrl, V::player_dist, s.dist);
    MatchRunner::Write(ctrl, V::fog_dist_start, -400 + 300 * level + 1.5 * s.dist);
    MatchRunner::Write(ctrl, V::fog_dist_end, 5000 + 2000 * level + 1.5 * s.dist);
}

// The top-down camera at its farthest: the players at opposite corners of
// the room (the camera's box at its widest, the room's diagonal), its focus
// in the room's middle, and the fog as the day and night cycle gives it
// for that spread by day.
void FarthestPullBack(MatchRunner& runner) { PullBack(runner, Farthest, 1); }

// While it lives, the room's colour, which shows wherever nothing is drawn,
// is a pure magenta the world never draws.
class MarkedRoomColour {
public:
    MarkedRoomColour() : kept_(ActiveRoom->colour) { ActiveRoom->colour = 0xFF00FF; }
    ~MarkedRoomColour() { ActiveRoom->colour = kept_; }
    MarkedRoomColour(const MarkedRoomColour&) = delete;
    MarkedRoomColour& operator=(const MarkedRoomColour&) = delete;

private:
    uint32_t kept_;
};

bool Marked(int r, int g, int b) { return r > 250 && g < 5 && b > 250; }

// A point of the room (z up) in the frame's pixels through `m`.
std::array<double, 2> OnScreen(const Matrix44& m, double x, double y, double z, const SavedPicture& p)
{
    double c[4];
    for (int k = 0; k < 4; ++k) c[k] = x * m.m[0][k] + y * m.m[1][k] + z * m.m[2][k] + m.m[3][k];
    return {(c[0] / c[3] + 1) / 2 * p.width, (1 - c[1] / c[3]) / 2 * p.height};
}

// Whether a point of the room lies before the eye, beyond the near plane (at
// 1), where OnScreen finds it in the frame.
bool BeforeTheEye(const Matrix44& m, double x, double y, double z)
{
    return x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3] >= 1;
}

// Whether pixel (px, py) lies inside the convex quad q (in order round it),
// `margin` pixels in from its edges.
bool InsideQuad(const std::array<std::array<double, 2>, 4>& q, double px, double py, double margin)
{
    double area = 0;  // twice the signed area: which way round the corners run
    for (int k = 0; k < 4; ++k)
        area += q[size_t(k)][0] * q[size_t((k + 1) % 4)][1] - q[size_t((k + 1) % 4)][0] * q[size_t(k)][1];
    for (int k = 0; k < 4; ++k) {
        const auto& a = q[size_t(k)];
        const auto& b = q[size_t((k + 1) % 4)];
        const double ex = b[0] - a[0], ey = b[1] - a[1], length = std::hypot(ex, ey);
        const double side = (ex * (py - a[1]) - ey * (px - a[0])) / length;
        if ((area > 0 ? side : -side) < margin) return false;
    }
    return true;
}

void SaveMask(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& grey)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = w;
    png.height = h;
    png.format = PNG_FORMAT_GRAY;
    png_image_write_to_file(&png, (PictureFolder() + "/" + name + ".png").c_str(), 0, grey.data(), 0, nullptr);
}

// ---- The world drawing's faces, as the match controller's Draw lays them.

struct Corner {
    double x, y, z;
};

// A floor's picture: its texture runs from (x1, y1) to (x2, y2), repeated.
// Drawn with the alpha test on (the grounds), nothing of it is drawn where
// its texel does not pass the test. The texel is the nearest one, or the
// four nearest filtered, as the world is drawn.
struct Picture {
    const TPageEntry* entry = nullptr;  // none: a model's, or untextured
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1, hrepeat = 1, vrepeat = 1;
    bool alphaTested = false;
    int ref = 0;
    bool filtered = false;

    std::array<int, 4> Texel(double tx, double ty) const
    {
        const int32_t w = entry->fullWidth, h = entry->fullHeight;
        const int32_t px = int32_t(((int64_t(std::floor(tx)) % w) + w) % w);
        const int32_t py = int32_t(((int64_t(std::floor(ty)) % h) + h) % h);
        return PagePixel(entry, px, py);
    }
    std::array<double, 2> At(double x, double y) const
    {
        return {(x - x1) / (x2 - x1) * hrepeat * entry->fullWidth, (y - y1) / (y2 - y1) * vrepeat * entry->fullHeight};
    }
    bool DrawnAt(double x, double y) const
    {
        if (!entry || !alphaTested) return true;
        const auto [u, v] = At(x, y);
        if (!filtered) return Texel(u, v)[3] > ref;
        const double fu = std::floor(u - 0.5), fv = std::floor(v - 0.5), a = u - 0.5 - fu, b = v - 0.5 - fv;
        return (1 - a) * (1 - b) * Texel(fu, fv)[3] + a * (1 - b) * Texel(fu + 1, fv)[3] +
                   (1 - a) * b * Texel(fu, fv + 1)[3] + a * b * Texel(fu + 1, fv + 1)[3] >
               ref;
    }
    // Two floors lying in the same light show the same colour where their
    // nearest texels are of one colour.
    bool SameColourAs(const Picture& other, double x, double y) const
    {
        if (!entry || !other.entry || filtered || other.filtered) return false;
        const auto [u, v] = At(x, y);
        const auto [ou, ov] = other.At(x, y);
        const std::array<int, 4> a = Texel(u, v), b = other.Texel(ou, ov);
        return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
    }
};

struct Face {
    std::array<Corner, 3> c;
    int call;  // the draw call it came from, in the event's order
    Picture tested;
    double nx = 0, ny = 0, nz = 0;  // unit normal, upwards for a face that is not upright
    // A model's face shows from its outer side alone (the way its normal
    // points); a floor or a wall from both.
    bool twoSided = true;
    double ox = 0, oy = 0, oz = 0;  // a model face's outer side
    // A model face's picture: its texture and its corners' positions in it
    // (none where the model is drawn untextured), and whether filtered.
    const TPageEntry* modelEntry = nullptr;
    std::array<std::array<double, 2>, 3> uv{};
    bool modelFiltered = false;

    bool Upright() const { return nz < 1e-6; }
    // The face's height over (x, y), where it is drawn over the point.
    bool HeightAt(double x, double y, double* z) const
    {
        const auto cross = [](double ax, double ay, double bx, double by, double cx, double cy) {
            return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
        };
        const double whole = cross(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y);
        if (std::fabs(whole) < 1e-9) return false;
        const double a = cross(x, y, c[1].x, c[1].y, c[2].x, c[2].y) / whole;
        const double b = cross(c[0].x, c[0].y, x, y, c[2].x, c[2].y) / whole;
        if (a < -1e-9 || b < -1e-9 || 1 - a - b < -1e-9) return false;
        *z = a * c[0].z + b * c[1].z + (1 - a - b) * c[2].z;
        return tested.DrawnAt(x, y);
    }
    // The texel a lying model face shows over (x, y), nearest, where it lies
    // over the point and is textured unfiltered.
    bool ModelTexel(double x, double y, std::array<int, 4>* texel) const
    {
        if (!modelEntry || modelFiltered) return false;
        const auto cross = [](double ax, double ay, double bx, double by, double cx, double cy) {
            return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
        };
        const double whole = cross(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y);
        if (std::fabs(whole) < 1e-9) return false;
        const double a = cross(x, y, c[1].x, c[1].y, c[2].x, c[2].y) / whole;
        const double b = cross(c[0].x, c[0].y, x, y, c[2].x, c[2].y) / whole;
        const double u = a * uv[0][0] + b * uv[1][0] + (1 - a - b) * uv[2][0];
        const double v = a * uv[0][1] + b * uv[1][1] + (1 - a - b) * uv[2][1];
        // A model's texture positions are the page's, as drawn.
        int32_t w = 0;
        const std::vector<uint32_t>* rows = PageRows(modelEntry, &w);
        if (!rows || w <= 0) return false;
        const int32_t h = int32_t(rows->size() / size_t(w));
        const uint32_t t = (*rows)[size_t(std::clamp(int32_t(std::floor(v * h)), 0, h - 1)) * size_t(w) +
                                   size_t(std::clamp(int32_t(std::floor(u * w)), 0, w - 1))];
        *texel = {int(t >> 16 & 0xFF), int(t >> 8 & 0xFF), int(t & 0xFF), int(t >> 24)};
        return true;
    }
    // Whether (x, y) lies over the face `margin` or more inside its edges.
    bool WellInside(double x, double y, double margin) const
    {
        double area = 0;
        for (int k = 0; k < 3; ++k)
            area += c[size_t(k)].x * c[size_t((k + 1) % 3)].y - c[size_t((k + 1) % 3)].x * c[size_t(k)].y;
        for (int k = 0; k < 3; ++k) {
            const Corner& u = c[size_t(k)];
            const Corner& v = c[size_t((k + 1) % 3)];
            const double length = std::hypot(v.x - u.x, v.y - u.y);
            const double side = ((v.x - u.x) * (y - u.y) - (v.y - u.y) * (x - u.x)) / length;
            if ((area > 0 ? side : -side) < margin) return false;
        }
        return true;
    }
    // Points of the face about `step` apart.
    template <class Each>
    void Points(double step, Each each) const
    {
        const double l1 = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z);
        const double l2 = std::hypot(c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z);
        const int s1 = std::max(1, int(std::ceil(l1 / step))), s2 = std::max(1, int(std::ceil(l2 / step)));
        // Each point stands for its share of the face's area.
        const double area = std::hypot((c[1].y - c[0].y) * (c[2].z - c[0].z) - (c[1].z - c[0].z) * (c[2].y - c[0].y),
                                       (c[1].z - c[0].z) * (c[2].x - c[0].x) - (c[1].x - c[0].x) * (c[2].z - c[0].z),
                                       (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x)) /
                            (s1 * s2);
        for (int i = 0; i < s1; ++i)
            for (int j = 0; i * s2 + j * s1 < s1 * s2; ++j) {
                const double u = (i + 0.5) / s1, v = (j + 0.5) / s2;
                if (u + v > 1) continue;
                each(Corner{c[0].x + u * (c[1].x - c[0].x) + v * (c[2].x - c[0].x),
                            c[0].y + u * (c[1].y - c[0].y) + v * (c[2].y - c[0].y),
                            c[0].z + u * (c[1].z - c[0].z) + v * (c[2].z - c[0].z)},
                     area);
            }
    }
};

// The solids the world drawing draws, caught while `Faces` is set: each
// built-in runs as in the game and what it drew is read back as the engine
// tessellated it, moved into the room by the world matrix of the moment.
std::vector<Face>* Faces = nullptr;
int FaceCall = 0;
std::vector<std::string> FaceLabels;  // what each draw call drew, by call

// A draw call as its built-in and its corners (or a model's place).
std::string Label(const char* name, RValue* args, int first, int count)
{
    std::string text = name;
    for (int k = 0; k < count; ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", k ? ", " : " ", Value_ToReal(&args[first + k]));
        text += number;
    }
    return text;
}
void TakeFaces(const RecordedList& list, const double (&at)[3], const Picture& tested, bool model,
               const TPageEntry* modelEntry = nullptr, bool modelFiltered = false)
{
    const auto place = [&](const VertexPNCT& v) {
        const auto p = PlacedInRoom(v, at);
        return Corner{p[0], p[1], p[2]};
    };
    for (int32_t i = 0; i + 3 <= list.count; i += 3) {
        Face f{{place(list.vertices[i]), place(list.vertices[i + 1]), place(list.vertices[i + 2])}, FaceCall, tested};
        const double ux = f.c[1].x - f.c[0].x, uy = f.c[1].y - f.c[0].y, uz = f.c[1].z - f.c[0].z;
        const double vx = f.c[2].x - f.c[0].x, vy = f.c[2].y - f.c[0].y, vz = f.c[2].z - f.c[0].z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (length < 1e-9) continue;
        nx /= length, ny /= length, nz /= length;
        if (model) {
            // The model's own normals point out of its solid (the world matrix
            // moves, it does not turn, the scenery).
            double sx = 0, sy = 0, sz = 0;
            for (int k = 0; k < 3; ++k)
                sx += list.vertices[i + k].nx, sy += list.vertices[i + k].ny, sz += list.vertices[i + k].nz;
            const double out = nx * sx + ny * sy + nz * sz < 0 ? -1 : 1;
            f.twoSided = false, f.ox = out * nx, f.oy = out * ny, f.oz = out * nz;
            f.modelEntry = modelEntry, f.modelFiltered = modelFiltered;
            for (int k = 0; k < 3; ++k) f.uv[size_t(k)] = {list.vertices[i + k].u, list.vertices[i + k].v};
        }
        if (nz < -1e-6 || (std::fabs(nz) <= 1e-6 && (nx < -1e-9 || (std::fabs(nx) <= 1e-9 && ny < 0))))
            nx = -nx, ny = -ny, nz = -nz;
        f.nx = nx, f.ny = ny, f.nz = std::fabs(nz) <= 1e-6 ? 0 : nz;
        Faces->push_back(f);
    }
}

// The world drawing's models, walls and floors as faces.
void TakeSolid(const SolidDraw& d)
{
    if (d.solid != SOLID_MODEL && d.solid != SOLID_WALL && d.solid != SOLID_FLOOR) return;
    ++FaceCall;
    FaceLabels.push_back(d.solid == SOLID_MODEL ? Label("model at", d.args, 1, 3)
                                                : Label(SolidBuiltins[d.solid], d.args, 0, 6));
    if (!d.triangles) return;
    Picture tested;
    if (d.solid == SOLID_FLOOR && Value_Kind(&d.args[6]) == VALUE_PTR) {
        tested.entry = TPageEntry_FromValue(intptr_t(d.args[6].ptr));
        tested.x1 = Value_ToReal(&d.args[0]), tested.y1 = Value_ToReal(&d.args[1]);
        tested.x2 = Value_ToReal(&d.args[3]), tested.y2 = Value_ToReal(&d.args[4]);
        tested.hrepeat = Value_ToReal(&d.args[7]), tested.vrepeat = Value_ToReal(&d.args[8]);
        tested.alphaTested = GpuState_GetRender(RS_ALPHATESTENABLE) != 0;
        tested.ref = int(GpuState_GetRender(RS_ALPHATESTREF) & 0xFF);
        tested.filtered = TexFilter_GetAll();
    }
    const TPageEntry* modelEntry = d.solid == SOLID_MODEL && Value_Kind(&d.args[4]) == VALUE_PTR
                                       ? TPageEntry_FromValue(intptr_t(d.args[4].ptr))
                                       : nullptr;
    TakeFaces(*d.triangles, d.at, tested, d.solid == SOLID_MODEL, modelEntry, TexFilter_GetAll());
}

// The faces the match controller's Draw lays in a frame of the running match
// (one frame drawn first, so the drawing state is a match frame's).
std::vector<Face> WorldFaces(MatchRunner& runner)
{
    MatchRunner::SetDrawing(true);
    runner.Step();
    MatchRunner::SetDrawing(false);
    std::vector<Face> faces;
    Faces = &faces;
    FaceCall = 0;
    FaceLabels.assign(1, "");
    CInstance* ctrl = runner.Ctrl();
    CaughtSolids caught;
    caught.Take(TakeSolid, [&] { Instance_PerformEvent(ctrl, ctrl, EVENT_DRAW, 0); });
    Faces = nullptr;
    return faces;
}

// The lying faces by cells of 64 units, for what is drawn over a point.
class Plan {
public:
    explicit Plan(const std::vector<Face>& faces) : faces_(faces)
    {
        for (size_t n = 0; n < faces.size(); ++n) {
            const Face& f = faces[n];
            if (f.Upright()) continue;
            const double x0 = std::min({f.c[0].x, f.c[1].x, f.c[2].x}), x1 = std::max({f.c[0].x, f.c[1].x, f.c[2].x});
            const double y0 = std::min({f.c[0].y, f.c[1].y, f.c[2].y}), y1 = std::max({f.c[0].y, f.c[1].y, f.c[2].y});
            for (int64_t y = Cell(y0); y <= Cell(y1); ++y)
                for (int64_t x = Cell(x0); x <= Cell(x1); ++x) cells_[Key(x, y)].push_back(n);
        }
    }
    const std::vector<size_t>& At(double x, double y) const
    {
        static const std::vector<size_t> none;
        const auto it = cells_.find(Key(Cell(x), Cell(y)));
        return it == cells_.end() ? none : it->second;
    }
    // Under the world's ground: something lying at the ground's height or
    // below it (the floors, the beach, the decks, the banks) is drawn over
    // the point, so no camera sees it.
    bool Underground(const Corner& p) const
    {
        for (const size_t n : At(p.x, p.y)) {
            double z = 0;
            if (faces_[n].HeightAt(p.x, p.y, &z) && z > p.z && z <= 0.5) return true;
        }
        return false;
    }

private:
    static int64_t Cell(double v) { return int64_t(std::floor(v / 64)); }
    static int64_t Key(int64_t x, int64_t y) { return x * 1000003 + y; }
    const std::vector<Face>& faces_;
    std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

// Where two faces of different draws lie parallel within `apart` of each
// other and one shows in front of the other: the area (in square units) of
// the front one over the other, by pair of draw calls.
struct Fight {
    int front, behind;  // draw calls
    double area = 0, apart = 0;
    Corner at{};
};
// A face wholly beyond one edge of the outer ground's reach: the far ground
// the world's scenery lays round it, the hills that end the view.
bool BeyondTheGroundsReach(const Face& f)
{
    const auto all = [&](auto beyond) { return beyond(f.c[0]) && beyond(f.c[1]) && beyond(f.c[2]); };
    return all([](const Corner& c) { return c.x <= -RoomSize / 2; }) ||
           all([](const Corner& c) { return c.x >= 1.5 * RoomSize; }) ||
           all([](const Corner& c) { return c.y <= -RoomSize / 2; }) ||
           all([](const Corner& c) { return c.y >= 1.5 * RoomSize; });
}

std::vector<Fight> FightsOver(const std::vector<Face>& faces, double apart)
{
    // The far ground's faces, tens of millions of square units, are taken
    // coarser: nothing but its own parts lies out there.
    constexpr double Step = 5, FarStep = 40, Parallel = 0.9998;  // about a degree
    const Plan plan(faces);
    std::map<std::pair<int, int>, Fight> found;
    const auto add = [&](const Face& a, const Face& b, double area, double gap, const Corner& at) {
        Fight& f = found[{a.call, b.call}];
        if (f.area == 0) f.front = a.call, f.behind = b.call, f.apart = gap, f.at = at;
        f.area += area;
    };
    // Solids touching face to face (two coplanar faces whose outer sides
    // point away from each other) hide both.
    const auto touching = [](const Face& a, const Face& b, double gap) {
        return gap < 1e-6 && !a.twoSided && !b.twoSided && a.ox * b.ox + a.oy * b.oy + a.oz * b.oz < 0;
    };
    for (size_t n = 0; n < faces.size(); ++n) {
        const Face& a = faces[n];
        if (a.Upright()) {
            // Seen from either side it shows from (not from under the ground),
            // against the upright faces parallel to it behind it.
            for (const double side : {1.0, -1.0}) {
                const double sx = side * a.nx, sy = side * a.ny;
                if (!a.twoSided && a.ox * sx + a.oy * sy <= 0) continue;
                for (size_t m = 0; m < faces.size(); ++m) {
                    const Face& b = faces[m];
                    if (b.call == a.call || !b.Upright() || std::fabs(a.nx * b.nx + a.ny * b.ny) < Parallel) continue;
                    const double behind = -((b.c[0].x - a.c[0].x) * sx + (b.c[0].y - a.c[0].y) * sy);
                    if (behind < -1e-6 || behind > apart || touching(a, b, behind)) continue;
                    // b's corners in its plane: along it and up.
                    const auto along = [&](const Corner& p) { return std::array<double, 2>{p.y * sx - p.x * sy, p.z}; };
                    const auto q0 = along(b.c[0]), q1 = along(b.c[1]), q2 = along(b.c[2]);
                    const auto cr = [](std::array<double, 2> o, std::array<double, 2> u, std::array<double, 2> v) {
                        return (u[0] - o[0]) * (v[1] - o[1]) - (v[0] - o[0]) * (u[1] - o[1]);
                    };
                    const auto length = [](std::array<double, 2> u, std::array<double, 2> v) {
                        return std::hypot(v[0] - u[0], v[1] - u[1]);
                    };
                    const double l1 = length(q0, q1), l2 = length(q1, q2), l3 = length(q2, q0);
                    a.Points(BeyondTheGroundsReach(a) ? FarStep : Step, [&](const Corner& p, double area) {
                        const auto q = along(p);
                        const double d1 = cr(q0, q1, q), d2 = cr(q1, q2, q), d3 = cr(q2, q0, q);
                        if ((d1 < -1e-9 || d2 < -1e-9 || d3 < -1e-9) && (d1 > 1e-9 || d2 > 1e-9 || d3 > 1e-9)) return;
                        // In b's plane a point of an edge it shares with a is no area of it.
                        if (behind < 1e-6 && std::min({std::fabs(d1) / l1, std::fabs(d2) / l2, std::fabs(d3) / l3}) < 1e-3)
                            return;
                        if (plan.Underground({p.x + 0.5 * sx, p.y + 0.5 * sy, p.z})) return;
                        add(a, b, area, behind, p);
                    });
                }
            }
            continue;
        }
        // Lying: seen from above where nothing of the world is drawn over it,
        // against the faces parallel to it under it.
        if (!a.twoSided && a.oz <= 0) continue;
        a.Points(BeyondTheGroundsReach(a) ? FarStep : Step, [&](const Corner& p0, double area) {
            double z = 0;
            if (!a.HeightAt(p0.x, p0.y, &z)) return;
            const Corner p{p0.x, p0.y, z};
            const Face* close = nullptr;
            double closeGap = 0;
            for (const size_t m : plan.At(p.x, p.y)) {
                if (m == n) continue;
                const Face& b = faces[m];
                double zb = 0;
                if (!b.HeightAt(p.x, p.y, &zb)) continue;
                if (zb > z + 1e-6) return;  // covered
                if (close || b.call == a.call || a.nx * b.nx + a.ny * b.ny + a.nz * b.nz < Parallel) continue;
                const double gap = (z - zb) * a.nz;  // across the planes
                if (gap > apart || touching(a, b, gap) || (gap < 1e-6 && m < n)) continue;
                // In one plane, a point of an edge the two share is no area of either.
                if (gap < 1e-6 && !b.WellInside(p.x, p.y, 1e-3)) continue;
                if (a.nz > 1 - 1e-9 && a.tested.SameColourAs(b.tested, p.x, p.y)) continue;  // nothing to see
                // A ground and a model face in one plane that show one colour there (the camp's
                // ground over the valley's west wall, its edge laid on the wall's top) show nothing.
                if (a.nz > 1 - 1e-9 && gap < 1e-6 && a.tested.entry && !a.tested.filtered) {
                    std::array<int, 4> texel{};
                    const auto [u, v] = a.tested.At(p.x, p.y);
                    const std::array<int, 4> ground = a.tested.Texel(u, v);
                    if (b.ModelTexel(p.x, p.y, &texel) && std::abs(texel[0] - ground[0]) <= 1 &&
                        std::abs(texel[1] - ground[1]) <= 1 && std::abs(texel[2] - ground[2]) <= 1)
                        continue;
                }
                close = &b, closeGap = gap;
            }
            if (close) add(a, *close, area, closeGap, p);
        });
    }
    std::vector<Fight> out;
    for (const auto& [calls, f] : found) out.push_back(f);
    return out;
}

// Two faces of the world drawing that lie parallel closer than the depth
// buffer tells apart where the camera sees them fight over the depth: the
// frame shows streaks of the one behind that change as the camera moves.
// The depth (24 bits from the near plane at 1) steps about d x d / 2^24 at a
// distance d: a unit some 4,100 from the camera, 9 at the 12,400 where the
// fog is complete when the players are as far apart as the room lets them.
// So no face of the world lies within 10 of a face parallel to it behind
// it, where it shows (not from under the ground, not under the world's own
// drawing), on any map; the grounds count only where their pictures pass the
// alpha test. The camp's waterfall stood 2 before the cliff face and its pool
// lay 2 over the valley floor, the rock drawn on behind them. Faces of one
// plane that meet along an edge (as the east range's two draws lay the pieces
// of the camp's far ground) share that edge's points alone, no area.
TEST(WorldDepth, NoFaceOfTheWorldLiesCloseBeforeAnotherParallelToIt)
{
    constexpr double Apart = 10;
    for (const int32_t map : {1, 2, 3, 4}) {
        SCOPED_TRACE(MapNames[map]);
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = map;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        runner.Run(2, false);
        const std::vector<Face> faces = WorldFaces(runner);
        ASSERT_GE(faces.size(), 4u);
        for (const Fight& f : FightsOver(faces, Apart))
            ADD_FAILURE() << FaceLabels[size_t(f.front)] << " lies " << f.apart << " before "
                          << FaceLabels[size_t(f.behind)] << " over " << f.area << " square units, at (" << f.at.x
                          << ", " << f.at.y << ", " << f.at.z << ")";
    }
}

// The world drawing alone (every other instance put away but the session
// controller, whose drawing leaves the texture settings a frame leaves, and
// `keep`, an instance the camera follows).
void WorldAlone(bool alone, int32_t keep = -1)
{
    Ctx c(nullptr, nullptr, "test");
    if (alone) {
        CallBuiltin(c, KWL_BUILTIN("instance_deactivate_object"), {-3});
        CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {Obj::obj_ctrl});
        CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {Obj::obj_ctrlp});
        if (keep >= 0) CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {keep});
    } else {
        CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {-3});
    }
}

// From as far as the camera backs away, over the field the frame is the same
// with and without the outer ground drawn: the field's floor, 1 above it,
// hides it wholly. Drawn where the field's floor is, the outer ground fought
// it over the depth, most along the seam of the floor's two triangles, a
// streak across the field from corner to corner.
TEST(WorldDepth, FromTheFarthestCameraTheFieldHidesTheOuterGround)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 2, 3, 4}, [](MatchRunner& runner, int32_t map) {
        FloorWatch watch;
        FarthestPullBack(runner);
        WorldAlone(true);
        const std::string name = std::string("depth_far_") + MapNames[map];
        const SavedPicture with = Frame(runner, name);
        watch.withoutOuterGround = true;
        const SavedPicture without = Frame(runner, name + "_without_outer_ground");
        WorldAlone(false);
        ASSERT_TRUE(watch.fieldSeen);
        ASSERT_EQ(with.width, without.width);
        ASSERT_EQ(with.height, without.height);
        // The field in the frame, 2 pixels in from its edges.
        std::array<std::array<double, 2>, 4> field;
        const double corners[4][2] = {{0, 0}, {RoomSize, 0}, {RoomSize, RoomSize}, {0, RoomSize}};
        for (int k = 0; k < 4; ++k)
            field[size_t(k)] = OnScreen(watch.field, corners[k][0], corners[k][1], -2, with);
        std::vector<uint8_t> mask(size_t(with.width) * with.height);
        int inField = 0, differ = 0;
        for (uint32_t y = 0; y < with.height; ++y)
            for (uint32_t x = 0; x < with.width; ++x) {
                const uint8_t *a = with.At(x, y), *b = without.At(x, y);
                const bool d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) > 2;
                const bool in = InsideQuad(field, x + 0.5, y + 0.5, 2);
                inField += in, differ += in && d;
                mask[size_t(y) * with.width + x] = d ? 255 : in ? 96 : 0;
            }
        // Where the frames differ, white over the field in grey: to be looked at.
        SaveMask(name + "_differ", with.width, with.height, mask);
        EXPECT_GT(inField, int(with.width * with.height / 3));
        EXPECT_EQ(differ, 0) << "of " << inField << " pixels of the field";
    });
    StopPictureDevice();
}

// The first-person camera (bought in the shop) at player 1's head, standing
// at (x, y) and looking along `direction` (degrees, as the engine turns them).
// The player is put at rest there: the steps of a frame moved it on with the
// speed it had, a unit or two, and its eye with it.
void FirstPerson(MatchRunner& runner, double x, double y, double direction)
{
    CInstance* ctrl = runner.Ctrl();
    CInstance* player = runner.Player(1);
    ASSERT_NE(player, nullptr);
    MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    SetOnB(player->id, KWL_BVAR("phy_position_x"), x);
    SetOnB(player->id, KWL_BVAR("phy_position_y"), y);
    SetOnB(player->id, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetOnB(player->id, KWL_BVAR("phy_linear_velocity_y"), 0);
    MatchRunner::Write(player, V::shoot_rot, direction - 180);
    MatchRunner::Write(player, V::footmove, 0);
    MatchRunner::Write(player, V::dead_fd, 0);
    MatchRunner::Write(player, V::z, 0);
}

// A row of the frame and the share of its block's pixels that `is` holds for.
template <class Is>
double Share(const SavedPicture& p, uint32_t y0, uint32_t y1, Is is)
{
    int n = 0, yes = 0;
    for (uint32_t y = y0; y < y1 && y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x, ++n) {
            const uint8_t* c = p.At(x, y);
            yes += is(int(c[0]), int(c[1]), int(c[2]));
        }
    return n ? double(yes) / n : 0;
}

// The pixels of the room's colour (marked) not joined to the frame's top edge
// through pixels of it: the sky seen over the far ground is joined to it, a
// pinhole through the world is not.
int MarkedCutOffFromTheTop(const SavedPicture& p)
{
    const int w = int(p.width), h = int(p.height);
    std::vector<uint8_t> marked(size_t(w) * size_t(h)), joined(marked.size());
    std::vector<int> open;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = p.At(uint32_t(x), uint32_t(y));
            const size_t k = size_t(y) * size_t(w) + size_t(x);
            marked[k] = Marked(c[0], c[1], c[2]);
            if (y == 0 && marked[k]) joined[k] = 1, open.push_back(int(k));
        }
    while (!open.empty()) {
        const int k = open.back();
        open.pop_back();
        const int x = k % w, y = k / w;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            if (x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h) continue;
            const size_t n = size_t(y + dy) * size_t(w) + size_t(x + dx);
            if (marked[n] && !joined[n]) joined[n] = 1, open.push_back(int(n));
        }
    }
    int cut = 0;
    for (size_t k = 0; k < marked.size(); ++k) cut += marked[k] && !joined[k];
    return cut;
}

// How the field's far ground changed from one frame to the next: of the
// pixels where the line of sight through the first frame's field drawing
// (`field`) meets the field's floor 20 or more inside its edges and 340 or
// more ahead of the eye at (x, y) looking along (dx, dy), the share that
// changed at all and the share that changed by more than 8 levels of a
// channel.
struct FarChange {
    int pixels = 0;
    double any = 0, seen = 0;
};
FarChange FarGroundChange(const SavedPicture& a, const SavedPicture& b, Matrix44 field, double x, double y, double dx,
                          double dy)
{
    FarChange change;
    if (!Matrix_Invert(&field) || a.rgb.size() != b.rgb.size()) return change;
    const auto unproject = [&](double nx, double ny, double nz, double (&out)[3]) {
        double c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = nx * field.m[0][k] + ny * field.m[1][k] + nz * field.m[2][k] + field.m[3][k];
        for (int k = 0; k < 3; ++k) out[k] = c[k] / c[3];
    };
    int any = 0, seen = 0;
    for (uint32_t py = a.height / 2; py < a.height; ++py)
        for (uint32_t px = 0; px < a.width; ++px) {
            const double nx = (px + 0.5) / a.width * 2 - 1, ny = 1 - (py + 0.5) / a.height * 2;
            double near[3], far[3];
            unproject(nx, ny, 0, near);
            unproject(nx, ny, 1, far);
            if (far[2] >= near[2]) continue;
            const double t = (-2 - near[2]) / (far[2] - near[2]);
            const double gx = near[0] + t * (far[0] - near[0]), gy = near[1] + t * (far[1] - near[1]);
            if ((gx - x) * dx + (gy - y) * dy < 340 || gx < 20 || gy < 20 || gx > RoomSize - 20 ||
                gy > RoomSize - 20)
                continue;
            ++change.pixels;
            const uint8_t *p = a.At(px, py), *q = b.At(px, py);
            const int most = std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
            any += most > 0, seen += most > 8;
        }
    if (change.pixels) change.any = double(any) / change.pixels, change.seen = double(seen) / change.pixels;
    return change;
}

// By day from a player's eyes the sky over every map with fog is a sky: the
// room's colour, which shows wherever nothing is drawn, is the day fog's, so
// the fogged ground meets it at the horizon; it was black. (The camera looks
// level: the horizon is the frame's middle row. The void, which draws no
// fog, has a sky of its own: see below.)
// And the field's far ground holds still as the player walks: beyond 340 a
// texel is smaller than a pixel, and which of them a pixel shows changes at
// every step. One 2-unit step north from the field's middle (the world
// drawing alone, nothing standing in the view) changes under 15 % of the
// far pixels, fewer than 2 % by more than 8 levels: with a grain of three
// or four shades in every cell of the fields' pictures 34 to 40 % of them
// changed, 24 to 36 % by more than 8 levels, the far ground sparkling.
TEST(WorldDepth, FromAPlayersEyesTheSkyByDayIsTheDayFogsColourAndTheFarGroundHoldsStill)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 2, 3}, [](MatchRunner& runner, int32_t map) {
        // The room's colour: the day fog's, within a step of each channel.
        const uint32_t dayFog = [] {
            Ctx c(nullptr, nullptr, "test");
            return uint32_t(CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {155, 105, 255}).real());
        }();
        const uint32_t sky = ActiveRoom->colour;
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(int(sky >> shift & 0xFF), int(dayFog >> shift & 0xFF), 1) << std::hex << sky;
        // North from the middle of the room, and south from near its south edge.
        FirstPerson(runner, RoomSize / 2, RoomSize / 2, 90);
        const SavedPicture north = Frame(runner, std::string("depth_eyes_north_") + MapNames[map]);
        FirstPerson(runner, RoomSize / 2, RoomSize - 40, 270);
        const SavedPicture south = Frame(runner, std::string("depth_eyes_south_") + MapNames[map]);
        const auto black = [](int r, int g, int b) { return std::max({r, g, b}) < 16; };
        const auto room = [&](int r, int g, int b) {
            return std::abs(r - int(sky & 0xFF)) < 3 && std::abs(g - int(sky >> 8 & 0xFF)) < 3 &&
                   std::abs(b - int(sky >> 16 & 0xFF)) < 3;
        };
        for (const SavedPicture* p : {&north, &south}) {
            ASSERT_EQ(p->height, 720u);
            // Over the horizon: the sky, in the room's colour, and nothing
            // black but what is drawn black (a portal's swirl in view).
            EXPECT_GT(Share(*p, 0, 40, room), 0.5) << "the sky";
            EXPECT_LT(Share(*p, 0, p->height / 2 - 2, black), 0.02) << "black over the horizon";
        }
        CInstance* player = runner.Player(1);
        ASSERT_NE(player, nullptr);
        WorldAlone(true, player->id);
        FloorWatch watch;
        FirstPerson(runner, RoomSize / 2, RoomSize / 2, 90);
        const SavedPicture before = Frame(runner, std::string("depth_eyes_step_") + MapNames[map]);
        ASSERT_TRUE(watch.fieldSeen);
        const Matrix44 field = watch.field;
        FirstPerson(runner, RoomSize / 2, RoomSize / 2 - 2, 90);
        const SavedPicture after = Frame(runner, std::string("depth_eyes_step_") + MapNames[map] + "_on");
        WorldAlone(false);
        const FarChange change = FarGroundChange(before, after, field, RoomSize / 2, RoomSize / 2, 0, -1);
        ASSERT_GT(change.pixels, 40000);
        EXPECT_LT(change.any, 0.15) << "of " << change.pixels << " far pixels of the field, changed at all";
        EXPECT_LT(change.seen, 0.02) << "of " << change.pixels << " far pixels of the field, by more than 8 levels";
    });
    StopPictureDevice();
}

// The draws that take the pictures laid over the world's rock and water (the
// big rocks; the mountains and the camp's cliff, valley and slopes; the
// suburb's water and the camp's river; the forest edge with its cut and
// banks), caught: each told apart by who draws it and where, its code its
// place in the order first drawn, and those whose code has the bit `hidden`
// left out of the frame.
class PictureDraws {
public:
    // Of those pictures `only` alone, when given.
    explicit PictureDraws(const char* only = nullptr)
    {
        Current = this;
        for (const auto& [b, name] :
             {std::pair{Bg::bg_rockBIG_tex, "bg_rockBIG_tex"}, {Bg::bg_mountain, "bg_mountain"},
              {Bg::bg_water, "bg_water"}, {Bg::bg_riverflow, "bg_riverflow"}, {Bg::bg_riverflow90, "bg_riverflow90"},
              {Bg::bg_forestedge, "bg_forestedge"}})
            if (!only || std::strcmp(only, name) == 0) pictures_[TextureValue(Background_FromIndex(b)->entry)] = name;
        originals_[0] = ReplaceBuiltin(Names[0], Hook<0>);
        originals_[1] = ReplaceBuiltin(Names[1], Hook<1>);
        originals_[2] = ReplaceBuiltin(Names[2], Hook<2>);
    }
    ~PictureDraws()
    {
        for (int k = 0; k < 3; ++k) Code_Function_Replace(Names[k], originals_[k]);
        Current = nullptr;
    }
    PictureDraws(const PictureDraws&) = delete;
    PictureDraws& operator=(const PictureDraws&) = delete;

    struct Draw {
        std::string picture, what;
    };
    std::vector<Draw> draws;  // draw k has code k + 1
    int32_t hidden = -1;

private:
    static constexpr const char* Names[3] = {"d3d_draw_floor", "d3d_draw_wall", "d3d_model_draw"};
    template <int K>
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        PictureDraws& d = *Current;
        const int texture = K == 2 ? 4 : 6;
        const auto picture = argc > texture ? d.pictures_.find(Arg_GetTextureValue(args, texture)) : d.pictures_.end();
        if (picture != d.pictures_.end()) {
            std::string what = std::string(Names[K]) + " by " + (self ? self->object->name : "none") + " " +
                               std::to_string(self ? self->id : 0) + " at";
            for (int k = K == 2 ? 1 : 0; k < (K == 2 ? 4 : 6); ++k)
                what += " " + std::to_string(std::lround(Value_ToReal(&args[k])));
            auto at = std::find_if(d.draws.begin(), d.draws.end(), [&](const Draw& w) { return w.what == what; });
            if (at == d.draws.end()) at = d.draws.insert(d.draws.end(), Draw{picture->second, what});
            const size_t code = size_t(at - d.draws.begin()) + 1;
            if (d.hidden >= 0 && (code >> d.hidden & 1)) return;
        }
        d.originals_[K](result, self, other, argc, args);
    }
    static inline PictureDraws* Current = nullptr;
    std::map<TextureValue, std::string> pictures_;
    BuiltinFunction originals_[3] = {};
};

// Where each caught draw shows in the frame through the camera as it stands:
// a frame with them all (saved as `name`, where `save`), and one for each
// bit of their codes without those that have it; a pixel shows the draw
// whose code is the bits whose frames differ there. Pixels within `margin` of
// another draw's or of none are left out (0). The frame with them all is kept
// in `all`.
std::vector<uint32_t> WhereEachShows(MatchRunner& runner, PictureDraws& draws, const std::string& name, int margin,
                                     SavedPicture& all, bool save = true)
{
    draws.hidden = -1;
    all = save ? Frame(runner, name) : Drawn(runner);
    int bits = 0;
    while ((size_t(1) << bits) <= draws.draws.size()) ++bits;
    std::vector<uint32_t> code(size_t(all.width) * all.height, 0);
    for (int b = 0; b < bits; ++b) {
        draws.hidden = b;
        const SavedPicture without = save ? Frame(runner, name + "_without_" + std::to_string(b), 1) : Drawn(runner, 1);
        for (size_t k = 0; k < code.size(); ++k)
            if (std::memcmp(&all.rgb[3 * k], &without.rgb[3 * k], 3) != 0) code[k] |= 1u << b;
    }
    draws.hidden = -1;
    std::vector<uint32_t> kept(code.size(), 0);
    for (int32_t y = margin; y + margin < int32_t(all.height); ++y)
        for (int32_t x = margin; x + margin < int32_t(all.width); ++x) {
            const uint32_t c = code[size_t(y) * all.width + size_t(x)];
            if (c == 0 || c > draws.draws.size()) continue;
            bool alone = true;
            for (int32_t dy = -margin; dy <= margin && alone; ++dy)
                for (int32_t dx = -margin; dx <= margin && alone; ++dx)
                    alone = code[size_t(y + dy) * all.width + size_t(x + dx)] == c;
            if (alone) kept[size_t(y) * all.width + size_t(x)] = c;
        }
    return kept;
}

int LevelsApart(const uint8_t* a, const uint8_t* b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Whether every pixel within `r` of (x, y) lies within 8 levels of it.
bool EvenAbout(const SavedPicture& p, uint32_t x, uint32_t y, int r)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (LevelsApart(p.At(x, y), p.At(uint32_t(int(x) + dx), uint32_t(int(y) + dy))) > 8) return false;
    return true;
}

// From the match camera the rock and the water hold still as the camera
// drifts, as the fields do: the world drawing alone with the big rocks, by
// day, and the camp's waterfall and pool by night too, from the farthest
// pull-back (the focus in the room's middle) and from a spread of 1200 with
// the focus near the south-west corner (the school's mountains, which that
// leaves out of the frame, from the farthest along the west edge), the focus
// moved 2 units east (some 0.75 and 2.2 pixels). Of the pixels that each draw
// of the mountains' and the camp's rock (cliff, valley and slopes), of the
// water, the river, the camp's waterfall and its pool and of the forest edge
// shows (250 or more), 3 or more from its edges, under 3 % change by more
// than 8 levels of a channel. With the rock's and the water's grain of three
// to five shades up to 80 levels apart 12 to 24 % of the mountains' pixels
// and 23 % of the sea's changed at the farthest, 28 % of the sea's, 24 % of
// the cliff's, 45 % of the stream's and 65 % of the waterfall's at 1200.
// Drawn 2 before the cliff face and over the valley floor, which were drawn
// behind them, the waterfall and its pool fought the rock over the depth:
// 21 % of the waterfall's pixels changed at the farthest by day, 5 % by
// night, and 35 % of the pool's at 1200 (the pool shows in the frame's lower
// corner there alone; from the farthest the field hides it). Each face of a
// big rock takes one grey (its cell), so where two faces meet the edge moves
// as the camera does: of a big rock the pixels 3 or more from where its greys
// meet count (of all its pixels 2 to 20 % change, on those edges). The forest
// edge's cut and banks (their colours in cells, the rest a faint weave) hold
// still as they are.
TEST(WorldDepth, FromTheMatchCameraTheRockAndTheWaterHoldStillAsTheCameraDrifts)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    const std::map<int32_t, std::set<std::string>> shown = {
        {1, {"bg_rockBIG_tex", "bg_mountain", "bg_water"}},
        {2, {"bg_rockBIG_tex", "bg_mountain", "bg_riverflow", "bg_riverflow90", "bg_forestedge"}},
        {3, {"bg_mountain"}}};
    // The camp's waterfall counted at every spread, by day and by night, and
    // its pool from 1200.
    const auto water = [](int32_t map, const Spread& spread) {
        std::set<std::string> draws;
        if (map != 2) return draws;
        draws.insert("d3d_draw_wall");
        if (spread.dist < 2000) draws.insert("d3d_draw_floor");
        return draws;
    };
    OnEachMapByDay({1, 2, 3}, [&](MatchRunner& runner, int32_t map) {
        WorldAlone(true, Obj::obj_rock_big);
        const MarkedRoomColour marked;
        const Spread spreads[] = {Farthest, map == 3 ? FarthestSpreads[4]
                                                     : Spread{400, 2200, 1200, "1200 apart about the south-west"}};
        std::set<std::string> seen;
        for (const double level : map == 2 ? std::vector<double>{1, 0} : std::vector<double>{1}) {
            const std::string when = level > 0 ? "day" : "night";
            SCOPED_TRACE(when);
            if (level < 1) AtDayLevel(runner, level);
            for (const Spread& spread : spreads) {
                SCOPED_TRACE(spread.what);
                const std::string name = std::string("depth_drift_") + MapNames[map] + "_" +
                                         std::to_string(int(spread.dist)) + "_" + std::to_string(int(spread.x)) +
                                         (level > 0 ? "" : "_night");
                // By night the camp's waterfall and pool alone.
                PictureDraws draws(level > 0 ? nullptr : "bg_riverflow90");
                PullBack(runner, spread, level);
                constexpr int Margin = 3;
                SavedPicture before;
                const std::vector<uint32_t> where = WhereEachShows(runner, draws, name, Margin, before);
                PullBack(runner, {spread.x + 2, spread.y, spread.dist, spread.what}, level);
                const SavedPicture after = Frame(runner, name + "_moved", 1);
                ASSERT_EQ(before.rgb.size(), after.rgb.size());
                std::vector<int> counted(draws.draws.size() + 1, 0), changed(draws.draws.size() + 1, 0);
                std::vector<uint8_t> mask(where.size(), 0);
                for (uint32_t y = 0; y < before.height; ++y)
                    for (uint32_t x = 0; x < before.width; ++x) {
                        const size_t k = size_t(y) * before.width + x;
                        const uint32_t c = where[k];
                        if (!c || (draws.draws[c - 1].picture == "bg_rockBIG_tex" &&
                                   !(EvenAbout(before, x, y, Margin) && EvenAbout(after, x, y, Margin))))
                            continue;
                        const bool moved = LevelsApart(before.At(x, y), after.At(x, y)) > 8;
                        ++counted[c], changed[c] += moved;
                        mask[k] = moved ? 255 : 96;
                    }
                // The pixels counted in grey, white where they changed: to be looked at.
                SaveMask(name + "_changed", before.width, before.height, mask);
                std::set<std::string> waterCounted;
                for (size_t k = 0; k < draws.draws.size(); ++k) {
                    const int n = counted[k + 1];
                    if (n < 250) continue;
                    const PictureDraws::Draw& d = draws.draws[k];
                    seen.insert(d.picture);
                    if (d.picture == "bg_riverflow90") waterCounted.insert(d.what.substr(0, d.what.find(' ')));
                    EXPECT_LT(double(changed[k + 1]) / n, 0.03) << d.picture << ", " << d.what << ": of its " << n
                                                                << " pixels";
                }
                EXPECT_EQ(waterCounted, water(map, spread)) << "the waterfall (a wall) and its pool (a floor) counted";
            }
        }
        EXPECT_EQ(seen, shown.at(map)) << "the pictures seen";
        WorldAlone(false);
    });
    StopPictureDevice();
}

// From the camp's south edge a player looking south (first person) sees
// down into the valley, its far wall and the firs beyond it up over the
// horizon: below the horizon nothing shows the room's colour, which the test
// paints a pure magenta the world never draws. The valley floor ends 900
// south of the edge 1000 down, and past it 54 % of the frame below the
// horizon showed the room's colour; from along the edge but its middle
// stretch the view's sides passed the ground's reach (1280 past the room),
// and at the south-west corner the ground's clear texels over the valley
// missed its west wall by a slit.
TEST(WorldDepth, FromTheCampsSouthEdgeTheViewSouthIsGroundBelowTheHorizon)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({2}, [](MatchRunner& runner, int32_t) {
        const MarkedRoomColour marked;
        std::vector<double> along;
        for (double x = 20; x < RoomSize; x += 160) along.push_back(x);
        along.push_back(RoomSize - 20);
        for (const double x : along) {
            SCOPED_TRACE(x);
            FirstPerson(runner, x, RoomSize - 20, 270);
            const SavedPicture p = Frame(runner, "depth_eyes_camp_south_" + std::to_string(int(x)));
            EXPECT_GT(Share(p, 0, 1, Marked), 0.5) << "the sky";
            EXPECT_EQ(Share(p, p.height / 2 + 2, p.height, Marked), 0) << "the room's colour below the horizon";
        }
    });
    StopPictureDevice();
}

// Where the outer ground ends (1280 past the room each way) the far ground
// runs on: each edge, from one end to the other, and the way into the ground
// from it.
struct FarGroundSeam {
    const char* what;
    double x0, y0, x1, y1, inX, inY;
};
const FarGroundSeam OuterGroundSeams[] = {
    {"north", -RoomSize / 2, -RoomSize / 2, 1.5 * RoomSize, -RoomSize / 2, 0, 1},
    {"west", -RoomSize / 2, -RoomSize / 2, -RoomSize / 2, 1.5 * RoomSize, 1, 0},
    {"east", 1.5 * RoomSize, -RoomSize / 2, 1.5 * RoomSize, 1.5 * RoomSize, -1, 0},
    {"south", -RoomSize / 2, 1.5 * RoomSize, 1.5 * RoomSize, 1.5 * RoomSize, 0, -1},
};

// How the frame changes across a seam: the median change across it, the
// median change within as far on one side, over how many points.
struct SeamChange {
    int across = 0, within = 0;
    size_t points = 0;
};

// The colour the frame shows at a point of the room, where it shows it.
bool ColourAt(const SavedPicture& p, const Matrix44& m, double x, double y, double z, std::array<int, 3>* c)
{
    if (!BeforeTheEye(m, x, y, z)) return false;
    const auto at = OnScreen(m, x, y, z, p);
    if (at[0] < 0 || at[1] < 0 || at[0] >= p.width || at[1] >= p.height) return false;
    const uint8_t* px = p.At(uint32_t(at[0]), uint32_t(at[1]));
    *c = {px[0], px[1], px[2]};
    return true;
}

// The sum of the three channels' differences.
int Apart(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The medians of the changes taken at each point.
SeamChange Medians(std::vector<int> across, std::vector<int> within)
{
    SeamChange change;
    change.points = across.size();
    if (across.empty()) return change;
    std::nth_element(across.begin(), across.begin() + long(across.size() / 2), across.end());
    std::nth_element(within.begin(), within.begin() + long(within.size() / 2), within.end());
    change.across = across[across.size() / 2];
    change.within = within[within.size() / 2];
    return change;
}

// How the frame changes across a seam, at points every 20 units along it
// where the frame shows it: the median over them of the change (the sum of
// the three channels' differences) from the ground 16 units in to the far
// ground 16 units out (a unit above the ground's height there: it rises 480
// in 3840), and of the change from the ground 16 in to the ground 48 in (what
// the fog and the grain change over as far), and how many points there were.
SeamChange ChangeAcross(const SavedPicture& p, const Matrix44& m, const FarGroundSeam& seam)
{
    std::vector<int> across, within;
    const double length = std::hypot(seam.x1 - seam.x0, seam.y1 - seam.y0);
    const auto colour = [&](double x, double y, double z, std::array<int, 3>* c) { return ColourAt(p, m, x, y, z, c); };
    for (double t = 20; t < length - 20; t += 20) {
        const double x = seam.x0 + (seam.x1 - seam.x0) * t / length, y = seam.y0 + (seam.y1 - seam.y0) * t / length;
        std::array<int, 3> in{}, deeper{}, out{};
        if (!colour(x + 16 * seam.inX, y + 16 * seam.inY, -3, &in) ||
            !colour(x + 48 * seam.inX, y + 48 * seam.inY, -3, &deeper) ||
            !colour(x - 16 * seam.inX, y - 16 * seam.inY, -1, &out))
            continue;
        across.push_back(Apart(in, out));
        within.push_back(Apart(in, deeper));
    }
    return Medians(std::move(across), std::move(within));
}

// From as far as the match camera backs away, wherever the players spread (at
// opposite corners, or along an edge, their box at its widest there), by day
// and by night, nothing of the frame shows the room's colour, which the test
// paints a magenta the world never draws: past the outer ground's reach the
// far ground runs on and rises to hills, and the fog ends the world. The
// ground ended 1280 past the room, and past it the frame's far corners showed
// the room's colour (2.4 % of the frame with the players at opposite
// corners, 9 % with them along the north edge), pale blue over the dark
// night; along the camp's south edge a slit between the valley's ledge and
// the ground beyond it showed it too. The pause menu zooms the camera out
// further: there the camp showed the room's colour between the tips of the
// tree-line walls (whose clear texels write the depth and kept out what was
// drawn after them, the camp's far ground among it, which now lies in the
// east range drawn before them) and at the ledge's south-east corner. And
// the camp's and the school's far ground meet their ground without an edge,
// along each edge the frame shows: across it the frame changes no more than
// over as far within the ground (and 4 levels). In the ranges' rock each was
// a pale grey plain by day and blue-teal by night, across the edge 51 to 103
// levels off the camp's green ground by day and up to 40 by night, 36 to 71
// and 4 to 32 off the school's (38 of its 40 checks failed), where the
// ground changed by 2 at most.
TEST(WorldDepth, FromTheFarthestCameraNothingShowsTheRoomsColour)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 2, 3}, [](MatchRunner& runner, int32_t map) {
        for (const bool menu : {false, true}) {
            SCOPED_TRACE(menu ? "the pause menu open" : "in play");
            const PauseMenuOpen open(runner, menu);
            for (const double level : {1.0, 0.0}) {
                const std::string when = level > 0 ? "day" : "night";
                SCOPED_TRACE(when);
                AtDayLevel(runner, level);
                ASSERT_EQ(MatchRunner::Read(runner.Ctrl(), V::day_var).real(), level);
                if (menu) {
                    ASSERT_EQ(MatchRunner::Read(runner.Ctrl(), V::menuzoom).real(), 1);
                }
                const MarkedRoomColour marked;
                for (const Spread& spread : FarthestSpreads) {
                    PullBack(runner, spread, level);
                    FloorWatch watch;
                    const SavedPicture p =
                        Frame(runner, std::string("depth_far_") + MapNames[map] + "_" + when + (menu ? "_menu_" : "_") +
                                          std::to_string(int(spread.x)) + "_" + std::to_string(int(spread.y)));
                    EXPECT_EQ(Share(p, 0, p.height, Marked), 0) << "the players " << spread.what;
                    // The suburb's far ground meets its water along the south edge.
                    if (map == 1) continue;
                    ASSERT_TRUE(watch.fieldSeen);
                    int seen = 0;
                    for (const FarGroundSeam& seam : OuterGroundSeams) {
                        const SeamChange c = ChangeAcross(p, watch.field, seam);
                        if (c.points < 10) continue;
                        ++seen;
                        EXPECT_LE(c.across, c.within + 4)
                            << "the far ground past the " << seam.what << " edge, the players " << spread.what;
                    }
                    EXPECT_GT(seen, 0) << "no seam in the frame, the players " << spread.what;
                }
            }
        }
    });
    StopPictureDevice();
}

// The void draws no scenery and no fog, and its outer floor unlit: the
// match camera sees past the floor's reach however far it backs away, and a
// player's eyes see past it at the horizon. There the room's colour is the
// outer floor's own grey as the frame shows it, by day and by night, so the
// floor runs on into it without an edge; over the horizon it is the void's
// sky. It was the day fog's pale blue, a bright band round the dark floor in
// the farthest frame's far corners.
TEST(WorldDepth, InTheVoidTheRoomsColourIsTheOuterFloorsOwn)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    // By day, past the void's opening static.
    OnEachMapByDay({4}, [](MatchRunner& runner, int32_t) {
        const uint32_t sky = ActiveRoom->colour;
        const auto room = [&](const uint8_t* c) {
            return std::abs(c[0] - int(sky & 0xFF)) <= 2 && std::abs(c[1] - int(sky >> 8 & 0xFF)) <= 2 &&
                   std::abs(c[2] - int(sky >> 16 & 0xFF)) <= 2;
        };
        for (const double level : {1.0, 0.0}) {
            const std::string when = level > 0 ? "day" : "night";
            SCOPED_TRACE(when);
            AtDayLevel(runner, level);
            FloorWatch watch;
            PullBack(runner, Farthest, level);
            const SavedPicture far = Frame(runner, "depth_far_void_" + when);
            ASSERT_TRUE(watch.fieldSeen);
            // Points of the outer floor, half a room out from the middle of
            // each of the field's far edges, and one beyond its west edge.
            for (const auto& [x, y] : {std::pair{RoomSize / 2, -RoomSize / 4}, std::pair{1.25 * RoomSize, RoomSize / 2},
                                       std::pair{-RoomSize / 4, RoomSize / 4}}) {
                const auto at = OnScreen(watch.field, x, y, -50, far);
                ASSERT_TRUE(at[0] >= 0 && at[1] >= 0 && at[0] < far.width && at[1] < far.height) << x << "," << y;
                const uint8_t* c = far.At(uint32_t(at[0]), uint32_t(at[1]));
                EXPECT_TRUE(room(c)) << "the outer floor at (" << x << "," << y << ") shows " << int(c[0]) << ","
                                     << int(c[1]) << "," << int(c[2]) << ", the room's colour is " << std::hex << sky;
            }
            FirstPerson(runner, RoomSize / 2, RoomSize / 2, 90);
            const SavedPicture eyes = Frame(runner, "depth_eyes_north_void_" + when);
            EXPECT_GT(Share(eyes, 0, 40, [&](int r, int g, int b) {
                          const uint8_t c[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
                          return room(c);
                      }),
                      0.5)
                << "the sky";
        }
    });
    StopPictureDevice();
}

// The clear patches of the outer grounds: where the world drawing lays
// something below a map's outer ground (the suburb's water, the camp's
// valley and its stream) or just over it (the suburb's beach and its
// bridges' shore ends), the ground's picture is clear, and a player sees
// through it what lies there, or the room's colour where nothing closes the
// view. Each patch's reach (room units), and the eyes at the field's edge
// beside it that look out over it, every 45 degrees from a first heading to
// a last.
struct ClearPatch {
    int32_t map;
    const char* what;
    double x0, y0, x1, y1;
    struct Look {
        double x, y, heading0, heading1;
    };
    std::vector<Look> looks;
};
const ClearPatch ClearPatches[] = {
    {1, "the water south of the room", -RoomSize / 2, RoomSize, 1.5 * RoomSize, 1.5 * RoomSize,
     {{20, RoomSize - 20, 180, 360}, {860, RoomSize - 20, 180, 360}, {1700, RoomSize - 20, 180, 360},
      {RoomSize - 20, RoomSize - 20, 180, 360}}},
    {1, "the bay east of the room", RoomSize, 1960, 1.5 * RoomSize, RoomSize,
     {{RoomSize - 20, 2000, 270, 405}, {RoomSize - 20, 2300, 270, 405}}},
    {1, "the beach at the south-west corner", -400, RoomSize - 360, 0, RoomSize,
     {{20, 2100, 135, 270}, {20, 2400, 135, 270}}},
    {2, "the valley south of the room", 0, RoomSize, RoomSize + 1000, RoomSize + 900,
     {{340, RoomSize - 20, 180, 360}, {1100, RoomSize - 20, 180, 360}, {1800, RoomSize - 20, 180, 360},
      {RoomSize - 20, RoomSize - 20, 180, 360}}},
    {2, "the stream west of the room", -900, RoomSize - 300, 0, RoomSize - 20,
     {{50, 2200, 135, 270}, {20, 2300, 135, 270}, {200, 2400, 135, 270}, {100, 2480, 200, 200},
      {50, RoomSize - 20, 135, 270}}},
};

// How many texels of a map's outer ground (its picture from the archive,
// laid once over the ground from half a room before the room to half a room
// past it) are not wholly opaque outside the field, whose floor lies over
// the ground, and outside every patch of the table for the map; the first.
int ClearOutsideThePatches(int32_t map, int32_t background, std::string* first)
{
    const TPageEntry* e = Background_FromIndex(background)->entry;
    const double texel = 2 * RoomSize / e->fullWidth;
    int stray = 0;
    for (int32_t ty = 0; ty < e->fullHeight; ++ty)
        for (int32_t tx = 0; tx < e->fullWidth; ++tx) {
            const double x = -RoomSize / 2 + (tx + 0.5) * texel;
            const double y = -RoomSize / 2 + (ty + 0.5) * 2 * RoomSize / e->fullHeight;
            if (PagePixel(e, tx, ty)[3] == 255 || (x > 0 && x < RoomSize && y > 0 && y < RoomSize)) continue;
            const bool listed = std::any_of(std::begin(ClearPatches), std::end(ClearPatches), [&](const ClearPatch& c) {
                return c.map == map && x > c.x0 - texel && x < c.x1 + texel && y > c.y0 - texel && y < c.y1 + texel;
            });
            if (!listed && stray++ == 0) *first = std::to_string(x) + ", " + std::to_string(y);
        }
    return stray;
}

// The camp's river comes down a ramp from the east (the world drawing's
// floor from (W - 1, 0) at height -1 to (W + 1200, 320) at 450) out of a
// hill, between the big rocks placed along its north side and a bank along
// its south side: from the field's north-east corner and along its north
// and east edges, a few pixels round the ramp's edges show neither the sky
// nor the flat outer ground, which is left out there, so that where the
// view passes an edge down to it the room's colour (marked) shows. Its upper
// end hung 453 over the flat ground against the sky, its south edge over
// the ground it rose from. By the field, where the ramp lies within 25 of
// the ground, nothing hangs.
void ExpectTheCampsRiverComesDownFromGround(MatchRunner& runner)
{
    const auto river = [](double x) { return -1 + 451 * (x - (RoomSize - 1)) / 1201; };
    std::vector<Corner> edges;
    for (double x = RoomSize + 60; x <= RoomSize + 1200; x += 4)
        edges.push_back({x, 0, river(x)}), edges.push_back({x, 320, river(x)});
    for (double y = 0; y <= 320; y += 4) edges.push_back({RoomSize + 1200, y, 450});
    const struct {
        double x, y, direction;
    } eyes[] = {{2450, 100, 0}, {2450, 100, 30}, {2450, 100, 330}, {RoomSize - 20, 340, 0}, {RoomSize - 20, 340, 30},
                {2000, 40, 0},  {RoomSize - 20, 800, 60}, {RoomSize - 20, 800, 90}, {RoomSize - 20, 1500, 60}};
    FloorWatch watch;
    watch.withoutOuterGround = true;
    const MarkedRoomColour marked;
    for (const auto& e : eyes) {
        const std::string name = "depth_eyes_river_" + std::to_string(int(e.x)) + "_" + std::to_string(int(e.y)) + "_" +
                                 std::to_string(int(e.direction));
        FirstPerson(runner, e.x, e.y, e.direction);
        const SavedPicture p = Frame(runner, name);
        int seen = 0, open = 0;
        for (const Corner& c : edges) {
            if (!BeforeTheEye(watch.field, c.x, c.y, c.z)) continue;
            const auto at = OnScreen(watch.field, c.x, c.y, c.z, p);
            if (at[0] < 2 || at[1] < 2 || at[0] >= p.width - 2 || at[1] >= p.height - 2) continue;
            ++seen;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const uint8_t* px = p.At(uint32_t(at[0] + dx), uint32_t(at[1] + dy));
                    open += Marked(px[0], px[1], px[2]);
                }
        }
        EXPECT_GT(seen, 100) << name;
        EXPECT_EQ(open, 0) << name << ": the sky or the flat ground round the river's edges";
    }
}

// From a player's eyes nothing below the horizon shows the room's colour
// (painted magenta), looking out of the field from the middle of each of its
// edges and from each of its corners: the far ground closes every view, and
// rises over the flat far ground's last rows just under the horizon, which
// lie past the first-person camera's farthest distance drawn (10000). The
// ground ended 1280 past the room, and a band of the room's colour lay under
// the horizon wherever a player looked out. So too by night over every clear
// patch of the outer grounds (the table holds them all, as the built
// pictures show them), from eyes along the field's edge beside it looking
// out over it: the camp's stream ran in a cut closed along its north side
// alone, and from the field's west edge beside it a player looking west saw
// under the ground south of it, the room's colour over 14 to 30 % of the
// frame below the horizon, pale in the dark. The mark is held against what
// is drawn: in the frame as the player sees it, every pixel of the mark
// shows the room's own colour, so that none of them is a colour the world
// draws.
TEST(WorldDepth, FromAPlayersEyesNothingBelowTheHorizonShowsTheRoomsColour)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    const struct {
        double x, y, direction;
    } views[] = {{RoomSize / 2, 20, 90},  {RoomSize - 20, RoomSize / 2, 0},   {RoomSize / 2, RoomSize - 20, 270},
                 {20, RoomSize / 2, 180}, {RoomSize - 20, 20, 45},            {20, 20, 135},
                 {20, RoomSize - 20, 225}, {RoomSize - 20, RoomSize - 20, 315}};
    OnEachMapByDay({1, 2, 3}, [&](MatchRunner& runner, int32_t map) {
        if (map == 1) {
            const int32_t grounds[] = {0, Bg::bg_map6_2, Bg::bg_map_forest_out, Bg::bg_map_recess_out, Bg::bg_gray10};
            for (int32_t m = 1; m <= 4; ++m) {
                std::string first;
                EXPECT_EQ(ClearOutsideThePatches(m, grounds[m], &first), 0)
                    << MapNames[m] << ": clear texels of the outer ground in no patch of the table, first at " << first;
            }
        }
        {
            const MarkedRoomColour marked;
            for (const auto& v : views) {
                const std::string name = std::string("depth_eyes_out_") + MapNames[map] + "_" +
                                         std::to_string(int(v.x)) + "_" + std::to_string(int(v.y));
                FirstPerson(runner, v.x, v.y, v.direction);
                const SavedPicture p = Frame(runner, name);
                EXPECT_EQ(Share(p, p.height / 2 + 2, p.height, Marked), 0)
                    << name << ": the room's colour below the horizon";
            }
        }
        AtDayLevel(runner, 0);
        bool markHeld = false;
        for (const ClearPatch& c : ClearPatches) {
            if (c.map != map) continue;
            for (const ClearPatch::Look& look : c.looks)
                for (double heading = look.heading0; heading <= look.heading1; heading += 45) {
                    const double x = look.x, y = look.y;
                    const std::string name = std::string("depth_eyes_night_") + MapNames[map] + "_" +
                                             std::to_string(int(x)) + "_" + std::to_string(int(y)) + "_" +
                                             std::to_string(int(heading));
                    FirstPerson(runner, x, y, heading);
                    SavedPicture p;
                    {
                        const MarkedRoomColour marked;
                        p = Frame(runner, name);
                    }
                    EXPECT_EQ(Share(p, p.height / 2 + 2, p.height, Marked), 0)
                        << c.what << ", " << name << ": the room's colour below the horizon";
                    if (markHeld) continue;
                    // The mark held against what is drawn, in the frame as the player sees it (two
                    // pixels along the mark's edges left out: an eye put in a body is pushed out of it
                    // over the frames).
                    markHeld = true;
                    const uint32_t own = ActiveRoom->colour;
                    const SavedPicture seen = Frame(runner, name + "_seen");
                    ASSERT_EQ(seen.rgb.size(), p.rgb.size());
                    const auto markedAround = [&](uint32_t px, uint32_t py) {
                        for (uint32_t y = py - 2; y <= py + 2; ++y)
                            for (uint32_t x = px - 2; x <= px + 2; ++x)
                                if (!Marked(p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2])) return false;
                        return true;
                    };
                    int marks = 0, drawn = 0;
                    for (uint32_t py = 2; py + 2 < p.height; ++py)
                        for (uint32_t px = 2; px + 2 < p.width; ++px) {
                            if (!markedAround(px, py)) continue;
                            ++marks;
                            const uint8_t* b = seen.At(px, py);
                            for (int k = 0; k < 3; ++k) drawn += std::abs(b[k] - int(own >> (8 * k) & 0xFF)) > 6;
                        }
                    EXPECT_GT(marks, int(p.width * p.height / 10)) << name << ": the sky";
                    EXPECT_EQ(drawn, 0) << name << ": pixels of the mark that show a drawn colour in the room's own";
                }
        }
        if (map == 2) ExpectTheCampsRiverComesDownFromGround(runner);
    });
    StopPictureDevice();
}

// An edge of the ground, seen from the top-down camera near its middle.
struct Edge {
    double x, y;            // the camera's focus, near the edge's middle
    double x0, y0, x1, y1;  // the edge
    double ox, oy;          // outwards
};

// The four edges of the square from `from` to `to` on both axes.
std::array<Edge, 4> EdgesOf(double from, double to)
{
    const double middle = (from + to) / 2;
    return {{{middle, from + 40, from, from, to, from, 0, -1},
             {middle, to - 40, from, to, to, to, 0, 1},
             {from + 40, middle, from, from, from, to, -1, 0},
             {to - 40, middle, to, from, to, to, 1, 0}}};
}

// White light and no fog.
void PlainLight(MatchRunner& runner)
{
    MatchRunner::Write(runner.Ctrl(), V::light_col_1, 0xFFFFFF);
    MatchRunner::Write(runner.Ctrl(), V::fog_dist_start, 20000);
    MatchRunner::Write(runner.Ctrl(), V::fog_dist_end, 30000);
}

// What the frame of an edge shows along it, the room's colour marked: the
// points of the edge well inside the frame, the pixels within 3 of them that
// show the room's colour and, where `across`, how many points have both
// sides (30 in, 30 out) in the frame and how many of those differ across the
// edge by more than the ground's faint weave. The edge's points are taken a
// little under the ground's height `z` (the outer ground 1 under the field,
// the far ground 2 under the outer ground).
struct AlongEdge {
    int near = 0, marked = 0, compared = 0, differ = 0;
};
AlongEdge LookAlong(MatchRunner& runner, const FloorWatch& watch, const Edge& e, double z, bool across,
                    const std::string& name)
{
    MatchRunner::Write(runner.Ctrl(), V::cam_fpsmode, 0);
    MatchRunner::Write(runner.Ctrl(), V::xAVG, e.x);
    MatchRunner::Write(runner.Ctrl(), V::yAVG, e.y);
    MatchRunner::Write(runner.Ctrl(), V::player_dist, 600);
    const SavedPicture p = [&] {
        const MarkedRoomColour marked;
        return Frame(runner, name);
    }();
    const auto inFrame = [&](const std::array<double, 2>& at, double margin) {
        return at[0] >= margin && at[1] >= margin && at[0] < p.width - margin && at[1] < p.height - margin;
    };
    AlongEdge seen;
    const double length = std::hypot(e.x1 - e.x0, e.y1 - e.y0);
    for (double t = 0; t <= 1; t += 1 / length) {
        const double x = e.x0 + t * (e.x1 - e.x0), y = e.y0 + t * (e.y1 - e.y0);
        const auto at = OnScreen(watch.field, x, y, z, p);
        if (!inFrame(at, 4)) continue;
        ++seen.near;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const uint8_t* c = p.At(uint32_t(at[0] + dx), uint32_t(at[1] + dy));
                seen.marked += Marked(c[0], c[1], c[2]);
            }
        if (!across) continue;
        const auto inside = OnScreen(watch.field, x - 30 * e.ox, y - 30 * e.oy, z, p);
        const auto beyond = OnScreen(watch.field, x + 30 * e.ox, y + 30 * e.oy, z + 1, p);
        if (!inFrame(inside, 0) || !inFrame(beyond, 0)) continue;
        const uint8_t* a = p.At(uint32_t(inside[0]), uint32_t(inside[1]));
        const uint8_t* b = p.At(uint32_t(beyond[0]), uint32_t(beyond[1]));
        ++seen.compared;
        seen.differ += std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) > 10;
    }
    EXPECT_GT(seen.near, 500) << name;
    EXPECT_EQ(seen.marked, 0) << name << ": pixels of the room's colour beside the edge";
    return seen;
}

// The outer ground meets the field's floor along all its edges without a
// slit: seen from the top-down camera near each edge's middle, in plain
// light (white light, no fog), no pixel within a few of the edge shows the
// room's colour, which the test paints a magenta the world never draws. The
// ground's clear texels and the floor's edge cannot meet exactly: where the
// texture's position is interpolated over the ground's breadth it misses by
// up to a tenth of a texel, and a slit a pixel wide along the edge showed
// the room's colour.
TEST(WorldDepth, TheOuterGroundMeetsTheFieldsEdgesWithoutASlit)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 2, 3}, [](MatchRunner& runner, int32_t map) {
        PlainLight(runner);
        FloorWatch watch;
        for (const Edge& e : EdgesOf(0, RoomSize))
            LookAlong(runner, watch, e, -2, false,
                      std::string("depth_edge_") + MapNames[map] + "_" + std::to_string(int(e.x)) + "_" +
                          std::to_string(int(e.y)));
    });
    StopPictureDevice();
}

// The far ground meets the outer ground along all its edges without a slit,
// and round the suburb, the camp and the school in the ground's own grass:
// seen from the top-down camera near each edge's middle in plain light (white
// light, no fog), no pixel within a few of the edge shows the room's colour
// (painted magenta), and across the suburb's north and east edges, the camp's
// north, south and west ones and all the school's the far ground shows the
// colour the ground shows beside it, within the ground's faint weave. Past
// the edges lay the room's colour; the suburb's far ground is the beach's,
// whose sand took the colour of the grass only through a cell of its
// texture, the camp's the east range's and the school's its mountains', in
// the rock until each took its grass through a spot of the rock (the
// school's differed across every point of its edges).
TEST(WorldDepth, TheFarGroundMeetsTheOuterGroundsEdgesWithoutASlit)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 2, 3}, [](MatchRunner& runner, int32_t map) {
        PlainLight(runner);
        FloorWatch watch;
        const std::array<Edge, 4> edges = EdgesOf(-RoomSize / 2, 1.5 * RoomSize);
        for (size_t k = 0; k < edges.size(); ++k) {
            const Edge& e = edges[k];
            // The suburb's grass on both sides of its north and east edges,
            // the camp's on both sides of its north, south and west ones (the
            // east range's mountains stand over its east edge), the school's
            // along all four.
            const bool grass = (map == 1 && (k == 0 || k == 3)) || (map == 2 && k != 3) || map == 3;
            const std::string name = std::string("depth_outer_edge_") + MapNames[map] + "_" +
                                     std::to_string(int(e.x)) + "_" + std::to_string(int(e.y));
            const AlongEdge seen = LookAlong(runner, watch, e, -3, grass, name);
            if (!grass) continue;
            EXPECT_GT(seen.compared, 500) << name;
            EXPECT_EQ(seen.differ, 0) << name << ": of " << seen.compared << " points across the edge";
        }
    });
    StopPictureDevice();
}

// The school's far ground rises on every side from the outer ground's reach
// (1280 past the room) to 480 up 3840 further out, in ramps that meet at the
// corners along the diagonal from the reach's corner to the far ground's. A
// corner seen from a player's eyes near the field's corner looking at it: the
// diagonal's foot and top, and which way along y the west ramp lies from it
// (the other ramp lies east along x).
struct FarGroundCorner {
    const char* what;
    double eyeX, eyeY, heading;
    double footX, footY, topX, topY;
    double westDy;
};
const FarGroundCorner SchoolFarGroundCorners[] = {
    {"south-west", 80, RoomSize - 80, 225, -RoomSize / 2, 1.5 * RoomSize, -2 * RoomSize, 3 * RoomSize, -1},
    {"north-west", 80, 80, 135, -RoomSize / 2, -RoomSize / 2, -2 * RoomSize, -2 * RoomSize, 1},
};

// How the frame changes across a corner's diagonal, at points along it where
// the frame shows it: the median over them of the change (the sum of the three
// channels' differences) from the west ramp to the other at as far either side
// of the diagonal and as high, and of the change within each ramp over as far
// again (what the fog changes over as far), and how many points there were.
SeamChange ChangeAcross(const SavedPicture& p, const Matrix44& m, const FarGroundCorner& corner)
{
    std::vector<int> across, within;
    const auto colour = [&](double x, double y, double z, std::array<int, 3>* c) { return ColourAt(p, m, x, y, z, c); };
    constexpr double Off = 60;
    for (double t = 0.1; t < 0.91; t += 0.05) {
        const double x = corner.footX + (corner.topX - corner.footX) * t;
        const double y = corner.footY + (corner.topY - corner.footY) * t;
        const double z = -3 + 483 * t;
        std::array<int, 3> west{}, westOn{}, other{}, otherOn{};
        if (!colour(x, y + Off * corner.westDy, z, &west) || !colour(x, y + 2 * Off * corner.westDy, z, &westOn) ||
            !colour(x + Off, y, z, &other) || !colour(x + 2 * Off, y, z, &otherOn))
            continue;
        across.push_back(Apart(west, other));
        within.push_back(std::max(Apart(west, westOn), Apart(other, otherOn)));
    }
    return Medians(std::move(across), std::move(within));
}

// From a player's eyes the school's far ground runs round its west corners
// without a step: across the diagonal the frame changes no more than over as
// far within either ramp (and 4 levels), by day, at dusk, by night and in the
// boss waves' light. The ramps each ran the far ground's whole length and
// crossed at the corners, where the fog, laid per corner over their long
// faces, took other shades either side of the diagonal: a step up to 35
// levels of blue under the horizon.
TEST(WorldDepth, FromAPlayersEyesTheSchoolsFarGroundTurnsItsCornersWithoutAStep)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({3}, [](MatchRunner& runner, int32_t map) {
        CInstance* player = runner.Player(1);
        ASSERT_NE(player, nullptr);
        WorldAlone(true, player->id);
        const struct {
            const char* what;
            double day, boss;
        } lights[] = {{"day", 1, 0}, {"dusk", 0.5, 0}, {"night", 0, 0}, {"boss", 1, 1}};
        for (const auto& light : lights) {
            SCOPED_TRACE(light.what);
            MatchRunner::Write(runner.Ctrl(), V::is_boss_wave, light.boss);
            MatchRunner::Write(runner.Ctrl(), V::is_boss_wave_fd, light.boss);
            AtDayLevel(runner, light.day);
            for (const FarGroundCorner& corner : SchoolFarGroundCorners) {
                FloorWatch watch;
                FirstPerson(runner, corner.eyeX, corner.eyeY, corner.heading);
                const SavedPicture p = Frame(runner, std::string("depth_eyes_corner_") + MapNames[map] + "_" +
                                                         corner.what + "_" + light.what);
                ASSERT_TRUE(watch.fieldSeen);
                const SeamChange c = ChangeAcross(p, watch.field, corner);
                EXPECT_GT(c.points, 10u) << corner.what;
                EXPECT_LE(c.across, c.within + 4) << "across the " << corner.what << " corner's diagonal";
            }
        }
        MatchRunner::Write(runner.Ctrl(), V::is_boss_wave, 0);
        MatchRunner::Write(runner.Ctrl(), V::is_boss_wave_fd, 0);
        WorldAlone(false);
    });
    StopPictureDevice();
}

// ---- The stand-ins as players see them -------------------------------------

// Model draws left out of the frame while `leaveOut` holds for the drawing
// instance and the model.
class ModelsLeftOut {
public:
    ModelsLeftOut()
    {
        Current = this;
    }
    ~ModelsLeftOut()
    {
        Current = nullptr;
    }
    ModelsLeftOut(const ModelsLeftOut&) = delete;
    ModelsLeftOut& operator=(const ModelsLeftOut&) = delete;
    std::function<bool(const CInstance* self, int32_t model)> leaveOut;

private:
    static void Draw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        if (Current->leaveOut && Current->leaveOut(self, int32_t(Value_ToReal(&args[0])))) return;
        Current->original_(result, self, other, argc, args);
    }
    static inline ModelsLeftOut* Current = nullptr;
    ReplacedBuiltin original_{"d3d_model_draw", Draw};
};

// While it lives, the floors and walls drawn with the rock (the camp's
// cliff face, valley floor, slope and ledge) show its spots, the texels that
// carry the colours of the far ground its models lay, in a pure cyan the world
// never shows in plain light (`Mark`); the models drawn with the rock (the
// ranges, and the far ground they carry) keep the rock itself.
class RockSpotsMarked {
public:
    static constexpr uint32_t Mark = 0x00FFFF;
    RockSpotsMarked()
    {
        Current = this;
        const TPageEntry* entry = Background_FromIndex(Bg::bg_mountain)->entry;
        rock_ = TextureValue(entry);
        ImageDescription image{entry->targetWidth, entry->targetHeight, PageRectangle(entry)};
        const std::vector<uint32_t> marks(ContentPictures_SpotPlaces("bg_mountain").size(), Mark);
        ContentPictures_PaintSpots("bg_mountain", marks, &image);
        texture_ = Texture_CreateFromPixels(image.width, image.height, image.pixels.data(),
                                            int32_t(image.pixels.size() * 4));
        copy_ = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
        *copy_ = *entry;
        copy_->sourceX = 0, copy_->sourceY = 0, copy_->textureId = int16_t(texture_);
    }
    ~RockSpotsMarked()
    {
        Current = nullptr;
        Texture_Free(texture_);
        MemoryManager_FreeBlock(copy_);
    }
    RockSpotsMarked(const RockSpotsMarked&) = delete;
    RockSpotsMarked& operator=(const RockSpotsMarked&) = delete;
    static bool Marked(const uint8_t* c) { return c[0] <= 2 && c[1] >= 253 && c[2] >= 253; }

private:
    template <int K>
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        if (argc > 6 && Arg_GetTextureValue(args, 6) == Current->rock_) args[6] = Value_Pointer(Current->copy_);
        (K ? Current->floor_ : Current->wall_)(result, self, other, argc, args);
    }
    static inline RockSpotsMarked* Current = nullptr;
    TextureValue rock_{};
    int32_t texture_ = -1;
    TPageEntry* copy_ = nullptr;
    ReplacedBuiltin wall_{"d3d_draw_wall", Hook<0>};
    ReplacedBuiltin floor_{"d3d_draw_floor", Hook<1>};
};

// The pixels where two frames differ by more than 8 levels of a channel.
using Pixels = std::vector<std::pair<uint32_t, uint32_t>>;
Pixels Differ(const SavedPicture& a, const SavedPicture& b)
{
    Pixels out;
    if (a.rgb.size() != b.rgb.size()) return out;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            if (LevelsApart(a.At(x, y), b.At(x, y)) > 8) out.push_back({x, y});
    return out;
}

// The colour of a set of pixels: its mean, and how far apart its darker and
// brighter pixels lie (the 90th less the 10th hundredth of their brightness).
struct Colour {
    double r = 0, g = 0, b = 0, spread = 0;
    size_t n = 0;
};
template <class At>
Colour ColourOf(size_t n, At at)
{
    Colour c;
    c.n = n;
    if (!n) return c;
    std::vector<int> bright;
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* p = at(k);
        c.r += p[0], c.g += p[1], c.b += p[2];
        bright.push_back(p[0] + p[1] + p[2]);
    }
    c.r /= double(n), c.g /= double(n), c.b /= double(n);
    std::sort(bright.begin(), bright.end());
    c.spread = (bright[n * 9 / 10] - bright[n / 10]) / 3.0;
    return c;
}
std::string Text(const Colour& c)
{
    char text[128];
    std::snprintf(text, sizeof text, "%zu pixels, mean red, green, blue %.0f, %.0f, %.0f, brightness spread %.1f", c.n,
                  c.r, c.g, c.b, c.spread);
    return text;
}

// While it lives, what stirs while the match is paused (the players, their
// figures bobbing, but player 1 where the camera is its eyes; the enemies;
// the pickups and crates with their balloons) is put away, and the street
// lights' dips (which come while paused too) held off: frames of the rest
// tell apart what the test leaves out of them.
class StillWorld {
public:
    StillWorld(MatchRunner& runner, bool eyes)
    {
        Ctx c(nullptr, nullptr, "test");
        for (const int32_t object : Stirring) CallBuiltin(c, KWL_BUILTIN("instance_deactivate_object"), {object});
        if (eyes) CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {runner.Player(1)->id});
        for (int32_t n = 0; CInstance* light = MatchRunner::Find(Obj::obj_streetlight, n); ++n) light->alarm[1] += 1000;
    }
    ~StillWorld()
    {
        Ctx c(nullptr, nullptr, "test");
        for (const int32_t object : Stirring) CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {object});
        for (int32_t n = 0; CInstance* light = MatchRunner::Find(Obj::obj_streetlight, n); ++n) light->alarm[1] -= 1000;
    }
    StillWorld(const StillWorld&) = delete;
    StillWorld& operator=(const StillWorld&) = delete;

private:
    static constexpr int32_t Stirring[] = {Obj::obj_player, Obj::obj_enemy, Obj::obj_pickup, Obj::obj_crate,
                                           Obj::obj_balloonfx};
};

// While it lives, every projection a frame sets is the first one set: the
// menu's camera, which drifts by a fraction of a pixel from frame to frame,
// held where it stood.
class HeldProjection {
public:
    HeldProjection()
    {
        Current = this;
    }
    ~HeldProjection()
    {
        Current = nullptr;
    }
    HeldProjection(const HeldProjection&) = delete;
    HeldProjection& operator=(const HeldProjection&) = delete;

private:
    static void Set(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        std::vector<RValue>& held = Current->held_;
        if (held.empty())
            for (int k = 0; k < argc; ++k) held.push_back(Value_Real(Value_ToReal(&args[k])));
        Current->original_(result, self, other, int(held.size()), held.data());
    }
    static inline HeldProjection* Current = nullptr;
    ReplacedBuiltin original_{"d3d_set_projection_ext", Set};
    std::vector<RValue> held_;
};

// A rectangle of the frame, in pixels.
struct Rect {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    void Add(double x, double y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Where the line of sight through pixel (px, py) of the frame meets the
// ground (z 0), through the field's transform `m`.
std::array<double, 2> OnGround(Matrix44 m, double px, double py, const SavedPicture& p)
{
    if (!Matrix_Invert(&m)) return {0, 0};
    const double nx = px / p.width * 2 - 1, ny = 1 - py / p.height * 2;
    double at[2][3];
    for (int d = 0; d < 2; ++d) {
        double c[4];
        for (int k = 0; k < 4; ++k) c[k] = nx * m.m[0][k] + ny * m.m[1][k] + d * m.m[2][k] + m.m[3][k];
        for (int k = 0; k < 3; ++k) at[d][k] = c[k] / c[3];
    }
    const double t = -at[0][2] / (at[1][2] - at[0][2]);
    return {at[0][0] + t * (at[1][0] - at[0][0]), at[0][1] + t * (at[1][1] - at[0][1])};
}

// Where the test stands to look: the match camera with its focus at (x, y),
// turned `along` from its own direction (45 looks north, -45 east, 135 west,
// 225 south) and the players `spread` apart, or a player's eyes at (x, y)
// looking along `along` (degrees, 0 east, 90 north), `spread` below level
// (the camera's pitch: its look-at 10 ahead, so 10 looks 45 degrees down).
struct Stand {
    bool eyes;
    double x, y, along, spread;
    const char* camera() const { return eyes ? "eyes" : "match"; }
};
void StandAt(MatchRunner& runner, const Stand& s)
{
    if (s.eyes) {
        FirstPerson(runner, s.x, s.y, s.along);
        MatchRunner::Write(runner.Ctrl(), V::cam_fps_pitch, -s.spread);
        return;
    }
    CInstance* ctrl = runner.Ctrl();
    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    MatchRunner::Write(ctrl, V::xAVG, s.x);
    MatchRunner::Write(ctrl, V::yAVG, s.y);
    MatchRunner::Write(ctrl, V::cam_rot, s.along);
    MatchRunner::Write(ctrl, V::player_dist, s.spread);
}

// The rock and the water that the world drawing and the big rocks lay, seen
// from where a row stands: the pictures that must show there (each in 2000
// pixels or more). From the eyes at the camp's south edge the cliff face
// and the waterfall lie below the lip: looking down, the eyes see the valley
// floor, the pool and the big rocks in the valley, and east of the waterfall
// the slope and the ledge.
struct RockAndWater {
    int32_t map;
    const char* what;
    Stand stand;
    std::set<std::string> shows;
};
const RockAndWater RocksAndWaters[] = {
    {1, "sea_rocks", {false, 2200, 2300, 225, 600}, {"bg_water", "bg_rockBIG_tex"}},
    {1, "sea_rocks", {true, 2150, 2380, 15, 3}, {"bg_water", "bg_rockBIG_tex"}},
    {1, "mountains", {false, 300, 1000, 135, 1200}, {"bg_mountain"}},
    {1, "mountains", {true, 400, 1100, 180, 0}, {"bg_mountain"}},
    {2, "cliff_valley", {false, 1100, 2450, 0, 600}, {"bg_mountain", "bg_riverflow90"}},
    {2, "cliff_valley", {true, 1500, RoomSize - 15, 225, 7}, {"bg_mountain", "bg_riverflow90", "bg_rockBIG_tex"}},
    {2, "valley", {true, 2100, RoomSize - 16, 270, 7}, {"bg_mountain", "bg_rockBIG_tex"}},
    {2, "river_ramp", {false, 2400, 200, 0, 600}, {"bg_riverflow", "bg_mountain", "bg_rockBIG_tex"}},
    {2, "river_ramp", {true, 2450, 160, 0, 0}, {"bg_riverflow", "bg_mountain", "bg_rockBIG_tex"}},
};

// Street light 100026 south of the suburb's west yard fence row (y 1400,
// x 184 to 888), seen from the south and along the row.
struct LightLook {
    const char* what;
    Stand stand;
    bool alongTheRow;
};
const LightLook LightLooks[] = {
    {"light_from_south", {false, 600, 1450, 45, 0}, false},
    {"light_along_fence", {false, 600, 1400, -45, 0}, true},
    {"light_from_south", {true, 600, 1700, 90, 0}, false},
    {"light_along_fence", {true, 110, 1400, 0, 0}, true},
};
constexpr double FenceRowY = 1400, LightX = 600, LightY = 1460;

// The lately changed stand-ins as players see them, from the match camera
// and from player 1's eyes, by day and by night (the HUD put away), each
// frame saved to be looked at and a few facts read back from it:
// - street light 100026 hangs its lamp, and by night its cone of light, south
//   of the yard fence row. Seen along the row (the row's upright plane one
//   column of the frame) every pixel of the light and its cone lies on the
//   row's south side (turned 45, 2793 pixels of its cone lay north of it);
//   seen from the south, the cone's foot stands on the ground 97 south of
//   the pole (turned 45, 18 north of it). By day the lamp is dark.
// - The suburb's sea and the camp's river and waterfall read as water (blue
//   above green and red, by day and by night), the mountains, the camp's
//   cliff and valley and the big rocks as rock (grey or tan in the day's
//   yellow light, darker by night), the big rocks in faces of several greys.
//   The far ground the camp's east range carries is the camp's grass, no
//   rock: where plain light shows that grass, the range's pixels are left out.
//   It takes that grass from spots of the rock, which show nowhere on the
//   camp's rock (drawn in plain light with its spots marked, no pixel shows
//   a mark): placed 825 past the field's edge, they showed in 3 pixels from
//   the eyes at the south edge looking down east of the waterfall.
// - The living room's dresser, which only the title's camera sees (no match
//   draws it; the living room has no day and night), shows its drawers'
//   handles to the camera and the mohawk resting on its top (the mohawk hung
//   over the old, lower dresser: its foot 19 pixels above the dresser's top).
TEST(WorldDepth, TheStreetLightWaterRockAndDresserShowWhatTheyAreByDayAndByNight)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    // Some fifty frames: minutes under the sanitizers, which the other
    // picture rows already run through the same drawing. The facts behind
    // these pictures (the lights' places, the dresser's height) are held by
    // the data's own rows in every build.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "pictures for looking at: the gcc build takes them";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "pictures for looking at: the gcc build takes them";
#endif
#endif
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 2}, [&](MatchRunner& runner, int32_t map) {
        std::map<std::string, double> byDay;  // each view's rock's brightness by day
        std::map<std::string, SavedPicture> plainByView;  // each camp view in plain light, drawn by day
        for (const double level : {1.0, 0.0}) {
            const std::string when = level > 0 ? "day" : "night";
            SCOPED_TRACE(when);
            AtDayLevel(runner, level);
            // The lights' glow fades in over a dozen steps.
            runner.Run(30, false);
            for (const LightLook& look : LightLooks) {
                if (map != 1) break;
                const std::string name =
                    std::string("standin_suburb_") + look.what + "_" + look.stand.camera() + "_" + when;
                SCOPED_TRACE(name);
                StandAt(runner, look.stand);
                const SavedPicture seen = Frame(runner, name);
                // The frames that tell the light apart, of the world held still.
                std::optional<StillWorld> still(std::in_place, runner, look.stand.eyes);
                ModelsLeftOut out;
                const int32_t pole = GetOf(Obj::obj_ctrlp, V::mdl_streetlight).i32();
                const int32_t cone = GetOf(Obj::obj_ctrlp, V::mdl_streetlight_cone).i32();
                int32_t leftOut = -1;
                out.leaveOut = [&](const CInstance* self, int32_t model) {
                    return model == leftOut && self && self->object_index == Obj::obj_streetlight &&
                           std::lround(self->x) == LightX && std::lround(self->y) == LightY;
                };
                FloorWatch watch;
                // (Read, not saved: the saved frame shows what they show.)
                const SavedPicture world = Drawn(runner);
                ASSERT_TRUE(watch.fieldSeen);
                leftOut = cone;
                const Pixels litAll = Differ(world, Drawn(runner));
                leftOut = pole;
                const Pixels lightAll = Differ(world, Drawn(runner));
                leftOut = -1;
                const Pixels stirred = Differ(world, Drawn(runner));
                still.reset();
                // Of what differs, what lies near the light (within the
                // frame's box about it and the yard 80 north of the row)
                // and not where the world stirred between two frames alike.
                Rect nearTheLight;
                for (const double x : {LightX - 80, LightX + 80})
                    for (const double y : {FenceRowY - 80, LightY + 140})
                        for (const double z : {0.0, 200.0}) {
                            const auto at = OnScreen(watch.field, x, y, z, seen);
                            nearTheLight.Add(at[0], at[1]);
                        }
                std::vector<uint8_t> stirring(seen.rgb.size() / 3, 0);
                for (const auto& [x, y] : stirred)
                    for (int dy = -3; dy <= 3; ++dy)
                        for (int dx = -3; dx <= 3; ++dx) {
                            const int64_t sx = int64_t(x) + dx, sy = int64_t(y) + dy;
                            if (sx >= 0 && sy >= 0 && sx < seen.width && sy < seen.height)
                                stirring[size_t(sy) * seen.width + size_t(sx)] = 1;
                        }
                const auto near = [&](const Pixels& all) {
                    Pixels kept;
                    for (const auto& [x, y] : all)
                        if (!stirring[size_t(y) * seen.width + x] && nearTheLight.Holds(x + 0.5, y + 0.5))
                            kept.push_back({x, y});
                    return kept;
                };
                const Pixels light = near(lightAll), lit = near(litAll);
                // The saved frame shows them as the world held still does.
                for (const auto* set : {&light, &lit}) {
                    size_t shown = 0;
                    for (const auto& [x, y] : *set) shown += LevelsApart(seen.At(x, y), world.At(x, y)) <= 8;
                    EXPECT_GE(shown, set->size() * 9 / 10)
                        << "of " << set->size() << (set == &lit ? " pixels of the cone" : " pixels of the light")
                        << ", those the saved frame shows";
                }
                EXPECT_GT(light.size(), 1000u) << "the street light's pole, arm and lamp";
                EXPECT_GE(light.size(), lightAll.size() * 9 / 10) << "of the light's pixels, near it";
                if (level > 0) {
                    EXPECT_EQ(lit.size(), 0u) << "the lamp's cone by day";
                    continue;
                }
                EXPECT_GT(lit.size(), 2000u) << "the lamp's cone by night";
                EXPECT_GE(lit.size(), litAll.size() * 9 / 10) << "of the cone's pixels, near the light";
                if (!look.alongTheRow) {
                    // The cone's foot, its lowest pixel in the frame, is the
                    // near edge of its circle on the ground: 67 + 30 south of
                    // the pole, 127 south of the row.
                    const auto foot = *std::max_element(
                        lit.begin(), lit.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
                    const auto ground = OnGround(watch.field, foot.first + 0.5, foot.second + 0.5, seen);
                    const std::string at = "the cone's foot at (" + std::to_string(ground[0]) + ", " +
                                           std::to_string(ground[1]) + ")";
                    EXPECT_NEAR(ground[1], LightY + 67 + 30, 12) << at;
                    EXPECT_NEAR(ground[0], LightX, 12) << at;
                    continue;
                }
                // The row's upright plane holds the eye and the line of
                // sight: one column of the frame, the south on one side of it.
                const double row = OnScreen(watch.field, LightX, FenceRowY, 0, seen)[0];
                ASSERT_NEAR(OnScreen(watch.field, LightX + 200, FenceRowY, 150, seen)[0], row, 1);
                const double south = OnScreen(watch.field, LightX, LightY, 0, seen)[0] > row ? 1 : -1;
                for (const auto* set : {&light, &lit}) {
                    int north = 0;
                    for (const auto& [x, y] : *set) north += (x + 0.5 - row) * south < 2;
                    EXPECT_EQ(north, 0) << (set == &lit ? "pixels of the cone" : "pixels of the light")
                                        << " on or north of the fence row (column " << row << ") of " << set->size();
                }
            }
            for (const RockAndWater& v : RocksAndWaters) {
                if (v.map != map) continue;
                const std::string name =
                    std::string("standin_") + MapNames[map] + "_" + v.what + "_" + v.stand.camera() + "_" + when;
                SCOPED_TRACE(name);
                StandAt(runner, v.stand);
                const SavedPicture seen = Frame(runner, name);
                // Where each picture shows, told apart in the world held still.
                std::vector<uint32_t> where;
                std::vector<PictureDraws::Draw> drawn;
                SavedPicture world;
                // The camp's east range carries the far ground, in the
                // camp's grass (a spot of the rock): its pixels, which plain
                // light shows in that grass's own colour, are no rock. The
                // plain light's frame shows the rock's own spots marked.
                SavedPicture& plain = plainByView[name.substr(0, name.size() - when.size())];
                {
                    const StillWorld still(runner, v.stand.eyes);
                    PictureDraws draws;
                    where = WhereEachShows(runner, draws, name + "_world", 2, world, false);
                    drawn = draws.draws;
                    if (map == 2 && plain.rgb.empty()) {
                        CInstance* ctrl = runner.Ctrl();
                        const Val light = MatchRunner::Read(ctrl, V::light_col_1);
                        const Val start = MatchRunner::Read(ctrl, V::fog_dist_start);
                        const Val end = MatchRunner::Read(ctrl, V::fog_dist_end);
                        PlainLight(runner);
                        {
                            const RockSpotsMarked spots;
                            plain = Drawn(runner);
                        }
                        int spotted = 0;
                        for (size_t i = 0; i < plain.rgb.size(); i += 3)
                            spotted += RockSpotsMarked::Marked(&plain.rgb[i]);
                        EXPECT_EQ(spotted, 0) << "pixels of the rock's spots";
                        MatchRunner::Write(ctrl, V::light_col_1, light);
                        MatchRunner::Write(ctrl, V::fog_dist_start, start);
                        MatchRunner::Write(ctrl, V::fog_dist_end, end);
                    }
                }
                ASSERT_EQ(world.rgb.size(), seen.rgb.size());
                const auto farGround = [&](size_t i) {
                    constexpr uint8_t Grass[3] = {0x35, 0x58, 0x2A};
                    return !plain.rgb.empty() && LevelsApart(&plain.rgb[3 * i], Grass) <= 3;
                };
                std::map<std::string, size_t> shown;
                std::vector<const uint8_t*> bigRocks;
                for (size_t k = 0; k < drawn.size(); ++k) {
                    // Its pixels, those that the saved frame shows as the
                    // world held still does.
                    std::vector<const uint8_t*> pixels;
                    for (size_t i = 0; i < where.size(); ++i)
                        if (where[i] == k + 1 && LevelsApart(&seen.rgb[3 * i], &world.rgb[3 * i]) <= 8 &&
                            !farGround(i))
                            pixels.push_back(&seen.rgb[3 * i]);
                    const std::string& picture = drawn[k].picture;
                    shown[picture] += pixels.size();
                    if (picture == "bg_rockBIG_tex") bigRocks.insert(bigRocks.end(), pixels.begin(), pixels.end());
                    if (pixels.size() < 1000) continue;
                    const Colour c = ColourOf(pixels.size(), [&](size_t i) { return pixels[i]; });
                    const std::string what = picture + ", " + drawn[k].what + ": " + Text(c);
                    const bool water =
                        picture == "bg_water" || picture == "bg_riverflow" || picture == "bg_riverflow90";
                    const bool rock = picture == "bg_mountain" || picture == "bg_rockBIG_tex";
                    if (water) {
                        EXPECT_GT(c.b, std::max(c.r, c.g) + 10) << what << ": water, blue above green and red";
                    }
                    if (!rock) continue;
                    const double bright = (c.r + c.g + c.b) / 3;
                    const std::string key = name.substr(0, name.size() - when.size()) + drawn[k].what;
                    if (level > 0) {
                        EXPECT_LT(c.b, std::max(c.r, c.g))
                            << what << ": rock, grey or tan in the day's yellow light, not blue";
                        EXPECT_LT(std::abs(c.g - c.r), 15) << what << ": rock, grey or tan, not green";
                        byDay[key] = bright;
                    } else if (byDay.count(key)) {
                        EXPECT_LT(bright, 0.6 * byDay[key])
                            << what << ": rock, darker by night than by day (" << byDay[key] << ")";
                    }
                }
                for (const std::string& picture : v.shows)
                    EXPECT_GT(shown[picture], 2000u) << picture << " in view";
                if (v.shows.count("bg_rockBIG_tex")) {
                    const Colour c = ColourOf(bigRocks.size(), [&](size_t i) { return bigRocks[i]; });
                    EXPECT_GT(c.spread, level > 0 ? 8 : 4) << "the big rocks' faces, of several greys: " << Text(c);
                }
            }
        }
    });
    // The living room's dresser with the mohawk on it, as the title shows it
    // with everything bought, the bob held still.
    {
        ClientSizeKept kept;
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
        MatchRunner::AssumeFullHdDisplay();
        CInstance* menu = MatchRunner::Find(Obj::obj_mm);
        ASSERT_NE(menu, nullptr);
        for (int32_t k = 1; k <= 6; ++k) MatchRunner::Write(menu, V::wearable_on, 1, k);
        for (int32_t k = 2; k <= 4; ++k) MatchRunner::Write(menu, V::map_on, 1, k);
        for (int32_t f = 0; f < 240; ++f) runner.Step();
        ModelsLeftOut out;
        const int32_t dresser = GetOf(Obj::obj_ctrlp, V::mdl_dresser).i32();
        const int32_t mohawk = GetOf(Obj::obj_ctrlp, V::mdl_mohawk).i32();
        int32_t leftOut = -1;
        out.leaveOut = [&](const CInstance*, int32_t model) { return model == leftOut; };
        // The room's swings (the bob, the beat, the logo's turn, the
        // helicopter's round) held where they stand for every frame.
        const VariableId swings[] = {V::pulse, V::pulse_sz, V::pulse_bounce, V::pulse_bounce_sz, V::logo_rot, V::timey};
        std::vector<Val> held;
        for (const VariableId v : swings) held.push_back(MatchRunner::Read(menu, v));
        const HeldProjection camera;
        // Each frame read; the one with everything saved.
        const auto frame = [&] {
            for (size_t k = 0; k < std::size(swings); ++k) MatchRunner::Write(menu, swings[k], held[k]);
            MatchRunner::SetDrawing(true);
            {
                const SeenFrames seen;
                runner.Step();
            }
            MatchRunner::SetDrawing(false);
            return ReadScreen();
        };
        const SavedPicture all = frame();
        WritePicture("standin_title_dresser_mohawk", all);
        leftOut = dresser;
        const Pixels chestAll = Differ(all, frame());
        leftOut = mohawk;
        const Pixels hairAll = Differ(all, frame());
        leftOut = -1;
        const auto box = [](const Pixels& p) {
            Rect r;
            for (const auto& [x, y] : p) r.Add(x, y), r.Add(x + 1, y + 1);
            return r;
        };
        // What changes by itself from frame to frame, the TV's static, is
        // left out: the screen's rectangle, and 2 about it.
        Rect screen = box(Differ(all, frame()));
        screen = {screen.x0 - 2, screen.y0 - 2, screen.x1 + 2, screen.y1 + 2};
        const auto steady = [&](const Pixels& p) {
            Pixels out;
            for (const auto& [x, y] : p)
                if (!screen.Holds(x + 0.5, y + 0.5)) out.push_back({x, y});
            return out;
        };
        const Pixels chest = steady(chestAll), hair = steady(hairAll);
        const Rect d = box(chest), m = box(hair);
        const Colour c = ColourOf(chest.size(), [&](size_t i) { return all.At(chest[i].first, chest[i].second); });
        ASSERT_GT(chest.size(), 3000u) << "the dresser in view";
        ASSERT_GT(hair.size(), 100u) << "the mohawk in view";
        // Its drawers face the camera: their dark handles show on its front
        // (38 pixels under 0.6 of its middle brightness; none where the
        // drawers faced the door on its narrow end).
        std::vector<int> bright;
        for (const auto& [x, y] : chest) bright.push_back(all.At(x, y)[0] + all.At(x, y)[1] + all.At(x, y)[2]);
        std::sort(bright.begin(), bright.end());
        const int middle = bright[bright.size() / 2];
        EXPECT_GT(std::count_if(bright.begin(), bright.end(), [&](int b) { return b < 0.6 * middle; }), 15)
            << "the handles' dark pixels, of the dresser's " << Text(c);
        // The mohawk rests on the top: its foot within the dresser's upper
        // third, below the dresser's top edge, and above the dresser.
        EXPECT_GT(m.y1, d.y0 + 2) << "the mohawk's foot below the dresser's top edge";
        EXPECT_LT(m.y1, d.y0 + (d.y1 - d.y0) / 3) << "the mohawk's foot on the dresser's top";
        EXPECT_GT((m.x0 + m.x1) / 2, d.x0) << "the mohawk over the dresser";
        EXPECT_LT((m.x0 + m.x1) / 2, d.x1) << "the mohawk over the dresser";
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    StopPictureDevice();
}

// While it lives, the camp's rock is drawn as the world's table gives it, a
// face of one wall and a floor of one floor, in place of what the controller
// draws of it: the drawing the frames of a player's eyes are held to.
class WholeCampRock {
public:
    WholeCampRock()
    {
        Current = this;
        rock_ = TextureValue(Background_FromIndex(Bg::bg_mountain)->entry);
        stream_ = TextureValue(Background_FromIndex(Bg::bg_riverflow)->entry);
        water_ = TextureValue(Background_FromIndex(Bg::bg_riverflow90)->entry);
        originals_[0] = ReplaceBuiltin("d3d_draw_wall", Hook<0>);
        originals_[1] = ReplaceBuiltin("d3d_draw_floor", Hook<1>);
    }
    ~WholeCampRock()
    {
        Code_Function_Replace("d3d_draw_wall", originals_[0]);
        Code_Function_Replace("d3d_draw_floor", originals_[1]);
        Current = nullptr;
    }
    WholeCampRock(const WholeCampRock&) = delete;
    WholeCampRock& operator=(const WholeCampRock&) = delete;

private:
    // The rock is what the controller draws in bg_mountain between the stream
    // falling west (its floor from x 0) and the waterfall.
    template <int K>
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        WholeCampRock& w = *Current;
        const TextureValue t = Arg_GetTextureValue(args, 6);
        if (K == 1 && t == w.stream_ && Value_ToReal(&args[0]) == 0) w.inRock_ = true, w.drawn_ = false;
        if (t == w.water_) w.inRock_ = false;
        if (!w.inRock_ || t != w.rock_) return w.originals_[K](result, self, other, argc, args);
        if (w.drawn_) return;
        w.drawn_ = true;
        const double W = RoomSize, H = RoomSize;
        RValue face[9] = {Value_Real(0),     Value_Real(H), Value_Real(0), Value_Real(W), Value_Real(H),
                          Value_Real(-1000), args[6],       Value_Real(1), Value_Real(1)};
        w.originals_[0](result, self, other, 9, face);
        RValue floor[9] = {Value_Real(0),        Value_Real(H),     Value_Real(-1000), Value_Real(W + 1000),
                           Value_Real(H + 900), Value_Real(-1000), args[6],           Value_Real(1),
                           Value_Real(1)};
        w.originals_[1](result, self, other, 9, floor);
    }
    static inline WholeCampRock* Current = nullptr;
    BuiltinFunction originals_[2] = {nullptr, nullptr};
    TextureValue rock_{}, stream_{}, water_{};
    bool inRock_ = false, drawn_ = false;
};

// While it lives, the camp's valley floor under the gap between the cliff
// face and the waterfall (the rock floor 1000 down over x 968 to 1199 along
// the face's 2) is left out.
class NoFloorUnderTheGap {
public:
    NoFloorUnderTheGap()
    {
        Current = this;
        rock_ = TextureValue(Background_FromIndex(Bg::bg_mountain)->entry);
    }
    ~NoFloorUnderTheGap()
    {
        Current = nullptr;
    }
    NoFloorUnderTheGap(const NoFloorUnderTheGap&) = delete;
    NoFloorUnderTheGap& operator=(const NoFloorUnderTheGap&) = delete;

private:
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        double a[6];
        for (int k = 0; k < 6; ++k) a[k] = Value_ToReal(&args[k]);
        const bool gap = Arg_GetTextureValue(args, 6) == Current->rock_ && a[2] == -1000 && a[5] == -1000 &&
                         std::min(a[0], a[3]) <= 968 && std::max(a[0], a[3]) >= 1199 &&
                         std::min(a[1], a[4]) == RoomSize && std::max(a[1], a[4]) == RoomSize + 2;
        if (!gap) Current->original_(result, self, other, argc, args);
    }
    static inline NoFloorUnderTheGap* Current = nullptr;
    ReplacedBuiltin original_{"d3d_draw_floor", Hook};
    TextureValue rock_{};
};

// From a player's eyes on the camp's field, looking south over the
// waterfall's stretch of the edge, near and far, from the head and from the
// chase camera behind it, by day and by night, the frame is the one the
// world's table draws: the cliff face stands whole at the field's edge, its
// top 2 over the waterfall behind it. The face left open behind the water
// for the match camera showed, from the field, the waterfall's back in a
// band across the frame (18,594 pixels 60 from the edge).
TEST(WorldDepth, FromTheCampsFieldTheCliffStandsWholeBeforeTheWaterfall)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({2}, [](MatchRunner& runner, int32_t) {
        for (const double level : {1.0, 0.0}) {
            AtDayLevel(runner, level);
            for (const int32_t mode : {1, 2})
                for (const double back : {60.0, 150.0, 400.0}) {
                    const std::string name = "depth_camp_edge_" + std::string(level > 0 ? "day_" : "night_") +
                                             std::to_string(mode) + "_" + std::to_string(int(back));
                    SCOPED_TRACE(name);
                    FirstPerson(runner, 1083, RoomSize - back, 270);
                    MatchRunner::Write(runner.Ctrl(), V::cam_fpsmode, mode);
                    MatchRunner::Write(runner.Ctrl(), V::cam_fps_pitch, -30);
                    // The world alone, the player the camera follows out of
                    // sight: the river's and the lights' instances, and the
                    // player's figure, move from frame to frame.
                    WorldAlone(true, runner.Player(1)->id);
                    SetOnB(runner.Player(1)->id, KWL_BVAR("visible"), 0);
                    const SavedPicture drawn = Frame(runner, name);
                    SavedPicture whole;
                    {
                        const WholeCampRock table;
                        whole = Frame(runner, name + "_whole");
                    }
                    SetOnB(runner.Player(1)->id, KWL_BVAR("visible"), 1);
                    WorldAlone(false);
                    ASSERT_FALSE(drawn.rgb.empty());
                    EXPECT_EQ(Differ(drawn, whole).size(), 0u);
                }
        }
        // From an eye just before the face's plane, on it and just past it,
        // over the gap between the face and the waterfall, looking steeply
        // down (48, 53 and 60 degrees), by day: the chase camera 80 behind
        // player 1, who faces the field 80 from its edge (the room's edge
        // keeps a player's own eyes 16 or more from the face); 0.2 before
        // the plane, player 1 facing north-east, 74 degrees down; 0.1 and 1
        // past it, facing north and north-east, 53 degrees down; and on it,
        // facing north-east, 57 and 60 degrees down. Down the face's plane
        // the eye sees past the face, edge on, to the valley floor under the
        // gap, and nothing of the frame shows the room's colour (marked);
        // before the plane, on it and up to the waterfall's plane (`table`)
        // the frame is the one the world's table draws. The floor lay in
        // parts round the pool, the strip under the gap left open: a row of
        // about a hundred pixels of sky (at the frame's foot looking 48
        // degrees down). A strip drawn there from x 0, for the floor's
        // picture, ran past the corner of the waterfall's foot: a pinhole of
        // sky from the eye facing north-east, and 7 to 10 pixels from the
        // table's on the plane. Between the two planes the parts closed the
        // gap at its top, which hid the waterfall's back there: a tan band
        // about 8 rows high along the face's top edge in place of its blue
        // line (1,164 to 5,446 pixels from the table's 0.1 past the plane).
        // From the eyes on the plane facing north-east a pixel or two of sky
        // showed where the field's floor edge and the valley floor's meet,
        // both on the plane's line in the frame: a pixel on it that neither
        // edge claimed. The strip under the field's edge shares the valley
        // floor's edge, so one of the two claims it; the table has no strip,
        // so those two frames are not held to the table's.
        // Past the waterfall's plane, over players standing 25 to 40 from the
        // south edge looking 70 degrees down, the face's foot east of the
        // water and the valley floor's edge, whose corners differ, left
        // single pixels of sky along the cliff's foot (8 of 586 such frames;
        // the table's face and floor leave them too): a strip under the
        // field's edge there shares the floor's edge. Facing north-west 50
        // degrees down past the plane, the top left corner looked through the
        // slit along the valley's west edge, too flat for the shelf under it
        // to meet: a pixel of sky. And facing north-west over the field, 40
        // degrees down (the sky over the far ground at the frame's top), the
        // tree-line walls' clear texels kept out the forest's edge drawn
        // after them: specks of sky through the trees, and a dotted line of
        // it down the walls' ends at the river's gap (every frame from x 1206
        // over the north half of the field; the far ground now lies in the
        // east range, drawn before the walls); there the room's colour may
        // show only joined to the frame's top.
        AtDayLevel(runner, 1);
        WorldAlone(true, runner.Player(1)->id);
        SetOnB(runner.Player(1)->id, KWL_BVAR("visible"), 0);
        {
            const MarkedRoomColour marked;
            struct Eye {
                double past, pitch, direction;
                bool table;
                double x = 1083;
                bool sky = false;  // the sky over the far ground in the frame's top
            };
            // The chase camera's pitch for an eye `degrees` down.
            const auto down = [](double degrees) { return 90 * std::tan(degrees * M_PI / 180) - 60; };
            const Eye eyes[] = {{-0.1, 40, 90, false},   {-0.1, 60, 90, false}, {-0.1, 100, 90, false},
                                {0, 40, 90, true},       {0, 60, 90, true},     {0, 100, 90, true},
                                {0.1, 40, 90, true},     {0.1, 60, 90, true},   {0.1, 100, 90, true},
                                {-0.2, 250, 60, true},   {1, 60, 90, true},     {0.1, 60, 60, true},
                                {1, 60, 60, true},       {0, 78, 58, false, 1080}, {0, 94, 46, false, 1120},
                                {15, down(70), 30, false, 780.72},    {31.57, down(70), 45, false, 943.43},
                                {16.57, down(70), 135, false, 2556.57}, {16.57, down(50), 135, false, 1056.57},
                                {-903.43, down(40), 135, false, 1206.57, true},
                                {-403.43, down(40), 135, false, 1206.57, true},
                                {-303.43, down(40), 135, false, 1139.57, true},
                                {-3.43, down(40), 135, false, 656.57, true}};
            for (const Eye& eye : eyes) {
                const std::string name = "depth_camp_face_plane_" + std::to_string(int(std::lround(10 * eye.past))) +
                                         "_" + std::to_string(int(eye.pitch)) +
                                         (eye.direction == 90 ? "" : "_" + std::to_string(int(eye.direction))) +
                                         (eye.x == 1083 ? "" : "_at_" + std::to_string(int(eye.x)));
                SCOPED_TRACE(name);
                const double a = eye.direction * M_PI / 180;
                FirstPerson(runner, eye.x + 80 * std::cos(a), RoomSize - 80 * std::sin(a) + eye.past, eye.direction);
                MatchRunner::Write(runner.Ctrl(), V::cam_fpsmode, 2);
                MatchRunner::Write(runner.Ctrl(), V::cam_fps_pitch, -eye.pitch);
                const SavedPicture p = Frame(runner, name);
                ASSERT_FALSE(p.rgb.empty());
                if (eye.sky) {
                    EXPECT_EQ(MarkedCutOffFromTheTop(p), 0) << "the room's colour through the world";
                    continue;
                }
                EXPECT_EQ(Share(p, 0, p.height, Marked), 0) << "the room's colour";
                if (!eye.table) continue;
                SavedPicture whole;
                {
                    const WholeCampRock table;
                    whole = Drawn(runner, 1);
                }
                EXPECT_EQ(Differ(p, whole).size(), 0u) << "pixels apart from the table's drawing";
            }
        }
        SetOnB(runner.Player(1)->id, KWL_BVAR("visible"), 1);
        // From the match camera, the players 2560 and 3620 apart about the
        // south edge, by day, nothing of the floor under the gap shows: the
        // waterfall, 2 before it, covers it. Drawn there, it fought the
        // waterfall over the depth and showed through its foot in a dotted
        // line (8 to 11 pixels 34 to 48 levels from the water's).
        WorldAlone(true);
        const Spread apart[] = {{0, 2540, 3620, "about (0, 2540)"},
                                {640, 2540, 2560, "about (640, 2540)"},
                                {1760.4, 2540, 3620, "about (1760, 2540)"}};
        for (const Spread& spread : apart) {
            SCOPED_TRACE(spread.what);
            PullBack(runner, spread, 1);
            const SavedPicture drawn = Drawn(runner);
            SavedPicture open;
            {
                const NoFloorUnderTheGap left;
                open = Drawn(runner, 1);
            }
            ASSERT_FALSE(drawn.rgb.empty());
            EXPECT_EQ(Differ(drawn, open).size(), 0u) << "pixels of the floor under the gap";
        }
        WorldAlone(false);
    });
    StopPictureDevice();
}

// While it lives (and `on`), the world drawing's tree-line walls are left
// out of the frame.
class NoTreeLines {
public:
    NoTreeLines()
    {
        Current = this;
        line_ = TextureValue(Background_FromIndex(Bg::bg_forestline)->entry);
    }
    ~NoTreeLines() { Current = nullptr; }
    NoTreeLines(const NoTreeLines&) = delete;
    NoTreeLines& operator=(const NoTreeLines&) = delete;
    bool on = false;

private:
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        if (Current->on && Arg_GetTextureValue(args, 6) == Current->line_) return;
        Current->original_(result, self, other, argc, args);
    }
    static inline NoTreeLines* Current = nullptr;
    ReplacedBuiltin original_{"d3d_draw_wall", Hook};
    TextureValue line_{};
};

// The tree-line walls are drawn blended with the alpha test off, so their
// clear texels write the depth as the rest of their picture does: what the
// frame draws after the world drawing and behind a wall shows nowhere through
// it. From the match camera over the suburb's north-west corner (its focus at
// (300, 150), the players 300 apart), by day, a big rock put 60 beyond the
// nearest wall (along the field's north edge from x -500 to the room's east
// edge, 240 high), wholly behind it, shows where the wall stands when the
// walls are left out (over 500 pixels 2 or more inside the wall's rectangle),
// and with them in none of those pixels. Drawn with the alpha test on for the
// walls, what stood behind them showed through their clear texels (6,754
// pixels of the big rock that reaches 74 past the field's north-west corner).
// So too for the world drawing's own scenery: from a player's eyes in the
// school, at (1280, 2000) looking east through the wall east of the field at
// the hills beyond it, by day, no pixel shows the room's colour (painted
// magenta) where the hills show with the walls left out. Drawn after the
// wall, the hills were kept out between the firs' tips (1,952 pixels of the
// room's colour there).
TEST(WorldDepth, NothingDrawnAfterTheWorldShowsThroughATreeLineWall)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({1, 3}, [](MatchRunner& runner, int32_t map) {
        if (map == 3) {
            const MarkedRoomColour marked;
            NoTreeLines lines;
            FirstPerson(runner, 1280, 2000, 0);
            const SavedPicture seen = Frame(runner, "depth_tree_line_hills_behind_school");
            lines.on = true;
            const SavedPicture open = Drawn(runner, 1);
            ASSERT_EQ(seen.rgb.size(), open.rgb.size());
            int hidden = 0;
            for (uint32_t y = 0; y < seen.height; ++y)
                for (uint32_t x = 0; x < seen.width; ++x) {
                    const uint8_t *a = seen.At(x, y), *b = open.At(x, y);
                    hidden += Marked(a[0], a[1], a[2]) && !Marked(b[0], b[1], b[2]);
                }
            EXPECT_GT(Differ(seen, open).size(), 5000u) << "pixels of the wall";
            EXPECT_EQ(hidden, 0) << "pixels of the room's colour where the hills lie behind the wall";
            return;
        }
        const StillWorld still(runner, false);
        int32_t rock = -1;
        {
            Ctx c(nullptr, nullptr, "test");
            rock = CallBuiltin(c, KWL_BUILTIN("instance_create"), {300, -60, Obj::obj_rock_big}).i32();
        }
        PullBack(runner, {300, 150, 300, "about the north-west corner"}, 1);
        ModelsLeftOut out;
        bool rockOut = false;
        out.leaveOut = [&](const CInstance* self, int32_t) { return rockOut && self && self->id == rock; };
        NoTreeLines lines;
        FloorWatch watch;
        const SavedPicture seen = Frame(runner, "depth_tree_line_rock_behind_suburb");
        ASSERT_TRUE(watch.fieldSeen);
        rockOut = true;
        const SavedPicture without = Drawn(runner, 1);
        lines.on = true;
        const SavedPicture open = Drawn(runner, 1);
        rockOut = false;
        const SavedPicture openWith = Frame(runner, "depth_tree_line_rock_behind_suburb_no_walls", 1);
        {
            Ctx c(nullptr, nullptr, "test");
            for (With w(c, rock); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
        std::array<std::array<double, 2>, 4> wall;
        const double corners[4][2] = {{-500, -3}, {RoomSize, -3}, {RoomSize, 240}, {-500, 240}};
        for (int k = 0; k < 4; ++k) wall[size_t(k)] = OnScreen(watch.field, corners[k][0], 0, corners[k][1], seen);
        const auto inWall = [&](const Pixels& pixels) {
            int n = 0;
            for (const auto& [x, y] : pixels) n += InsideQuad(wall, x + 0.5, y + 0.5, 2);
            return n;
        };
        EXPECT_GT(inWall(Differ(openWith, open)), 500) << "pixels of the rock where the wall stands, drawn without it";
        EXPECT_EQ(inWall(Differ(seen, without)), 0) << "pixels of the rock through the wall";
    });
    StopPictureDevice();
}

// From the farthest match camera over the camp (the players along its south
// or its west edge, by day), the grass west of the valley
// hides all that lies under it: over the ground from 10 to 200 west of the
// valley's west edge (from 80 south of the field to 20 short of the valley's
// far wall), and from 2 to 60 south of the stream over its last 195 to the
// field (clear of its firs), the frame is the same with the forest's edge,
// which lays the valley's west wall, the stream's banks and the shelves under
// the ground beside them, and without it. A lip along the shelves' far edges
// south of the stream and west of the valley, half a unit under the ground,
// closed the slits where the ground's clear texels missed those edges; from
// these cameras it showed through the grass in dotted darker lines (11 and 29
// pixels west of the valley, 36 and 78 south of the stream).
TEST(WorldDepth, FromTheFarthestCameraTheCampsGrassHidesWhatLiesUnderIt)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const UnseenFrames unseen;  // but for the frames read
    OnEachMapByDay({2}, [](MatchRunner& runner, int32_t) {
        WorldAlone(true);
        const int32_t edge = GetOf(Obj::obj_ctrlp, V::mdl_forestedge1).i32();
        ModelsLeftOut out;
        bool without = false;
        out.leaveOut = [&](const CInstance*, int32_t model) { return without && model == edge; };
        for (const Spread& spread : {FarthestSpreads[3], FarthestSpreads[4]}) {
            SCOPED_TRACE(spread.what);
            PullBack(runner, spread, 1);
            FloorWatch watch;
            without = false;
            const SavedPicture with = Frame(runner, "depth_far_camp_grass_" + std::to_string(int(spread.y)));
            ASSERT_TRUE(watch.fieldSeen);
            without = true;
            const SavedPicture bare = Drawn(runner, 1);
            // West of the valley, and south of the stream east of its firs.
            const double places[2][4] = {{-200, RoomSize + 80, -10, RoomSize + 880}, {-215, RoomSize - 18, -20, RoomSize + 40}};
            for (const auto& g : places) {
                std::array<std::array<double, 2>, 4> grass;
                const double corners[4][2] = {{g[0], g[1]}, {g[2], g[1]}, {g[2], g[3]}, {g[0], g[3]}};
                for (int k = 0; k < 4; ++k)
                    grass[size_t(k)] = OnScreen(watch.field, corners[k][0], corners[k][1], -3, with);
                int inside = 0, differ = 0;
                for (uint32_t y = 0; y < with.height; ++y)
                    for (uint32_t x = 0; x < with.width; ++x) {
                        if (!InsideQuad(grass, x + 0.5, y + 0.5, 2)) continue;
                        ++inside;
                        differ += LevelsApart(with.At(x, y), bare.At(x, y)) > 2;
                    }
                EXPECT_GT(inside, 200) << "pixels of the grass from (" << g[0] << ", " << g[1] << ")";
                EXPECT_EQ(differ, 0) << "pixels of the grass from (" << g[0] << ", " << g[1]
                                     << ") that show what lies under it";
            }
        }
        WorldAlone(false);
    });
    StopPictureDevice();
}

}  // namespace

