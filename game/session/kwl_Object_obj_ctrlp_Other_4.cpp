// obj_ctrlp Room Start: asks for a reload of the save file, reports the room
// as rich presence on Xbox One, and back in the main menu releases every pad
// but the main player's.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

const char* const presence[] = {"InMainMenu", "InZuzozoror", "InCampWoody", "InCoolSchool", "InTheVoid"};

}  // namespace

void kwl_Object_obj_ctrlp_Other_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    BuiltinVar& room = KWL_BVAR("room");
    c.At(2);
    const bool xboxReady = Eq(GetGlobal(V::is_xbone), Val(1)) && Eq(GetGlobal(V::xbone_inited), Val(1));
    c.At(3);
    if (Eq(GetGlobal(V::is_xbone), Val(0))) CallScript(c, Scr::scr_loadgame_ini, {});
    c.At(4);
    if (xboxReady) CallScript(c, Scr::scr_loadgame_ini, {});
    c.At(5);
    if (Eq(GetGlobal(V::is_xbone), Val(1)) && Eq(GetGlobal(V::xbone_inited), Val(1))) {
        const char* text = presence[0];
        for (int32_t r = 0; r <= 4; ++r) {
            if (Eq(GetB(c, room), Val(r))) {
                text = presence[r];
                break;
            }
        }
        CallBuiltin(c, KWL_BUILTIN("xboxone_set_rich_presence"), {GetGlobal(V::xb_user, 0, 0), 1, text});
    }
    c.At(6);
    if (Eq(GetB(c, room), Val(0))) {
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"resetting global.gp_w[i]"});
        for (Set(c, V::i, 0); Lt(Get(c, V::i).real(), 4); Set(c, V::i, Get(c, V::i) + Val(1))) {
            if (!Eq(Get(c, V::i), GetGlobal(V::playing_index))) SetGlobal(V::gp_w, 0, Get(c, V::i).i32(), -1);
        }
    }
}
