// Allocation failure of the global allocation operator ends in
// Memory_OutOfMemory ("Out of Memory!", exit -1) instead of an exception
// nobody catches. The program entry installs it first of all (GlobalTables_Init).
#pragma once

// Installs the handler; answers 0.
int Memory_InstallHandlers();
