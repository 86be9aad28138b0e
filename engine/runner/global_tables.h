// The engine's process-wide tables, made in one fixed order when the program
// starts and released in the reverse order when it ends, instead of by
// scattered static initialisers. Tables kept by other modules are set up
// through their owners' functions here; everything not listed is empty (zero)
// from the start and needs no initialiser.
#pragma once

// Makes the tables; the program entry calls it first. Later calls do nothing
// until the tables are released.
void GlobalTables_Init();
// Releases them in the reverse order; the program entry calls it last.
void GlobalTables_Release();
bool GlobalTables_Ready();
