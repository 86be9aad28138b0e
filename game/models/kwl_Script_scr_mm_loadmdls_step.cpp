// scr_mm_loadmdls_step: the older menu loader, one model a call. progress
// picks the step: 0 announces the start, k from 1 to 40 loads model k, and
// scr_d3dloadprogress moves progress on after each model and flags the end.
#include "game/models/model_batch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

// From the bear on, a character's head and torso also go into mdl and
// mdl_body at the character's index.
const Stmt steps[] = {
    B(1), F(V::mdl_head_tv, "PlayerParts\\heads\\tvHead.d3d"), CountMenu,
    B(2), F(V::mdl_head_tvbig, "PlayerParts\\heads\\tvHead_big.d3d"), CountMenu,
    B(3), F(V::mdl_torso_tv, "PlayerParts\\torsos\\TVbody.d3d"), CountMenu,
    B(4), F(V::mdl_head_deer, "PlayerParts\\heads\\deerHead.d3d"), CountMenu,
    B(5), F(V::mdl_torso_deer, "PlayerParts\\torsos\\deerBody.d3d"), CountMenu,
    B(6), F(V::mdl_head_duck, "PlayerParts\\heads\\duckHead.d3d"), CountMenu,
    B(7), F(V::mdl_torso_duck, "PlayerParts\\torsos\\duckBody.d3d"), CountMenu,
    B(8), F(V::mdl_head_bear, "PlayerParts\\heads\\bearHead.d3d"), E(V::mdl, 3, V::mdl_head_bear), CountMenu,
    B(9), F(V::mdl_torso_bear, "PlayerParts\\torsos\\bearBody.d3d"), E(V::mdl_body, 3, V::mdl_torso_bear), CountMenu,
    B(10), F(V::mdl_head_ram, "PlayerParts\\heads\\ramHead.d3d"), E(V::mdl, 4, V::mdl_head_ram), CountMenu,
    B(11), F(V::mdl_torso_ram, "PlayerParts\\torsos\\ramBody.d3d"), E(V::mdl_body, 4, V::mdl_torso_ram), CountMenu,
    B(12), F(V::mdl_head_bunny, "PlayerParts\\heads\\rabbitHead.d3d"), E(V::mdl, 5, V::mdl_head_bunny), CountMenu,
    B(13), F(V::mdl_torso_bunny, "PlayerParts\\torsos\\rabbitBody.d3d"), E(V::mdl_body, 5, V::mdl_torso_bunny),
           CountMenu,
    B(14), F(V::mdl_head_lion, "PlayerParts\\heads\\lionHead.d3d"), E(V::mdl, 6, V::mdl_head_lion), CountMenu,
    B(15), F(V::mdl_torso_lion, "PlayerParts\\torsos\\lionBody.d3d"), E(V::mdl_body, 6, V::mdl_torso_lion), CountMenu,
    B(16), F(V::mdl_head_turtle, "PlayerParts\\heads\\turtleHead.d3d"), E(V::mdl, 7, V::mdl_head_turtle), CountMenu,
    B(17), F(V::mdl_torso_turtle, "PlayerParts\\torsos\\turtleBody.d3d"), E(V::mdl_body, 7, V::mdl_torso_turtle),
           CountMenu,
    B(18), F(V::mdl_head_shark, "PlayerParts\\heads\\sharkHead.d3d"), E(V::mdl, 8, V::mdl_head_shark), CountMenu,
    B(19), F(V::mdl_torso_shark, "PlayerParts\\torsos\\sharkBody.d3d"), E(V::mdl_body, 8, V::mdl_torso_shark),
           CountMenu,
    B(20), F(V::mdl_head_dragon, "PlayerParts\\heads\\Dragon_Head_Player.d3d"), E(V::mdl, 9, V::mdl_head_dragon),
           CountMenu,
    // The dragon's torso is a model of its own with the turtle torso's file.
    B(21), F(V::mdl_torso_dragon, "PlayerParts\\torsos\\turtleBody.d3d"), E(V::mdl_body, 9, V::mdl_torso_dragon),
           CountMenu,
    B(22), F(V::mdl_foot_l, "PlayerParts\\feet\\leftBoot.d3d"), CountMenu,
    B(23), F(V::mdl_foot_r, "PlayerParts\\feet\\rightBoot.d3d"), CountMenu,
    B(24), F(V::mdl_hairbow, "PlayerParts\\wearables\\hairbow.d3d"), CountMenu,
    B(25), F(V::mdl_partyhat, "PlayerParts\\wearables\\partyhat.d3d"), CountMenu,
    B(26), F(V::mdl_crown, "PlayerParts\\wearables\\crown.d3d"), CountMenu,
    B(27), F(V::mdl_mohawk, "PlayerParts\\wearables\\mohawk.d3d"), CountMenu,
    B(28), F(V::mdl_nerdglasses, "PlayerParts\\wearables\\nerdglasses.d3d"), CountMenu,
    B(29), F(V::mdl_sunglasses, "PlayerParts\\wearables\\sunglasses.d3d"), CountMenu,
    B(30), F(V::mdl_sofa, "WorldStuff\\couch.d3d"), CountMenu,
    B(31), F(V::mdl_boombox, "Weapons\\boombox.d3d"), CountMenu,
    B(32), F(V::mdl_skateboard, "WorldStuff\\skateboard.d3d"), CountMenu,
    B(33), F(V::mdl_dresser, "WorldStuff\\dresser.d3d"), CountMenu,
    B(34), F(V::mdl_machinegun, "Weapons\\marshmellowGun.d3d"), CountMenu,
    B(35), F(V::mdl_basketball, "WorldStuff\\basketball.d3d"), CountMenu,
    B(36), F(V::mdl_lantern, "WorldStuff\\lantern.d3d"), CountMenu,
    B(37), F(V::mdl_helicopter, "Misc\\helicopter.d3d"), CountMenu,
    B(38), F(V::mdl_helicopterblade, "Misc\\helicopter_blade.d3d"), CountMenu,
    B(39), F(V::mdl_controller, "Misc\\controller.d3d"), CountMenu,
    B(40), F(V::mdl_doorknob, "WorldStuff\\doorKnob.d3d"), CountMenu,
};

}  // namespace

RValue& kwl_Script_scr_mm_loadmdls_step(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_mm_loadmdls_step");
    ReturnZero(result);
    c.At(1);
    if (!EqNumber(Get(c, V::done_loading), 0)) return result;
    c.At(2);
    if (EqNumber(Get(c, V::progress), 0)) {
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"AAAY STARTING PROGRESS"});
        // In place: a bool stays a bool, an int32 or int64 keeps its width.
        AddConstant(c, V::progress, 1);
        return result;
    }
    c.At(3);
    // Each test reads progress afresh; a value between steps or past 40 runs nothing.
    Table_RunBatch(c, TableOf(steps), [&](int32_t k) { return EqNumber(Get(c, V::progress), k); });
    return result;
}
