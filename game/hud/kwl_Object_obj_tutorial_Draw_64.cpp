// obj_tutorial Draw GUI: the paper strip with the guide's name and the
// lesson's text, the advance icon, the controller diagram, the hold-to-skip
// prompt with its bar, and the guide's tumbling figure drawn through a
// perspective projection whose z = 0 plane is the GUI. The projection is
// left in force for the rest of the frame's GUI drawing.
#include "game/hud/gui_draw.h"
#include "game/hud/tutorial_support.h"

using namespace kwl;
using hud::EqN;
using hud::Gui;
using hud::Num;
using tutorial::Is;
using tutorial::N;

namespace {

struct LessonText {
    const char* symbols;  // gp_type 2
    const char* letters;
};
const LessonText lessons[8] = {
    {"Yo, I'm your IMAGINATION, and I'm going to teach#you what you need to know to play this thing,#dumbies...",
     "Yo, I'm your IMAGINATION, and I'm going to teach#you what you need to know to play this thing,#dumbies..."},
    {"First, move around a bit. Use the LEFT STICK to#run around. Sometimes you'll need to DASH by#pressing the 'X' "
     "BUTTON. Try that out!",
     "First, move around a bit. Use the LEFT STICK to#run around. Sometimes you'll need to DASH by#pressing the 'A' "
     "BUTTON. Try that out!"},
    {"Your toys are WEAPONS. Okay?#WEAPONS come from PRESENTS. Okay?#Let's choose your first WEAPON now.",
     "Your toys are WEAPONS. Okay?#WEAPONS come from PRESENTS. Okay?#Let's choose your first WEAPON now."},
    {"What starting WEAPON do you want? You'll get#to add another WEAPON choice each day, but#choose wisely. Hold "
     "'X' to select.",
     "What starting WEAPON do you want? You'll get#to add another WEAPON choice each day, but#choose wisely. Hold "
     "'A' to select."},
    {"Punch open the PRESENTS with the R2 BUTTON.#Bashing into them with DASH works too!#Pick up WEAPONS with the "
     "'SQUARE' BUTTON.",
     "Punch open the PRESENTS with RIGHT TRIGGER.#Bashing into them with DASH works too!#Pick up WEAPONS with the "
     "'X' BUTTON."},
    {"Pay attention to the hearts above your heads.#If you get hurt, get together in the FRIEND ZONE!#Staying in "
     "the FRIEND ZONE circle will heal you all.",
     "Pay attention to the hearts above your heads.#If you get hurt, get together in the FRIEND ZONE!#Staying in "
     "the FRIEND ZONE circle will heal you all."},
    {"Aim with RIGHT STICK,#and fire your WEAPON with the R2 BUTTON.#Destroy these ROBOTS, dumbies!!",
     "Aim with RIGHT STICK,#and fire your WEAPON with RIGHT TRIGGER.#Destroy these ROBOTS, dumbies!!"},
    {"Nice work, dumbies! Remember to stay together #in the FRIEND ZONE and help eachother.#How many nights will "
     "you last the SIEGE?",
     "Nice work, dumbies! Remember to stay together #in the FRIEND ZONE and help eachother.#How many nights will "
     "you last the SIEGE?"},
};

bool MayAdvance(Ctx& c)
{
    if (!Is(c, V::boop_fd, -1) || Gt(N(c, V::proceed_delay), 0)) return false;
    const Val lesson = Get(c, V::tut_pt);
    if (EqN(lesson, 2)) return Is(c, V::tut_2_canproceed, 1);
    if (EqN(lesson, 5)) return Is(c, V::tut_5_canproceed, 1);
    return !EqN(lesson, 4) && !EqN(lesson, 7);
}

void Panel(Gui& g)
{
    Ctx& c = g.c;
    const double sw = g.w, sh = g.h, s = g.s, fd = N(c, V::tut_fd), fd3 = N(c, V::tut_fd3), fd4 = N(c, V::tut_fd4);
    g.Blend(hud::BmNormal);
    g.Interpolation(true);
    CallBuiltin(c, KWL_BUILTIN("draw_background_stretched_ext"),
                {Bg::bg_paper_bottom, 0, sh - 0.226 * sh * fd, sw, 0.226 * sh, hud::White, 1});
    g.Interpolation(false);
    g.Blend(hud::BmNormal);
    g.Alpha(1);
    g.Font(Fnt::fnt_dialouge);
    g.HAlign(hud::FaLeft);
    g.VAlign(hud::FaTop);
    g.Colour(g.Hsv(153, 211.65, 170.85));
    const bool symbols = EqN(GetGlobal(V::gp_type), 2);
    for (int32_t k = 1; k <= 8; ++k)
        if (Is(c, V::tut_pt, k)) Set(c, V::tut_string, Val(symbols ? lessons[k - 1].symbols : lessons[k - 1].letters));
    if (Is(c, V::tut_on, 0)) Set(c, V::tut_string, Val("OK, bye!"));
    g.Text(360 * s, 0.838 * sh + 300 * s * (1 - fd3), Get(c, V::tut_string), 0.96 * s);
    g.Colour(g.Hsv(153, 211.65, 114.75));
    g.Text(360 * s, 0.785 * sh + 300 * s * (1 - fd), Val("IMAGINATION DUDE"), s);
    g.Colour(g.Hsv(153, 211.65, 170.85));
    if (MayAdvance(c))
        CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                    {GetOf(Obj::obj_ctrlp, V::icon_spr_b_skip), 0, sw - 76 * N(c, V::sz) * s,
                     0.9 * sh + 300 * s * (1 - fd3), s, s, 0, hud::White, 0.9});
    const bool pad = EqN(GetOf(Obj::obj_ctrlp, V::mouseandkeys), 0);
    g.Sprite(pad ? Spr::spr_controller_diagram : Spr::spr_controller_diagram_kb, 0, 20 * s - 800 * s * (1 - fd4),
             0.78 * sh, 0.8 * s, 0.8 * s, hud::White, pad ? 0.9 : 0.8);
}

void SkipPrompt(Gui& g)
{
    Ctx& c = g.c;
    const double sw = g.w, sh = g.h, s = g.s, held = N(c, V::held_end), fd = N(c, V::tut_fd);
    g.Font(Fnt::fnt_upg);
    g.HAlign(hud::FaRight);
    g.VAlign(hud::FaBottom);
    g.Alpha(0.7 + 0.4 * held);
    g.Colour(hud::ShadowGrey);
    const char* text = EqN(GetGlobal(V::gp_type), 2) ? "Hold 'X' to Skip Tutorial" : "Hold 'A' to Skip Tutorial";
    const double shakeX = CallBuiltin(c, KWL_BUILTIN("random"), {4}).real();
    const double shakeY = CallBuiltin(c, KWL_BUILTIN("random"), {4}).real();
    g.Text(sw - (15 + (shakeX - 2) * held) * s, 0.767 * sh + (shakeY - 2) * s * held + 0.229 * sh * (1 - fd),
           Val(text), (0.6 + 0.07 * held) * s);
    const double x1 = sw - 15 * s - 200 * s, y1 = 0.73 * sh + 0.229 * sh * (1 - fd),
                 y2 = 0.737 * sh + 0.229 * sh * (1 - fd);
    g.Alpha(10 * held - 3);
    g.Colour(hud::ShadowGrey);
    CallBuiltin(c, KWL_BUILTIN("draw_roundrect_ext"), {x1, y1, sw - 15 * s, y2, 8, 8, false});
    g.Alpha(10 * held - 3);
    g.Colour(hud::White);
    CallBuiltin(c, KWL_BUILTIN("draw_roundrect_ext"), {x1, y1, sw - 15 * s - 200 * s * (1 - held), y2, 8, 8, false});
}

// One shape of the guide's figure, turned about its centre at (155, sh - 155).
template <typename Draw>
void Shape(Ctx& c, double sh, double slide, const char* second, double a1, double a2, bool add, Draw draw)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-155, -(sh - 155), 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {a1});
    if (second[0] == 'x')
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {a2});
    else
        CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {a2});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {155, sh - 155 + slide, 0});
    if (add) CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {hud::BmAdd});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {true});
    draw();
}

void Figure(Gui& g)
{
    Ctx& c = g.c;
    const double sw = g.w, sh = g.h;
    CallBuiltin(c, KWL_BUILTIN("d3d_set_projection_perspective"), {sw, sh, -sw, -sh, 180});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {true});
    g.Blend(hud::BmNormal);
    g.Lighting(false);
    g.Alpha(0.85 * N(c, V::sz));
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {true});
    const double jitter = CallBuiltin(c, KWL_BUILTIN("random"), {10}).real();
    Set(c, V::rando, (80 + jitter) * N(c, V::sz) * (0.5 + 0.5 * N(c, V::tut_fd3)));
    const double r = N(c, V::rando), spin = N(c, V::spin), slide = 400 * (1 - N(c, V::tut_fd));
    const double cx = 155, cy = sh - 155;
    Shape(c, sh, slide, "x", spin / 10, spin / 2, true, [&] {
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                    {cx - r, cy - r, -r, cx + r, cy + r, r, Get(c, V::tut_tex), 1, 1});
    });
    auto octahedron = [&] {
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {cx - 2 * r, cy - 2 * r, -2 * r, cx + 2 * r, cy + 2 * r, 2 * r, Get(c, V::tut_tex2), 1, 1, 4});
    };
    Shape(c, sh, slide, "x", spin / -7, spin / -3, false, octahedron);
    Shape(c, sh, slide, "y", spin / 17, spin / 4, false, octahedron);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    g.Blend(hud::BmNormal);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {false});
    g.Lighting(true);
    g.Alpha(1);
}

}  // namespace

void kwl_Object_obj_tutorial_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Gui g(c);
    c.At(2);
    g.Lighting(false);
    c.At(3);
    g.Interpolation(true);
    c.At(4);
    if (Gt(N(c, V::tut_fd), 0) || Gt(N(c, V::tut_fd2), 0)) Panel(g);
    c.At(5);
    if (Is(c, V::tut_on, 1)) SkipPrompt(g);
    c.At(6);
    g.Interpolation(false);
    c.At(7);
    g.Alpha(1);
    c.At(8);
    g.VAlign(hud::FaMiddle);
    c.At(9);
    g.Colour(hud::White);
    c.At(10);
    g.Blend(hud::BmNormal);
    c.At(11);
    g.Lighting(true);
    c.At(12);
    if (Is(c, V::tut_on, 0)) return;
    c.At(13);
    Figure(g);
}
