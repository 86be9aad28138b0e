// scr_player_draw_weapons: the weapon a player holds, drawn in 3D under the
// turn by shoot_rot that the player's Draw event has put in place. In that
// unturned frame the weapon points along -x. One block per weapon kind, made
// of a few recurring passes (flash, aim line, charge shake, held model).
#include "game/draw_player/draw_calls.h"

using namespace kwl;
using namespace draw_player;
using player::IsNumber;
using player::Num;

namespace {

// Backgrounds of the effect textures.
constexpr int32_t BgBlue2 = Bg::bg_blue2;
constexpr int32_t BgWater = Bg::bg_water;
constexpr int32_t BgWhite = Bg::bg_white;
constexpr int32_t BgRed = Bg::bg_red;
constexpr int32_t BgRed5 = Bg::bg_red5;

// The player's values every pass reads.
struct Frame {
    double x, y, z, footmove, kickback, flash;
    int32_t row;  // weapon truncated: the row of wep_pool
    double Grip() const { return z + 30 + 3 * footmove; }
};

Val Table(const Frame& f, int32_t column) { return GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(f.row, column)); }

// The additive bracket. The program sets its four states in one of two
// orders; both are kept so that the call sequence matches.
enum Order { A, B };
void Open(Ctx& c, Order o)
{
    if (o == A) {
        AlphaBlend(c, 1);
        BlendMode(c, 1);
        Lighting(c, 0);
    } else {
        BlendMode(c, 1);
        Lighting(c, 0);
        AlphaBlend(c, 1);
    }
    Repeat(c);
}
void Close(Ctx& c, Order o)
{
    if (o == A) {
        BlendMode(c, 0);
        AlphaBlend(c, 0);
    } else {
        AlphaBlend(c, 0);
        BlendMode(c, 0);
    }
}

struct Flash {
    double xn, xf, yl, yu, h, m;
    int32_t background;
};
constexpr Flash StandardFlash{-25, -65, 10, 10, 30.5, 1, BgRed5};

// The ellipsoid of a firing flash; the corners are passed as they are even
// where the first is the larger (the flash then shows its inner faces).
void FlashEllipsoid(Ctx& c, const Frame& f, const Flash& p)
{
    const double s = p.m * f.flash;
    const double h = f.z + p.h + 3 * f.footmove;
    const Val tex = Texture(c, p.background);
    Ellipsoid(c, f.x + p.xn + f.kickback - s, f.y + p.yl - s, h - s, f.x + p.xf + f.kickback + s, f.y + p.yu + s,
              h + s, tex, 8);
}

void FlashPass(Ctx& c, const Frame& f, const Flash& p, Order open, Order close)
{
    if (!Gt(f.flash, 0)) return;
    Open(c, open);
    FlashEllipsoid(c, f, p);
    Close(c, close);
}

// A line one unit thick from the weapon to 5000 units ahead, every frame.
void AimLine(Ctx& c, const Frame& f, int32_t background, Order open, Order close)
{
    Open(c, open);
    const double h = f.z + 30 + 3 * f.footmove;
    const Val tex = Texture(c, background);
    Block(c, f.x - 5000, f.y + 9.5, h, f.x - 30 + f.kickback, f.y + 10.5, h + 1, tex);
    Close(c, close);
}

// While charging (above 0, below the limit) the model shakes by a random
// step per axis; z is shaken only where ampZ is not 0.
void ChargeShake(Ctx& c, VariableId charge, double limit, double ampZ)
{
    const double value = Num(Get(c, charge));
    if (!(Gt(value, 0) && Lt(value, limit))) return;
    const Val sx = CallBuiltin(c, KWL_BUILTIN("choose"), {Val(-1), Val(0), Val(1)});
    const Val sy = CallBuiltin(c, KWL_BUILTIN("choose"), {Val(-1), Val(0), Val(1)});
    Val sz(0);
    if (ampZ != 0) sz = CallBuiltin(c, KWL_BUILTIN("choose"), {Val(-ampZ), Val(0), Val(ampZ)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {sx, sy, sz});
}

// The held model at (x + dx +/- kickback, y + dy, z + dz + 3 footmove).
void HeldModel(Ctx& c, const Frame& f, double dx, double dy, double dz, int sign, const Val& model, const Val& tex,
               bool lightAfter)
{
    Repeat(c);
    ModelDraw(c, model, f.x + dx + sign * f.kickback, f.y + dy, f.z + dz + 3 * f.footmove, tex);
    if (lightAfter) Lighting(c, 1);
}
void TableModel(Ctx& c, const Frame& f, double dx, double dy, double dz, int sign, bool lightAfter)
{
    const Val model = Table(f, 5);
    const Val tex = Table(f, 6);
    HeldModel(c, f, dx, dy, dz, sign, model, tex, lightAfter);
}

// ---- Blocks with steps of their own ---------------------------------------------------

// Mortar launcher: a post and a ring on the ground 180 ahead, the flash
// inside the same bracket, then the model.
void MortarBlock(Ctx& c, const Frame& f)
{
    BlendMode(c, 1);
    Lighting(c, 0);
    AlphaBlend(c, 1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {Val(0)});
    Repeat(c);
    {
        const Val tex = Texture(c, BgRed2);
        Cylinder(c, f.x - 180 - 3, f.y - 3, 1, f.x - 180 + 3, f.y + 3, 5, tex, 1, 6);
    }
    Repeat(c);
    {
        const double r = 18 + 0.8 * f.flash;
        const Val tex = Texture(c, BgRed2);
        Cylinder(c, f.x - 180 - r, f.y - r, 1, f.x - 180 + r, f.y + r, 5, tex, 0, 12);
    }
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {Val(1)});
    if (Gt(f.flash, 0)) {
        Repeat(c);
        FlashEllipsoid(c, f, StandardFlash);
    }
    Close(c, B);
    TableModel(c, f, -28, 10, 30, 1, true);
}

// Cymbal: the right cymbal twice, the second given a half turn about the hand.
void CymbalBlock(Ctx& c, const Frame& f)
{
    const double clash = Num(Get(c, V::kickback_cymbal));
    const double g = f.Grip();
    Repeat(c);
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_cymbal_right);
        const Val tex = Table(f, 6);
        ModelDraw(c, model, f.x - 28, f.y - 10 + 0.1 * clash, g, tex);
    }
    Translate(c, -f.x, -f.y, -g);
    RotateZ(c, 180);
    Translate(c, f.x, f.y, g);
    Repeat(c);
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_cymbal_right);
        const Val tex = Table(f, 6);
        ModelDraw(c, model, f.x + 28, f.y - 10 + 0.1 * clash, g, tex);
    }
    Lighting(c, 1);
}

// Pinwheel: the stick, then the wheel spun about the line of aim by one turn
// per firing cycle. The pivot height leaves out z, as the game does.
void PinwheelBlock(Ctx& c, const Frame& f)
{
    const double g = f.Grip();
    const double pivot = 30 + 3 * f.footmove;
    const double rot = Num(Get(c, V::shoot_rot));
    Repeat(c);
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_pinwheelstick);
        const Val tex = Table(f, 6);
        ModelDraw(c, model, f.x - 28 - f.kickback, f.y, g, tex);
    }
    Translate(c, -f.x, -f.y, -pivot);
    RotateZ(c, 180 - rot);
    {
        const double count = Num(Get(c, V::shoottime_pinwheel));
        const double rate = Num(GetOf(Obj::obj_ctrl, V::shootrate_pinwheel));
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {Val(count * (360 / rate))});
    }
    RotateZ(c, rot - 180);
    Translate(c, f.x, f.y, pivot);
    Repeat(c);
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_pinwheelwheel);
        const Val tex = Table(f, 6);
        ModelDraw(c, model, f.x - 28 - f.kickback, f.y, g, tex);
    }
    Lighting(c, 1);
}

// Gumball machine: flash, model, then a translucent globe over it. The alpha
// test stays on afterwards, as in the game.
void GumballBlock(Ctx& c, const Frame& f)
{
    FlashPass(c, f, Flash{-28, -68, 10, 10, 30.5, 1, BgRed5}, B, B);
    TableModel(c, f, -28, 10, 30, 1, false);
    const double g = f.Grip();
    Alpha(c, 0.4);
    AlphaBlend(c, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {Val(1)});
    Repeat(c);
    {
        const Val tex = Texture(c, BgWhite);
        const double cx = f.x - 28 + f.kickback;
        Ellipsoid(c, cx - 15, f.y + 10 - 15, g + 35, cx + 15, f.y + 10 + 15, g + 16, tex, 24);
    }
    AlphaBlend(c, 0);
    Alpha(c, 1);
    Lighting(c, 1);
}

// Magnifying glass: while focused (0 < mag_distance < 400) a spot on the
// ground, a beam from the lens down to it and the glass tilted with it; the
// four focus variables are written only then.
void MagnifierBlock(Ctx& c, const Frame& f)
{
    BlendMode(c, 0);
    FlashPass(c, f, Flash{-2, -42, 0, 0, 30.5, 1, BgRed5}, B, B);
    const double d = Num(Get(c, V::mag_distance));
    if (Gt(d, 0) && Lt(d, 400)) {
        const double r = Num(Get(c, V::shoot_rot));
        const double g = f.Grip();
        const double pivot = 30 + 3 * f.footmove;
        BlendMode(c, 1);
        Lighting(c, 0);
        AlphaBlend(c, 1);
        Alpha(c, 1.2 - d / 400);
        Repeat(c);
        {
            const Val tex = Texture(c, BgBlue);
            Cylinder(c, f.x - 10 - (30 + d), f.y - 10, 1, f.x + 10 - (30 + d), f.y + 10, 1, tex, 1, 16);
        }
        const double spotX = f.x + LengthdirX(-(30 + d), r);
        Set(c, V::magglass_x, spotX);
        const double spotY = f.y + LengthdirY(-(30 + d), r);
        Set(c, V::magglass_y, spotY);
        const double lensX = f.x + LengthdirX(-18, r);
        const double lensY = f.y + LengthdirY(-18, r);
        const Val length = CallBuiltin(c, KWL_BUILTIN("point_distance_3d"),
                                       {Val(lensX), Val(lensY), Val(g), Get(c, V::magglass_x),
                                        Get(c, V::magglass_y), Val(0)});
        Set(c, V::maglength, length);
        const Val flat = CallBuiltin(c, KWL_BUILTIN("point_distance"),
                                     {Val(lensX), Val(lensY), Get(c, V::magglass_x), Get(c, V::magglass_y)});
        const Val slope = CallBuiltin(c, KWL_BUILTIN("darccos"), {flat / Get(c, V::maglength)});
        Set(c, V::magslope, slope);
        Translate(c, -lensX, -lensY, -pivot);
        RotateZ(c, -r);
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {Get(c, V::magslope)});
        RotateZ(c, r);
        Translate(c, lensX, lensY, pivot);
        Repeat(c);
        {
            const double w = 3 * (1 - d / 400);
            const double len = Num(Get(c, V::maglength));
            const Val tex = Texture(c, BgBlue);
            Block(c, f.x - 18 - len - 10, f.y - w, g - w, f.x - 18, f.y + w, g + w, tex);
        }
        AlphaBlend(c, 0);
        Alpha(c, 1);
        BlendMode(c, 0);
    }
    {
        const Val model = Table(f, 5);
        const Val tex = Table(f, 6);
        Repeat(c);
        ModelDraw(c, model, f.x - 18 + 0.05 * f.kickback, f.y, f.Grip(), tex);
    }
    Lighting(c, 1);
}

// Football pads: worn on the shoulders, sinking while sprinting and bobbing
// with the match's pulse.
void PadsBlock(Ctx& c, const Frame& f)
{
    BlendMode(c, 0);
    const double sprint = Num(Get(c, V::sprint_timer));
    const double pulse = Num(GetOf(Obj::obj_ctrl, V::pulse_bounce_sz));
    const Val model = Table(f, 5);
    const Val tex = Table(f, 6);
    Repeat(c);
    ModelDraw(c, model, f.x - f.kickback, f.y, f.z + 50 - 0.25 * sprint + 3 * f.footmove + 0.8 * pulse, tex);
    Lighting(c, 1);
}

// ---- The kind chain ----------------------------------------------------------------

void DrawKind(Ctx& c, const Frame& f, int32_t kind)
{
    switch (kind) {
    case 1: {
        FlashPass(c, f, Flash{-61, -61, 0, 0, 30.5, 4, BgWater}, A, A);
        const Val model = Table(f, 5);
        const Val tex = GetOf(Obj::obj_ctrlp, V::tex_camera);
        HeldModel(c, f, -28, 10, 31, 1, model, tex, false);
        break;
    }
    case 2:
        FlashPass(c, f, Flash{-45, -85, 10, 10, 30.5, 1, BgRed5}, A, A);
        TableModel(c, f, -33, 10, 30, 1, false);
        break;
    case 4:
    case 10:
        AimLine(c, f, BgRed, B, B);
        if (kind == 4)
            ChargeShake(c, V::ammo_4_charge, 8, 0);
        else
            ChargeShake(c, V::ammo_10_charge, 5, 0);
        TableModel(c, f, -28, 10, 30, 1, false);
        Lighting(c, 1);
        break;
    case 5: TableModel(c, f, -25, 10, 32, 1, false); break;
    case 6:
    case 9:
        FlashPass(c, f, StandardFlash, A, A);
        TableModel(c, f, -32, 10, 31, 1, false);
        break;
    case 7: TableModel(c, f, -32, 10, 31, 1, false); break;
    case 8:
        // The guitar's flash: both corners on the guitar's side offset 15.
        FlashPass(c, f, Flash{-45, -85, 15, 15, 30.5, 1, BgRed5}, A, A);
        TableModel(c, f, -32, 15, 31, 1, false);
        break;
    case 12: TableModel(c, f, -27, 10, 31, 1, false); break;
    case 13:
        FlashPass(c, f, StandardFlash, A, A);
        AimLine(c, f, BgBlue2, A, A);
        TableModel(c, f, -28, 10, 30, 1, true);
        break;
    case 14:
        AimLine(c, f, BgBlue2, B, A);
        ChargeShake(c, V::ammo_14_charge, 20, 0);
        TableModel(c, f, -28, 10, 30, 1, true);
        break;
    case 15:
    case 18:
    case 20:
    case 21:
    case 23:
    case 24:
    case 30:
        FlashPass(c, f, StandardFlash, B, B);
        TableModel(c, f, -28, 10, 30, 1, true);
        break;
    case 17:
    case 28:
    case 29:
    case 31:
        // The model is pushed out along the aim by the recoil.
        FlashPass(c, f, StandardFlash, B, B);
        TableModel(c, f, -28, 10, 30, -1, true);
        break;
    case 19:
        FlashPass(c, f, StandardFlash, B, B);
        ChargeShake(c, V::ammo_19_charge, 1, 3);
        TableModel(c, f, -28, 10, 30, 1, true);
        break;
    case 25: MortarBlock(c, f); break;
    case 27: CymbalBlock(c, f); break;
    case 32: PinwheelBlock(c, f); break;
    case 33:
    case 37:
        AimLine(c, f, BgRed, B, B);
        FlashPass(c, f, StandardFlash, B, B);
        TableModel(c, f, -28, 10, 30, 1, true);
        break;
    case 35: GumballBlock(c, f); break;
    case 36:
        FlashPass(c, f, StandardFlash, B, B);
        TableModel(c, f, -28, 10, 30, 1, true);
        break;
    case 38: MagnifierBlock(c, f); break;
    case 39: PadsBlock(c, f); break;
    case 40:
        FlashPass(c, f, StandardFlash, B, B);
        TableModel(c, f, -28, 0, 30, 1, true);
        break;
    case 41: {
        FlashPass(c, f, StandardFlash, B, B);
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_kite);
        const Val tex = Table(f, 6);
        HeldModel(c, f, -28, 10, 30, 1, model, tex, true);
        break;
    }
    default: break;  // 3, 11, 34: a test and an empty block
    }
}

// The kind that `weapon` equals within the tolerance; 0 for none (16, 22 and
// 26 have no test).
int32_t MatchKind(const Val& weapon)
{
    if (!IsNumber(weapon)) return 0;
    const double w = weapon.real();
    for (int32_t k = 1; k <= 41; ++k) {
        if (k == 16 || k == 22 || k == 26) continue;
        if (Eq(w, double(k))) return k;
    }
    return 0;
}

}  // namespace

RValue& kwl_Script_scr_player_draw_weapons(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    c.At(1);
    Lighting(c, 0);
    c.At(2);
    AlphaBlend(c, 0);
    c.At(3);
    const Val weapon = Get(c, V::weapon);
    c.At(4);
    const int32_t kind = MatchKind(weapon);
    c.At(5);
    if (kind != 0) {
        Frame f{};
        f.x = player::X(c);
        f.y = player::Y(c);
        f.z = Num(Get(c, V::z));
        f.footmove = Num(Get(c, V::footmove));
        f.kickback = Num(Get(c, V::kickback));
        f.flash = Num(Get(c, V::muzzle_flash));
        f.row = int32_t(std::trunc(weapon.real()));
        DrawKind(c, f, kind);
    }
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(7);
    Lighting(c, 1);
    return result;
}
