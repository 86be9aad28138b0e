#include "engine/net/network.h"

#include <vector>

#include "engine/runtime/builtin_registry.h"

namespace {

// One slot per socket id. No socket is ever made, but the table is walked and
// emptied in the places a real one would be.
struct SocketSlot {
    int32_t kind;
};
std::vector<SocketSlot*> sockets;

void Answer(RValue& result, double value)
{
    Value_Clear(&result);
    result = Value_Real(value);
}

// Creating a socket or server and connecting fail (-1); sending fails (-1).
void F_Fails(RValue& result, CInstance*, CInstance*, int, RValue*) { Answer(result, -1.0); }
// Destroying, configuring and timeouts have nothing to act on.
void F_Nothing(RValue& result, CInstance*, CInstance*, int, RValue*) { Answer(result, 0.0); }

void F_NetworkResolve(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Value_Clear(&result);
    Value_MakeString(&result, "");
}

}  // namespace

void Network_PollAll()
{
    for (SocketSlot* slot : sockets)
        if (slot) {
            // A socket would be read here and its events performed.
        }
}

void Network_DestroyAll()
{
    for (SocketSlot*& slot : sockets) {
        delete slot;
        slot = nullptr;
    }
    sockets.clear();
}

int32_t Network_SocketCount() { return int32_t(sockets.size()); }

void Network_RegisterBuiltins()
{
    Code_Function_Register("network_create_socket", F_Fails, 1, 0);
    Code_Function_Register("network_create_socket_ext", F_Fails, 2, 0);
    Code_Function_Register("network_create_server", F_Fails, 3, 0);
    Code_Function_Register("network_create_server_raw", F_Fails, 3, 0);
    Code_Function_Register("network_connect", F_Fails, 3, 0);
    Code_Function_Register("network_connect_raw", F_Fails, 3, 0);
    Code_Function_Register("network_send_packet", F_Fails, 3, 0);
    Code_Function_Register("network_send_raw", F_Fails, 3, 0);
    Code_Function_Register("network_send_broadcast", F_Fails, 4, 0);
    Code_Function_Register("network_send_udp", F_Fails, 5, 0);
    Code_Function_Register("network_send_udp_raw", F_Fails, 5, 0);
    Code_Function_Register("network_resolve", F_NetworkResolve, 1, 0);
    Code_Function_Register("network_destroy", F_Nothing, 1, 0);
    Code_Function_Register("network_set_timeout", F_Nothing, 3, 0);
    Code_Function_Register("network_set_config", F_Nothing, 2, 0);
}
