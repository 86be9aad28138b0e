// Small helpers the session controller's events share.
#pragma once

#include "game/kwl/kwl.h"

namespace ctrlp {

inline constexpr int32_t Black = 0, White = 16777215;

// v is a real above k (beyond the compare tolerance).
inline bool Above(const kwl::Val& v, double k) { return v.isReal() && kwl::Gt(v.real(), k); }

inline void Print(kwl::Ctx& c, const kwl::Val& text)
{
    kwl::CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {text});
}

inline bool Exists(kwl::Ctx& c, int32_t object)
{
    return kwl::IsTrue(kwl::CallBuiltin(c, KWL_BUILTIN("instance_exists"), {object}));
}

// The value under key in the async event's map.
inline kwl::Val MapValue(kwl::Ctx& c, const char* key)
{
    const kwl::Val map = kwl::GetB(c, KWL_BVAR("async_load"));
    return kwl::CallBuiltin(c, KWL_BUILTIN("ds_map_find_value"), {map, key});
}

}  // namespace ctrlp
