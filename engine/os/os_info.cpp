#include "engine/os/os_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/user_environment.h"
#include "engine/os/process.h"

namespace {

const char* LocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.pop_back();
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return text.substr(start);
}

}  // namespace

// There is no Windows version here: the running kernel's version stands in,
// in the same major * 65536 + minor form.
double OS_KernelVersion()
{
    utsname name;
    if (uname(&name) != 0) return -1;
    int major = 0, minor = 0;
    if (std::sscanf(name.release, "%d.%d", &major, &minor) < 1) return -1;
    return double(major) * 65536.0 + double(minor);
}

void OS_LocaleLanguageRegion(std::string* language, std::string* region)
{
    language->clear();
    region->clear();
    const std::string locale = LocaleName();
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return;
    // language[_TERRITORY][.codeset][@modifier]
    const size_t end = locale.find_first_of(".@");
    const std::string head = locale.substr(0, end);
    const size_t underscore = head.find('_');
    *language = head.substr(0, underscore);
    if (underscore != std::string::npos) *region = head.substr(underscore + 1);
}

void OS_ProcessorCounts(int32_t* cores, int32_t* logical)
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    *logical = online > 0 ? int32_t(online) : 1;
    // Cores: the distinct (physical id, core id) pairs the kernel lists.
    std::ifstream info("/proc/cpuinfo");
    std::set<std::pair<int, int>> seen;
    int physical = 0;
    std::string line;
    while (std::getline(info, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, colon));
        if (key == "physical id") physical = std::atoi(line.c_str() + colon + 1);
        else if (key == "core id") seen.insert({physical, std::atoi(line.c_str() + colon + 1)});
    }
    *cores = seen.empty() ? *logical : int32_t(seen.size());
}

std::string OS_ProcessorBrand()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int regs[12] = {};
    unsigned int top = __get_cpuid_max(0x80000000u, nullptr);
    if (top >= 0x80000004u) {
        for (unsigned int leaf = 0; leaf < 3; ++leaf)
            __get_cpuid(0x80000002u + leaf, &regs[leaf * 4], &regs[leaf * 4 + 1], &regs[leaf * 4 + 2],
                        &regs[leaf * 4 + 3]);
        char brand[49] = {};
        std::memcpy(brand, regs, 48);
        const std::string text = Trimmed(brand);
        if (!text.empty()) return text;
    }
#endif
    return "unknown";
}

void OS_MemoryFacts(uint64_t* totalBytes, int32_t* loadPercent)
{
    struct sysinfo facts;
    if (sysinfo(&facts) != 0) {
        *totalBytes = 0;
        *loadPercent = 0;
        return;
    }
    const uint64_t unit = facts.mem_unit ? facts.mem_unit : 1;
    *totalBytes = uint64_t(facts.totalram) * unit;
    const uint64_t available = (uint64_t(facts.freeram) + uint64_t(facts.bufferram)) * unit;
    *loadPercent = *totalBytes ? int32_t(100 - available * 100 / *totalBytes) : 0;
}

bool OS_NetworkConnected()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* a = list; a && !connected; a = a->ifa_next)
        connected = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
                    !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return connected;
}

bool OS_MachineId(std::string* id)
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream file(path);
        std::string line;
        if (file && std::getline(file, line) && !Trimmed(line).empty()) {
            *id = Trimmed(line);
            return true;
        }
    }
    return false;
}

void OS_DisplayDpi(double* x, double* y)
{
    // Pixels per logical inch, not the monitor's physical density (which is
    // what the display reports): a logical inch is 96 of the desktop's
    // pixels, and this program's windows draw without high-DPI scaling, so
    // one of their pixels is one logical pixel at any desktop scale.
    *x = *y = 96;
}

bool OS_OpenUrl(const char* url)
{
    // The opener runs detached: a middle child starts it and ends at once, so
    // no zombie is left and the game does not wait for the browser.
    // It has the user's environment, made before the fork (the child of a
    // program with threads may not allocate).
    std::vector<char*> environment = UserEnvironment_Get();
    const pid_t middle = fork();
    if (middle < 0) return false;
    if (middle == 0) {
        pid_t opener = 0;
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
        // The opener inherits what this child has: the signals the game was started with.
        OS_RestoreStartSignals();
        _exit(posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environment.data()) == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// The calling thread's nice value and policy when the game first changed
// them: "normal" for the levels that restore it.
struct NormalPriority {
    int nice = 0;
    int policy = SCHED_OTHER;
};

const NormalPriority& Normal()
{
    static const NormalPriority normal = [] {
        NormalPriority n;
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        if (errno == 0) n.nice = nice;
        const int policy = sched_getscheduler(0);
        n.policy = policy == SCHED_BATCH ? SCHED_BATCH : SCHED_OTHER;
        return n;
    }();
    return normal;
}

bool HasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    return (data[capability / 32].effective >> (capability % 32)) & 1u;
}

// The lowest nice value this thread may take: an ordinary user can only
// raise the value again, or go as low as RLIMIT_NICE allows (20 - limit).
int LowestNice()
{
    if (HasCapability(CAP_SYS_NICE)) return -20;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return 20;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 40) return -20;
    return 20 - int(limit.rlim_cur);
}

void SetPolicy(int policy)
{
    sched_param parameter{};
    parameter.sched_priority = 0;
    sched_setscheduler(0, policy, &parameter);
}

}  // namespace

void OS_SetProcessPriority(int32_t level)
{
    // Windows sets a class for the process and a priority for the calling
    // thread; here the calling thread's nice value stands for both (Linux
    // keeps it per thread). Every level can be left again: a higher nice
    // value that this thread could not lower back is not taken.
    const NormalPriority& normal = Normal();
    const int lowest = LowestNice();
    int offset = 0;
    switch (level) {
    case 1: offset = -5; break;
    case 2: offset = -10; break;
    // Real time: no real-time policy (it could starve the desktop and needs
    // RLIMIT_RTPRIO); the highest nice priority instead.
    case 3: offset = -20; break;
    case -1: offset = 5; break;
    case -2: offset = 10; break;
    // Idle: the idle policy cannot be left by an ordinary user; the lowest
    // nice priority instead.
    case -3: offset = 19; break;
    default: offset = 0; break;
    }
    const int wanted = std::clamp(normal.nice + offset, -20, 19);
    if (wanted > normal.nice && lowest > normal.nice) {
        // Lower, but the normal value could not be had back: the batch
        // policy, which any thread may give up again, is the nearest lower
        // priority (one step for all three levels).
        setpriority(PRIO_PROCESS, 0, normal.nice);
        SetPolicy(SCHED_BATCH);
        return;
    }
    // Higher than normal only as far as RLIMIT_NICE lets an ordinary user:
    // with the usual limit of 0 the levels 1 to 3 stay at normal. Linux has
    // nothing else that raises a thread's priority without privileges.
    SetPolicy(normal.policy);
    setpriority(PRIO_PROCESS, 0, std::max(wanted, std::min(lowest, normal.nice)));
}

int32_t OS_ProcessNice()
{
    errno = 0;
    return int32_t(getpriority(PRIO_PROCESS, 0));
}
