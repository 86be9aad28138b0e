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

// SIGPIPE was left at its default by whatever started the program: the
// programs it starts get that default back.
bool brokenPipesDefaultAtStart = false;
bool brokenPipesIgnored = false;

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

void OS_IgnoreBrokenPipes()
{
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGPIPE, &ignore, &previous) != 0) return;
    // Ignored already by an earlier call, it is this program's own doing.
    if (!brokenPipesIgnored || previous.sa_handler != SIG_IGN)
        brokenPipesDefaultAtStart = previous.sa_handler == SIG_DFL;
    brokenPipesIgnored = true;
}

void OS_RestoreStartSignals()
{
    if (!brokenPipesIgnored || !brokenPipesDefaultAtStart) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

bool OS_SetSpawnStartSignals(posix_spawnattr_t* attributes)
{
    if (!brokenPipesIgnored || !brokenPipesDefaultAtStart) return true;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    return posix_spawnattr_setsigdefault(attributes, &defaults) == 0 &&
           posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGDEF) == 0;
}
