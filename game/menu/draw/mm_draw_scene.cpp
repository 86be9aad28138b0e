// Menu draw section: SceneModels. The room's four props, always; then, once a
// console profile is ready, a keepsake for every owned shop item: wearables on
// display, a bouncing basketball, a circling helicopter and a glowing lantern.
// Leaves lighting on, alpha 1, texture repeat on and the identity transform;
// the lantern's glow also leaves culling off and blending on.
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

namespace {

void Translate(Ctx& c, Val dx, Val dy, Val dz)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {std::move(dx), std::move(dy), std::move(dz)});
}

void RotateZ(Ctx& c, Val degrees) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {std::move(degrees)}); }

void RotateX(Ctx& c, Val degrees) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {std::move(degrees)}); }

void ScaleZ(Ctx& c, Val sz) { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, std::move(sz)}); }

// The first half of a turn about the menu object: identity, then its
// position moved to the origin (the negated reals of x and y).
void AboutMenuBegin(Ctx& c, int32_t identityLine, int32_t translationLine)
{
    c.At(identityLine);
    Identity(c);
    c.At(translationLine);
    const double x = GetB(c, KWL_BVAR("x")).real();
    const double y = GetB(c, KWL_BVAR("y")).real();
    Translate(c, -x, -y, 0);
}

// The second half: the position moved back, x and y as read.
void AboutMenuEnd(Ctx& c, int32_t line)
{
    c.At(line);
    Translate(c, GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), 0);
}

// A turn's statement numbers: identity, the move to the origin, the turn
// and the move back.
struct TurnLines {
    int32_t identity, away, turn, back;
};

void AboutMenuTurnZ(Ctx& c, double degrees, const TurnLines& l)
{
    AboutMenuBegin(c, l.identity, l.away);
    c.At(l.turn);
    RotateZ(c, degrees);
    AboutMenuEnd(c, l.back);
}

// The boombox's squash with the beat: 1.025 down to 0.975.
Val BeatSquash(Ctx& c) { return Val(Get(c, V::pulse_bounce_sz).real() * -0.05 + 1.025); }

// Texture repeat on, then one of the controller's models with one of the
// menu's textures at (px, py, pz) under the current world transform: the
// statements `line` and `line` + 1.
void Model(Ctx& c, int32_t line, VariableId model, Val px, Val py, Val pz, VariableId texture)
{
    c.At(line);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(line + 1);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {GetOf(Obj::obj_ctrlp, model), std::move(px), std::move(py), std::move(pz), Get(c, texture)});
}

bool Owned(Ctx& c, int32_t line, VariableId flags, int32_t k)
{
    c.At(line);
    return Eq(Get(c, flags, 0, k), Val(1));
}

// The four props stand in every frame.
void Props(Ctx& c, const Val& x, const Val& y)
{
    AboutMenuTurnZ(c, 0, {846, 848, 849, 850});
    Model(c, 852, V::mdl_dresser, x - Val(150), y - Val(140), 1, V::tex_dresser);

    AboutMenuBegin(c, 855, 857);
    c.At(858);
    RotateZ(c, 90);
    c.At(859);
    ScaleZ(c, BeatSquash(c));
    AboutMenuEnd(c, 860);
    Model(c, 862, V::mdl_boombox, x + Val(100), y + Val(100), 2, V::tex_boombox);

    AboutMenuTurnZ(c, 80, {865, 867, 869, 870});
    Model(c, 872, V::mdl_skateboard, x + Val(100), y + Val(140), 2, V::tex_skateboard);

    AboutMenuBegin(c, 875, 877);
    c.At(878);
    RotateX(c, 90);
    c.At(879);
    RotateZ(c, 30);
    AboutMenuEnd(c, 880);
    Model(c, 882, V::mdl_machinegun, x - Val(90), y - Val(4), -150, V::tex_marshmallow_gun);

    c.At(885);
    Identity(c);
}

// The basketball bounces with the slow pulse; its shadow grows as it drops,
// and the row's vertical squash takes the shadow along.
void Basketball(Ctx& c, const Val& x, const Val& y)
{
    AboutMenuBegin(c, 912, 914);
    c.At(915);
    const Val squashBounce = CallBuiltin(c, KWL_BUILTIN("sqr"), {Get(c, V::pulse_sz) * Val(2)});
    ScaleZ(c, Val(1.1) - Val(0.1) * squashBounce);
    c.At(917);
    RotateZ(c, 80);
    AboutMenuEnd(c, 918);
    if (!Owned(c, 920, V::map_on, 3)) return;
    c.At(921);
    const Val h = Val(8) + Get(c, V::pulse_sz) * Val(4);
    const Val shadow = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_shadow});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {(x + Val(140)) - h, (y + Val(180)) - h, 1, (x + Val(140)) + h, (y + Val(180)) + h, 1, shadow, 1, 1});
    // The ball's own statement works its bounce out again, after the repeat.
    c.At(922);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(923);
    const Val heightBounce = CallBuiltin(c, KWL_BUILTIN("sqr"), {Get(c, V::pulse_sz) * Val(2)});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {GetOf(Obj::obj_ctrlp, V::mdl_basketball), x + Val(140), y + Val(180), Val(53) - Val(10) * heightBounce,
                 Get(c, V::tex_basketball)});
}

// The helicopter circles the menu object one degree a step; its rotor spins
// about its own hub 17 times as fast before it is carried along.
void Helicopter(Ctx& c, const Val& x, const Val& y)
{
    c.At(942);
    Identity(c);
    if (!Owned(c, 948, V::map_on, 4)) return;
    c.At(949);
    Translate(c, 0, -140, 0);
    c.At(950);
    RotateZ(c, Get(c, V::timey));
    // The height is worked out before the repeat, under the draw's number.
    c.At(953);
    Model(c, 952, V::mdl_helicopter, x, y, Val(120) + Get(c, V::pulse_sz) * Val(2), V::tex_helicopter);
    c.At(955);
    RotateZ(c, -Get(c, V::timey).real());
    c.At(956);
    Translate(c, 0, 140, 0);
    c.At(957);
    RotateZ(c, Get(c, V::timey) * Val(17));
    c.At(958);
    Translate(c, 0, -140, 0);
    c.At(959);
    RotateZ(c, Get(c, V::timey));
    c.At(965);
    Model(c, 964, V::mdl_helicopterblade, x, y, Val(120) + Get(c, V::pulse_sz) * Val(2), V::tex_helicopter);
}

// The lantern's glow: an unlit, additive ellipsoid around it whose alpha
// flickers with one random draw a frame and whose size breathes with the pulse.
void LanternGlow(Ctx& c, const Val& x, const Val& y)
{
    c.At(1002);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(1003);
    const Val flicker = CallBuiltin(c, KWL_BUILTIN("random"), {0.05});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(0.2) + flicker});
    c.At(1004);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(1005);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(1006);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(1007);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(1008);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(1009);
    const Val r = Val(60) + Get(c, V::pulse_sz) * Val(5);
    const double bottom = -(Val(55) + Get(c, V::pulse_sz) * Val(5)).real();
    const Val glow = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_blue});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {(x + Val(100)) - r, (y - Val(230)) - r, bottom, (x + Val(100)) + r, (y - Val(230)) + r,
                 Val(60) + Get(c, V::pulse_sz) * Val(5), glow, 1, 1, 16});
    c.At(1016);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(1017);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(1019);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}

// What the shop's purchases put on display.
void Keepsakes(Ctx& c, const Val& x, const Val& y)
{
    // The hair bow rides on the boombox: the boombox's transform, rebuilt.
    AboutMenuBegin(c, 889, 891);
    c.At(892);
    RotateZ(c, 90);
    c.At(893);
    ScaleZ(c, BeatSquash(c));
    AboutMenuEnd(c, 894);
    if (Owned(c, 896, V::wearable_on, 1)) Model(c, 897, V::mdl_hairbow, x + Val(100), y + Val(100), 25, V::tex_hairbow);

    AboutMenuTurnZ(c, 90, {901, 903, 904, 905});
    if (Owned(c, 907, V::wearable_on, 4))
        Model(c, 908, V::mdl_sunglasses, x + Val(70), y - Val(101), 1, V::tex_sunglasses);

    Basketball(c, x, y);

    AboutMenuTurnZ(c, 0, {927, 929, 930, 931});
    if (Owned(c, 933, V::wearable_on, 5)) Model(c, 934, V::mdl_mohawk, x - Val(153), y - Val(130), 64, V::tex_mohawk);

    Helicopter(c, x, y);

    // One turn serves the nerd glasses, the party hat and the lantern.
    AboutMenuTurnZ(c, 90, {976, 978, 979, 980});
    if (Owned(c, 986, V::wearable_on, 2))
        Model(c, 987, V::mdl_nerdglasses, x + Val(85), y + Val(80), 1, V::tex_nerdglasses);
    if (Owned(c, 991, V::wearable_on, 3))
        Model(c, 992, V::mdl_partyhat, x + Val(100), y - Val(200), 1, V::tex_partyhat);
    if (Owned(c, 996, V::map_on, 2)) {
        Model(c, 997, V::mdl_lantern, x + Val(100), y - Val(230), 1, V::tex_lantern);
        LanternGlow(c, x, y);
    }

    c.At(1023);
    Identity(c);
}

// Keepsakes wait on a console until the signed-in profile is set up.
bool ProfileReady()
{
    return Eq(GetGlobal(V::is_xbone), Val(0)) || Eq(GetGlobal(V::xbone_inited), Val(1));
}

}  // namespace

void SceneModels(Ctx& c)
{
    c.At(842);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(844);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    Props(c, x, y);
    c.At(887);
    if (ProfileReady()) Keepsakes(c, x, y);
}

}  // namespace mm_draw
