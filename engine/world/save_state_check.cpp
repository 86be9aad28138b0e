// The check a saved game state passes before it replaces the running game.
// Loading deletes the running instances and rooms before it reads the new
// ones, so a snapshot cut short or from elsewhere must be refused whole,
// never half applied: this walks the same layout the load reads, on the
// buffer's bytes as the load's reads take them, and answers why it cannot be
// taken. The header, the room entries and their layers are walked through the
// descriptions their writers and readers use (game_save.cpp, room_save.cpp,
// layer_saving.cpp), the values through the value format's (value_save.h);
// the records of other owners are walked here in their stated widths.
#include "engine/world/game_save.h"
#include "engine/world/save_io.h"

using save_io::SaveCursor;

namespace {

// A camera record: id, six matrices of 16 reals, nine view values, four
// target and script ids, two flags.
bool Camera(SaveCursor& c)
{
    return c.Items(BUFFER_S32, 1) && c.Items(BUFFER_F32, 6 * 16 + 9) && c.Items(BUFFER_S32, 4 + 2);
}
// A virtual button: two 16-bit values and ten 32-bit ones.
bool Button(SaveCursor& c) { return c.Items(BUFFER_S16, 2) && c.Items(BUFFER_S32, 10); }

}  // namespace

const char* const SAVE_STATE_OTHER_VERSION = "not a saved state of this format";
const char* const SAVE_STATE_GLOBALS_DIFFER = "global variables differ";

const char* SaveState_Check(const uint8_t* bytes, size_t length, const SaveStateShape& shape)
{
    SaveCursor c(bytes, length);
    return SaveState_Check(&c, shape);
}

const char* SaveState_Check(SaveCursor* cursor, const SaveStateShape& shape)
{
    static const char* const kTruncated = "the saved state is truncated or damaged";
    SaveCursor& c = *cursor;
    // A version that cannot be read is read as no version (0, or -3 past the
    // end), which is not this format's either.
    const int32_t version = c.S32();
    if (c.Failed() || version != SAVE_STATE_VERSION) return SAVE_STATE_OTHER_VERSION;

    const int32_t room = SaveState_WalkHeader(&c);
    if (c.Failed()) return kTruncated;

    // Globals: the load reads the game's own slot count of values.
    const int32_t globals = c.S32();
    if (c.Failed()) return kTruncated;
    if (globals != shape.globalSlots) return SAVE_STATE_GLOBALS_DIFFER;
    for (int32_t i = 0; i < globals; ++i)
        if (!c.Value()) return kTruncated;
    const int32_t flags = c.Count();
    if (c.Failed() || !c.Items(BUFFER_S32, size_t(flags))) return kTruncated;

    // Cameras.
    const int32_t cameras = c.Count();
    for (int32_t i = 0; i < cameras && !c.Failed(); ++i)
        if (c.S32() != 0) Camera(c);
    if (c.Failed()) return kTruncated;

    // Rooms: the current room must be one of them.
    const int32_t slots = c.Count();
    c.Item(BUFFER_S32);  // next instance id
    c.Item(BUFFER_S32);  // next tile id
    bool currentPresent = false;
    for (int32_t i = 0; i < slots && !c.Failed(); ++i) {
        if (c.S32() == 0) continue;
        if (i == room) currentPresent = true;
        SaveState_WalkRoom(&c, shape);
    }
    if (c.Failed()) return kTruncated;
    if (!currentPresent) return "the saved state has no current room";

    // Virtual buttons.
    const int32_t tag = c.S32();
    if (c.Failed() || tag != SAVE_STATE_VERSION) return kTruncated;
    const int32_t buttons = c.Count();
    for (int32_t i = 0; i < buttons && !c.Failed(); ++i) Button(c);
    if (c.Failed()) return kTruncated;
    return nullptr;
}
