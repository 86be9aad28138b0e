#include "engine/os/process.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace {

// The handler may only use what is safe inside a signal: the message is
// copied here when the handlers are installed.
char faultMessage[256];
size_t faultMessageLength = 0;
void (*beforeLeaving)() = nullptr;
// A stack overflow leaves no stack to handle its fault on: the handler runs
// on a stack of its own.
alignas(16) char faultStack[64 * 1024];

void OnFault(int)
{
    ssize_t written = write(STDOUT_FILENO, faultMessage, faultMessageLength);
    (void)written;
    if (beforeLeaving) beforeLeaving();
    // Exit handlers cannot run safely from a fault: leave at once.
    _exit(1);
}

}  // namespace

bool OS_ExecutablePath(char* out, size_t capacity)
{
    if (!out || capacity == 0) return false;
    ssize_t n = readlink("/proc/self/exe", out, capacity - 1);
    if (n <= 0) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}

void OS_InstallFaultHandlers(const char* message, void (*leaving)())
{
    beforeLeaving = leaving;
    faultMessageLength = message ? std::strlen(message) : 0;
    if (faultMessageLength >= sizeof faultMessage) faultMessageLength = sizeof faultMessage - 1;
    std::memcpy(faultMessage, message ? message : "", faultMessageLength);
    faultMessage[faultMessageLength] = '\0';

    stack_t alternate;
    std::memset(&alternate, 0, sizeof alternate);
    alternate.ss_sp = faultStack;
    alternate.ss_size = sizeof faultStack;
    sigaltstack(&alternate, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    // A fault inside the handler must not recurse into it.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}
