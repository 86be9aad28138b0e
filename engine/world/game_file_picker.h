// The choice of a game file when the runner is given none and finds no
// data.win beside the program.
#pragma once

// A new memory-manager text with the path the player chose in the open-file
// dialog (every file shown), or null when cancelled, when no dialog can be
// shown or when the path takes 2048 UTF-16 units or more. Paths stay UTF-8
// as chosen.
char* Runner_PickGameFile();
