// scr_weapons: the weapon input, once per step for every living player. It
// keeps `current_ammo`, makes the melee objects once, builds the charges and
// calls scr_shoot as the held weapon is operated (press, hold, release, or
// a run of several steps). Bots fire through their own control, so a call
// straight from the input is made for a human player only; the runs of the
// mega soaker, laser pointer and football pads continue for bots too.
#include "game/weapons/weapon_shot.h"

using namespace kwl;
using namespace Weapons;

namespace {

enum class Fire { Press, Hold, Charge, None, Special };

struct InputTests {
    bool held, pressed, released;
};

// One logical button: the left mouse button while on mouse and keyboard,
// else the pad's lower right shoulder button.
bool Query(Ctx& c, Builtin& mouse, Builtin& pad)
{
    const Val m = CallBuiltin(c, mouse, {0, 1});
    if (IsTrue(m) && NumEq(Get(c, V::controller), 0)) return true;
    return IsTrue(CallBuiltin(c, pad, {Get(c, V::controller_id), 32776}));
}

bool Held(Ctx& c)
{
    return Query(c, KWL_BUILTIN("device_mouse_check_button"), KWL_BUILTIN("gamepad_button_check"));
}
bool Pressed(Ctx& c)
{
    return Query(c, KWL_BUILTIN("device_mouse_check_button_pressed"), KWL_BUILTIN("gamepad_button_check_pressed"));
}
bool Released(Ctx& c)
{
    return Query(c, KWL_BUILTIN("device_mouse_check_button_released"),
                 KWL_BUILTIN("gamepad_button_check_released"));
}

bool Human(Ctx& c) { return NumEq(Get(c, V::ai_on), 0); }

void FireIfHuman(Ctx& c)
{
    if (Human(c)) CallScript(c, Scr::scr_shoot, {});
}

// Creates a melee object beside the player owned by it.
void MakeOwned(Ctx& c, int32_t object)
{
    const Val made = InstanceCreate(c, SelfX(c), SelfY(c), object);
    WithInstance(c, made, [&] { Set(c, V::player_id, OtherId(c)); });
}

void MakeFist(Ctx& c, int32_t object, VariableId model, VariableId bearModel)
{
    const Val made = InstanceCreate(c, SelfX(c), SelfY(c), object);
    WithInstance(c, made, [&] {
        Set(c, V::player_id, OtherId(c));
        Set(c, V::mdl, GetOf(Obj::obj_ctrlp, model));
        Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_fist_whi));
        Set(c, V::my_col, CallBuiltin(c, KWL_BUILTIN("merge_colour"), {GetOther(c, V::hud_col), 0, 0.2}));
        if (NumEq(GetOther(c, V::animal_choose), 4)) {
            Set(c, V::mdl, GetOf(Obj::obj_ctrlp, bearModel));
            Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_bearclaw));
            Set(c, V::my_col, 16777215);
            Set(c, V::beared, 1);
        }
    });
}

// The melee weapons: the flag and the object(s) made when it is 0.
void Melee(Ctx& c, int32_t kind)
{
    struct Row {
        int32_t kind;
        VariableId flag;
        int32_t first, second;
    };
    static const Row rows[] = {
        {3, V::sworded, Obj::obj_sword, -1},      {11, V::hammered, Obj::obj_hammer, -1},
        {16, V::boxinged, Obj::obj_boxingglove_r, Obj::obj_boxingglove_l},
        {22, V::batted, Obj::obj_bat, -1},        {26, V::pillowed, Obj::obj_pillow, -1},
        {41, V::kited, Obj::obj_kite, -1},
    };
    for (const Row& r : rows) {
        if (r.kind != kind) continue;
        if (!NumEq(Get(c, r.flag), 0)) return;
        MakeOwned(c, r.first);
        if (r.second >= 0) MakeOwned(c, r.second);
        Set(c, r.flag, 1);
        return;
    }
}

// The charge weapons: the charge variable, its step per held step and cap.
struct ChargeRow {
    int32_t kind;
    VariableId charge;
    double step, cap;
};
const ChargeRow* ChargeOf(int32_t kind)
{
    static const ChargeRow rows[] = {
        {4, V::ammo_4_charge, 0.125, 8},
        {10, V::ammo_10_charge, 0.25, 6},
        {14, V::ammo_14_charge, 0.4, 20},
        {19, V::ammo_19_charge, 0.025, 1},
    };
    for (const ChargeRow& r : rows)
        if (r.kind == kind) return &r;
    return nullptr;
}

void BuildCharge(Ctx& c, const ChargeRow& r)
{
    if (!Held(c)) return;
    const Val charge = Get(c, r.charge);
    const Val ammo = Get(c, AmmoVar(r.kind));
    const bool belowCap = IsNumber(charge) && Lt(charge.real(), r.cap);
    if (!belowCap || Value_Compare(charge.raw(), ammo.raw(), Tolerance) != -1) return;
    Set(c, r.charge, Get(c, r.charge) + Val(r.step));
    const Val now = Get(c, r.charge);
    if (!Eq(now, CallBuiltin(c, KWL_BUILTIN("round"), {now}))) return;
    const double rot = GetReal(c, V::shoot_rot);
    const double x = SelfX(c) + LengthdirX(-10, rot + 90) + LengthdirX(-30, rot);
    const double y = SelfY(c) + LengthdirY(-10, rot + 90) + LengthdirY(-30, rot);
    InstanceCreate(c, x, y, Obj::obj_arrowflash);
}

void ChargeRelease(Ctx& c, const ChargeRow& r)
{
    if (!Released(c)) return;
    switch (r.kind) {
    case 4:
    case 10:
        FireIfHuman(c);
        return;
    case 14:
        if (Value_Compare(Get(c, r.charge).raw(), Val(1).raw(), Tolerance) != -1) {
            if (Human(c)) Set(c, V::supersoaking, 1);
        } else {
            Set(c, r.charge, 0);
        }
        return;
    case 19:
        if (Value_Compare(Get(c, r.charge).raw(), Val(0.1).raw(), Tolerance) != -1)
            FireIfHuman(c);
        else
            Set(c, r.charge, 0);
        return;
    }
}

// How each kind fires from the input (the table of the weapon input).
Fire FireOf(int32_t kind)
{
    switch (kind) {
    case 0: case 2: case 5: case 7: case 8: case 16: case 32: case 35: case 36: case 40:
        return Fire::Hold;
    case 4: case 10: case 14: case 19:
        return Fire::Charge;
    case 33: case 38: case 39:
        return Fire::Special;
    case 34:
        return Fire::None;
    default:
        return Fire::Press;
    }
}

void RunInput(Ctx& c, int32_t kind)
{
    if (kind == 0) {
        Set(c, V::current_ammo, 0);
        if (NumEq(Get(c, V::fisted), 0)) {
            MakeFist(c, Obj::obj_fist_r, V::mdl_fist_r, V::mdl_bearclaw_r);
            MakeFist(c, Obj::obj_fist_l, V::mdl_fist_l, V::mdl_bearclaw_l);
            Set(c, V::fisted, 1);
        }
    } else {
        Set(c, V::current_ammo, Get(c, AmmoVar(kind)));
        Melee(c, kind);
    }
    switch (FireOf(kind)) {
    case Fire::Hold:
        if (Held(c)) FireIfHuman(c);
        return;
    case Fire::Press:
        if (Pressed(c)) FireIfHuman(c);
        return;
    case Fire::None:
        return;
    case Fire::Charge: {
        const ChargeRow& r = *ChargeOf(kind);
        BuildCharge(c, r);
        ChargeRelease(c, r);
        // The mega soaker's stream goes on by itself, for bots too.
        if (kind == 14 && NumEq(Get(c, V::supersoaking), 1)) CallScript(c, Scr::scr_shoot, {});
        return;
    }
    case Fire::Special:
        break;
    }
    if (kind == 33) {
        if (NumEq(Get(c, V::laserbursting), 0) && Pressed(c) && Human(c)) Set(c, V::laserbursting, 3);
        const Val burst = Get(c, V::laserbursting);
        if (IsNumber(burst) && !Lt(burst.real(), 1)) CallScript(c, Scr::scr_shoot, {});
    } else if (kind == 38) {
        if (Held(c))
            FireIfHuman(c);
        else if (Human(c) && NumGt(Get(c, V::mag_distance), 0))
            Set(c, V::mag_distance, 0);
    } else if (kind == 39) {
        if (NumLe(Get(c, V::footballcharge_delay), 0)) {
            if (NumLe(Get(c, V::footballcharging), 0) && Pressed(c) && Human(c)) {
                Set(c, V::footballcharge_delay, 100);
                Set(c, V::footballcharging, 35);
            }
        } else {
            Set(c, V::footballcharge_delay, Get(c, V::footballcharge_delay) - Val(1));
        }
        if (NumGt(Get(c, V::footballcharging), 0)) {
            CallScript(c, Scr::scr_shoot, {});
            const Val speed = GetPhySpeed(c);
            if (IsNumber(speed) && Lt(speed.real(), 2))
                Set(c, V::footballcharging, Get(c, V::footballcharging) - Val(1));
        }
    }
}

}  // namespace

RValue& kwl_Script_scr_weapons(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_weapons");
    result = Value_Real(0);
    c.At(1);
    const Val weapon = Get(c, V::weapon);
    for (int32_t kind = 0; kind <= 41; ++kind)
        if (NumEq(weapon, kind)) {
            RunInput(c, kind);
            break;
        }
    return result;
}
