// The game's sizing of the room's picture (view 0 and the application
// surface) to the window between rooms: obj_ctrlp's alarm 2.
#pragma once

// A room's Create has made the picture at the drawing size (sw x sh): the
// sizing leaves it as it is again until the window is smaller than it.
void PictureFit_MadeByRoom();
