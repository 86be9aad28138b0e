// Hands the network, store, extension, debugger and profiler entry points to
// the world's services table and the EXTN chunk to its loader, and installs
// the script object layer's conversions. The runner calls it once at start.
#pragma once

void Net_InstallServices();
