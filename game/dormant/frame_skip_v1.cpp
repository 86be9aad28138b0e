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
    Set(c, V::room_start, 0);
    CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
}

// A room start begins a two-second warm-up from now.
void kwl_Object_QRB_FrameSkip_v1_obj_Other_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::room_start, 1);
    CallBuiltin(c, KWL_BUILTIN("event_user"), {0});
}

void kwl_Object_QRB_FrameSkip_v1_obj_Other_10(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::start_t, IsTrue(Get(c, V::room_start)) ? Timer(c) : 0.0);
    Set(c, V::numvals, RoomSpeed(c));
    FillSamples(c, GetReal(c, V::numvals), RoomSpeed(c));
    Set(c, V::checkat, 0);
    Set(c, V::skip_every, RoomSpeed(c) + 1);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Step_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (Lt(Timer(c) - GetReal(c, V::start_t), 2000000)) return;
    Set(c, V::vals, int32_t(GetReal(c, V::valat)), GetB(c, KWL_BVAR("fps")));
    Set(c, V::valat, Mod(GetReal(c, V::valat) + 1, GetReal(c, V::numvals)));
    const double mean = MeanOfSamples(c, GetReal(c, V::numvals));
    const double speed = RoomSpeed(c);
    double every = GetReal(c, V::skip_every);
    if (Lt(mean, speed - 2 * (speed / 30)))
        every -= 0.1;
    else if (Eq(mean, speed))
        every += 0.025;
    Set(c, V::skip_every, every);
    Set(c, V::skip_every, CallBuiltin(c, KWL_BUILTIN("median"), {2, GetReal(c, V::skip_every), speed + 1}));
    const double period = CallBuiltin(c, KWL_BUILTIN("round"), {GetReal(c, V::skip_every)}).real();
    const double skipped = period - 1;
    const bool skip = Eq(Mod(GetReal(c, V::checkat), period), skipped) && !Gt(GetReal(c, V::skip_every), speed);
    DrawEvents(c, !skip);
    Set(c, V::checkat, GetReal(c, V::checkat) + 1);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    DrawEvents(c, true);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    DrawEvents(c, true);
}

void kwl_Object_QRB_FrameSkip_v1_obj_Draw_64(CInstance*, CInstance*) {}
