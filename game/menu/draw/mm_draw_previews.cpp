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

// The event's statement numbers of one figure, for error reports: each
// figure is its own run of statements, and the runs are not evenly spaced.
struct SlotLines {
    int32_t open;                                    // the slot's start test (none for slot 1)
    int32_t identity, away, turn, back, alphaTest;   // seat transform and alpha test
    int32_t page, pageLit, pageWhite, joined, done, doneUnlit, doneLit, joinedWhite, emptyUnlit, emptyBlack;
    int32_t alpha, alphaTestAgain;
    int32_t tvTest, tvRepeat, tvHead, headRepeat, head;
    int32_t leftRepeat, left, rightRepeat, right, padRepeat, pad;
    int32_t wearable;                                // the first wearable test; the chain keeps fixed steps
    int32_t bodyTransform;                           // four transform statements
    int32_t bodyTest;                                // TV body at +1 and +2, chosen body at +4 and +5
    int32_t white, reset;
};
constexpr SlotLines FigureLines[] = {
    {0, 198, 200, 201, 202, 205, 212, 213, 214, 215, 216, 217, 219, 221, 223, 224, 227, 228,
     232, 233, 234, 236, 237, 240, 241, 242, 243, 247, 248, 251, 277, 283, 292, 295},
    {302, 304, 306, 307, 308, 310, 312, 313, 314, 315, 316, 317, 319, 321, 323, 324, 328, 329,
     332, 333, 334, 336, 337, 341, 342, 343, 344, 348, 349, 352, 377, 383, 391, 0},
    {400, 402, 404, 405, 406, 408, 410, 411, 412, 413, 414, 415, 417, 419, 421, 422, 426, 427,
     431, 432, 433, 435, 436, 439, 440, 441, 442, 446, 447, 450, 475, 481, 489, 0},
    {498, 500, 502, 503, 504, 506, 508, 509, 510, 511, 512, 513, 515, 517, 519, 520, 524, 525,
     529, 530, 531, 533, 534, 537, 538, 539, 540, 544, 545, 548, 573, 579, 587, 590},
};
constexpr int32_t FpsModeTest = 298;

// Within a wearable chain: the test of wearable w, and for the hair bow the
// head test, the ram's bow and the plain bow.
constexpr int32_t WearableTest(int w) { return w == 1 ? 0 : 8 + 3 * (w - 2); }
constexpr int32_t RamTest = 1, RamBowRepeat = 2, RamBow = 3, BowRepeat = 5, Bow = 6;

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

// Texture repeat on, then one model drawn: two statements. The draw's
// arguments are read once its own number is posted.
template <class Args>
void Model(Ctx& c, int32_t repeatLine, int32_t drawLine, Args args)
{
    c.At(repeatLine);
    Repeat(c);
    c.At(drawLine);
    const auto [model, px, py, pz, texture] = args();
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, px, py, pz, texture});
}
struct ModelArgs {
    Val model, px, py, pz, texture;
};

// The quarter turn about the vertical line through (x, y) that every part of
// a figure is drawn under.
void SeatTransform(Ctx& c, const SlotLines& l)
{
    c.At(l.identity);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(l.away);
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x.real(), -y.real(), 0});
    c.At(l.turn);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-90});
    c.At(l.back);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

// Title page and main list: lit and white. Past them a held slot is white,
// unlit once confirmed; a slot nobody holds is unlit black.
void LightAndColour(Ctx& c, int32_t n, const SlotLines& l)
{
    c.At(l.page);
    const double page = Get(c, V::go_in).real();
    if (page - 2 <= Tolerance) {
        c.At(l.pageLit);
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
        c.At(l.pageWhite);
        CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {White});
        return;
    }
    c.At(l.joined);
    if (Eq(Get(c, V::plyr_joined, 0, n), Val(1))) {
        c.At(l.done);
        const bool done = Eq(Get(c, V::plyr_done, 0, n), Val(1));
        c.At(done ? l.doneUnlit : l.doneLit);
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {done ? 0 : 1});
        c.At(l.joinedWhite);
        CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {White});
    } else {
        c.At(l.emptyUnlit);
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        c.At(l.emptyBlack);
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

void WearableOf(Ctx& c, const SlotLook& s, const SlotLines& l)
{
    c.At(l.wearable);
    const Val worn = Get(c, V::plyr_wearable, 0, s.n);
    for (int w = 1; w <= 6; ++w) {
        const int32_t test = l.wearable + WearableTest(w);
        c.At(test);
        if (!Eq(worn, Val(w))) continue;
        const Wearable& item = Wearables[w - 1];
        // The ram's wool pushes the hair bow 10 further back.
        if (w == 1) c.At(test + RamTest);
        const bool ramBow = w == 1 && Eq(Get(c, V::plyr_head, 0, s.n), Val(4));
        const int32_t repeatLine = w != 1 ? test + 1 : test + (ramBow ? RamBowRepeat : BowRepeat);
        const int32_t drawLine = w != 1 ? test + 2 : test + (ramBow ? RamBow : Bow);
        Model(c, repeatLine, drawLine, [&] {
            const Val model = GetOf(Obj::obj_ctrlp, item.model);
            const Val ox = Get(c, item.offsetX, 0, Index(Get(c, V::plyr_head, 0, s.n)));
            Val px = Along(c, 49, 500) + ox;
            if (ramBow) px = px + Val(-10);
            const Val py = Across(c, s, 0);
            const Val oz = Get(c, item.offsetZ, 0, Index(Get(c, V::plyr_head, 0, s.n)));
            const Val pz = HeadHeight(c, s) + oz;
            return ModelArgs{model, px, py, pz, Get(c, item.texture)};
        });
        return;
    }
}

// The torso leans back 30 degrees, slides with the start along world y and
// breathes in height; no move back by (x, y) follows the lean.
void BodyTransform(Ctx& c, int32_t first)
{
    c.At(first);
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x.real(), -y.real(), 0});
    c.At(first + 1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {30});
    c.At(first + 2);
    const Val slide = Get(c, V::cam_start_game_now) * Val(500);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {0, slide, 0});
    c.At(first + 3);
    const Val breath = Val(0.01) * Get(c, V::pulse_bounce_sz);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, Val(0.995) + breath});
}

void Figure(Ctx& c, const SlotLook& s, const SlotLines& l)
{
    const int32_t n = s.n;
    SeatTransform(c, l);
    c.At(l.alphaTest);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    LightAndColour(c, n, l);
    c.At(l.alpha);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(l.alphaTestAgain);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});

    // A TV figure only for a slot that is plainly not held (a value that is
    // not a number is neither held nor empty: black, with its character).
    c.At(l.tvTest);
    const bool tv = Eq(Get(c, V::plyr_joined, 0, n), Val(0)) && Get(c, V::go_in).real() - 2 > Tolerance;

    // Head.
    Model(c, tv ? l.tvRepeat : l.headRepeat, tv ? l.tvHead : l.head, [&] {
        const Val model = tv ? GetOf(Obj::obj_ctrlp, V::mdl, ArrayIndex_Make(0, 0))
                             : GetOf(Obj::obj_ctrlp, V::mdl, ArrayIndex_Make(0, Index(Get(c, V::plyr_head, 0, n))));
        const Val px = Along(c, 49, 500);
        const Val py = Across(c, s, 0);
        const Val pz = HeadHeight(c, s);
        const Val tex = tv ? Get(c, V::tex_h_tv, 0, n) : Get(c, V::tex_h, 0, Index(Get(c, V::plyr_head, 0, n)));
        return ModelArgs{model, px, py, pz, tex};
    });
    // Boots, lifting in turn with the pulse.
    Model(c, l.leftRepeat, l.left, [&] {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_foot_l);
        const Val px = Along(c, 30, 500);
        const Val py = Across(c, s, 6);
        const Val pz = Lifted(c, s, 1, s.swappedFeet ? PulseTimes(c, 3) : PulseFalling(c));
        return ModelArgs{model, px, py, pz, Get(c, V::tex_foot, 0, n)};
    });
    Model(c, l.rightRepeat, l.right, [&] {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_foot_r);
        const Val px = Along(c, 30, 500);
        const Val py = Across(c, s, -6);
        const Val pz = Lifted(c, s, 1, s.swappedFeet ? PulseFalling(c) : PulseTimes(c, 3));
        return ModelArgs{model, px, py, pz, Get(c, V::tex_foot2, 0, n)};
    });
    // Gamepad.
    Model(c, l.padRepeat, l.pad, [&] {
        const Val model = GetOf(Obj::obj_ctrlp, V::mdl_controller);
        const Val px = Along(c, 16, 500);
        const Val py = Across(c, s, 0);
        const Val pz = Lifted(c, s, 40, PulseTimes(c, 2));
        return ModelArgs{model, px, py, pz, Get(c, V::tex_controller, 0, n)};
    });
    WearableOf(c, s, l);

    // Torso: its slide comes from the transform, so x moves by cam_start_game_now alone.
    BodyTransform(c, l.bodyTransform);
    c.At(l.bodyTest);
    Model(c, l.bodyTest + (tv ? 1 : 4), l.bodyTest + (tv ? 2 : 5), [&] {
        const Val model = tv ? GetOf(Obj::obj_ctrlp, V::mdl_body, ArrayIndex_Make(0, 0))
                             : GetOf(Obj::obj_ctrlp, V::mdl_body, ArrayIndex_Make(0, Index(Get(c, V::plyr_head, 0, n))));
        const Val px = Along(c, 18, 1);
        const Val py = Across(c, s, 0);
        const Val tex = tv ? Get(c, V::tex_h_tv, 0, n) : Get(c, V::tex, 0, Index(Get(c, V::plyr_head, 0, n)));
        return ModelArgs{model, px, py, Val(75), tex};
    });
    c.At(l.white);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {White});
    if (s.resetAfter) {
        c.At(l.reset);
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    }
}

}  // namespace

void Previews(Ctx& c)
{
    Figure(c, Slots[0], FigureLines[0]);
    c.At(FpsModeTest);
    if (!Eq(GetOf(Obj::obj_ctrlp, V::fps_mode), Val(0))) return;
    // Once the game starts only the confirmed players stay on the sofa.
    for (int k = 1; k < 4; ++k) {
        const SlotLook& s = Slots[k];
        c.At(FigureLines[k].open);
        if (Eq(Get(c, V::start_game_now), Val(0)) || Eq(Get(c, V::plyr_done, 0, s.n), Val(1)))
            Figure(c, s, FigureLines[k]);
    }
}

}  // namespace mm_draw
