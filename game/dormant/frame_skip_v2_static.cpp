// QRB_FrameSkip_v2_Static_obj: draws at most DrawFPS times per second of
// accumulated step time. Its events live together in this file.
#include "game/dormant/frame_skip_common.h"

using namespace kwl;
using namespace frame_skip;

void kwl_Object_QRB_FrameSkip_v2_Static_obj_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetGlobal(V::DrawFPS, Val(60));
    c.At(2);
    Set(c, V::next_draw_t, 0);
    c.At(3);
    Set(c, V::total_t_draw, 0);
    c.At(4);
    Set(c, V::draw_enabled, 0);
}

void kwl_Object_QRB_FrameSkip_v2_Static_obj_Step_1(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::total_t_draw, GetReal(c, V::total_t_draw) + GetB(c, KWL_BVAR("delta_time")).real());
    c.At(2);
    const bool draw = Gt(GetReal(c, V::total_t_draw), GetReal(c, V::next_draw_t));
    c.At(3);
    Set(c, V::draw_enabled, draw ? 1 : 0);
    c.At(4);
    DrawEvents(c, draw);
    c.At(5);
    // The next draw is due a period after now, not after the last schedule.
    if (draw) Set(c, V::next_draw_t, GetReal(c, V::total_t_draw) + 1000000 / GetGlobalReal(V::DrawFPS));
}

void kwl_Object_QRB_FrameSkip_v2_Static_obj_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    DrawEvents(c, true);
}

void kwl_Object_QRB_FrameSkip_v2_Static_obj_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    DrawEvents(c, true);
}
