// obj_ctrlp Dialog event: the Xbox One account picker's answer, for the
// first sign-in or a rejoin. Other platforms never open the picker.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/ctrlp_common.h"

using namespace kwl;
using namespace ctrlp;

namespace {

void DestroyRejoinMenus(Ctx& c)
{
    for (With w(c, Obj::obj_rejoinmenu); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

void MenuToMainPage() { SetOn(Obj::obj_mm, V::go_in, 2); }

}  // namespace

void kwl_Object_obj_ctrlp_Other_63(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Eq(GetGlobal(V::is_xbone), Val(1))) return;
    c.At(2);
    if (!Eq(MapValue(c, "id"), Get(c, V::async_event_id))) return;
    c.At(3);
    Print(c, "something happening from account picker");
    c.At(4);
    SetGlobal(V::showing_account_picker, 0);
    c.At(5);
    const Val user = MapValue(c, "user");
    c.At(6);
    const Val none = GetB(c, KWL_BVAR("pointer_null"));
    c.At(7);
    const char* failed = "rejoin failed, wrong user chosen. RETRY!";
    c.At(8);
    if (Eq(GetGlobal(V::xbone_rejoinactive), Val(1))) {
        Print(c, "rejoining maybe?");
        if (!Eq(user, none)) {
            if (Eq(MapValue(c, "user"), GetGlobal(V::active_user))) {
                SetGlobal(V::xbone_rejoinactive, 0);
                SetGlobal(V::xbone_rejoinactive_signedout, 0);
                DestroyRejoinMenus(c);
                Print(c, "successful rejoin, resume whatever!");
                if (Exists(c, Obj::obj_mm) && Eq(GetOf(Obj::obj_mm, V::go_in), Val(0))) MenuToMainPage();
            } else {
                SetGlobal(V::xbone_rejoinactive, 0);
                DestroyRejoinMenus(c);
                Print(c, failed);
            }
        } else {
            Print(c, "user = pointer_null, in rejoin, what do i do now?");
            SetGlobal(V::xbone_rejoinactive, 0);
            DestroyRejoinMenus(c);
            Print(c, failed);
            CallBuiltin(c, KWL_BUILTIN("show_message"), {failed});
        }
        return;
    }
    c.At(9);
    if (!Eq(user, none)) {
        SetGlobal(V::playing_index, MapValue(c, "pad_index"));
        SetGlobal(V::active_user, MapValue(c, "user"));
        Print(c, "proceeding from ctrlp dialog");
        CallScript(c, Scr::scr_init_xbone_gamepadsonly, {});
        CallScript(c, Scr::scr_init_xbone_proceed, {});
        if (Exists(c, Obj::obj_mm)) MenuToMainPage();
    } else {
        Print(c, "user = pointer_null, what do i do now?");
    }
}
