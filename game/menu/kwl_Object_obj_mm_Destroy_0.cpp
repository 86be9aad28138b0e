// obj_mm Destroy: frees the menu's models and says so. Nothing destroys the
// menu in play (ending a room runs no Destroy), so this never runs; the menu
// never sets these variables itself, the models live on obj_ctrlp.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_mm_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    auto destroy = [&](const Val& model) { CallBuiltin(c, KWL_BUILTIN("d3d_model_destroy"), {model}); };
    c.At(2);
    for (VariableId v : {V::mdl_sofa, V::mdl_boombox, V::mdl_skateboard, V::mdl_dresser, V::mdl_machinegun,
                         V::mdl_foot_l, V::mdl_foot_r})
        destroy(Get(c, v));
    c.At(3);
    for (int32_t i = 0; i <= 8; ++i) {
        destroy(Get(c, V::mdl, 0, i));
        destroy(Get(c, V::mdl_body, 0, i));
    }
    c.At(4);
    for (VariableId v : {V::mdl_hairbow, V::mdl_partyhat, V::mdl_crown, V::mdl_mohawk, V::mdl_nerdglasses,
                         V::mdl_sunglasses, V::mdl_basketball, V::mdl_lantern, V::mdl_helicopter,
                         V::mdl_helicopterblade, V::mdl_controller, V::mdl_doorknob})
        destroy(Get(c, v));
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"mm models destroyed"});
}
