// Menu draw section: Previews. One character figure per player slot on the
// sofa: head, boots, gamepad, wearable and torso. A figure is a quarter turn
// about the menu object's vertical line; it bobs until its player confirms and
// slides away with the sofa when the game starts. Past the main list a slot
// nobody holds is a black, unlit TV figure. Slots 2 to 4 are drawn only while
// the controller is not in one-player mode.
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {
namespace {

// What tells the four figures apart. Neighbouring slots tap their feet in
// opposite phase: slots 2 and 4 lift the left boot as 3 * pulse.
struct SlotLook {
    int32_t n;          // player slot, 1 to 4
    int row;            // offset of the figure along the slot's drawing y
    bool swappedFeet;   // left boot lifts as 3 * pulse, right as 3 - 3 * pulse
    bool resetAfter;    // the world transform goes back to identity after the figure
};
constexpr SlotLook Slots[] = {
    {1, -80, false, true},
    {2, -40, true, false},
    {3, 40, false, false},
    {4, 80, true, true},
};

struct Wearable {
    VariableId model;    // of obj_ctrlp
    VariableId texture;  // of obj_mm
    VariableId offsetX;  // by character number
    VariableId offsetZ;
};
// By wearable number 1 to 6: glasses sit by the face offsets, the rest on top of the head.
const Wearable Wearables[] = {
    {V::mdl_hairbow, V::tex_hairbow, V::ph_offset_x, V::ph_offset_z},
    {V::mdl_nerdglasses, V::tex_nerdglasses, V::sg_offset_x, V::sg_offset_z},
    {V::mdl_partyhat, V::tex_partyhat, V::ph_offset_x, V::ph_offset_z},
    {V::mdl_sunglasses, V::tex_sunglasses, V::sg_offset_x, V::sg_offset_z},
    {V::mdl_mohawk, V::tex_mohawk, V::ph_offset_x, V::ph_offset_z},
    {V::mdl_crown, V::tex_crown, V::ph_offset_x, V::ph_offset_z},
};

// An array element used as an index: read as a real and truncated toward zero.
int32_t Index(const Val& v) { return Real_TruncateToInt32(v.real()); }

void Model(Ctx& c, const Val& model, const Val& px, const Val& py, const Val& pz, const Val& texture)
{
    Repeat(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, px, py, pz, texture});
}

// The quarter turn about the vertical line through (x, y) that every part of
// a figure is drawn under.
void SeatTransform(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x.real(), -y.real(), 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

// Title page and main list: lit and white. Past them a held slot is white,
// unlit once confirmed; a slot nobody holds is unlit black.
void LightAndColour(Ctx& c, int32_t n)
{
    const double page = Get(c, V::go_in).real();
    if (page - 2 <= Tolerance) {
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {White});
    } else if (Eq(Get(c, V::plyr_joined, 0, n), Val(1))) {
        const bool done = Eq(Get(c, V::plyr_done, 0, n), Val(1));
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {done ? 0 : 1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {White});
    } else {
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {0});
    }
}

// (x + offset) + cam_start_game_now * slide: the start slide along the slot's drawing x.
Val Along(Ctx& c, int offset, int slide)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val moved = Get(c, V::cam_start_game_now) * Val(slide);
    const Val base = x + Val(offset);
    return base + moved;
}

// ((y + side) + row) + plyrsel_ux_fd[n - 1] * -5: the slot's row and the nudge
// after a character change. side is 0 for the parts on the figure's centre line.
Val Across(Ctx& c, const SlotLook& s, int side)
{
    const Val y = GetB(c, KWL_BVAR("y"));
    const Val nudge = Get(c, V::plyrsel_ux_fd, 0, s.n - 1) * Val(-5);
    const Val base = side == 0 ? y + Val(s.row) : (y + Val(side)) + Val(s.row);
    return base + nudge;
}

// 57 + (pulse_sz * 1) * (1 - plyr_done[n]): the head's height, still once confirmed.
Val HeadHeight(Ctx& c, const SlotLook& s)
{
    const Val still = Val(1) - Get(c, V::plyr_done, 0, s.n);
    const Val bob = Get(c, V::pulse_sz) * Val(1);
    return Val(57) + bob * still;
}

// base + (1 - plyr_done[n]) * lift
Val Lifted(Ctx& c, const SlotLook& s, int base, const Val& lift)
{
    const Val still = Val(1) - Get(c, V::plyr_done, 0, s.n);
    return Val(base) + still * lift;
}

Val PulseTimes(Ctx& c, int k) { return Get(c, V::pulse_sz) * Val(k); }
Val PulseFalling(Ctx& c) { return Val(3) + PulseTimes(c, -3); }

void WearableOf(Ctx& c, const SlotLook& s)
{
    const Val worn = Get(c, V::plyr_wearable, 0, s.n);
    for (int w = 1; w <= 6; ++w) {
        if (!Eq(worn, Val(w))) continue;
        const Wearable& item = Wearables[w - 1];
        // The ram's wool pushes the hair bow 10 further back.
        const bool ramBow = w == 1 && Eq(Get(c, V::plyr_head, 0, s.n), Val(4));
        const Val model = GetOf(Obj::obj_ctrlp, item.model);
        const Val ox = Get(c, item.offsetX, 0, Index(Get(c, V::plyr_head, 0, s.n)));
        Val px = Along(c, 49, 500) + ox;
        if (ramBow) px = px + Val(-10);
        const Val py = Across(c, s, 0);
        const Val oz = Get(c, item.offsetZ, 0, Index(Get(c, V::plyr_head, 0, s.n)));
        const Val pz = HeadHeight(c, s) + oz;
        Model(c, model, px, py, pz, Get(c, item.texture));
        return;
    }
}

// The torso leans back 30 degrees, slides with the start along world y and
// breathes in height; no move back by (x, y) follows the lean.
void BodyTransform(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x.real(), -y.real(), 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {30});
    const Val slide = Get(c, V::cam_start_game_now) * Val(500);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {0, slide, 0});
    const Val breath = Val(0.01) * Get(c, V::pulse_bounce_sz);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, Val(0.995) + breath});
}

void Figure(Ctx& c, const SlotLook& s)
{
    const int32_t n = s.n;
    SeatTransform(c);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    LightAndColour(c, n);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});

    // A TV figure only for a slot that is plainly not held (a value that is
    // not a number is neither held nor empty: black, with its character).
    const bool tv = Eq(Get(c, V::plyr_joined, 0, n), Val(0)) && Get(c, V::go_in).real() - 2 > Tolerance;

    // Head.
    {
        const Val model = tv ? GetOf(Obj::obj_ctrlp, V::mdl, ArrayIndex_Make(0, 0))
                             : GetOf(Obj::obj_ctrlp, V::mdl, ArrayIndex_Make(0, Index(Get(c, V::plyr_head, 0, n))));
        const Val px = Along(c, 49, 500);
        const Val py = Across(c, s, 0);
        const Val pz = HeadHeight(c, s);
        const Val tex = tv ? Get(c, V::tex_h_tv, 0, n) : Get(c, V::tex_h, 0, Index(Get(c, V::plyr_head, 0, n)));
        Model(c, model, px, py, pz, tex);
    }
    // Boots, lifting in turn with the pulse.
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_foot_l);
        const Val px = Along(c, 30, 500);
        const Val py = Across(c, s, 6);
        const Val pz = Lifted(c, s, 1, s.swappedFeet ? PulseTimes(c, 3) : PulseFalling(c));
        Model(c, model, px, py, pz, Get(c, V::tex_foot, 0, n));
    }
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_foot_r);
        const Val px = Along(c, 30, 500);
        const Val py = Across(c, s, -6);
        const Val pz = Lifted(c, s, 1, s.swappedFeet ? PulseFalling(c) : PulseTimes(c, 3));
        Model(c, model, px, py, pz, Get(c, V::tex_foot2, 0, n));
    }
    // Gamepad.
    {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_controller);
        const Val px = Along(c, 16, 500);
        const Val py = Across(c, s, 0);
        const Val pz = Lifted(c, s, 40, PulseTimes(c, 2));
        Model(c, model, px, py, pz, Get(c, V::tex_controller, 0, n));
    }
    WearableOf(c, s);

    // Torso: its slide comes from the transform, so x moves by cam_start_game_now alone.
    BodyTransform(c);
    {
        const Val model = tv ? GetOf(Obj::obj_ctrlp, V::mdl_body, ArrayIndex_Make(0, 0))
                             : GetOf(Obj::obj_ctrlp, V::mdl_body, ArrayIndex_Make(0, Index(Get(c, V::plyr_head, 0, n))));
        const Val px = Along(c, 18, 1);
        const Val py = Across(c, s, 0);
        const Val tex = tv ? Get(c, V::tex_h_tv, 0, n) : Get(c, V::tex, 0, Index(Get(c, V::plyr_head, 0, n)));
        Model(c, model, px, py, 75, tex);
    }
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {White});
    if (s.resetAfter) CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace

void Previews(Ctx& c)
{
    Figure(c, Slots[0]);
    if (!Eq(GetOf(Obj::obj_ctrlp, V::fps_mode), Val(0))) return;
    // Once the game starts only the confirmed players stay on the sofa.
    for (int k = 1; k < 4; ++k) {
        const SlotLook& s = Slots[k];
        if (Eq(Get(c, V::start_game_now), Val(0)) || Eq(Get(c, V::plyr_done, 0, s.n), Val(1))) Figure(c, s);
    }
}

}  // namespace mm_draw
