// QRB_FrameSkip_v2_obj: while the root mean square of the last room_speed x 5
// step intervals is slower than the room speed, every second draw is skipped.
// Its events live together in this file.
#include "game/dormant/frame_skip_common.h"

using namespace kwl;
using namespace frame_skip;

void kwl_Object_QRB_FrameSkip_v2_obj_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::draw_enabled, 1);
    c.At(2);
    Set(c, V::skip_frame, 0);
    c.At(3);
    Set(c, V::frame_at, 0);
    c.At(4);
    Set(c, V::start_t, Timer(c));
    c.At(5);
    Set(c, V::numvals, RoomSpeed(c) * 5);
    c.At(6);
    Set(c, V::first_time, 1);
}

void kwl_Object_QRB_FrameSkip_v2_obj_Step_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (IsTrue(Get(c, V::first_time))) {
        Set(c, V::skip_frame, 0);
        Set(c, V::frame_at, 0);
        FillSamples(c, GetReal(c, V::numvals), 0);
        Set(c, V::draw_enabled, 1);
        DrawEvents(c, true);
        Set(c, V::first_time, 0);
        Set(c, V::start_t, Timer(c));
    }
    c.At(2);
    if (Eq(GetReal(c, V::skip_frame), 0)) {
        const double speed = RoomSpeed(c);
        Set(c, V::deviation, 0.0166666666666667 * speed);
        Set(c, V::end_t, Timer(c));
        const double delta = GetReal(c, V::end_t) - GetReal(c, V::start_t);
        Set(c, V::delta_t, delta);
        const auto at = int32_t(GetReal(c, V::valat));
        const double deviation = GetReal(c, V::deviation);
        Set(c, V::vals, at, Val(delta * ((delta * (speed - deviation)) / 1000000)));
        Set(c, V::valat, Mod(GetReal(c, V::valat) + 1, GetReal(c, V::numvals)));
        const double mean = MeanOfSamples(c, GetReal(c, V::numvals));
        Set(c, V::draw_enabled, Lt(mean * (speed - deviation), 1000000) ? 1 : 0);
    }
    c.At(3);
    Set(c, V::skip_frame, 0);
    c.At(4);
    DrawEvents(c, true);
    c.At(5);
    if (Eq(GetReal(c, V::draw_enabled), 0) && Eq(Mod(GetReal(c, V::frame_at), 2), 1)) {
        Set(c, V::skip_frame, 1);
        DrawEvents(c, false);
    }
    c.At(6);
    Set(c, V::frame_at, GetReal(c, V::frame_at) + 1);
    c.At(7);
    if (Eq(GetReal(c, V::skip_frame), 0)) Set(c, V::start_t, Timer(c));
}

// A new room measures afresh from its first End Step.
void kwl_Object_QRB_FrameSkip_v2_obj_Other_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::first_time, 1);
}

void kwl_Object_QRB_FrameSkip_v2_obj_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::first_time, 1);
}

void kwl_Object_QRB_FrameSkip_v2_obj_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::skip_frame, 0);
    c.At(2);
    Set(c, V::draw_enabled, 1);
    c.At(3);
    DrawEvents(c, true);
}

void kwl_Object_QRB_FrameSkip_v2_obj_Draw_64(CInstance*, CInstance*) {}
