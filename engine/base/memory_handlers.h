// Allocation failure of the global allocation operator ends in
// Memory_OutOfMemory ("Out of Memory!", exit -1) instead of an exception
// nobody catches. The earliest static initialiser installs it, before any
// other static constructor runs; GlobalTables_Init installs it again.
#pragma once

// Installs the handler; answers 0.
int Memory_InstallHandlers();
