// A test on a display of its own that hangs is ended by its time limit with
// nothing said of where it waited: its X server, its window manager and the
// program all wait on one another through the server. Once a process has run
// a while on such a display, this writes to standard output where each of its
// threads and each process under it (the server, the window manager, what
// they started) sits: the kernel's wait channel and the system call of each,
// read from /proc. A slow test pays a few lines; a hung one says who waits.
#pragma once

// Starts the watch for this process (once; later calls do nothing): after
// KW_HANG_REPORT_SECONDS (60 when unset) it writes the report once and lets
// the process go on.
void HangReport_Watch();
