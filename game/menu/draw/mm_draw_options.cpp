// Menu draw section: the options page. A column of setting rows under the
// heading "options"; the row under the cursor is drawn unlit between a pair of
// arrows. Every text folds to zero height with the page's fade.
#include "game/menu/draw/mm_draw.h"
#include "game/menu/menu_step.h"

namespace mm_draw {

namespace {

using menu::Menu_Is;

// The row under the cursor is the one drawn unlit; a cursor that is no number
// leaves every row lit.
void RowLighting(Ctx& c, double row) { Lighting(c, Menu_Is(Get(c, V::sel_which_3), row) ? 0 : 1); }

// A row's text at its place in the column; no text draws nothing (the row's
// lighting has been set all the same).
void RowText(Ctx& c, const Val& row, const char* text)
{
    if (!text) return;
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"),
                {x, y - Val(140) + Val(70) * row, text, 0.75, Val(0.75) * Get(c, V::fd_options), 0});
}

// The first of the listed values that v equals picks its text.
struct Choice {
    double value;
    const char* text;
};
template <size_t N>
const char* Pick(const Val& v, const Choice (&choices)[N])
{
    for (const Choice& ch : choices)
        if (Menu_Is(v, ch.value)) return ch.text;
    return nullptr;
}

const char* VolumeText(const Val& volume)
{
    static const Choice bar[] = {
        {0.0, "master volume: <..........>"}, {0.1, "master volume: <|.........>"},
        {0.2, "master volume: <.|........>"}, {0.3, "master volume: <..|.......>"},
        {0.4, "master volume: <...|......>"}, {0.5, "master volume: <....|.....>"},
        {0.6, "master volume: <.....|....>"}, {0.7, "master volume: <......|...>"},
        {0.8, "master volume: <.......|..>"}, {0.9, "master volume: <........|.>"},
        {1.0, "master volume: <.........|>"},
    };
    return Pick(volume, bar);
}

const char* DeleteText(const Val& stage)
{
    static const Choice stages[] = {
        {0, "delete save data"},
        {1, "delete save data, really?"},
        {2, "delete save data, really?! like srsly???"},
        {3, "delete save data, really?! like srsly??? i'm warning yooooooou..."},
        {4, "delete save data, really?! like srsly??? i'm warning yooooooou... LAST CHANCE 4 realz!!"},
        {-1, "deleted"},
    };
    return Pick(stage, stages);
}

const char* YesNo(const Val& v, const char* ifOne, const char* otherwise) { return Menu_Is(v, 1) ? ifOne : otherwise; }

}  // namespace

void Options(Ctx& c)
{
    // The font of this page and of the shop after it, chosen again here
    // although the difficulty page left it in force.
    c.At(1498);
    CallBuiltin(c, KWL_BUILTIN("draw_set_font"), {Fnt::fnt_upg});
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    PageTransform(c);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::fd_options)});

    // The heading keeps its size while the page fades; it is drawn with the
    // lighting the ready page leaves (off).
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y - Val(340), "options", 3, 3, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});

    RowLighting(c, 0);
    RowText(c, Val(0), VolumeText(GetGlobal(V::option_mastervolume)));
    RowLighting(c, 1);
    RowText(c, Val(1), YesNo(GetGlobal(V::option_musictog), "music: yes", "music: no"));
    RowLighting(c, 2);
    // The row reads the skip option: "yes" means the tutorial is played.
    RowText(c, Val(2), YesNo(GetGlobal(V::option_skiptut), "tutorial: no", "tutorial: yes"));
    RowLighting(c, 3);
    RowText(c, Val(3), YesNo(GetGlobal(V::show_ighud), "show extra hud: yes", "show extra hud: no"));

    // The controller and mouse rows exist only off consoles. The controller
    // row's two texts are two statements, each behind its own test.
    c.At(1620);
    if (Menu_Is(GetGlobal(V::is_console), 0)) {
        static const Choice mouse[] = {{1, "p1 use mouse+kb: yes"}, {0, "p1 use mouse+kb: no"}};
        c.At(1622);
        RowLighting(c, 4);
        c.At(1623);
        if (Menu_Is(GetGlobal(V::gp_type), 1)) {
            c.At(1624);
            RowText(c, Val(4), "controller type: A/B/Y/X");
        } else {
            c.At(1625);
            if (Menu_Is(GetGlobal(V::gp_type), 2)) {
                c.At(1626);
                RowText(c, Val(4), "controller type: X/O/TRI/SQU");
            }
        }
        c.At(1630);
        RowLighting(c, 5);
        RowText(c, Val(5), Pick(GetOf(Obj::obj_ctrlp, V::mouseandkeys), mouse));
    }

    // The delete row takes the place of the controller row on a console.
    c.At(1639);
    const Val deleteRow = Val(6) + GetGlobal(V::is_console) * Val(-2);
    RowLighting(c, deleteRow.real());
    RowText(c, deleteRow, DeleteText(Get(c, V::delete_save_safe)));

    // The arrows follow the cursor itself and widen with the input pulse.
    Lighting(c, 0);
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"),
                {x, y - Val(140) + Val(70) * Get(c, V::sel_which_3),
                 ">                                                <", Val(0.75) + Val(0.125) * Get(c, V::uxb_fd),
                 Val(0.75) * Get(c, V::fd_options), 0});

    BackIcon(c, Get(c, V::fd_options));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace mm_draw
