// The frame the five texture fetchers share: a "loading" line, the textures
// of their backgrounds into obj_ctrlp's variables (self), a "LOADED" line.
#pragma once

#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

namespace kwl {

struct TextureFetch {
    VariableId variable;
    int32_t background;  // index in the archive's background list
};

inline void FetchTexturesMessage(Ctx& c, const char* text)
{
    const Val line = Val(text) + String(GetB(c, KWL_BVAR("current_time")));
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {line});
}

template <size_t N>
void FetchTextures(Ctx& c, const TextureFetch (&rows)[N])
{
    for (const TextureFetch& row : rows)
        Set(c, row.variable, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {row.background}));
}

}  // namespace kwl
