// obj_ctrl Draw: the 3D world pass of a match. Sets the camera projection,
// draws the map's water, ground, distant scenery and tree lines, the Friend
// Zone ring, and leaves the ambient light and fog through which every other
// instance of the frame is drawn (the controller draws first of all). The
// light and fog are set last, so the ground is lit with last frame's.
#include <cmath>
#include <optional>

#include "game/match/match_support.h"

using namespace match;

namespace {

constexpr int32_t White = 16777215;

void Call0(Ctx& c, Builtin& b, Val v) { CallBuiltin(c, b, {std::move(v)}); }
void Culling(Ctx& c, bool on) { Call0(c, KWL_BUILTIN("d3d_set_culling"), Val(on)); }
void Lighting(Ctx& c, bool on) { Call0(c, KWL_BUILTIN("d3d_set_lighting"), Val(on)); }
void AlphaBlend(Ctx& c, bool on) { Call0(c, KWL_BUILTIN("draw_enable_alphablend"), Val(on)); }
void AlphaTest(Ctx& c, bool on) { Call0(c, KWL_BUILTIN("draw_set_alpha_test"), Val(on)); }
void Repeat(Ctx& c) { Call0(c, KWL_BUILTIN("texture_set_repeat"), Val(true)); }
Val Texture(Ctx& c, int32_t background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(background)});
}
void Floor(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, int32_t background,
           double hrepeat = 1, double vrepeat = 1)
{
    const Val tex = Texture(c, background);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(hrepeat), Val(vrepeat)});
}
void Wall(Ctx& c, double x1, double y1, double z1, double x2, double y2, double z2, int32_t background,
          double hrepeat, double vrepeat = 1)
{
    const Val tex = Texture(c, background);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"),
                {Val(x1), Val(y1), Val(z1), Val(x2), Val(y2), Val(z2), tex, Val(hrepeat), Val(vrepeat)});
}
void Model(Ctx& c, VariableId model, double x, double y, double z, VariableId texture)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Ctrlp(model), Val(x), Val(y), Val(z), Ctrlp(texture)});
}

// Camera mode 0: high behind the focus point between the players, backing
// away and rising as they spread. Gives the eye's y.
double TopDownCamera(Ctx& c)
{
    const double a = GetReal(c, V::view_look_ang) + GetReal(c, V::cam_rot);
    const double spread = GetReal(c, V::player_dist);
    const double d = -GetReal(c, V::cam_dist) - GetReal(c, V::zoomy) - 1.4 * spread;
    const double tut = GetReal(c, V::tutcamoffset);
    const double fx = GetReal(c, V::xAVG) - tut;
    const double fy = GetReal(c, V::yAVG) + tut;
    const double z = GetReal(c, V::z);
    const double menu = GetReal(c, V::menuzoom);
    const double eyeY = fy + LengthdirY(d, a);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_projection_ext"),
                {Val(fx + LengthdirX(d, a)), Val(eyeY),
                 Val(z + 40 + 1.4 * spread + GetGlobalReal(V::camz1) - GetReal(c, V::cam_dist_test) + 80 * menu),
                 Val(fx + GetReal(c, V::screenshake_offset_x)), Val(fy + GetReal(c, V::screenshake_offset_y)),
                 Val(z + 40), Val(0), Val(0), Val(1),
                 Val(GetReal(c, V::fishy) + 15 + 8 * menu + 4 * GetReal(c, V::menuzoom2)), GetGlobal(V::aspectratio),
                 Val(1), Val(GetReal(c, V::fog_dist_end) + 1000)});
    return eyeY;
}

// Camera modes 1 (at player 1's head) and 2 (80 behind it), looking along
// player 1's aim. Gives the eye's y.
double PlayerCamera(Ctx& c, bool chase)
{
    const int32_t p = GetGlobal(V::player1isme).i32();
    const double px = Num(GetOfB(p, VarX()));
    const double py = Num(GetOfB(p, VarY()));
    const double pz = Num(GetOf(p, V::z));
    const double d = Num(GetOf(p, V::shoot_rot)) + 180;
    const double foot = Num(GetOf(p, V::footmove));
    const double down = Num(GetOf(p, V::dead_fd));
    const double pitch = GetReal(c, V::cam_fps_pitch);
    double xfrom = px, yfrom = py, zfrom = 60 + 0.125 * foot - 35 * down + pz;
    double zto = 60 + 0.1 * foot + pitch - 28 * down + pz;
    if (chase) {
        xfrom = px + LengthdirX(-80, d);
        yfrom = py + LengthdirY(-80, d);
        zfrom = 120 + 0.125 * foot;
        zto = 60 + 0.1 * foot + pitch;
    }
    CallBuiltin(c, KWL_BUILTIN("d3d_set_projection_ext"),
                {Val(xfrom), Val(yfrom), Val(zfrom), Val(px + LengthdirX(10, d)), Val(py + LengthdirY(10, d)),
                 Val(zto), Val(0), Val(0), Val(1), Val(GetReal(c, V::fishy) + 85), GetGlobal(V::aspectratio), Val(1),
                 Val(10000)});
    return yfrom;
}

// The y of the eye of the projection set, or none where no mode matched
// (the last projection stays, its eye unknown here).
std::optional<double> Projection(Ctx& c)
{
    const Val mode = Get(c, V::cam_fpsmode);
    if (EqN(mode, 0)) return TopDownCamera(c);
    if (EqN(mode, 1)) return PlayerCamera(c, false);
    if (EqN(mode, 2)) return PlayerCamera(c, true);
    return std::nullopt;
}

void Ground(Ctx& c, int32_t room, double w, double h)
{
    struct GroundRow {
        int32_t room;
        double outerZ;
        int32_t outer, inner;
    };
    static const GroundRow rows[] = {
        {1, -3, Bg::bg_map6_2, Bg::bg_map6_3},
        {2, -3, Bg::bg_map_forest_out, Bg::bg_map_forest},
        {3, -3, Bg::bg_map_recess_out, Bg::bg_map_recess},
        {4, -50, Bg::bg_gray10, Bg::bg_white},
    };
    for (const GroundRow& g : rows) {
        if (g.room != room) continue;
        Repeat(c);
        if (room == 4) Lighting(c, false);
        Floor(c, -0.5 * w, -0.5 * h, g.outerZ, 1.5 * w, 1.5 * h, g.outerZ, g.outer);
        if (room == 4) {
            // Unlit and tinted: white by day, coloured by night (the hue runs
            // with the match timer), black in a boss wave.
            const Val tint = CallBuiltin(
                c, KWL_BUILTIN("make_colour_hsv"),
                {GetGlobal(V::game_timer), Val(200 - 200 * GetReal(c, V::day_var)),
                 Val(255 - 255 * GetReal(c, V::is_boss_wave_fd))});
            Call0(c, KWL_BUILTIN("draw_set_colour"), tint);
        }
        Floor(c, 0, 0, -2, w, h, -2, g.inner);
        if (room == 4) {
            Lighting(c, true);
            Call0(c, KWL_BUILTIN("draw_set_colour"), Val(White));
        }
    }
}

void Scenery(Ctx& c, int32_t room, double w, double h)
{
    if (room == 1) {
        Model(c, V::mdl_mountains, 0, 0, 0, V::tex_mountains);
        Model(c, V::mdl_mountains, 0, 1400, 0, V::tex_mountains);
        Model(c, V::mdl_beach, 0, h, 0, V::tex_beach);
        Model(c, V::mdl_bridge, 846, h, 0, V::tex_bridge);
        Model(c, V::mdl_bridge45, w - 360, h - 357, 0, V::tex_bridge);
    } else if (room == 2) {
        Model(c, V::mdl_mountains, 0, 0, 0, V::tex_mountains);
        Model(c, V::mdl_mountains_m, w, 500, 0, V::tex_mountains);
        Model(c, V::mdl_mountains_m, w, 1900, 0, V::tex_mountains);
    }
}

struct TreeLine {
    double x1, y1, x2, y2, top, hrepeat;
};

// Drawn blended, the walls write the depth over their clear texels too (the
// sky between the firs' tips): what lies behind them is drawn before them
// (the camp's far ground is its east range's).
void TreeLines(Ctx& c, const TreeLine* lines, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        Repeat(c);
        const TreeLine& t = lines[i];
        Wall(c, t.x1, t.y1, t.top, t.x2, t.y2, -3, Bg::bg_forestline, t.hrepeat);
    }
}

// The camp's cliff face, 1000 high along the field's south edge, and the
// valley floor at its foot, in rock, but for the stretch the waterfall (2
// before the face, from x 968 to 1199) and its pool (2 over the floor) cover:
// from the match camera's 5,000 units and more a step of the depth is 1.5 to
// 3 units, so rock drawn 2 behind the water showed through it in streaks that
// moved with the camera. What the water leaves open round that stretch is
// closed in rock, so no sky shows from any camera: the 2 between the face and
// the waterfall, at the top and at each side, and the 2 under each side of
// the pool. That is the drawing for an eye past the waterfall's plane. From
// the field's side of it (the eye's y, `eyeY`, up to the waterfall's: a
// player's eyes and the chase camera, near enough for the depth to tell the 2
// apart; the match camera looks north, so while it stands there the water,
// south of it, is out of its frame) the face and the floor are drawn whole,
// as the world's table has them: the face stands before the water, so the
// field's edge shows its top 2 where the opening showed the waterfall's back
// in a band across the frame, and from an eye on the face's plane, looking
// steeply down past its top edge, the floor under the gap between the face
// and the waterfall shows, which the parts left open (a row of sky down the
// gap). Between the two planes the face is on one side of the eye and the
// water on the other, so nothing of them fights over the depth there, and
// the gap's top, which the parts close, hid the waterfall's back from the
// chase camera (a tan band along the face's top edge for a blue line). Under
// the field's edge, at the valley floor's depth, a strip that no eye sees
// shares the whole floor's north edge, corner for corner: from an eye on the
// face's plane the field's floor edge and the valley floor's lie on one line
// of the frame, and a pixel on it that neither edge claimed showed the sky
// (one to three pixels facing north-east); the strip and the floor share
// that edge, so one of the two claims it. A strip of floor under the gap
// alone, drawn for every eye, fought the waterfall 2 before it from the
// match camera (a dotted line of rock across the waterfall's foot); drawn
// from x 0 to lay the picture as the whole floor does, its edge ran on past
// the corner of the waterfall's foot and left a pinhole of sky there. Each
// part keeps the picture at the size it has over the whole face (2560 along,
// 1000 down) and floor (3560, 900). A wall's picture begins at its first end
// and a floor's at its first corner, so the face and the floor east of the
// water are drawn from their east ends back and the floor beside the pool
// from its far edge back, their repeats counted back (the picture repeats):
// each texel lies where the whole face and floor lay it (drawn from x 1199
// on, the east parts showed the picture's west part, shifted by 1199 units).
// The floor's parts meet corner to corner: a corner lying along another
// part's edge leaves pinholes of sky where the two are filled a fraction of a
// pixel apart. So does the face's foot east of the water, which ends at the
// field's east edge, against the floor's edge, which runs on 1000 further
// (neither can begin at the other's end and keep its picture): a strip under
// the field's edge there, at the floor's depth, shares the floor's edge
// corner for corner and claims what the two leave (single pixels of sky
// along the cliff's foot, for eyes past the waterfall's plane looking down
// over the field's south edge; the whole face and floor leave them too).
void CampRock(Ctx& c, double w, double h, const std::optional<double>& eyeY)
{
    constexpr double West = 968, East = 1199, Fall = 2, Depth = 1000, Valley = 900;
    const double along = w, across = w + 1000;
    const auto wall = [&](double x1, double y1, double z1, double x2, double y2, double z2, double way = 1) {
        const double length = std::hypot(x2 - x1, y2 - y1);
        Wall(c, x1, y1, z1, x2, y2, z2, Bg::bg_mountain, way * length / along, std::fabs(z2 - z1) / Depth);
    };
    const auto level = [&](double x1, double y1, double x2, double y2, double z) {
        Floor(c, x1, y1, z, x2, y2, z, Bg::bg_mountain, (x2 - x1) / across, (y2 - y1) / Valley);
    };
    if (eyeY && *eyeY <= h + Fall) {
        wall(0, h, 0, w, h, -Depth);
        level(0, h, across, h - Fall, -Depth);  // the strip, from the shared edge back
        level(0, h, across, h + Valley, -Depth);
        return;
    }
    wall(0, h, 0, West, h, -Depth);
    wall(w, h, 0, East, h, -Depth, -1);
    level(West, h, East, h + Fall, 0);
    wall(West, h, 0, West, h + Fall, -Depth);
    wall(East, h, 0, East, h + Fall, -Depth);
    // Along the face, west and east of the gap, and the strip under the
    // field's edge east of it, from the shared edge back; then west and east
    // of the pool.
    level(0, h, West, h + Fall, -Depth);
    level(across, h, East, h + Fall, -Depth);
    level(across, h, East, h - Fall, -Depth);
    level(0, h + Valley, West, h + Fall, -Depth);
    level(across, h + Valley, East, h + Fall, -Depth);
    wall(West, h + Fall, Fall - Depth, West, h + Valley, -Depth);
    wall(East, h + Fall, Fall - Depth, East, h + Valley, -Depth);
}

void Walls(Ctx& c, int32_t room, double w, double h, const std::optional<double>& eyeY)
{
    if (room == 1) {
        const double s = h - 712;  // the rows turn south along the east side down to here
        const TreeLine lines[] = {
            {-500, -500, w + 500, -500, 480, 9}, {w + 500, -500, w + 500, s, 480, 8},
            {-500, -350, w + 350, -350, 480, 9}, {w + 350, -350, w + 350, s, 480, 8},
            {-500, -250, w + 250, -250, 340, 8}, {w + 250, -250, w + 250, s, 340, 7},
            {-500, -100, w + 100, -100, 340, 9}, {w + 100, -100, w + 100, s, 340, 8},
            {-500, 0, w, 0, 240, 13},            {w, 0, w, s, 240, 12},
        };
        TreeLines(c, lines, 10);
    } else if (room == 2) {
        // Every row leaves the opening from x 1072 to 1197.
        const TreeLine lines[] = {
            {-500, -500, 1072, -500, 480, 4}, {1197, -500, w + 1000, -500, 480, 4},
            {-500, -350, 1072, -350, 480, 4}, {1197, -350, w + 850, -350, 480, 4},
            {-500, -250, 1072, -250, 340, 4}, {1197, -250, w + 750, -250, 340, 4},
            {-500, -100, 1072, -100, 340, 4}, {1197, -100, w + 600, -100, 340, 4},
            {-500, 0, 1072, 0, 240, 6},       {1197, 0, w + 500, 0, 240, 6},
        };
        TreeLines(c, lines, 10);
        Repeat(c);
        Model(c, V::mdl_forestedge1, 0, h, 0, V::tex_forestedge);
        Repeat(c);
        Floor(c, 0, h - 300, 0, -900, h - 20, -850, Bg::bg_riverflow);
        CampRock(c, w, h, eyeY);
        Repeat(c);
        Wall(c, 968, h + 2, 0, 1199, h + 2, -1000, Bg::bg_riverflow90, 1);
        Floor(c, 968, h + 2, -998, 1199, h + 900, -998, Bg::bg_riverflow90);
        Repeat(c);
        Floor(c, w - 1, 0, -1, w + 1200, 320, 450, Bg::bg_riverflow);
        Floor(c, w - 700, h, -1000, w, h + 900, 0, Bg::bg_mountain);
        Floor(c, w, h, 0, w + 1000, h + 900, 0, Bg::bg_mountain);
    } else if (room == 3) {
        // Mend: the hills lie behind the tree-line wall east of the field, and
        // the draw order gives the wall first; so drawn, the wall's clear
        // texels wrote the depth between the firs' tips and the hills behind
        // them never showed there (the room's colour did). Drawn first, as the
        // camp's far ground is, they show between the tips.
        Repeat(c);
        Model(c, V::mdl_mountains3, -400, -200, 0, V::tex_mountains);
        const TreeLine line = {w + 500, 1472, w + 500, h + 500, 240, 9};
        TreeLines(c, &line, 1);
        Model(c, V::mdl_schoolfacade1, w, 0, 0, V::tex_schoolfacade);
        Model(c, V::mdl_schoolfacade1, w, 700, 0, V::tex_schoolfacade);
        Model(c, V::mdl_schoolfacade3, 2304, 0, 0, V::tex_schoolfacade);
        Model(c, V::mdl_schoolfacade2, 1624, 0, 0, V::tex_schoolfacade);
    }
}

// The Friend Zone: an outer ring that rises and brightens while the zone
// holds, and an inner ring that shrinks and fades with each heal pulse.
// Black under additive blending shows only the fog colour mixed into it.
void FriendZoneRing(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {Val(1)});
    const double fd = GetReal(c, V::fd_h);
    const double pulse = GetReal(c, V::pulse_hc);
    const double r = 0.5 * GetReal(c, V::friendzone_radius) *
                         (1 + GetReal(c, V::friendzone_radius_multiplier) * GetReal(c, V::day_var)) *
                         (GetGlobalReal(V::players_alive) / 2 + 2) +
                     50 - 20 * fd + 5 * pulse;
    const double cx = GetReal(c, V::xaliveAVG);
    const double cy = GetReal(c, V::yaliveAVG);
    const auto cylinder = [&](double radius, double top) {
        Repeat(c);
        const Val tex = Texture(c, Bg::bg_black);
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_cylinder"),
                    {Val(cx - radius), Val(cy - radius), Val(-5), Val(cx + radius), Val(cy + radius), Val(top), tex,
                     Val(1), Val(1), Val(false), Val(64)});
    };
    Call0(c, KWL_BUILTIN("draw_set_alpha"), Val(0.6 * fd + 0.4 * pulse + 0.1));
    cylinder(r, -5 + 8 * fd + 12 * pulse);
    Call0(c, KWL_BUILTIN("draw_set_alpha"), Val(0.5 * pulse * fd));
    cylinder(r * (0.75 * pulse + 0.25), -5 + 13 * pulse);
}

}  // namespace

void kwl_Object_obj_ctrl_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val roomValue = BGet(c, VarRoom());
    const int32_t room = EqN(roomValue, 1) ? 1 : EqN(roomValue, 2) ? 2 : EqN(roomValue, 3) ? 3 : EqN(roomValue, 4) ? 4 : 0;
    const double w = BGet(c, VarRoomWidth()).real();
    const double h = BGet(c, VarRoomHeight()).real();
    c.At(1);
    const std::optional<double> eyeY = Projection(c);
    Culling(c, false);
    c.At(3);
    if (room == 1) {
        Repeat(c);
        const double p = GetReal(c, V::water_pulse);
        const double z = -90 - 6 * p;
        Floor(c, -0.5 * w - 8 * p, h - 0.5 * h + 8 * p, z, 1.5 * w - 8 * p, 1.5 * h + 8 * p, z, Bg::bg_water);
    }
    AlphaBlend(c, false);
    AlphaTest(c, true);
    c.At(5);
    Ground(c, room, w, h);
    AlphaTest(c, false);
    AlphaBlend(c, false);
    Culling(c, true);
    c.At(7);
    Repeat(c);
    Scenery(c, room, w, h);
    Culling(c, false);
    AlphaBlend(c, true);
    c.At(9);
    Walls(c, room, w, h, eyeY);
    Lighting(c, false);
    c.At(11);
    if (GeN(GetGlobalReal(V::players_alive), 2)) FriendZoneRing(c);
    c.At(12);
    Call0(c, KWL_BUILTIN("draw_set_alpha"), Val(1));
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {Val(0)});
    Lighting(c, true);
    Culling(c, true);
    AlphaBlend(c, false);
    c.At(13);
    const bool fogged = room != 4;
    Call0(c, KWL_BUILTIN("d3d_light_define_ambient"), fogged ? Get(c, V::light_col_1) : Val(White));
    CallBuiltin(c, KWL_BUILTIN("d3d_set_fog"),
                {Val(fogged), Get(c, V::fog_col_1), Get(c, V::fog_dist_start), Get(c, V::fog_dist_end)});
    Lighting(c, true);
    AlphaBlend(c, false);
}
