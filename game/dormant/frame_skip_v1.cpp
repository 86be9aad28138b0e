// QRB_FrameSkip_v1_obj: averages fps over the last room_speed End Steps and
// skips one draw in every round(skip_every) while the average lags; the
// period shrinks while it lags and grows back once it keeps up. Its events
// live together in this file.
#include "game/dormant/frame_skip_common.h"

using namespace kwl;
using namespace frame_skip;

void kwl_Object_QRB_FrameSkip_v1_obj_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::room_start, 0);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
}

// A room start begins a two-second warm-up from now.
void kwl_Object_QRB_FrameSkip_v1_obj_Other_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::room_start, 1);
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
}

void kwl_Object_QRB_FrameSkip_v1_obj_Other_10(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::start_t, IsTrue(Get(c, V::room_start)) ? Timer(c) : 0.0);
    c.At(2);
    Set(c, V::numvals, RoomSpeed(c));
    c.At(3);
    FillSamples(c, GetReal(c, V::numvals), RoomSpeed(c));
    c.At(4);
    Set(c, V::checkat, 0);
    c.At(5);
    Set(c, V::skip_every, RoomSpeed(c) + 1);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Step_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lt(Timer(c) - GetReal(c, V::start_t), 2000000)) return;
    c.At(2);
    Set(c, V::vals, int32_t(GetReal(c, V::valat)), GetB(c, KWL_BVAR("fps")));
    c.At(3);
    Set(c, V::valat, Mod(GetReal(c, V::valat) + 1, GetReal(c, V::numvals)));
    c.At(4);
    const double mean = MeanOfSamples(c, GetReal(c, V::numvals));
    c.At(5);
    const double speed = RoomSpeed(c);
    c.At(6);
    double every = GetReal(c, V::skip_every);
    c.At(7);
    if (Lt(mean, speed - 2 * (speed / 30)))
        every -= 0.1;
    else if (Eq(mean, speed))
        every += 0.025;
    c.At(8);
    Set(c, V::skip_every, every);
    c.At(9);
    Set(c, V::skip_every, CallBuiltin(c, KWL_BUILTIN("median"), {2, GetReal(c, V::skip_every), speed + 1}));
    c.At(10);
    const double period = CallBuiltin(c, KWL_BUILTIN("round"), {GetReal(c, V::skip_every)}).real();
    c.At(11);
    const double skipped = period - 1;
    c.At(12);
    const bool skip = Eq(Mod(GetReal(c, V::checkat), period), skipped) && !Gt(GetReal(c, V::skip_every), speed);
    c.At(13);
    DrawEvents(c, !skip);
    c.At(14);
    Set(c, V::checkat, GetReal(c, V::checkat) + 1);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    DrawEvents(c, true);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    DrawEvents(c, true);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Draw_64(CInstance*, CInstance*) {}
