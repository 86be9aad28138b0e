// The check a saved game state passes before it replaces the running game.
// Loading deletes the running instances and rooms before it reads the new
// ones, so a snapshot cut short or from elsewhere must be refused whole,
// never half applied: this walks the same layout the load reads, on the raw
// bytes, and answers why it cannot be taken. The header, the room entries and
// their layers are walked through the descriptions their writers and readers
// use (game_save.cpp, room_save.cpp, layer_saving.cpp); the records of other
// owners are walked here in their stated widths.
#include <vector>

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

// One saved value. Arrays of any depth: the rows still to walk are kept on a
// stack of our own, as the value reader keeps them.
bool SaveCursor::Value()
{
    struct Open {
        int32_t rowsLeft;
        int32_t itemsLeft;  // in the row being walked
    };
    std::vector<Open> open;
    for (;;) {
        const int32_t kind = S32();
        if (failed) return false;
        switch (uint32_t(kind) & 0x00FFFFFFu) {
        case 0:    // real
        case 13:   // bool
            if (!Item(BUFFER_F64)) return false;
            break;
        case 3:    // pointer
        case 10:   // int64
            if (!Item(BUFFER_U64)) return false;
            break;
        case 1:    // string
            if (!Text()) return false;
            break;
        case 7:    // int32
            if (!Item(BUFFER_S32)) return false;
            break;
        case 2: {  // array: rows of values
            const int32_t rows = Count();
            if (failed) return false;
            open.push_back({rows, 0});
            break;
        }
        default:
            break;
        }
        // On to the next element: rows without one left are passed, and
        // arrays without a row left are closed.
        for (;;) {
            if (open.empty()) return true;
            Open& o = open.back();
            if (o.itemsLeft > 0) {
                o.itemsLeft--;
                break;
            }
            if (o.rowsLeft == 0) {
                open.pop_back();
                continue;
            }
            o.rowsLeft--;
            o.itemsLeft = Count();
            if (failed) return false;
        }
    }
}

const char* const SAVE_STATE_GLOBALS_DIFFER = "global variables differ";

const char* SaveState_Check(const uint8_t* bytes, size_t length, const SaveStateShape& shape, int32_t alignment,
                            size_t origin)
{
    static const char* const kTruncated = "the saved state is truncated or damaged";
    SaveCursor c(bytes, length, size_t(alignment > 1 ? alignment : 1), origin);
    const int32_t version = c.S32();
    if (c.Failed()) return kTruncated;
    if (version != SAVE_STATE_VERSION) return "not a saved state of this format";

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
