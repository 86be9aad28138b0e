// The save file's asynchronous requests, shared by the save scripts: one file
// "lssavefile.sav" in the save area's group "asyncsavegroup", with the slot
// options the consoles show.
#pragma once

#include "game/kwl/kwl.h"

namespace SaveRequest {

inline constexpr const char* FileName = "lssavefile.sav";
// The file's name in the save area: the group's folder and the file.
inline constexpr const char* PathInSaveArea = "asyncsavegroup/lssavefile.sav";

// Set for the rest of the run when a save that could not be read also could
// not be moved aside: nothing may then be written over it.
inline bool& Withheld()
{
    static bool withheld = false;
    return withheld;
}
inline constexpr double BufferGrow = 1;
inline constexpr double BufferString = 11;

// True while a save or a load runs: no new request may start then.
inline bool Busy()
{
    return kwl::IsSet(kwl::GetGlobal(V::saving)) || kwl::IsSet(kwl::GetGlobal(V::loading));
}

// Opens the group with its options; the caller adds its file and ends it.
inline void BeginGroup(kwl::Ctx& c, bool withSubtitle)
{
    using kwl::CallBuiltin;
    CallBuiltin(c, KWL_BUILTIN("buffer_async_group_begin"), {"asyncsavegroup"});
    CallBuiltin(c, KWL_BUILTIN("buffer_async_group_option"), {"showdialog", 0});
    CallBuiltin(c, KWL_BUILTIN("buffer_async_group_option"), {"savepadindex", 0});
    CallBuiltin(c, KWL_BUILTIN("buffer_async_group_option"), {"slottitle", "saveforls"});
    if (withSubtitle) CallBuiltin(c, KWL_BUILTIN("buffer_async_group_option"), {"subtitle", "Lawnsiege Save File"});
}

// The whole file into a new loadbuff (self obj_ctrlp); loadid gets the request.
inline void StartLoad(kwl::Ctx& c)
{
    using kwl::CallBuiltin;
    kwl::Set(c, V::loadbuff, CallBuiltin(c, KWL_BUILTIN("buffer_create"), {1, BufferGrow, 1}));
    BeginGroup(c, false);
    CallBuiltin(c, KWL_BUILTIN("buffer_load_async"), {kwl::Get(c, V::loadbuff), FileName, 0, -1});
    kwl::Set(c, V::loadid, CallBuiltin(c, KWL_BUILTIN("buffer_async_group_end"), {}));
}

}  // namespace SaveRequest
