// The check a saved game state passes before it replaces the running game.
// Loading deletes the running instances and rooms before it reads the new
// ones, so a snapshot cut short or from elsewhere must be refused whole,
// never half applied: this walks the same layout the load reads, on the
// buffer's bytes as the load's reads take them, and answers why it cannot be
// taken. Every record is walked through the description its writer and its
// reader use, beside them: the header and the room copies (game_save.cpp),
// the globals (variable_access.cpp), the cameras (camera.cpp), the room
// entries and instances (room_save.cpp) with their layers (layer_saving.cpp) and named
// members (variable_list.cpp), the virtual buttons (virtual_buttons.cpp), and
// the values (value_save.h).
#include "engine/world/game_save.h"
#include "engine/graphics/camera.h"
#include "engine/input/virtual_buttons.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_access.h"

using save_io::SaveCursor;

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
    const int32_t globals = Variable_WalkSavedGlobals(&c, shape.globalSlots);
    if (c.Failed()) return kTruncated;
    if (globals != shape.globalSlots) return SAVE_STATE_GLOBALS_DIFFER;

    if (!CameraRegistry_WalkSaved(&c)) return kTruncated;

    // Rooms: the current room must be one of them, and one of this game's.
    // The load itself takes any index: a state of another game, or of a
    // version with other rooms, loaded as a success and played on in a room
    // the game does not have, until the first room command ended the game
    // ("Unexisting room number"). It is refused here instead.
    const bool currentPresent = SaveState_WalkRooms(&c, shape, room);
    if (c.Failed()) return kTruncated;
    if (!currentPresent) return "the saved state has no current room";
    if (!shape.roomExists(room)) return "the saved state's room is not one of this game's";

    if (!IO_WalkSavedVirtualButtons(&c)) return kTruncated;
    return nullptr;
}
