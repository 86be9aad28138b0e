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

void Panel(Ctx& c, const SlotPanel& p)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    const Val joined = Get(c, V::plyr_joined, 0, p.slot);
    const Val done = Get(c, V::plyr_done, 0, p.slot);
    const Val alpha = Get(c, V::fd_player) * Val(1) + joined * Val(0.3) + done * Val(0.5) +
                      Get(c, V::cam_start_game_now) * Val(-8);
    // A ready slot stands still; the others bob with the pulse.
    const Val bob = Get(c, V::pulse_sz) * Val(10) * (Val(1) - done);
    const Val centre = x + Val(p.dx);
    const Val labelScale = Val(1.1) * joined;

    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
    // A free slot's label has zero size.
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {centre, y - bob, p.label, labelScale, labelScale, 0});

    const Val iconX = centre - Val(110);
    const Val textX = centre - Val(50);
    const Val confirmRow = y - Val(100) - bob;
    if (Eq(joined, Val(0))) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
        RowIcon(c, V::icon_spr_a, iconX, confirmRow, alpha);
        RowText(c, textX, confirmRow, "to join", 0.3);
    } else if (Eq(done, Val(0))) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {0});
        if (AnyWearableOwned(c)) {
            const Val customiseRow = y - Val(200) - bob;
            RowIcon(c, V::icon_spr_x, iconX, customiseRow, alpha);
            RowText(c, textX, customiseRow, "to customize", 0.3);
        }
        RowIcon(c, V::icon_spr_a, iconX, confirmRow, alpha);
        RowText(c, textX, confirmRow, "to confirm", 0.3);
    } else if (Eq(done, Val(1))) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
        RowText(c, centre, confirmRow, "ready!", 0.5);
    }
}

}  // namespace

void JoinPanels(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_font"), {Fnt::fnt_upheaval});
    // Turned by -90 about z where the menu pages turn by +90, so the panels
    // face the way the character prompts do.
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {0.1, 0.1, 0.1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"),
                {x, y + Val(40) + Get(c, V::cam_start_game_now) * Val(500), 100});

    // The count, not which slots joined, decides how many panels show: the
    // joined ones and the slot the next player would take.
    const Val joinedCount = Get(c, V::plyr_joined, 0, 1) + Get(c, V::plyr_joined, 0, 2) +
                            Get(c, V::plyr_joined, 0, 3) + Get(c, V::plyr_joined, 0, 4);

    Panel(c, Panels[0]);
    // The first-person mode serves one player only.
    if (Eq(GetOf(Obj::obj_ctrlp, V::fps_mode), Val(0))) {
        for (int32_t k = 1; k < 4; ++k) {
            const double need = (joinedCount + Val(1)).real() - double(Panels[k].slot);
            if (!Lt(need, 0)) Panel(c, Panels[k]);
        }
    }

    CallBuiltin(c, KWL_BUILTIN("draw_set_halign"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace mm_draw
