// obj_d3dloader: the stepwise model load test of rm_d3dloadtest. One model
// file a step, each reported through scr_d3dloadprogress, so the debug lines
// show when each load ended; R or pad 0's first face button runs it again.
// Its events live together in this file.
#include <iterator>

#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

struct ModelRow {
    VariableId var;
    const char* file;  // after working_directory
    VariableId copyTo;  // mdl or mdl_body, element copyAt; -1 for none
    int32_t copyAt;
};

// Row k is loaded in the step that finds progress at k.
const ModelRow Rows[] = {
    {V::mdl_head_tv, "PlayerParts\\heads\\tvHead.d3d", -1, 0},
    {V::mdl_head_tvbig, "PlayerParts\\heads\\tvHead_big.d3d", -1, 0},
    {V::mdl_torso_tv, "PlayerParts\\torsos\\TVbody.d3d", -1, 0},
    {V::mdl_head_deer, "PlayerParts\\heads\\deerHead.d3d", -1, 0},
    {V::mdl_torso_deer, "PlayerParts\\torsos\\deerBody.d3d", -1, 0},
    {V::mdl_head_duck, "PlayerParts\\heads\\duckHead.d3d", -1, 0},
    {V::mdl_torso_duck, "PlayerParts\\torsos\\duckBody.d3d", -1, 0},
    {V::mdl_head_bear, "PlayerParts\\heads\\bearHead.d3d", V::mdl, 3},
    {V::mdl_torso_bear, "PlayerParts\\torsos\\bearBody.d3d", V::mdl_body, 3},
    {V::mdl_head_ram, "PlayerParts\\heads\\ramHead.d3d", V::mdl, 4},
    {V::mdl_torso_ram, "PlayerParts\\torsos\\ramBody.d3d", V::mdl_body, 4},
    {V::mdl_head_bunny, "PlayerParts\\heads\\rabbitHead.d3d", V::mdl, 5},
    {V::mdl_torso_bunny, "PlayerParts\\torsos\\rabbitBody.d3d", V::mdl_body, 5},
    {V::mdl_head_lion, "PlayerParts\\heads\\lionHead.d3d", V::mdl, 6},
    {V::mdl_torso_lion, "PlayerParts\\torsos\\lionBody.d3d", V::mdl_body, 6},
    {V::mdl_head_turtle, "PlayerParts\\heads\\turtleHead.d3d", V::mdl, 7},
    {V::mdl_torso_turtle, "PlayerParts\\torsos\\turtleBody.d3d", V::mdl_body, 7},
    {V::mdl_head_shark, "PlayerParts\\heads\\sharkHead.d3d", V::mdl, 8},
    {V::mdl_torso_shark, "PlayerParts\\torsos\\sharkBody.d3d", V::mdl_body, 8},
    {V::mdl_head_dragon, "PlayerParts\\heads\\Dragon_Head_Player.d3d", V::mdl, 9},
    // The dragon's torso is a model of its own with the turtle torso's file.
    {V::mdl_torso_dragon, "PlayerParts\\torsos\\turtleBody.d3d", V::mdl_body, 9},
    {V::mdl_foot_l, "PlayerParts\\feet\\leftBoot.d3d", -1, 0},
    {V::mdl_foot_r, "PlayerParts\\feet\\rightBoot.d3d", -1, 0},
    {V::mdl_hairbow, "PlayerParts\\wearables\\hairbow.d3d", -1, 0},
    {V::mdl_partyhat, "PlayerParts\\wearables\\partyhat.d3d", -1, 0},
    {V::mdl_crown, "PlayerParts\\wearables\\crown.d3d", -1, 0},
    {V::mdl_mohawk, "PlayerParts\\wearables\\mohawk.d3d", -1, 0},
    {V::mdl_nerdglasses, "PlayerParts\\wearables\\nerdglasses.d3d", -1, 0},
    {V::mdl_sunglasses, "PlayerParts\\wearables\\sunglasses.d3d", -1, 0},
    {V::mdl_sofa, "WorldStuff\\couch.d3d", -1, 0},
    {V::mdl_boombox, "Weapons\\boombox.d3d", -1, 0},
    {V::mdl_skateboard, "WorldStuff\\skateboard.d3d", -1, 0},
    {V::mdl_dresser, "WorldStuff\\dresser.d3d", -1, 0},
    {V::mdl_machinegun, "Weapons\\marshmellowGun.d3d", -1, 0},
    {V::mdl_basketball, "WorldStuff\\basketball.d3d", -1, 0},
    {V::mdl_lantern, "WorldStuff\\lantern.d3d", -1, 0},
    {V::mdl_helicopter, "Misc\\helicopter.d3d", -1, 0},
    {V::mdl_helicopterblade, "Misc\\helicopter_blade.d3d", -1, 0},
    {V::mdl_controller, "Misc\\controller.d3d", -1, 0},
    {V::mdl_doorknob, "WorldStuff\\doorKnob.d3d", -1, 0},
};
constexpr int32_t RowCount = int32_t(std::size(Rows));


}  // namespace

void kwl_Object_obj_d3dloader_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (const ModelRow& row : Rows) Set(c, row.var, Val());
    c.At(2);
    Set(c, V::progress, 0);
    c.At(3);
    Set(c, V::numb_of_models, RowCount);
    c.At(4);
    Set(c, V::done_loading, 0);
}

void kwl_Object_obj_d3dloader_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    // The restart takes effect once the Step stage is over; this step still loads.
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {82})) ||
        IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {0, 32769})))
        CallBuiltin(c, KWL_BUILTIN("room_restart"), {});
    c.At(2);
    if (!EqNumber(Get(c, V::done_loading), 0)) return;
    c.At(3);
    const Val progress = Get(c, V::progress);
    c.At(4);
    if (EqNumber(progress, 0)) {
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"AAAY STARTING PROGRESS"});
        Set(c, V::progress, progress + Val(1));
        return;
    }
    c.At(5);
    for (int32_t k = 1; k <= RowCount; ++k) {
        if (!EqNumber(progress, k)) continue;
        const ModelRow& row = Rows[k - 1];
        Set(c, row.var, CallBuiltin(c, KWL_BUILTIN("d3d_model_create"), {}));
        const Val path = GetB(c, KWL_BVAR("working_directory")) + Val(row.file);
        CallBuiltin(c, KWL_BUILTIN("d3d_model_load"), {Get(c, row.var), path});
        if (row.copyTo >= 0) Set(c, row.copyTo, row.copyAt, Get(c, row.var));
        CallScript(c, Scr::scr_d3dloadprogress, {});
        return;
    }
}

// The deer head, once every model is in.
void kwl_Object_obj_d3dloader_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqNumber(Get(c, V::done_loading), 1)) return;
    c.At(2);
    const Val texture = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_red2});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl_head_deer), 100, 100, 0, texture});
}

void kwl_Object_obj_d3dloader_Draw_64(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_text"), {200, 200, String(Get(c, V::progress))});
}
