// obj_ctrlp Draw GUI: the "cheats on" label and, with the readouts on, the
// engine's debug overlay and a table of each slot's pad state.
#include "game/kwl/kwl.h"
#include "game/session/ctrlp_common.h"

using namespace kwl;
using namespace ctrlp;

namespace {

constexpr int32_t Yellow = 65535;
constexpr int32_t AlignLeft = 0, AlignCentre = 1;

void Text(Ctx& c, double x, const Val& y, const Val& text, const Val& scale)
{
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y, text, scale, scale, 0});
}

}  // namespace

void kwl_Object_obj_ctrlp_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Eq(GetGlobal(V::capturemode), Val(0)) || !Eq(GetGlobal(V::show_ighud), Val(1))) return;
    c.At(2);
    Builtin& font = KWL_BUILTIN("draw_set_font");
    c.At(3);
    Builtin& halign = KWL_BUILTIN("draw_set_halign");
    c.At(4);
    Builtin& alpha = KWL_BUILTIN("draw_set_alpha");
    c.At(5);
    Builtin& colour = KWL_BUILTIN("draw_set_colour");
    c.At(6);
    Builtin& lighting = KWL_BUILTIN("d3d_set_lighting");
    c.At(7);
    const bool readouts = Eq(Get(c, V::show_debug_hud), Val(1));
    c.At(8);
    if (readouts) CallBuiltin(c, KWL_BUILTIN("show_debug_overlay"), {true});
    c.At(9);
    CallBuiltin(c, lighting, {false});

    c.At(10);
    const Val sh = GetGlobal(V::sh);
    c.At(11);
    const Val half = Val(0.5) * GetGlobal(V::scaley);
    c.At(12);
    if (Eq(GetOf(Obj::obj_ctrlp, V::cheats_enable), Val(1))) {
        CallBuiltin(c, font, {Fnt::fnt_dialouge});
        CallBuiltin(c, halign, {AlignLeft});
        CallBuiltin(c, alpha, {0.4});
        CallBuiltin(c, colour, {Black});
        Text(c, 17, sh - Val(48), "cheats on", half);
        CallBuiltin(c, alpha, {1});
        CallBuiltin(c, colour, {Yellow});
        Text(c, 15, sh - Val(50), "cheats on", half);
        CallBuiltin(c, colour, {White});
        CallBuiltin(c, halign, {AlignCentre});
    }
    c.At(13);
    if (readouts) {
        if (Eq(GetGlobal(V::is_xbone), Val(1))) {
            CallBuiltin(c, font, {Fnt::fnt_unicode});
            CallBuiltin(c, colour, {Yellow});
            CallBuiltin(c, alpha, {1});
            CallBuiltin(c, halign, {AlignLeft});
            Text(c, 15, sh - Val(125), GetGlobal(V::display_name), Val(1) * GetGlobal(V::scaley));
            CallBuiltin(c, colour, {White});
            CallBuiltin(c, halign, {AlignCentre});
        }
        CallBuiltin(c, font, {Fnt::fnt_dialouge});
        CallBuiltin(c, colour, {Yellow});
        CallBuiltin(c, alpha, {1});
        CallBuiltin(c, halign, {AlignLeft});
        const char* labels[] = {"gp1", "gp2", "gp3", "gp4"};
        auto rowY = [&](int32_t k) { return sh - Val(400) + Val(50 * k); };
        for (int32_t k = 1; k <= 4; ++k) Text(c, 15, rowY(k), labels[k - 1], half);
        for (int32_t k = 1; k <= 4; ++k) Text(c, 70, rowY(k), String(GetGlobal(V::gp, 0, k - 1)), half);
        for (int32_t k = 1; k <= 4; ++k)
            Text(c, 125, rowY(k), String(GetGlobal(V::gp_w, 0, k - 1) + Val(1)), half);
        if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_player}))) {
            for (int32_t k = 1; k <= 4; ++k) {
                const Val id = GetOf(Obj::obj_ctrl, V::plyrid, ArrayIndex_Make(0, k));
                const Val controller = GetOf(id.i32(), V::controller_id);
                Text(c, 180, rowY(k), String(controller + Val(1)), half);
            }
        }
        CallBuiltin(c, colour, {White});
        CallBuiltin(c, halign, {AlignCentre});
    }
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {false});
    c.At(15);
    CallBuiltin(c, lighting, {true});
}
