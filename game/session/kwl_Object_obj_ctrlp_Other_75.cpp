// obj_ctrlp System event: gamepad hot-plug. A lost pad that drives a player
// names that player in the banner and pauses the match; the same pad coming
// back clears the loss. PS4 trophies and avatar, Xbox user refresh.
#include <cstring>

#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/ctrlp_common.h"

using namespace kwl;
using namespace ctrlp;

namespace {

bool EventIs(Ctx& c, const char* type)
{
    const Val v = MapValue(c, "event_type");
    return v.isString() && std::strcmp(v.text(), type) == 0;
}

void PadLost(Ctx& c)
{
    const Val pad = MapValue(c, "pad_index");
    Print(c, "gamepad lost event in obj_ctrlp system async happening");
    Print(c, Val("gamepad ") + String(pad) + Val(" lost"));
    // A pad index gp_w has no entry for drives no player either.
    const Val entries = CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {GetGlobal(V::gp_w)});
    const bool known = pad.isReal() && pad.real() >= 0 && Lt(pad.real(), entries.real());
    if (!known || Eq(GetGlobal(V::gp_w, 0, pad.i32()), Val(-1))) {
        Print(c, "lost gamepad not assigned yet, forget this");
        return;
    }
    Print(c, Eq(pad, GetGlobal(V::playing_index)) ? "this is the main player" : "this is not the main player");
    if (Exists(c, Obj::obj_player)) {
        Set(c, V::gp_lost_on, pad);
        for (With w(c, Obj::obj_player); w; w.Next()) {
            if (!Eq(Get(c, V::controller_id), GetOf(Obj::obj_ctrlp, V::gp_lost_on))) continue;
            const Val slot = String(Get(c, V::player_id));
            Print(c, Val("p") + slot + Val("'s controller is disconnected!"));
            SetOn(Obj::obj_ctrlp, V::gp_lost_string, Val("P") + slot + Val("'s CONTROLLER IS DISCONNECTED!"));
        }
    }
    if (Exists(c, Obj::obj_ctrl)) {
        Print(c, "in main game, pause and wait for reconnect");
        if (!Exists(c, Obj::obj_ingamemenu) && !Exists(c, Obj::obj_endgamemenu))
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu});
    } else {
        Print(c, "not in main game, just show message until reconnected");
    }
}

}  // namespace

void kwl_Object_obj_ctrlp_Other_75(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (EventIs(c, "gamepad discovered")) {
        const Val pad = MapValue(c, "pad_index");
        Print(c, "gamepad discovered event in obj_ctrlp system async happening");
        Print(c, Val("gamepad ") + String(pad) + Val(" discovered"));
        if (Eq(GetGlobal(V::is_ps4), Val(1)))
            CallBuiltin(c, KWL_BUILTIN("psn_init_trophy"), {MapValue(c, "pad_index")});
        if (Eq(GetGlobal(V::is_xbone), Val(1))) CallScript(c, Scr::scr_init_xbone_gamepadsonly, {});
        if (Eq(pad, Get(c, V::gp_lost_on))) {
            Print(c, "gamepad matches the previously lost gamepad");
            Set(c, V::gp_lost_on, -1);
        }
    }
    c.At(2);
    if (EventIs(c, "gamepad lost")) PadLost(c);
    c.At(3);
    if (Eq(GetGlobal(V::is_ps4), Val(1)) && EventIs(c, "get_avatar_url")) {
        const Val url = MapValue(c, "url");
        Set(c, V::async_image1, CallBuiltin(c, KWL_BUILTIN("sprite_add"), {url, 1, false, false, 0, 0}));
    }
}
