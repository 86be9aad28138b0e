// A room's layers in a saved game: one flat record per layer.
#pragma once

#include <cstdint>

class CRoomData;
class IBuffer;
struct CRoomLayer;
namespace save_io {
class SaveCursor;
}

void Layer_SaveToBuffer(const CRoomLayer* layer, IBuffer* buffer);
// Reads one record back into a room (null room: read and dropped). False
// when the record ended early.
bool Layer_ReadFromBuffer(CRoomData* room, IBuffer* buffer);
// Gives each nameless layer of a loaded room the name of the resource's
// layer with the same id, and its elements the names of the resource's
// elements they stand for (the record holds no names).
void Layer_NameAsResource(CRoomData* room, CRoomData* resource);
// Passes one record in the bytes the saved-state check walks. False when it
// does not lie whole in them. The layer's id is given back when asked for.
bool Layer_WalkRecord(save_io::SaveCursor* cursor, int32_t* id = nullptr);
