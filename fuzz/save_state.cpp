// The saved-state check on arbitrary bytes: it must answer for any input
// without reading outside it, and whatever it accepts the loader can walk.
// The bytes are checked as a fixed buffer, and as a wrap buffer read from
// their middle on past their end (of alignment 1, and of 4 with a wrap phase).
// The seeds are whole snapshots the check accepts, one for each shape below
// (no variables; instance slots of every value kind, a layer and tiles; named
// members), so that mutation starts deep inside the layout.
#include <cstddef>
#include <cstdint>

#include "engine/runtime/variable_table.h"
#include "engine/world/game_save.h"
#include "engine/world/save_io.h"

namespace {

// The games of the shapes below have rooms 0 to 3 (the seeds play rooms 1 and 2).
bool FourRooms(int room) { return room >= 0 && room < 4; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The shapes of a game without variables, with instance variables, and
    // with script objects' named members; their archives count instances
    // from one below the first instance id, as the seeds' games do.
    constexpr int32_t counter = TARGET_FIRST_INSTANCE_ID - 1;
    static const SaveStateShape shapes[] = {{0, 0, false, FourRooms, counter},
                                            {2, 4, false, FourRooms, counter},
                                            {1, 3, true, FourRooms, counter}};
    for (const SaveStateShape& shape : shapes) {
        SaveState_Check(data, size, shape);
        for (const int64_t alignment : {1, 4}) {
            save_io::SaveCursor ring(save_io::BufferView{data, int64_t(size), int64_t(size), alignment, true, true,
                                                         int64_t(size / 2), int64_t(size % alignment)});
            SaveState_Check(&ring, shape);
        }
    }
    return 0;
}
