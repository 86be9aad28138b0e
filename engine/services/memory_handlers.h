// Allocation failure of the global allocation operator ends in
// Memory_OutOfMemory ("Out of Memory!", exit -1) instead of an exception
// nobody catches. Installed before any static constructor runs.
#pragma once

// Installs the handler; answers 0.
int Memory_InstallHandlers();
