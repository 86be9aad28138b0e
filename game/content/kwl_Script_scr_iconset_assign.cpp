// scr_iconset_assign: the button icons of obj_ctrlp for the icon set
// global.gp_type (1 letter buttons, 2 symbol buttons), with the keyboard's
// icons while mouseandkeys is 1. Any other gp_type leaves every icon as it is.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

// Written in this order after icon_bg_y.
const VariableId iconVariables[8] = {V::icon_bg_a,       V::icon_bg_b,   V::icon_bg_x,     V::icon_spr_x,
                                     V::icon_spr_a,      V::icon_spr_b_skip, V::icon_spr_back, V::icon_spr_shop};
const int32_t keyboardIcons[8] = {Bg::bg_btn_space, Bg::bg_btn_esc, Bg::bg_btn_ekey, Spr::spr_btn_ekey,
                                  Spr::spr_btn_space, Spr::spr_btn_dialouge_skip_esc, Spr::spr_btn_esc,
                                  Spr::spr_shop_ekey};
const int32_t letterIcons[8] = {Bg::bg_btn_a,  Bg::bg_btn_b,  Bg::bg_btn_x, Spr::spr_btn_x, Spr::spr_btn_a,
                                Spr::spr_btn_dialouge_skip_2, Spr::spr_btn_back, Spr::spr_btn_shop};
const int32_t symbolIcons[8] = {Bg::bg_btn_ps_x,     Bg::bg_btn_ps_o,  Bg::bg_btn_ps_sq,
                                Spr::spr_btn_ps_square, Spr::spr_btn_ps_x, Spr::spr_btn_dialouge_skip_ps,
                                Spr::spr_btn_back_ps,   Spr::spr_btn_shop_ps};

}  // namespace

RValue& kwl_Script_scr_iconset_assign(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        c.At(1);
        const Val set = GetGlobal(V::gp_type);
        const int32_t* icons;
        if (Eq(set, Val(1))) {
            Set(c, V::icon_bg_y, Bg::bg_btn_y);
            icons = letterIcons;
        } else if (Eq(set, Val(2))) {
            Set(c, V::icon_bg_y, Bg::bg_btn_ps_tri);
            icons = symbolIcons;
        } else {
            continue;
        }
        if (Eq(GetOf(Obj::obj_ctrlp, V::mouseandkeys), Val(1))) icons = keyboardIcons;
        for (int32_t k = 0; k < 8; ++k) Set(c, iconVariables[k], icons[k]);
    }
    Value_Clear(&result);
    result = Value_Real(0);
    return result;
}
