// A room's layers in a saved game: one flat record per layer.
#pragma once

class CRoomData;
class IBuffer;
struct CRoomLayer;

void Layer_SaveToBuffer(const CRoomLayer* layer, IBuffer* buffer);
// Reads one record back into a room (null room: read and dropped). False
// when the record ended early.
bool Layer_ReadFromBuffer(CRoomData* room, IBuffer* buffer);
