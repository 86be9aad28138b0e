// scr_init_ps4_padaudio: one emitter per pad (emit[0..3] of the calling
// obj_ctrlp) that plays on that pad's own speaker: the listener named
// "controller<n>...speaker..." gives pad n - 1 its mask; a pad without one
// keeps mask 0. Run only on the PlayStation 4.
#include <cstring>

#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_init_ps4_padaudio(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Val masks[4] = {0, 0, 0, 0};
    const int32_t listeners = CallBuiltin(c, KWL_BUILTIN("audio_get_listener_count"), {}).i32();
    for (int32_t k = 0; k < listeners; ++k) {
        c.At(3);
        const Val info = CallBuiltin(c, KWL_BUILTIN("audio_get_listener_info"), {k});
        const Val name = CallBuiltin(c, KWL_BUILTIN("ds_map_find_value"), {info, "name"});
        const char* text = name.text();
        if (std::strncmp(text, "controller", 10) == 0 && std::strstr(text, "speaker")) {
            // The digit after "controller" counts pads from 1; others are not pads.
            const int32_t pad = int32_t(static_cast<unsigned char>(text[10])) - 49;
            if (pad >= 0 && pad < 4) masks[pad] = CallBuiltin(c, KWL_BUILTIN("ds_map_find_value"), {info, "mask"});
        }
        CallBuiltin(c, KWL_BUILTIN("ds_map_destroy"), {info});
    }
    for (int32_t pad = 0; pad < 4; ++pad) {
        c.At(8);
        Set(c, V::emit, pad, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {Get(c, V::emit, 0, pad), 1.6});
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_set_listener_mask"), {Get(c, V::emit, 0, pad), masks[pad]});
    }
    return result;
}
