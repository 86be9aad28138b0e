// The check a saved game state passes before it replaces the running game.
// Loading deletes the running instances and rooms before it reads the new
// ones, so a snapshot cut short or from elsewhere must be refused whole,
// never half applied: this walks the same layout the load reads, on the raw
// bytes, and answers why it cannot be taken.
#include <cstring>
#include <vector>

#include "engine/world/game_save.h"

namespace {

class Walker {
public:
    Walker(const uint8_t* b, size_t n) : bytes(b), length(n) {}

    bool Skip(size_t n)
    {
        if (length - position < n) return Fail();
        position += n;
        return true;
    }
    bool S32(int32_t* out = nullptr)
    {
        if (length - position < 4) return Fail();
        int32_t v;
        std::memcpy(&v, bytes + position, 4);
        position += 4;
        if (out) *out = v;
        return true;
    }
    // A count whose records of at least `each` bytes all fit in what is left.
    bool Count(int32_t* out, size_t each)
    {
        if (!S32(out)) return false;
        if (*out < 0 || size_t(*out) > (length - position) / (each ? each : 1)) return Fail();
        return true;
    }
    bool Text()
    {
        const void* end = std::memchr(bytes + position, 0, length - position);
        if (!end) return Fail();
        position = size_t(static_cast<const uint8_t*>(end) - bytes) + 1;
        return true;
    }
    // One saved value. Arrays of any depth: the rows still to walk are kept
    // on a stack of our own, as the value reader keeps them.
    bool Value()
    {
        struct Open {
            int32_t rowsLeft;
            int32_t itemsLeft;  // in the row being walked
        };
        std::vector<Open> open;
        for (;;) {
            int32_t kind = 0;
            if (!S32(&kind)) return Fail();
            switch (uint32_t(kind) & 0x00FFFFFFu) {
            case 0:    // real
            case 13:   // bool
            case 3:    // pointer
            case 10:   // int64
                if (!Skip(8)) return false;
                break;
            case 1:    // string
                if (!Text()) return false;
                break;
            case 7:    // int32
                if (!Skip(4)) return false;
                break;
            case 2: {  // array: rows of values
                int32_t rows = 0;
                if (!Count(&rows, 4)) return false;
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
                if (!Count(&o.itemsLeft, 4)) return false;
            }
        }
    }
    bool failed = false;

private:
    bool Fail()
    {
        failed = true;
        return false;
    }
    const uint8_t* bytes;
    size_t length;
    size_t position = 0;
};

constexpr size_t BACKGROUND_BYTES = 13 * 4;
constexpr size_t VIEW_BYTES = 17 * 4;
constexpr size_t TILE_BYTES = 14 * 4;
constexpr size_t CAMERA_BYTES = 4 + 6 * 16 * 4 + 9 * 4 + 4 * 4 + 2 * 4;
constexpr size_t INSTANCE_FIXED_BYTES = 64 * 4;
constexpr size_t BUTTON_BYTES = 2 + 2 + 10 * 4;

bool Layer(Walker& w)
{
    int32_t n = 0;
    if (!w.Skip(11 * 4) || !w.Count(&n, 12 * 4) || !w.Skip(size_t(n) * 12 * 4)) return false;
    if (!w.Count(&n, 7 * 4)) return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t width = 0, height = 0;
        if (!w.Skip(12) || !w.S32(&width) || !w.S32(&height) || !w.Skip(4)) return false;
        const uint64_t cells = width < 0 || height < 0 ? UINT64_MAX : uint64_t(width) * uint64_t(height);
        if (cells > UINT64_MAX / 8 || !w.Skip(size_t(cells * 4)) || !w.Skip(4)) return w.Skip(SIZE_MAX);
    }
    if (!w.Count(&n, 11 * 4) || !w.Skip(size_t(n) * 11 * 4)) return false;
    return w.Count(&n, 13 * 4) && w.Skip(size_t(n) * 13 * 4);
}

bool Instance(Walker& w, const SaveStateShape& shape)
{
    if (!w.Skip(INSTANCE_FIXED_BYTES)) return false;
    if (shape.namedMembers) {
        int32_t n = 0;
        if (!w.Count(&n, 5)) return false;
        for (int32_t i = 0; i < n; ++i)
            if (!w.Text() || !w.Value()) return false;
    }
    if (shape.instanceSlots != 0) {
        int32_t n = 0;
        if (!w.Count(&n, 4)) return false;
        for (int32_t i = 0; i < n; ++i)
            if (!w.Value()) return false;
    }
    return true;
}

bool Room(Walker& w, const SaveStateShape& shape)
{
    int32_t n = 0;
    if (!w.Text() || !w.Skip(6 * 4) || !w.Text()) return false;
    if (!w.Skip(8 * BACKGROUND_BYTES + 4 + 8 * VIEW_BYTES)) return false;
    if (!w.Count(&n, TILE_BYTES) || !w.Skip(size_t(n) * TILE_BYTES)) return false;
    if (!w.Count(&n, 15 * 4)) return false;
    for (int32_t i = 0; i < n; ++i)
        if (!Layer(w)) return false;
    for (int list = 0; list < 2; ++list) {
        if (!w.Count(&n, INSTANCE_FIXED_BYTES)) return false;
        for (int32_t i = 0; i < n; ++i)
            if (!Instance(w, shape)) return false;
    }
    return true;
}

}  // namespace

const char* const SAVE_STATE_GLOBALS_DIFFER = "global variables differ";

const char* SaveState_Check(const uint8_t* bytes, size_t length, const SaveStateShape& shape)
{
    static const char* const kTruncated = "the saved state is truncated or damaged";
    Walker w(bytes, length);
    int32_t version = 0, room = 0, n = 0;
    if (!w.S32(&version)) return kTruncated;
    if (version != SAVE_STATE_VERSION) return "not a saved state of this format";

    // Header.
    if (!w.Skip(4) || !w.S32(&room) || !w.Skip(5 * 4) || !w.Text() || !w.Skip(2 * 4) || !w.Text() ||
        !w.Skip(8 + 4) || !w.Text() || !w.Skip(3 * 4))
        return kTruncated;

    // Globals: the load reads the game's own slot count of values.
    if (!w.S32(&n)) return kTruncated;
    if (n != shape.globalSlots) return SAVE_STATE_GLOBALS_DIFFER;
    for (int32_t i = 0; i < n; ++i)
        if (!w.Value()) return kTruncated;
    if (!w.Count(&n, 4) || !w.Skip(size_t(n) * 4)) return kTruncated;

    // Cameras.
    if (!w.Count(&n, 4)) return kTruncated;
    for (int32_t i = 0; i < n; ++i) {
        int32_t present = 0;
        if (!w.S32(&present) || (present && !w.Skip(CAMERA_BYTES))) return kTruncated;
    }

    // Rooms: the current room must be one of them.
    int32_t slots = 0;
    if (!w.Count(&slots, 4) || !w.Skip(8)) return kTruncated;
    bool currentPresent = false;
    for (int32_t i = 0; i < slots; ++i) {
        int32_t present = 0;
        if (!w.S32(&present)) return kTruncated;
        if (!present) continue;
        if (i == room) currentPresent = true;
        if (!Room(w, shape)) return kTruncated;
    }
    if (!currentPresent) return "the saved state has no current room";

    // Virtual buttons.
    int32_t tag = 0;
    if (!w.S32(&tag) || tag != SAVE_STATE_VERSION || !w.Count(&n, BUTTON_BYTES) || !w.Skip(size_t(n) * BUTTON_BYTES))
        return kTruncated;
    return nullptr;
}
