// obj_ctrlp alarm 2: every 30 steps keeps sw, sh, scaley and aspectratio in
// step with the screen, and holds a window at 16:9 (height = width * 0.5625).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/sizing.h"

using namespace kwl;

namespace {

void SetScale()
{
    SetGlobal(V::scaley, GetGlobal(V::sh) / Val(1080));
    SetGlobal(V::aspectratio, GetGlobal(V::sw) / GetGlobal(V::sh));
}

// Mend: the room's picture (view 0 and the application surface) is made at
// sw x sh only by a room's Create, so until the next room it kept the size
// read before: the first menu's picture, made at the screen's size, was
// squeezed into the smaller window the screen keeps the game in, and that
// squeeze, point sampled as the menu's pages leave the texture filter, drops
// a pixel column and row in every 24 (at 1309 x 736 on a 1366 x 768 screen
// the whole stem of the d of "difficulty"). A new drawing size makes the
// picture at once, as the Creates make it, in the menu and in a match alike.
// Larger sizes too: a picture left smaller than the window was stretched over
// it, point sampled as well (a match begun at 1280 x 720 and put in full
// screen on a 1920 x 1080 display drew its world at 1.5 times, the strokes of
// the bots' signs alternating 1 and 2 pixels, under a HUD drawn sharp at the
// window's size), and the device's reset at a room's start (display_reset)
// gives the window the application surface's size as last made, so a window
// grown during a match came back at the match's first size after TRY AGAIN.
// The picture so follows every size the sizing reads, in every room.
void FitPicture(Ctx& c)
{
    const ArrayIndex view0 = ArrayIndex_Make(0, 0);
    SetB(c, KWL_BVAR("view_wview"), GetGlobal(V::sw), view0);
    SetB(c, KWL_BVAR("view_hview"), GetGlobal(V::sh), view0);
    CallBuiltin(c, KWL_BUILTIN("surface_resize"),
                {GetB(c, KWL_BVAR("application_surface")), GetGlobal(V::sw), GetGlobal(V::sh)});
}

// Whether the sizing's alarm, at its last run, asked the window a size: the
// size is the window's to take until the device's reset after it (Mend: see
// Sizing_FitAtRoomStart). Cleared as the session arms the alarm.
bool AlarmAsked = false;

// The sizing's look at the screen: a new size is taken, held at 16:9 in a
// window, and the picture made at it. True when it asked the window a size.
bool Fit(Ctx& c)
{
    c.At(1);
    Builtin& print = KWL_BUILTIN("show_debug_message");
    c.At(2);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("window_get_fullscreen"), {}))) {
        Builtin& width = KWL_BUILTIN("display_get_width");
        Builtin& height = KWL_BUILTIN("display_get_height");
        const Val w = CallBuiltin(c, width, {});
        const bool widthDiffers = !Eq(w, GetGlobal(V::sw));
        if (widthDiffers || !Eq(CallBuiltin(c, height, {}), GetGlobal(V::sh))) {
            const Val w1 = CallBuiltin(c, width, {});
            const Val h1 = CallBuiltin(c, height, {});
            CallBuiltin(c, print, {Val("resizing fullscreen ") + String(w1) + Val("x") + String(h1)});
            SetGlobal(V::sw, CallBuiltin(c, width, {}));
            SetGlobal(V::sh, CallBuiltin(c, height, {}));
            SetScale();
            FitPicture(c);
        }
    } else {
        Builtin& width = KWL_BUILTIN("window_get_width");
        Builtin& height = KWL_BUILTIN("window_get_height");
        const Val w = CallBuiltin(c, width, {});
        const bool widthDiffers = !Eq(w, GetGlobal(V::sw));
        if (widthDiffers || !Eq(CallBuiltin(c, height, {}), GetGlobal(V::sh))) {
            const Val w1 = CallBuiltin(c, width, {});
            const Val h1 = CallBuiltin(c, height, {});
            CallBuiltin(c, print, {Val("resizing windowed ") + String(w1) + Val("x") + String(h1)});
            const Val newWidth = CallBuiltin(c, width, {});
            CallBuiltin(c, KWL_BUILTIN("window_set_size"), {newWidth, newWidth * Val(0.5625)});
            SetGlobal(V::sw, CallBuiltin(c, width, {}));
            SetGlobal(V::sh, CallBuiltin(c, height, {}));
            SetScale();
            FitPicture(c);
            return true;
        }
    }
    return false;
}

}  // namespace

void Sizing_Start() { AlarmAsked = false; }

// Mend: a match's start (obj_ctrl's Create) makes the picture at sw x sh and
// resets the device (display_reset), which gives the window the size the
// application surface was last made at unless a size is asked of it; both
// are the sizing's, read up to 30 steps before. A window the player sized
// since then, whose size a reset took before the sizing had heard of it (the
// surface, made again after that reset, keeps the size the sizing last read),
// was given that size back: maximised and restored to 1321 x 743 under
// openbox on a 1366 x 768 screen, TRY AGAIN gave it 1356 x 743; grown by its
// corner from 1000 x 562 to 1364 x 743, TRY AGAIN gave it 1000 x 562 back.
// The room's start has the sizing look first, as its alarm looks: the
// window's size is read, asked of it at 16:9 (the size the reset then gives
// the window) and the picture made at it. A window whose size the sizing has
// heard is asked the size it has: the surface made again after a room's
// start that made the picture anew is made at its size from before and only
// then given the new one, and the next room's start gave the window that
// (the same restore, then TRY AGAIN twice: 1356 x 743). Where the sizing
// runs at all: its alarm is armed only on some systems.
// A size the alarm asked in this step or the one before (re-armed, it reads
// 30) is still the window's to take, or its refusal is pending: it is left
// so. Asked the size the window had, a 16:9 the alarm asked in the room's
// own step (the menu and the end screen ask for the room after the alarms)
// was lost: a window grown to 1364 x 743 under openbox kept that shape for
// the whole match.
void Sizing_FitAtRoomStart(Ctx& c)
{
    const double alarm = GetB(c, KWL_BVAR("alarm"), ArrayIndex_Make(0, 2)).real();
    if (!Gt(alarm, 0) || Fit(c)) return;
    if (AlarmAsked && Eq(alarm, 30)) return;
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("window_get_fullscreen"), {}))) return;
    const Val width = CallBuiltin(c, KWL_BUILTIN("window_get_width"), {});
    const Val height = CallBuiltin(c, KWL_BUILTIN("window_get_height"), {});
    CallBuiltin(c, KWL_BUILTIN("window_set_size"), {width, height});
}

void kwl_Object_obj_ctrlp_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    AlarmAsked = Fit(c);
    c.At(3);
    SetAlarm(c, 2, 30);
}
