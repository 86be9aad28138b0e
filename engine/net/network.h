// The socket layer at its least: the socket table the step polls and the
// shutdown destroys is always empty, and the network built-ins answer as they
// do when no connection can be made.
#pragma once

#include <cstdint>

// Per-step service of every used socket (none).
void Network_PollAll();
// Destroys every socket slot (shutdown).
void Network_DestroyAll();
// Sockets in use (always 0 here).
int32_t Network_SocketCount();
void Network_RegisterBuiltins();
