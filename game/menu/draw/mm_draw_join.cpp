// Menu draw section: JoinPanels. The character page's four player panels
// ("p1" to "p4" with the prompts of the slot's state), laid flat into the
// room at a tenth of their size and turned to face the prompts' way. Nothing
// tests the page: the panels show by their alpha, which joined and ready
// slots raise above the page fade and the start of a match takes away.
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

namespace {

struct SlotPanel {
    int32_t slot;
    const char* label;
    double dx;  // the panel's centre line from x; slots 2 and 3 stand 800 apart
};

constexpr SlotPanel Panels[4] = {{1, "p1", -800}, {2, "p2", -400}, {3, "p3", 400}, {4, "p4", 800}};

// Each panel's statement numbers, for error reports; the panels are not
// evenly spaced.
struct PanelLines {
    int32_t guard;  // the panel's own test (none for slot 1)
    int32_t alpha, centred, label, joinTest, joinLeft, joinIcon, joinText, chooseTest, chooseLeft, wearableTest,
        customiseIcon, customiseText, confirmIcon, confirmText, readyTest, readyCentred, readyText;
};
constexpr PanelLines PanelStatements[4] = {
    {0, 1866, 1867, 1868, 1869, 1870, 1871, 1872, 1873, 1874, 1875, 1876, 1877, 1879, 1880, 1881, 1882, 1883},
    {1888, 1889, 1890, 1891, 1892, 1893, 1894, 1895, 1896, 1897, 1898, 1899, 1900, 1902, 1903, 1904, 1905, 1906},
    {1909, 1910, 1911, 1912, 1913, 1914, 1915, 1916, 1917, 1918, 1919, 1920, 1921, 1923, 1924, 1925, 1926, 1927},
    {1930, 1931, 1932, 1933, 1934, 1935, 1936, 1937, 1938, 1939, 1940, 1941, 1942, 1944, 1945, 1947, 1948, 1949},
};

bool AnyWearableOwned(Ctx& c)
{
    for (int32_t k = 1; k <= 6; ++k)
        if (Eq(Get(c, V::wearable_on, 0, k), Val(1))) return true;
    return false;
}

// An icon of a panel row: 1.2 times its size, white, at the panel's alpha.
void RowIcon(Ctx& c, VariableId icon, const Val& px, const Val& py, const Val& alpha)
{
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {Val(GetOf(Obj::obj_ctrlp, icon).i32()), 0, px, py, 1.2, 1.2, 0, 16777215, alpha});
}

void RowText(Ctx& c, const Val& px, const Val& py, const char* text, double scale)
{
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {px, py, text, scale, scale, 0});
}

void Panel(Ctx& c, const SlotPanel& p, const PanelLines& l)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    c.At(l.alpha);
    const Val joined = Get(c, V::plyr_joined, 0, p.slot);
    const Val done = Get(c, V::plyr_done, 0, p.slot);
    const Val alpha = Get(c, V::fd_player) * Val(1) + joined * Val(0.3) + done * Val(0.5) +
                      Get(c, V::cam_start_game_now) * Val(-8);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    c.At(l.centred);
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
    c.At(l.label);
    // A ready slot stands still; the others bob with the pulse.
    const Val bob = Get(c, V::pulse_sz) * Val(10) * (Val(1) - done);
    const Val centre = x + Val(p.dx);
    const Val labelScale = Val(1.1) * joined;
    // A free slot's label has zero size.
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {centre, y - bob, p.label, labelScale, labelScale, 0});

    const Val iconX = centre - Val(110);
    const Val textX = centre - Val(50);
    const Val confirmRow = y - Val(100) - bob;
    c.At(l.joinTest);
    if (Eq(joined, Val(0))) {
        c.At(l.joinLeft);
        CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
        c.At(l.joinIcon);
        RowIcon(c, V::icon_spr_a, iconX, confirmRow, alpha);
        c.At(l.joinText);
        RowText(c, textX, confirmRow, "to join", 0.3);
        return;
    }
    c.At(l.chooseTest);
    if (Eq(done, Val(0))) {
        c.At(l.chooseLeft);
        CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
        c.At(l.wearableTest);
        if (AnyWearableOwned(c)) {
            c.At(l.customiseIcon);
            const Val customiseRow = y - Val(200) - bob;
            RowIcon(c, V::icon_spr_x, iconX, customiseRow, alpha);
            c.At(l.customiseText);
            RowText(c, textX, customiseRow, "to customize", 0.3);
        }
        c.At(l.confirmIcon);
        RowIcon(c, V::icon_spr_a, iconX, confirmRow, alpha);
        c.At(l.confirmText);
        RowText(c, textX, confirmRow, "to confirm", 0.3);
        return;
    }
    c.At(l.readyTest);
    if (Eq(done, Val(1))) {
        c.At(l.readyCentred);
        CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
        c.At(l.readyText);
        RowText(c, centre, confirmRow, "ready!", 0.5);
    }
}

}  // namespace

void JoinPanels(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    // The shop page before them leaves the frame reset, text centred and
    // textures smooth.
    c.At(1850);
    CallBuiltin(c, KWL_BUILTIN("draw_set_font"), {Fnt::fnt_upheaval});
    // Turned by -90 about z where the menu pages turn by +90, so the panels
    // face the way the character prompts do.
    c.At(1852);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    c.At(1853);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    c.At(1854);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-90});
    c.At(1855);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {0.1, 0.1, 0.1});
    c.At(1856);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"),
                {x, y + Val(40) + Get(c, V::cam_start_game_now) * Val(500), 100});

    // The count, not which slots joined, decides how many panels show: the
    // joined ones and the slot the next player would take.
    c.At(1860);
    const Val joinedCount = Get(c, V::plyr_joined, 0, 1) + Get(c, V::plyr_joined, 0, 2) +
                            Get(c, V::plyr_joined, 0, 3) + Get(c, V::plyr_joined, 0, 4);

    Panel(c, Panels[0], PanelStatements[0]);
    // The first-person mode serves one player only.
    c.At(1887);
    if (Eq(GetOf(Obj::obj_ctrlp, V::fps_mode), Val(0))) {
        for (int32_t k = 1; k < 4; ++k) {
            c.At(PanelStatements[k].guard);
            const double need = (joinedCount + Val(1)).real() - double(Panels[k].slot);
            if (!Lt(need, 0)) Panel(c, Panels[k], PanelStatements[k]);
        }
    }

    c.At(1954);
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
    c.At(1955);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace mm_draw
