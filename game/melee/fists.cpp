// The bare fists of a player without a weapon.
#include "game/melee/melee_common.h"

namespace kwl {

void Fist_Create(Ctx& c, bool left)
{
    Set(c, V::player_id, 0);
    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
    Set(c, V::tex, Texture(c, Bg::bg_white));
    Set(c, V::fast, 0);
    Set(c, V::gogogo, 0);
    Set(c, V::mdl, Model(left ? V::mdl_fist_l : V::mdl_fist_r));
    Set(c, V::scl, 1);
    Set(c, V::beared, 0);
    Set(c, V::my_col, 12632256);
}

namespace {

// What the fists and the boxing gloves do not share.
struct Hand {
    double kind;      // the owner's weapon that keeps them
    VariableId flag;  // the owner's "has the pair" flag
    double fastAbove;
    bool deadTest;
    double side;      // rest point offset toward s + 90
    double spring;
    double turn;
};

void Hand_Step(Ctx& c, const Hand& h, bool boxLeash)
{
    if (!Eq(GetGlobalReal(V::game_pause), 0)) return;
    c.At(2);
    Set(c, V::fast, Gt(GetB(c, KWL_BVAR("phy_speed")).real(), h.fastAbove) ? 1 : 0);
    const int32_t owner = Owner(c);
    if (!InstanceExists(c, owner)) return;
    c.At(4);
    // A weapon that is not a number counts as another weapon.
    if (!Is(GetOf(owner, V::weapon), h.kind)) {
        SetOn(owner, h.flag, 0);
        InstanceDestroy(c);
    }
    if (h.deadTest && Is(GetOf(owner, V::dead), 1)) InstanceDestroy(c);
    c.At(5);
    const double ox = GetOfB(owner, KWL_BVAR("x")).real();
    const double oy = GetOfB(owner, KWL_BVAR("y")).real();
    const double x = X(c);
    const double y = Y(c);
    // The left hand measures between bounding boxes, the right between origins.
    const double gap = boxLeash ? CallBuiltin(c, KWL_BUILTIN("distance_to_object"), {owner}).real()
                            : PointDistance(c, x, y, ox, oy);
    if (Gt(gap, 60)) {
        SetB(c, KWL_BVAR("phy_position_x"), ox);
        SetB(c, KWL_BVAR("phy_position_y"), oy);
    }
    c.At(6);
    const double s = GetOf(owner, V::shoot_rot).real();
    const double ix = h.spring * (ox - x + LengthdirX(24, s + 180) + LengthdirX(h.side, s + 90));
    const double iy = h.spring * (oy - y + LengthdirY(20, s + 180) + LengthdirY(h.side, s + 90));
    ApplyImpulse(c, x, y, ix, iy);
    c.At(7);
    const double turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                    {-GetB(c, KWL_BVAR("phy_rotation")).real(), s + 180})
                            .real();
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {h.turn * turn});
    c.At(8);
    if (Gt(Get(c, V::gogogo).real(), 0)) Set(c, V::gogogo, Get(c, V::gogogo) - Val(0.05));
    c.At(9);
    Set(c, V::scl, Val(1) + Val(0.4) * Get(c, V::gogogo));
    c.At(10);
    if (!Is(Get(c, V::fast), 1) || !Gt(Get(c, V::gogogo).real(), 0)) return;
    const int32_t trail = InstanceCreate(c, X(c), Y(c), Obj::obj_fisttrail).i32();
    SetOn(trail, V::mdl, Get(c, V::mdl));
    SetOn(trail, V::rot, 180 - GetB(c, KWL_BVAR("phy_rotation")).real());
    SetOn(trail, V::scl, Get(c, V::scl));
    SetOn(trail, V::z, 28 - 2 * GetOf(owner, V::footmove).real());
    SetOn(trail, V::my_tex, GetOf(owner, V::tex_white));
    SetOn(trail, V::my_col, GetOf(owner, V::hud_col));
}

}  // namespace

void Fist_Step(Ctx& c, bool left)
{
    const Hand h{0, V::fisted, 9, false, left ? -8.0 : 8.0, 80, 22};
    Hand_Step(c, h, left);
}

void Glove_Step(Ctx& c, bool left)
{
    const Hand h{16, V::boxinged, 7, true, left ? -10.0 : 10.0, 100, 55};
    Hand_Step(c, h, false);
}

void Glove_Create(Ctx& c, bool left)
{
    Set(c, V::player_id, 0);
    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_boxingglove));
    Set(c, V::mdl, Model(left ? V::mdl_boxingglove_l : V::mdl_boxingglove_r));
    Set(c, V::fast, 0);
    Set(c, V::gogogo, 0);
    Set(c, V::z, 0);
    Set(c, V::scl, 1);
}

void Glove_EnemyHit(Ctx& c)
{
    if (!Is(Get(c, V::fast), 1)) return;
    const int32_t owner = Owner(c);
    CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {GetOf(owner, V::controller_id), 1, 1});
    SetOnB(owner, KWL_BVAR("alarm"), 5, 0);
    c.At(4);
    for (With w(c, owner); w; w.Next()) {
        Set(c, V::ammo_16, Get(c, V::ammo_16) - Val(1));
        if (Gt(Get(c, V::ammo_16).real(), 0)) continue;
        Set(c, V::weapon, 0);
        CallScript(c, Scr::scr_weapon_end, {});
    }
    c.At(5);
    Enemy_HurtSound(c);
}

namespace {

// The hand's model is turned with its body and scaled by scl about (x, y),
// then drawn unlit with culling off.
void Hand_DrawBegin(Ctx& c, double x, double y)
{
    const Val scl = Get(c, V::scl);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {180 - GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scl, scl, scl});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
}

}  // namespace

void Glove_Draw(Ctx& c)
{
    const int32_t owner = Owner(c);
    const double x = X(c);
    const double y = Y(c);
    Hand_DrawBegin(c, x, y);
    c.At(7);
    const double h = GetOf(owner, V::z).real() + 32 - 2 * GetOf(owner, V::footmove).real();
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl), x + 8, y, h, Get(c, V::tex)});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

void Fist_EnemyHit(Ctx& c)
{
    const int32_t owner = Owner(c);
    if (Gt(Get(c, V::gogogo).real(), 0.25)) {
        Melee_Rumble(c);
        Enemy_HurtSound(c);
        return;
    }
    for (With w(c, owner); w; w.Next()) CallScript(c, Scr::scr_player_hurt, {10});
}

void Fist_Draw(Ctx& c, bool left)
{
    const int32_t owner = Owner(c);
    const double x = X(c);
    const double y = Y(c);
    Hand_DrawBegin(c, x, y);
    c.At(7);
    if (Is(Get(c, V::beared), 0)) CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::my_col)});
    c.At(8);
    const double bob = 2 * GetOf(owner, V::footmove).real();
    const double h = GetOf(owner, V::z).real() + 32 + (left ? bob : -bob);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl), x + 8, y, h, Get(c, V::tex)});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
}

}  // namespace kwl
