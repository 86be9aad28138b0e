// The model props' table and the one drawing routine they share.
#include "game/scenery/scenery_props.h"

#include <cstddef>

namespace kwl {

namespace {

// Where a Create value or a drawn handle comes from.
enum class From : uint8_t {
    None,
    Self,        // an instance variable of the prop
    Ctrlp,       // a registry handle of obj_ctrlp
    Background,  // background_get_texture(index)
    Constant,
};
struct Source {
    From from = From::None;
    double value = 0;  // variable id, background index or the constant
};
constexpr Source Self(VariableId v) { return {From::Self, double(v)}; }
constexpr Source Ctrlp(VariableId v) { return {From::Ctrlp, double(v)}; }
constexpr Source Background(int32_t b) { return {From::Background, double(b)}; }
constexpr Source Constant(double d) { return {From::Constant, d}; }

struct Assign {
    VariableId var = -1;
    Source source;
};

// The model's scaling, from the instance's built-in scale and its ht.
enum class Scale : uint8_t {
    None,
    Rock,      // (xscale, yscale, xscale + 1.5): the height follows xscale
    RockBig,   // (xscale, yscale, 2 ht)
    Barrier,   // (xscale, yscale, ht)
    Log,       // (xscale, yscale, 1)
    TreeHalf,  // xscale / 2 on all three axes
    TreeFull,  // xscale on all three axes
    Booth,     // (xscale, yscale, xscale)
};
// The turn about the vertical axis.
enum class Turn : uint8_t {
    Body,        // -phy_rotation: the placed angle of a body
    Angle,       // image_angle, for props without a body
    BodyPlus180  // 180 - phy_rotation: the stop sign faces the other way
};

struct PropRow {
    int32_t object;
    Assign create[4];
    Source model;
    Source texture;
    bool heightFromZ;  // h is the instance's z (else 0)
    double drop;       // d - h: the trees sink their model's origin
    Scale scale;
    Turn turn;
    PropSwitch switches[2];
    uint8_t switchCount;
    bool alphaBracket;
    PropEnd end;
};

using S = PropSwitch;
constexpr PropRow kRows[] = {
    // Rocks, trees and roadside props.
    {Obj::obj_rock, {{V::my_tex, Background(Bg::bg_rock_tex)}}, Ctrlp(V::mdl_rock), Self(V::my_tex), false, 0,
     Scale::Rock, Turn::Body, {S::LightOn}, 1, false, PropEnd::Identity},
    {Obj::obj_rock_nocollide, {{V::my_tex, Background(Bg::bg_rock_tex)}}, Ctrlp(V::mdl_rock), Self(V::my_tex),
     false, 0, Scale::Rock, Turn::Angle, {S::LightOn}, 1, false, PropEnd::Identity},
    {Obj::obj_rock_big,
     {{V::my_tex, Background(Bg::bg_rockBIG_tex)}, {V::ht, Constant(1)}, {V::z, Constant(0)}},
     Ctrlp(V::mdl_rock_big), Self(V::my_tex), true, 0, Scale::RockBig, Turn::Body, {S::LightOn}, 1, false,
     PropEnd::Identity},
    {Obj::obj_barrier,
     {{V::my_tex, Background(Bg::bg_concreteBarrier_tex)}, {V::ht, Constant(1)}, {V::z, Constant(0)}},
     Ctrlp(V::mdl_barrier), Self(V::my_tex), true, 0, Scale::Barrier, Turn::Body, {S::LightOn}, 1, false,
     PropEnd::Identity},
    {Obj::obj_stopsign, {{V::my_tex, Background(Bg::bg_stopsign_tex)}, {V::z, Constant(0)}},
     Ctrlp(V::mdl_stopsign), Self(V::my_tex), true, 0, Scale::None, Turn::BodyPlus180, {S::CullOff, S::LightOn},
     2, false, PropEnd::Identity},
    {Obj::obj_mossylog,
     {{V::my_mdl, Ctrlp(V::mdl_mossyLog)}, {V::my_tex, Ctrlp(V::tex_mossyLog)}, {V::z, Constant(0)}},
     Self(V::my_mdl), Self(V::my_tex), true, 0, Scale::Log, Turn::Body, {S::LightOn}, 1, false, PropEnd::Identity},
    {Obj::obj_tree, {}, Ctrlp(V::mdl_tree), Background(Bg::bg_tree_tex2), false, -8, Scale::TreeHalf, Turn::Body,
     {S::CullOff}, 1, true, PropEnd::Identity},
    {Obj::obj_tree2, {}, Ctrlp(V::mdl_tree2), Background(Bg::bg_tree2_tex), false, -1, Scale::TreeFull,
     Turn::Angle, {S::CullOff}, 1, true, PropEnd::Identity},
    {Obj::obj_tree2_nocollide, {}, Ctrlp(V::mdl_tree2), Background(Bg::bg_tree2_tex), false, -1,
     Scale::TreeFull, Turn::Angle, {S::CullOff}, 1, true, PropEnd::Identity},
    // Camp, playground and street.
    {Obj::obj_trafficcone, {{V::my_tex, Ctrlp(V::tex_trafficcone)}}, Ctrlp(V::mdl_trafficcone), Self(V::my_tex),
     false, 0, Scale::None, Turn::Body, {S::CullOff}, 1, false, PropEnd::Identity},
    {Obj::obj_pottedplant, {{V::my_tex, Ctrlp(V::tex_pottedplant)}, {V::my_mdl, Ctrlp(V::mdl_pottedplant)}},
     Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Body, {S::CullOff}, 1, false,
     PropEnd::Identity},
    {Obj::obj_tent, {{V::my_tex, Ctrlp(V::tex_tent)}, {V::my_mdl, Ctrlp(V::mdl_tent)}}, Self(V::my_mdl),
     Self(V::my_tex), false, 0, Scale::None, Turn::Body, {S::CullOff}, 1, false, PropEnd::Identity},
    {Obj::obj_sleepingbag, {{V::my_tex, Ctrlp(V::tex_sleepingbag)}, {V::my_mdl, Ctrlp(V::mdl_sleepingbag)}},
     Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Angle, {S::CullOff}, 1, false,
     PropEnd::Identity},
    {Obj::obj_junglegym, {{V::my_tex, Ctrlp(V::tex_junglegym)}, {V::my_mdl, Ctrlp(V::mdl_junglegym)}},
     Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Body, {S::CullOff}, 1, false,
     PropEnd::Identity},
    {Obj::obj_basketballhoop, {{V::my_mdl, Ctrlp(V::mdl_bballhoop)}, {V::my_tex, Ctrlp(V::tex_bballhoop)}},
     Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Body, {S::CullOff}, 1, false,
     PropEnd::Identity},
    {Obj::obj_mushrooms, {{V::my_mdl, Ctrlp(V::mdl_mushrooms)}, {V::my_tex, Ctrlp(V::tex_mushrooms)}},
     Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Angle, {S::CullOff}, 1, false,
     PropEnd::Identity},
    {Obj::obj_car, {{V::my_tex, Ctrlp(V::tex_stationwagon)}}, Ctrlp(V::mdl_car), Self(V::my_tex), false, 0,
     Scale::None, Turn::Body, {S::CullOff}, 1, true, PropEnd::Identity},
    {Obj::obj_car_nocollide, {{V::my_tex, Ctrlp(V::tex_stationwagon)}}, Ctrlp(V::mdl_car), Self(V::my_tex), false,
     0, Scale::None, Turn::Angle, {S::CullOff}, 1, true, PropEnd::Identity},
    {Obj::obj_schoolbus, {{V::my_mdl, Ctrlp(V::mdl_schoolBus)}, {V::my_tex, Ctrlp(V::tex_schoolBus)}},
     Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Angle, {S::CullOff}, 1, true,
     PropEnd::Identity},
    // Tables and bleachers keep their transform after drawing.
    {Obj::obj_table, {{V::tex, Ctrlp(V::tex_schooltable)}}, Ctrlp(V::mdl_schooltable), Self(V::tex), false, 0,
     Scale::None, Turn::Body, {S::BlendOff, S::CullOn}, 2, false, PropEnd::BlendOnCullOff},
    {Obj::obj_bleachers, {{V::tex, Ctrlp(V::tex_bleachers)}, {V::my_mdl, Ctrlp(V::mdl_bleachers)}},
     Self(V::my_mdl), Self(V::tex), false, 0, Scale::None, Turn::Body, {S::BlendOff, S::CullOn}, 2, false,
     PropEnd::BlendOnCullOff},
    // Breakable props (their Create is their own).
    {Obj::obj_mailbox, {}, Ctrlp(V::mdl_mailbox), Self(V::tex), false, 0, Scale::None, Turn::Body, {S::CullOff}, 1,
     false, PropEnd::Identity},
    {Obj::obj_bench, {}, Ctrlp(V::mdl_benchwmetal), Self(V::tex), false, 0, Scale::None, Turn::Body,
     {S::BlendOff, S::CullOn}, 2, false, PropEnd::BlendOnCullOff},
    {Obj::obj_logseat, {}, Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Body, {S::CullOff}, 1,
     false, PropEnd::Identity},
    {Obj::obj_forestshrub, {}, Self(V::my_mdl), Self(V::my_tex), false, 0, Scale::None, Turn::Body, {S::CullOff},
     1, false, PropEnd::Identity},
    // Others.
    {Obj::obj_campfire, {}, Ctrlp(V::mdl_campfire), Ctrlp(V::tex_campfire), false, 0, Scale::None, Turn::Angle,
     {S::CullOff}, 1, false, PropEnd::Identity},
    {Obj::obj_tollboothbarrier, {{V::my_tex, Background(Bg::bg_ticketBooth_tex)}}, Ctrlp(V::mdl_tollbooth_barrier),
     Self(V::my_tex), false, 0, Scale::Booth, Turn::Body, {S::LightOn}, 1, false, PropEnd::Identity},
    {Obj::obj_sandbox, {{V::my_tex, Ctrlp(V::tex_sandbox)}, {V::my_mdl, Ctrlp(V::mdl_sandbox)}}, {}, {}, false, 0,
     Scale::None, Turn::Angle, {}, 0, false, PropEnd::Identity},
    {Obj::obj_tallfence, {{V::tex, Background(Bg::bg_metalFence_tex)}, {V::my_mdl, Ctrlp(V::mdl_tallfence)}}, {},
     {}, false, 0, Scale::None, Turn::Angle, {}, 0, false, PropEnd::Identity},
};

const PropRow& RowOf(int32_t object)
{
    for (const PropRow& r : kRows)
        if (r.object == object) return r;
    return kRows[0];  // every caller is in the table
}

Val Fetch(Ctx& c, const Source& s)
{
    switch (s.from) {
    case From::Self:
        return Get(c, VariableId(s.value));
    case From::Ctrlp:
        return GetOf(Obj::obj_ctrlp, VariableId(s.value));
    case From::Background:
        return Texture(c, int32_t(s.value));
    case From::Constant:
        return Val(s.value);
    case From::None:
        break;
    }
    return Val();
}

}  // namespace

void Prop_Draw(Ctx& c, const PropDraw& p)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    for (PropSwitch s : p.switches) {
        switch (s) {
        case PropSwitch::CullOff:
            CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
            break;
        case PropSwitch::CullOn:
            CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
            break;
        case PropSwitch::LightOn:
            CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
            break;
        case PropSwitch::BlendOff:
            CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
            break;
        }
    }
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0.0 - p.h});
    if (p.scaled) CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {p.sx, p.sy, p.sz});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {p.turn});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, p.h});
    if (p.alphaBracket) CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {p.model, x, y, p.d, p.texture});
    if (p.alphaBracket) CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    switch (p.end) {
    case PropEnd::Identity:
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
        break;
    case PropEnd::BlendOnCullOff:
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
        break;
    case PropEnd::Keep:
        break;
    }
}

void Prop_Create(Ctx& c, int32_t object)
{
    for (const Assign& a : RowOf(object).create)
        if (a.var >= 0) Set(c, a.var, Fetch(c, a.source));
}

void Prop_DrawAs(Ctx& c, int32_t object)
{
    const PropRow& r = RowOf(object);
    PropDraw p;
    p.model = Fetch(c, r.model);
    p.texture = Fetch(c, r.texture);
    p.h = r.heightFromZ ? GetReal(c, V::z) : 0;
    p.d = p.h + r.drop;
    const double xs = GetB(c, KWL_BVAR("image_xscale")).real();
    const double ys = GetB(c, KWL_BVAR("image_yscale")).real();
    p.scaled = r.scale != Scale::None;
    switch (r.scale) {
    case Scale::None:
        break;
    case Scale::Rock:
        p.sx = xs, p.sy = ys, p.sz = xs + 1.5;
        break;
    case Scale::RockBig:
        p.sx = xs, p.sy = ys, p.sz = 2 * GetReal(c, V::ht);
        break;
    case Scale::Barrier:
        p.sx = xs, p.sy = ys, p.sz = GetReal(c, V::ht);
        break;
    case Scale::Log:
        p.sx = xs, p.sy = ys, p.sz = 1;
        break;
    case Scale::TreeHalf:
        p.sx = p.sy = p.sz = xs / 2;
        break;
    case Scale::TreeFull:
        p.sx = p.sy = p.sz = xs;
        break;
    case Scale::Booth:
        p.sx = xs, p.sy = ys, p.sz = xs;
        break;
    }
    const double phy = GetB(c, KWL_BVAR("phy_rotation")).real();
    switch (r.turn) {
    case Turn::Body:
        p.turn = -phy;
        break;
    case Turn::Angle:
        p.turn = GetB(c, KWL_BVAR("image_angle")).real();
        break;
    case Turn::BodyPlus180:
        p.turn = 180 - phy;
        break;
    }
    p.switches = std::span<const PropSwitch>(r.switches, r.switchCount);
    p.alphaBracket = r.alphaBracket;
    p.end = r.end;
    Prop_Draw(c, p);
}

}  // namespace kwl
