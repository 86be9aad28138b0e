// obj_player Draw: one player character in 3D, as a fixed run of sections:
// ground shadow and downed or revived signs, body, head and wearable, the
// held weapon, glows and aim arrows, status indicators, floating texts.
#include <cmath>

#include "game/draw_player/draw_calls.h"

using namespace kwl;
using namespace draw_player;
using player::IsNumber;
using player::Num;

namespace {

constexpr double White = 16777215;

// Backgrounds drawn here.
constexpr int32_t BgShadow = Bg::bg_shadow, BgGray33 = Bg::bg_gray33;
constexpr int32_t BgGreen2 = Bg::bg_green2, BgCyan = Bg::bg_cyan, BgBlack2 = Bg::bg_black2;
constexpr int32_t BgStatic1 = Bg::bg_static1, BgStatic2 = Bg::bg_static2, BgStatic3 = Bg::bg_static3;
constexpr int32_t BgLowAmmo = Bg::bg_lowammo_ind, BgHeartOutline = Bg::bg_128_heart_outline;
constexpr int32_t BgHeartFillWhite = Bg::bg_128_heart_fill_white, BgDead = Bg::bg_128dead;
constexpr int32_t BgHeartFillGreen = Bg::bg_128_heart_fill_green, BgBotSign = Bg::bg_play_ind_bot;
constexpr int32_t BgPlayerSign[4] = {Bg::bg_play_ind_1, Bg::bg_play_ind_2, Bg::bg_play_ind_3, Bg::bg_play_ind_4};

// "is not 0": a value that is not a number counts as not 0.
bool NotZero(const Val& v) { return !Is(v, 0); }

double Self(Ctx& c, VariableId id) { return Num(Get(c, id)); }
double Ctrl(VariableId id) { return Num(GetOf(Obj::obj_ctrl, id)); }

// The player's values that several sections read.
struct Body {
    double x, y, z, F, D, R, S, H, K, P;
};

Val Choose(Ctx& c, Args candidates)
{
    return CallBuiltin(c, KWL_BUILTIN("choose"), candidates);
}
double Random(Ctx& c, double range)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {Val(range)}).real();
}
Val Hsv(Ctx& c, double h, double s, double v)
{
    return CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {Val(h), Val(s), Val(v)});
}

// Picks the glow texture: one of five colours each frame; blue after a revival.
void PickGlow(Ctx& c, bool revived)
{
    const Val pick = Choose(c, {Val(BgRed2), Val(BgGray33), Val(BgBlue), Val(BgGreen2), Val(BgCyan)});
    Set(c, V::my_tex_glow, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {pick}));
    if (revived) {
        const Val blue = Choose(c, {Val(BgBlue)});
        Set(c, V::my_tex_glow, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {blue}));
    }
}

// The first-person camera of mode 1 hides the slot-1 player's own head and glows.
bool InView(Ctx& c)
{
    const Val mode = GetOf(Obj::obj_ctrl, V::cam_fpsmode);
    if (Is(mode, 0) || Is(mode, 2)) return true;
    if (!Is(mode, 1)) return false;
    const Val me = GetGlobal(V::player1isme);
    const Val id = GetB(c, KWL_BVAR("id"));
    return !(IsNumber(me) && IsNumber(id) && Eq(me.real(), id.real()));
}

// An outer additive cone and an inner normal one of size k.
void Beams(Ctx& c, const Body& b, double k, int32_t background)
{
    BlendMode(c, 1);
    Repeat(c);
    {
        const Val tex = Texture(c, background);
        Cone(c, b.x - 12 * k, b.y - 12 * k, 20 * k, b.x + 12 * k, b.y + 12 * k, 1000 * k, tex, 0, 8);
    }
    BlendMode(c, 0);
    Repeat(c);
    const Val tex = Texture(c, background);
    Cone(c, b.x - 7 * k, b.y - 7 * k, 20 * k, b.x + 7 * k, b.y + 7 * k, 900 * k, tex, 0, 8);
}

// ---- Section 1: shadow, downed rings and beams, revived beams ---------------------------
void GroundSection(Ctx& c, const Body& b)
{
    AlphaBlend(c, 1);
    Culling(c, 0);
    Lighting(c, 0);
    Colour(c, White);
    Repeat(c);
    Floor(c, b.x - 18, b.y - 18, 0, b.x + 18, b.y + 18, 0, Texture(c, BgShadow));
    if (Is(Get(c, V::dead), 1)) {
        const double deadFd = Self(c, V::dead_fd);
        const double reviveFd = Self(c, V::revive_fd);
        Alpha(c, Is(Get(c, V::revive_me), 1) ? deadFd : 0.3 * deadFd);
        Colour(c, std::trunc(Self(c, V::hud_col)));
        const double r = 64 + 4 * reviveFd;
        Repeat(c);
        Cylinder(c, b.x - r, b.y - r, -2, b.x + r, b.y + r, 3 + 3 * reviveFd, Get(c, V::tex_white), 0, 24);
        Colour(c, White);
        if (Lt(deadFd, 1)) {
            Alpha(c, 1);
            Beams(c, b, 1 - deadFd, BgRed2);
        }
        TurnAbout(c, b.x, b.y, -Num(GetB(c, KWL_BVAR("phy_rotation"))));
        const double bz = Self(c, V::b_z);
        BlendMode(c, 1);
        Alpha(c, (400 - bz) / 100);
        const double br = Self(c, V::b_r);
        Repeat(c);
        Cylinder(c, b.x - br, b.y - br, bz, b.x + br, b.y + br, bz + 4, Texture(c, BgRed2), 0, 16);
        Alpha(c, 1);
        const double br2 = Self(c, V::b_r2);
        Repeat(c);
        Cylinder(c, b.x - br2, b.y - br2, -2, b.x + br2, b.y + br2, 6 - bz / 80, Texture(c, BgRed2), 0, 32);
        BlendMode(c, 0);
    }
    const double j = Self(c, V::just_revived_fd);
    if (Lt(j, 1)) {
        Alpha(c, j);
        Beams(c, b, j, BgBlue);
    }
    Alpha(c, 1);
    Culling(c, 1);
    AlphaBlend(c, 0);
}

// ---- Section 2: skateboard, feet, torso and their overlay --------------------------------
void BodySection(Ctx& c, const Body& b)
{
    const double bodyRot = Self(c, V::body_rot);
    Identity(c);
    TurnAbout(c, b.x, b.y, 180 - bodyRot);
    Culling(c, 0);
    if (Is(Get(c, V::sk8ing), 1)) {
        const bool flipping = Is(Get(c, V::sk8_flipping), 1);
        if (flipping) {
            Translate(c, -b.x, -b.y, -b.z);
            RotateZ(c, bodyRot - 180);
            RotateX(c, Self(c, V::sk8_flip));
            RotateZ(c, 180 - bodyRot);
            Translate(c, b.x, b.y, b.z);
        }
        Repeat(c);
        ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_skateboard), b.x, b.y, b.z - 12,
                  GetOf(Obj::obj_ctrlp, V::tex_skateboard));
        if (flipping) {
            Identity(c);
            Translate(c, -b.x, -b.y, -b.z);
            RotateZ(c, 180 - bodyRot);
            Translate(c, b.x, b.y, b.z);
        }
    }
    Translate(c, -b.x, -b.y, 0);
    Scale(c, 1, 1, 0.96 + 0.04 * b.P * (1 - b.D));
    Translate(c, b.x, b.y, 0);
    const Val hurt = Get(c, V::hurt);
    const double onfire = Self(c, V::onfire);
    if (NotZero(hurt))
        Colour(c, Hsv(c, 0, b.H * 115, 255));
    else if (Gt(onfire, 0))
        Colour(c, Hsv(c, 0, onfire * 255, 205));
    else
        Colour(c, Hsv(c, 0, 0, 235 + 20 * Ctrl(V::fd_h)));

    const double footX = 4 * b.F, slide = 30 * b.D, lift = 20 * b.R;
    const double torsoZ = (b.z + 52 - 0.25 * b.S + b.F) * (1 - 0.5 * b.D);
    if (Is(Get(c, V::weapon), 34)) {
        const Val tex = GetOf(Obj::obj_ctrlp, V::tex_lightupshoes);
        Repeat(c);
        ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_lightupshoe_r), b.x + footX + slide, b.y + 9, b.z + lift, tex);
        Repeat(c);
        ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_lightupshoe_l), b.x - footX + slide, b.y - 9, b.z + lift, tex);
    } else {
        Repeat(c);
        ModelDraw(c, Get(c, V::foot_r_mdl), b.x + footX + slide, b.y + 9, b.z + lift, Get(c, V::tex_foot));
        Repeat(c);
        ModelDraw(c, Get(c, V::foot_l_mdl), b.x - footX + slide, b.y - 9, b.z + lift, Get(c, V::tex_foot));
    }
    Repeat(c);
    ModelDraw(c, Get(c, V::torso_mdl), b.x, b.y, torsoZ + lift, Get(c, V::tex_torso));
    Colour(c, White);

    const double healed = Self(c, V::just_healed_fd), revived = Self(c, V::just_revived_fd2);
    if (NotZero(hurt)) {
        // The red flicker: every coordinate jitters on its own.
        AlphaBlend(c, 1);
        BlendMode(c, 1);
        Alpha(c, std::fabs(b.H));
        const Val tex = Get(c, V::highlighttex);
        for (int side : {1, -1}) {
            Repeat(c);
            const double jx = b.H * (Random(c, 6) - 3);
            const double jy = b.H * (Random(c, 6) - 3);
            const double jz = b.H * (Random(c, 6) - 3);
            ModelDraw(c, Get(c, side > 0 ? V::foot_r_mdl : V::foot_l_mdl), b.x + side * footX + jx + slide,
                      b.y + side * 9 + jy, b.z + jz, tex);
        }
        Repeat(c);
        const double jx = b.H * (Random(c, 6) - 3);
        const double jy = b.H * (Random(c, 6) - 3);
        const double jz = b.H * (Random(c, 6) - 3);
        ModelDraw(c, Get(c, V::torso_mdl), b.x + jx, b.y + jy, (b.z + 52 - 0.25 * b.S + b.F + jz) * (1 - 0.5 * b.D),
                  tex);
        BlendMode(c, 0);
        Alpha(c, 1);
        AlphaBlend(c, 0);
    } else if (Gt(healed + revived, 0)) {
        AlphaBlend(c, 1);
        const double g = 1.14 + 0.1 * revived;
        Translate(c, -b.x, -b.y, 0);
        Scale(c, g, g, g);
        Translate(c, b.x, b.y, 0);
        BlendMode(c, 1);
        Alpha(c, 0.75 * std::sqrt(std::fabs(healed)) + revived);
        PickGlow(c, Gt(revived, 0));
        Repeat(c);
        ModelDraw(c, Get(c, V::foot_r_mdl), b.x + footX + slide, b.y + 9, b.z, Get(c, V::my_tex_glow));
        Repeat(c);
        ModelDraw(c, Get(c, V::foot_l_mdl), b.x - footX + slide, b.y - 9, b.z, Get(c, V::my_tex_glow));
        Repeat(c);
        ModelDraw(c, Get(c, V::torso_mdl), b.x, b.y, torsoZ, Get(c, V::my_tex_glow));
        BlendMode(c, 0);
        Alpha(c, 1);
        AlphaBlend(c, 0);
    }
}

// ---- Section 3: head, wearable, TV screen and the head's overlay -------------------------
struct Wearable {
    VariableId model, texture;
    bool onEyes;  // glasses sit at the sg offsets, hats at the ph offsets
};
const Wearable Wearables[6] = {
    {V::mdl_hairbow, V::tex_hairbow, false}, {V::mdl_nerdglasses, V::tex_nerdglasses, true},
    {V::mdl_partyhat, V::tex_partyhat, false}, {V::mdl_sunglasses, V::tex_sunglasses, true},
    {V::mdl_mohawk, V::tex_mohawk, false},     {V::mdl_crown, V::tex_crown, false},
};

void HeadSection(Ctx& c, const Body& b)
{
    const double N = Self(c, V::just_joined_fd);
    const double hx = b.x - 0.3 * b.S + b.F - 30 * b.D + 0.3 * b.K;
    const double hz = (b.z + 50 - 0.25 * b.S + 1.5 * b.F + 200 * N) * (1 - b.D) + 20 * b.R + 0.8 * b.P * (1 - b.D);
    AlphaBlend(c, 0);
    Identity(c);
    Translate(c, -b.x, -b.y, 0);
    Scale(c, 1 + 0.33 * b.H, 1 + 0.33 * b.H, 1 + 0.33 * b.H);
    RotateZ(c, Self(c, V::head_rot) + 2000 * N);
    Translate(c, b.x, b.y, -5 * b.H);
    const Val hurt = Get(c, V::hurt);
    const double onfire = Self(c, V::onfire);
    if (NotZero(hurt))
        Colour(c, Hsv(c, 0, 135 * b.H, 255));
    else if (Gt(onfire, 0))
        Colour(c, Hsv(c, 0, 255 * onfire, 205 - 60 * onfire));
    else
        Colour(c, Hsv(c, 0, 0, 235 + 20 * Ctrl(V::fd_h)));

    if (InView(c)) {
        Repeat(c);
        ModelDraw(c, Get(c, V::head_mdl), hx, b.y, hz, Get(c, V::tex_head));
        const Val custom = Get(c, V::customization);
        for (int32_t k = 1; k <= 6; ++k) {
            if (!Is(custom, k)) continue;
            const Wearable& w = Wearables[k - 1];
            double dx, dz;
            if (w.onEyes) {
                dx = Self(c, V::sg_offset_x);
                dz = Self(c, V::sg_offset_z);
            } else {
                dx = 2 + Self(c, V::ph_offset_x);
                dz = Self(c, V::ph_offset_z);
                // The ram's horns push its bow forward.
                if (k == 1 && Is(Get(c, V::animal_choose), 5)) dx -= 10;
            }
            Repeat(c);
            ModelDraw(c, GetOf(Obj::obj_ctrlp, w.model), hx + dx, b.y, hz + dz, GetOf(Obj::obj_ctrlp, w.texture));
            break;
        }
        if (Is(Get(c, V::dead), 0) && Is(Get(c, V::animal_choose), 1)) {
            // The TV's screen glows with static at night.
            BlendMode(c, 1);
            AlphaBlend(c, 1);
            const double flicker = 0.75 + Random(c, 0.25);
            Alpha(c, (1 - Ctrl(V::day_var)) * flicker);
            const double sx = b.x - 0.3 * b.S + b.F + 0.3 * b.K;
            const double zt = (b.z + 71 - 0.25 * b.S + 1.5 * b.F) * (1 - b.D) + 20 * b.R + 0.8 * b.P;
            const double zb = (b.z + 53.5 - 0.25 * b.S + 1.5 * b.F) * (1 - b.D) + 20 * b.R + 0.8 * b.P * (1 - b.D);
            Repeat(c);
            {
                const Val pick = Choose(c, {Val(BgBlack2)});
                const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {pick});
                Wall(c, sx - 13, b.y - 6, zt, sx - 13, b.y + 15, zb, tex);
            }
            Repeat(c);
            {
                const Val pick = Choose(c, {Val(BgStatic1), Val(BgStatic2), Val(BgStatic3)});
                const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {pick});
                Wall(c, sx - 14, b.y - 6, zt, sx - 14, b.y + 15, zb, tex);
            }
            BlendMode(c, 0);
            AlphaBlend(c, 0);
            Alpha(c, 1);
        }
    }
    Colour(c, White);
    Culling(c, 1);

    const double healed = Self(c, V::just_healed_fd), revived = Self(c, V::just_revived_fd2);
    if (NotZero(hurt)) {
        AlphaBlend(c, 1);
        BlendMode(c, 1);
        Alpha(c, std::fabs(b.H));
        Repeat(c);
        const double j1 = b.H * (Random(c, 6) - 3);
        const double j2 = b.H * (Random(c, 6) - 3);
        const double j3 = b.H * (Random(c, 6) - 3);
        ModelDraw(c, Get(c, V::head_mdl), b.x - 0.3 * b.S + b.F + j1 - 30 * b.D + 0.3 * b.K, b.y + j2,
                  (b.z + 50 - 0.25 * b.S + 1.5 * b.F + j3) * (1 - b.D) + 0.8 * b.P * (1 - b.D),
                  Get(c, V::highlighttex));
        BlendMode(c, 0);
        Alpha(c, 1);
        AlphaBlend(c, 0);
    } else if (Gt(healed + revived, 0)) {
        AlphaBlend(c, 1);
        const double g = 1.14 + 0.1 * revived;
        Translate(c, -b.x, -b.y, -58);
        Scale(c, g, g, g);
        Translate(c, b.x, b.y, 58);
        BlendMode(c, 1);
        Alpha(c, 0.75 * std::sqrt(std::fabs(healed)) + revived);
        PickGlow(c, Gt(revived, 0));
        Repeat(c);
        ModelDraw(c, Get(c, V::head_mdl), b.x + b.F - 30 * b.D + 0.3 * b.K, b.y,
                  (b.z + 50 - 0.25 * b.S + 1.5 * b.F) * (1 - b.D), Get(c, V::my_tex_glow));
        BlendMode(c, 0);
        AlphaBlend(c, 0);
        Alpha(c, 1);
    }
}

// ---- Section 4: the held weapon in the aim frame ---------------------------------------
void WeaponSection(Ctx& c, const Body& b)
{
    Identity(c);
    TurnAbout(c, b.x, b.y, Self(c, V::shoot_rot));
    CallScript(c, Scr::scr_player_draw_weapons, {});
    AlphaBlend(c, 1);
}

// ---- Section 5: glows, aim arrows, enemy pointer ---------------------------------------
void GlowCylinder(Ctx& c, const Body& b, double z1, double z2)
{
    AlphaBlend(c, 1);
    BlendMode(c, 1);
    Culling(c, 0);
    PickGlow(c, false);
    Repeat(c);
    Cylinder(c, b.x - 24, b.y - 24, z1, b.x + 24, b.y + 24, z2, Get(c, V::my_tex_glow), 0, 16);
    BlendMode(c, 0);
    Culling(c, 1);
    AlphaBlend(c, 0);
}

void OverlaySection(Ctx& c, const Body& b)
{
    Lighting(c, 0);
    const double super = Self(c, V::super);
    if (Gt(super, 0) && InView(c)) GlowCylinder(c, b, 0, 3000 * super);
    const double pickup = Self(c, V::just_pickuped_fd);
    if (Gt(pickup, 0) && InView(c)) GlowCylinder(c, b, 80 * pickup, 120 * pickup);

    if (Is(Get(c, V::dead), 0)) {
        const double flash = Self(c, V::shooty_flash);
        const Val colour = Get(c, V::hud_col);
        const Val white = Get(c, V::tex_white);
        Identity(c);
        AlphaBlend(c, 1);
        AlphaTest(c, 1);
        BlendMode(c, 0);
        TurnAbout(c, b.x, b.y, Self(c, V::shoot_rot) + 180);
        Alpha(c, 0.7);
        Colour(c, colour);
        Repeat(c);
        ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_shootindarrow), b.x + 8 * flash, b.y, 0, white);
        if (Gt(flash, 0)) {
            BlendMode(c, 1);
            Alpha(c, flash);
            Repeat(c);
            ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_shootindarrow), b.x + 8 * flash + 1, b.y, 1, white);
            BlendMode(c, 0);
        }
        Colour(c, White);
        Identity(c);
        Translate(c, -b.x, -b.y, 0);
        Scale(c, 2 + 5 * flash, 1, 3);
        RotateZ(c, Self(c, V::shooty_flash_rot) + 180);
        Translate(c, b.x, b.y, 0);
        if (Gt(flash, 0)) {
            BlendMode(c, 1);
            Alpha(c, 0.7 * flash);
            Colour(c, colour);
            Repeat(c);
            ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_shootindarrow2), b.x + 8 * flash, b.y, 0, white);
            Colour(c, White);
            BlendMode(c, 0);
        }
        Identity(c);
    }
    BlendMode(c, 0);

    if (Is(GetOf(Obj::obj_ctrl, V::portal_schedule_period), 0) &&
        IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Val(Obj::obj_enemy)}))) {
        Identity(c);
        AlphaBlend(c, 1);
        BlendMode(c, 0);
        const Val target = CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {Val(b.x), Val(b.y), Val(Obj::obj_enemy)});
        const int32_t id = player::Int(target);
        const Val tx = GetOfB(id, KWL_BVAR("x"));
        const Val ty = GetOfB(id, KWL_BVAR("y"));
        const Val direction = CallBuiltin(c, KWL_BUILTIN("point_direction"), {Val(b.x), Val(b.y), tx, ty});
        TurnAbout(c, b.x, b.y, Num(direction));
        const Val distance = CallBuiltin(c, KWL_BUILTIN("point_distance"), {Val(b.x), Val(b.y), tx, ty});
        Alpha(c, Num(distance) / 200);
        Repeat(c);
        ModelDraw(c, GetOf(Obj::obj_ctrlp, V::mdl_ind_arrow), b.x, b.y, -4, GetOf(Obj::obj_ctrlp, V::tex_ind_arrow));
        AlphaBlend(c, 0);
        Identity(c);
    }
}

// ---- Section 6: ammunition, health, downed and player signs ----------------------------
// Returns false when the first-person camera ends the event here.
bool IndicatorSection(Ctx& c, const Body& b)
{
    AlphaBlend(c, 1);
    Alpha(c, 1);
    if (Is(GetOf(Obj::obj_ctrl, V::cam_fpsmode), 1)) return false;
    Culling(c, 0);
    Lighting(c, 0);
    AlphaTest(c, 1);
    const double base = Self(c, V::hp_ht) + 0.5 * b.z;
    const double h = Self(c, V::hphealfd);
    const double x = b.x, y = b.y;

    const double ammo = Self(c, V::current_ammo);
    if (!Lt(Self(c, V::weapon), 1) && (Lt(ammo, 0.1 * Self(c, V::current_ammo_max)) || Eq(ammo, 1))) {
        const double p = Self(c, V::pulse_a);
        Alpha(c, 0.9);
        Repeat(c);
        Wall(c, x + 14 - 0.8 * p, y + 13 - 0.8 * p, base + 122 + 3 * p, x + 19 + 0.8 * p, y + 18 + 0.8 * p,
             base + 91.5 - 3 * p, Texture(c, BgLowAmmo));
    }
    if (Is(GetGlobal(V::show_hp), 1)) {
        const Val dead = Get(c, V::dead);
        const double hurt = b.H;
        auto fill = [&](double s) {
            const double k = (11 + h - hurt) * s;
            Repeat(c);
            Wall(c, x - k, y - k, base + 108 + (15.5 + 1.3 * h - hurt) * s, x + k, y + k,
                 base + 108 - (16.4 + 1.3 * h - hurt) * s, Texture(c, BgHeartFillWhite));
        };
        auto outline = [&](double raise) {
            Repeat(c);
            Wall(c, x - (11.5 + h), y - (12.5 + h), base + raise + 108 + (17.1 + 1.3 * h), x + (12.5 + h),
                 y + (11.5 + h), base + raise + 108 - (18.8 + 1.3 * h), Texture(c, BgHeartOutline));
        };
        if (Is(dead, 0)) {
            const double fd = Ctrl(V::fd_h);
            Alpha(c, 0.7 + 0.2 * fd);
            outline(0);
            Alpha(c, 1);
            const double maxHp = Self(c, V::max_hp);
            if (Is(GetGlobal(V::godmode), 0)) {
                const Val amount = CallBuiltin(c, KWL_BUILTIN("clamp"), {Val(0.9 + 0.15 * fd + 0.15 * h), Val(0.9), Val(1)});
                Colour(c, CallBuiltin(c, KWL_BUILTIN("merge_colour"), {Val(0), Get(c, V::hud_col), amount}));
                fill(Self(c, V::hp) / maxHp);
                Colour(c, White);
            } else {
                fill(maxHp / maxHp);
            }
        } else if (Is(dead, 1)) {
            const double revive = Self(c, V::revive);
            const double f = Self(c, V::dead_fd) * (1 - 0.5 * revive);
            Alpha(c, 1);
            Repeat(c);
            Wall(c, x - 10 * f, y - 11 * f, base + 107 + 18 * f, x + 11 * f, y + 10 * f, base + 107 - 18 * f,
                 Texture(c, BgDead));
            if (Gt(revive, 0)) {
                const double reviveFd = Self(c, V::revive_fd);
                Alpha(c, 0.5 * revive);
                outline(2 * reviveFd);
                Alpha(c, 0.75 + 0.25 * reviveFd);
                Repeat(c);
                Wall(c, x - 10 * revive, y - 10 * revive, base + 2 * reviveFd + 108 + 15.5 * revive, x + 10 * revive,
                     y + 10 * revive, base + 2 * reviveFd + 108 - 16.4 * revive, Texture(c, BgHeartFillGreen));
            }
            Alpha(c, 1);
        }
    }
    Colour(c, White);
    if (Is(Get(c, V::ai_on), 0) || Is(GetGlobal(V::capturemode), 1)) {
        AlphaTest(c, 1);
        AlphaBlend(c, 1);
        Alpha(c, 0.9);
        const Val slot = Get(c, V::player_id);
        for (int32_t n = 0; n < 4; ++n) {
            if (!(IsNumber(slot) && Eq(slot.real() - 1, n))) continue;
            const double bob = b.F;
            Repeat(c);
            Wall(c, x - 8, y - 9, base + bob + 163, x + 9, y + 8, base + bob + 130, Texture(c, BgPlayerSign[n]));
            Identity(c);
            break;
        }
        AlphaTest(c, 0);
    } else {
        AlphaTest(c, 1);
        Alpha(c, 0.9);
        Repeat(c);
        Wall(c, x - 8, y - 9, base + 163, x + 9, y + 8, base + 130, Texture(c, BgBotSign));
        AlphaTest(c, 0);
    }
    return true;
}

// ---- Section 7: floating texts and the final reset -------------------------------------
void FloatingText(Ctx& c, const Body& b, const char* text, VariableId shown, VariableId rise)
{
    const double a = Self(c, shown);
    if (!Gt(a, 0)) return;
    if (!Gt(a, 0.3) && !Gt(Random(c, 1), 0.5)) return;
    const double r = Self(c, rise);
    RotateY(c, 90);
    RotateX(c, 90);
    RotateZ(c, 45);
    Scale(c, 0.15, 0.15, 0.15);
    Translate(c, b.x + 100, b.y - 100, 50 + 140 * r);
    AlphaTest(c, 1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_font"), {Val(Fnt::fnt_upheaval)});
    Alpha(c, 0.4 * r);
    Colour(c, 0);
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {Val(2), Val(16), Val(text), Val(1), Val(1), Val(0)});
    Alpha(c, r);
    Translate(c, -1, 1, 0);
    Colour(c, White);
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {Val(0), Val(0), Val(text), Val(1), Val(1), Val(0)});
    Identity(c);
}

void TextSection(Ctx& c, const Body& b)
{
    Identity(c);
    FloatingText(c, b, "HELP!", V::help_me_fd, V::help_me_fd2);
    FloatingText(c, b, "NO AMMO!", V::ammo_out_fd, V::ammo_out_fd2);
    Colour(c, White);
    AlphaTest(c, 0);
    Lighting(c, 1);
    Culling(c, 1);
    Alpha(c, 1);
}

}  // namespace

void kwl_Object_obj_player_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Body b{};
    b.x = player::X(c);
    b.y = player::Y(c);
    b.z = Self(c, V::z);
    b.F = Self(c, V::footmove);
    b.D = Self(c, V::dead_fd);
    b.R = Self(c, V::revive);
    b.S = Self(c, V::sprint_timer);
    b.H = Self(c, V::hurt);
    b.K = Self(c, V::kickback);
    b.P = Ctrl(V::pulse_bounce_sz);
    c.At(1);
    GroundSection(c, b);
    c.At(2);
    BodySection(c, b);
    c.At(3);
    HeadSection(c, b);
    c.At(4);
    WeaponSection(c, b);
    c.At(5);
    OverlaySection(c, b);
    c.At(6);
    if (!IndicatorSection(c, b)) return;
    c.At(7);
    TextSection(c, b);
}
